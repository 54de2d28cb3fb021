// Certificate store files as a host leaves them in its store directory: a PEM identity or a PKCS#12
// file, read when a document is signed with it, then the signed document written to the end. The first
// byte picks the file kind; the rest is the file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "drawpdf/PDFCertId.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/TimeStamp.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"

namespace {

using namespace Drawing;

// The store the seeds' PKCS#12 files are made with.
constexpr char storePassword[] = "secret";

const std::filesystem::path& storeDirectory()
{
    static const std::filesystem::path directory = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::filesystem::path path = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
            ("drawpdf-fuzz-store-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return directory;
}

struct StoreCleanup {
    ~StoreCleanup()
    {
        std::error_code error;
        std::filesystem::remove_all(storeDirectory(), error);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (drawpdf::fuzz::silenceLog(), true);
    static StoreCleanup cleanup;
    (void)quiet;
    if (size < 1)
        return -1;
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);

    const bool pkcs12 = (data[0] & 1) != 0;
    std::error_code error;
    for (const char* name : {"identity.pem", "identity.p12"})
        std::filesystem::remove(storeDirectory() / name, error);
    {
        std::ofstream out(storeDirectory() / (pkcs12 ? "identity.p12" : "identity.pem"), std::ios::binary);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    PDF::setCertificateStore(storeDirectory().string(), storePassword);

    const auto sink = makeSmart<Core::IO::MemoryStream>();
    PDF::PDFDocument document(sink);
    try {
        document.startDocument();
        document.setCertId(makeSmart<PDF::PDFCertId>(u"", u""), u"Signer", u"Here", u"Fuzzing", u"Signature",
                           makeSmart<PDF::TimeStamp>(2011, 3, 7, 14, 5, 9, 0));
        document.startPage(SizeF(100, 100));
        document.insertSignature(0, RectF(10, 10, 80, 30));
        document.endPage();
        document.endDocument();
        drawpdf::fuzz::checkWithQpdf(sink->toByteArray());
    } catch (const Core::Exception&) {
    }
    return 0;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Stream.h"

namespace drawpdf::test {

// A fresh path under the test temp dir, named after the running test, the process and a counter, so
// tests in parallel processes never share a file. The file is created empty, so the name stays taken.
std::filesystem::path uniqueTempPath(std::string_view suffix);

// A fresh empty directory under the test temp dir, removed with all it holds when it goes out of scope.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

// A PDF on disk for the readers, removed when it goes out of scope. With DRAWPDF_KEEP_PDFS set in the
// environment it stays, and its path is printed.
class TempPdf {
public:
    // An empty file at a unique path, for code that writes the file itself (a FileStream).
    TempPdf();
    explicit TempPdf(std::span<const std::uint8_t> bytes);
    explicit TempPdf(const std::vector<std::uint8_t>& bytes) : TempPdf(std::span<const std::uint8_t>(bytes)) {}
    explicit TempPdf(std::string_view bytes);
    explicit TempPdf(const Core::ByteArray& bytes) : TempPdf(std::span<const std::uint8_t>(bytes.vector())) {}
    explicit TempPdf(const Core::IO::MemoryStream& stream)
        : TempPdf(std::span<const std::uint8_t>(stream.bytes()))
    {
    }
    ~TempPdf();

    TempPdf(TempPdf&& other) noexcept;
    TempPdf& operator=(TempPdf&& other) noexcept;
    TempPdf(const TempPdf&) = delete;
    TempPdf& operator=(const TempPdf&) = delete;

    const std::string& path() const noexcept { return path_; }
    // Lets a TempPdf stand wherever a query takes a path.
    operator const std::string&() const noexcept { return path_; }

private:
    void release() noexcept;

    std::string path_;
};

} // namespace drawpdf::test

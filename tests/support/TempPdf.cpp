#include "support/TempPdf.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

namespace drawpdf::test {

namespace {

std::atomic<unsigned> counter{0};

std::string currentTestName()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return "drawpdf";
    std::string name = "drawpdf-" + std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized names carry '/'; keep the file name a single plain component.
    for (char& c : name) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    if (name.size() > 120)
        name.resize(120);
    return name;
}

int createExclusive(const std::filesystem::path& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

void writeAll(int fd, const std::uint8_t* data, std::size_t size, const std::string& path)
{
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            std::string message = "cannot write " + path + ": " + std::strerror(errno);
            ::close(fd);
            throw std::runtime_error(message);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

bool keepPdfs()
{
    return std::getenv("DRAWPDF_KEEP_PDFS") != nullptr;
}

} // namespace

std::filesystem::path uniqueTempPath(std::string_view suffix)
{
    const std::filesystem::path dir = testing::TempDir();
    const std::string stem = currentTestName() + "-" + std::to_string(::getpid()) + "-";
    for (;;) {
        std::filesystem::path path = dir / (stem + std::to_string(counter++) + std::string(suffix));
        int fd = createExclusive(path);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
    }
}

ScratchDir::ScratchDir()
{
    std::string pattern =
        (std::filesystem::path(testing::TempDir()) / (currentTestName() + "-" + std::to_string(::getpid()) + "-XXXXXX"))
            .string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a directory " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

TempPdf::TempPdf() : path_(uniqueTempPath(".pdf").string()) {}

TempPdf::TempPdf(std::span<const std::uint8_t> bytes) : TempPdf()
{
    int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path_ + ": " + std::strerror(errno));
    writeAll(fd, bytes.data(), bytes.size(), path_);
    ::close(fd);
}

TempPdf::TempPdf(std::string_view bytes)
    : TempPdf(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
{
}

TempPdf::~TempPdf()
{
    release();
}

TempPdf::TempPdf(TempPdf&& other) noexcept : path_(std::exchange(other.path_, std::string())) {}

TempPdf& TempPdf::operator=(TempPdf&& other) noexcept
{
    if (this != &other) {
        release();
        path_ = std::exchange(other.path_, std::string());
    }
    return *this;
}

void TempPdf::release() noexcept
{
    if (path_.empty())
        return;
    if (keepPdfs()) {
        std::fprintf(stderr, "DRAWPDF_KEEP_PDFS: kept %s\n", path_.c_str());
    } else {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    path_.clear();
}

} // namespace drawpdf::test

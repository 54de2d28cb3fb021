#include "platform/core/RegularFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "drawpdf/core/Exception.h"

namespace Core {

namespace {

    class FileCloser {
    public:
        explicit FileCloser(int fd) noexcept
            : fd_(fd)
        {
        }
        ~FileCloser() { ::close(fd_); }
        FileCloser(const FileCloser&) = delete;
        FileCloser& operator=(const FileCloser&) = delete;

    private:
        int fd_;
    };

    [[noreturn]] void refuse(const std::string& path, const char* kind, const char16_t* reason, int line)
    {
        String detail(u"the ");
        detail.append(String::fromUtf8(kind)).append(u' ').append(String::fromUtf8(path)).append(u' ');
        detail.append(String(reason));
        throwAtCodeLocation(IOException(std::move(detail)), "RegularFile", line);
    }

    int openFile(const std::string& path, const char* kind)
    {
        // Without O_NONBLOCK, opening a FIFO waits for a writer before fstat can tell what it is.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            refuse(path, kind, u"cannot be opened", __LINE__);
        return fd;
    }

    // The length of the open file, when it is a regular file of at most maxSize bytes.
    std::size_t checkedSize(int fd, const std::string& path, const char* kind, std::uint64_t maxSize)
    {
        struct stat status { };
        if (::fstat(fd, &status) != 0)
            refuse(path, kind, u"cannot be read", __LINE__);
        if (!S_ISREG(status.st_mode))
            throwAtCodeLocation(IOException(24077, {String::fromUtf8(kind), String::fromUtf8(path)}), "RegularFile",
                                __LINE__);
        if (static_cast<std::uint64_t>(status.st_size) > maxSize)
            refuse(path, kind, u"is too large", __LINE__);
        return static_cast<std::size_t>(status.st_size);
    }

} // namespace

ByteArray RegularFile::read(const std::string& path, const char* kind, std::uint64_t maxSize)
{
    const int fd = openFile(path, kind);
    const FileCloser closer(fd);
    ByteArray bytes(checkedSize(fd, path, kind, maxSize));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            refuse(path, kind, u"cannot be read", __LINE__);
        done += static_cast<std::size_t>(count);
    }
    return bytes;
}

std::shared_ptr<const MappedFile> RegularFile::map(const std::string& path, const char* kind, std::uint64_t maxSize)
{
    const int fd = openFile(path, kind);
    const FileCloser closer(fd);
    const std::size_t size = checkedSize(fd, path, kind, maxSize);
    if (size == 0)
        return std::make_shared<const MappedFile>(nullptr, 0);
    // A private mapping: the file's pages are read on demand and never written back.
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED)
        refuse(path, kind, u"cannot be read", __LINE__);
    return std::make_shared<const MappedFile>(address, size);
}

bool RegularFile::exists(const std::string& path) noexcept
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace Core

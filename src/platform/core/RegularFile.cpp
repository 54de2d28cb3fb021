#include "platform/core/RegularFile.h"

#include <fcntl.h>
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

} // namespace

ByteArray RegularFile::read(const std::string& path, const char* kind, std::uint64_t maxSize)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer before fstat can tell what it is.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        refuse(path, kind, u"cannot be opened", __LINE__);
    const FileCloser closer(fd);
    struct stat status { };
    if (::fstat(fd, &status) != 0)
        refuse(path, kind, u"cannot be read", __LINE__);
    if (!S_ISREG(status.st_mode))
        throwAtCodeLocation(IOException(24077, {String::fromUtf8(kind), String::fromUtf8(path)}), "RegularFile",
                            __LINE__);
    if (static_cast<std::uint64_t>(status.st_size) > maxSize)
        refuse(path, kind, u"is too large", __LINE__);
    ByteArray bytes(static_cast<std::size_t>(status.st_size));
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

bool RegularFile::exists(const std::string& path) noexcept
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace Core

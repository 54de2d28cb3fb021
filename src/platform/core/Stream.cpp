#include "drawpdf/core/Stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "drawpdf/core/Exception.h"

namespace Core {

ByteArray ByteArray::loadFromStream(IO::Stream& stream)
{
    const std::int64_t position = stream.seek(0, IO::SeekOrigin::Current);
    const std::int64_t size = stream.seek(0, IO::SeekOrigin::End);
    stream.seek(0, IO::SeekOrigin::Begin);
    ByteArray bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t got = stream.read(bytes.data() + done, bytes.size() - done);
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    stream.seek(position, IO::SeekOrigin::Begin);
    return bytes;
}

namespace IO {

namespace {

[[noreturn]] void throwIO(const char* what, const std::string& path)
{
    const std::string text = std::string(what) + " " + path + ": " + std::strerror(errno);
    throwAtCodeLocation(IOException(String::fromUtf8(text)), "Stream", __LINE__);
}

std::int64_t resolveSeek(std::int64_t offset, SeekOrigin origin, std::int64_t position, std::int64_t size)
{
    std::int64_t base = 0;
    switch (origin) {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = position; break;
    case SeekOrigin::End: base = size; break;
    }
    const std::int64_t target = base + offset;
    if (target < 0)
        throwAtCodeLocation(IOException(u"seek before the start of a stream"), "Stream", __LINE__);
    return target;
}

constexpr std::size_t fileBufferSize = 1 << 16;

} // namespace

void MemoryStream::write(const std::uint8_t* data, std::size_t start, std::size_t count)
{
    if (count == 0)
        return;
    const std::uint8_t* from = data + start;
    if (position_ == data_.size()) {
        data_.insert(data_.end(), from, from + count);
    } else {
        if (position_ + count > data_.size())
            data_.resize(position_ + count);
        std::memcpy(data_.data() + position_, from, count);
    }
    position_ += count;
}

std::int64_t MemoryStream::seek(std::int64_t offset, SeekOrigin origin)
{
    const std::int64_t target = resolveSeek(offset, origin, static_cast<std::int64_t>(position_),
                                            static_cast<std::int64_t>(data_.size()));
    position_ = static_cast<std::size_t>(target);
    if (position_ > data_.size())
        data_.resize(position_);
    return target;
}

std::size_t MemoryStream::read(std::uint8_t* data, std::size_t count)
{
    const std::size_t available = position_ < data_.size() ? data_.size() - position_ : 0;
    const std::size_t n = count < available ? count : available;
    if (n)
        std::memcpy(data, data_.data() + position_, n);
    position_ += n;
    return n;
}

FileStream::FileStream(const std::string& path) : path_(path)
{
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throwIO("cannot open", path);
    buffer_.reserve(fileBufferSize);
}

FileStream::~FileStream()
{
    if (fd_ >= 0) {
        try {
            flush();
        } catch (...) {
            // A destructor cannot report; call close() to see write errors.
        }
        ::close(fd_);
    }
}

void FileStream::flush()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            buffer_.clear();
            throwIO("cannot write", path_);
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void FileStream::write(const std::uint8_t* data, std::size_t start, std::size_t count)
{
    if (fd_ < 0)
        throwAtCodeLocation(IOException(u"write to a closed file"), "Stream", __LINE__);
    if (buffer_.size() + count > fileBufferSize)
        flush();
    if (count >= fileBufferSize) {
        buffer_.assign(data + start, data + start + count);
        flush();
        return;
    }
    buffer_.insert(buffer_.end(), data + start, data + start + count);
}

std::int64_t FileStream::seek(std::int64_t offset, SeekOrigin origin)
{
    if (fd_ < 0)
        throwAtCodeLocation(IOException(u"seek in a closed file"), "Stream", __LINE__);
    flush();
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : (origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END);
    const off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (result < 0)
        throwIO("cannot seek in", path_);
    return static_cast<std::int64_t>(result);
}

std::size_t FileStream::read(std::uint8_t* data, std::size_t count)
{
    flush();
    for (;;) {
        const ssize_t n = ::read(fd_, data, count);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throwIO("cannot read", path_);
    }
}

void FileStream::close()
{
    if (fd_ < 0)
        return;
    flush();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        throwIO("cannot close", path_);
}

} // namespace IO
} // namespace Core

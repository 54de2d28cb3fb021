#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Object.h"

namespace Core::IO {

enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

// A byte sink with 64-bit positions. The library writes through write and seek only; read serves
// ByteArray::loadFromStream.
class DRAWPDF_API Stream : public Object {
public:
    // Writes count bytes of data, starting at data[start].
    virtual void write(const std::uint8_t* data, std::size_t start, std::size_t count) = 0;
    // Moves the position and returns the new one.
    virtual std::int64_t seek(std::int64_t offset, SeekOrigin origin) = 0;
    // Reads up to count bytes at the position; returns how many were read.
    virtual std::size_t read(std::uint8_t* data, std::size_t count) = 0;

    void write(const ByteArray& bytes) { write(bytes.data(), 0, bytes.size()); }
};

// A stream in memory. Writing after a seek back overwrites in place and extends the data at the end.
class DRAWPDF_API MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::size_t reserve) { data_.reserve(reserve); }

    void write(const std::uint8_t* data, std::size_t start, std::size_t count) override;
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override;
    std::size_t read(std::uint8_t* data, std::size_t count) override;
    using Stream::write;

    const std::vector<std::uint8_t>& bytes() const noexcept { return data_; }
    std::size_t size() const noexcept { return data_.size(); }
    ByteArray toByteArray() const { return ByteArray(data_); }
    // Drops the content but keeps the capacity.
    void clear() noexcept
    {
        data_.clear();
        position_ = 0;
    }

private:
    std::vector<std::uint8_t> data_;
    std::size_t position_ = 0;
};

// A file opened for writing (created or truncated), buffered.
class DRAWPDF_API FileStream : public Stream {
public:
    explicit FileStream(const std::string& path);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    void write(const std::uint8_t* data, std::size_t start, std::size_t count) override;
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override;
    std::size_t read(std::uint8_t* data, std::size_t count) override;
    using Stream::write;
    // Writes the buffer out and closes the file; errors are thrown, not lost in the destructor.
    void close();

private:
    void flush();

    int fd_ = -1;
    std::string path_;
    std::vector<std::uint8_t> buffer_;
};

} // namespace Core::IO

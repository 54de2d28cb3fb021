#pragma once

#include <cstddef>
#include <cstdint>

namespace Core {

// A regular file mapped read-only into memory; the pages are the file's own, so they count against
// no heap and are shared with every other process that maps it. Made by RegularFile::map.
class MappedFile {
public:
    // Takes over a mapping of size bytes at address (null for an empty file).
    MappedFile(void* address, std::size_t size) noexcept
        : address_(address), size_(size)
    {
    }
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const std::uint8_t* data() const noexcept { return static_cast<const std::uint8_t*>(address_); }
    std::size_t size() const noexcept { return size_; }

private:
    void* address_;
    std::size_t size_;
};

} // namespace Core

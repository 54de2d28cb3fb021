#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "drawpdf/core/Export.h"

namespace Core {
namespace IO {
class Stream;
}

// A growable array of bytes, held by value.
class DRAWPDF_API ByteArray {
public:
    ByteArray() = default;
    explicit ByteArray(std::size_t size) : bytes_(size) {}
    ByteArray(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
    ByteArray(std::initializer_list<std::uint8_t> bytes) : bytes_(bytes) {}
    ByteArray(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    static ByteArray fromString(std::string_view text)
    {
        return ByteArray(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    // The whole content of a stream, whatever its current position.
    static ByteArray loadFromStream(IO::Stream& stream);

    std::size_t size() const noexcept { return bytes_.size(); }
    bool empty() const noexcept { return bytes_.empty(); }
    std::uint8_t* data() noexcept { return bytes_.data(); }
    const std::uint8_t* data() const noexcept { return bytes_.data(); }
    std::uint8_t& operator[](std::size_t index) { return bytes_[index]; }
    std::uint8_t operator[](std::size_t index) const { return bytes_[index]; }
    void resize(std::size_t size) { bytes_.resize(size); }
    void reserve(std::size_t size) { bytes_.reserve(size); }
    void clear() noexcept { bytes_.clear(); }
    void push_back(std::uint8_t byte) { bytes_.push_back(byte); }
    void append(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
    void append(const ByteArray& other) { append(other.data(), other.size()); }
    void append(std::string_view text) { append(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }

    auto begin() noexcept { return bytes_.begin(); }
    auto end() noexcept { return bytes_.end(); }
    auto begin() const noexcept { return bytes_.begin(); }
    auto end() const noexcept { return bytes_.end(); }
    std::vector<std::uint8_t>& vector() noexcept { return bytes_; }
    const std::vector<std::uint8_t>& vector() const noexcept { return bytes_; }
    std::string_view view() const noexcept { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

    friend bool operator==(const ByteArray& a, const ByteArray& b) noexcept { return a.bytes_ == b.bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace Core

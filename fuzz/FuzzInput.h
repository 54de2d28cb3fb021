#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/String.h"

namespace drawpdf::fuzz {

// Reads a fuzzer's bytes as the choices and values of a host. Once the bytes run out every read gives
// zero, so any input decodes to some sequence.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) noexcept : data_(data), size_(size) {}

    bool empty() const noexcept { return position_ >= size_; }
    std::size_t remaining() const noexcept { return empty() ? 0 : size_ - position_; }

    std::uint8_t byte() noexcept { return empty() ? 0 : data_[position_++]; }
    std::uint16_t u16() noexcept { return static_cast<std::uint16_t>(byte() << 8 | byte()); }
    bool flag() noexcept { return (byte() & 1) != 0; }
    // 0 to count - 1.
    int pick(int count) noexcept { return count <= 0 ? 0 : byte() % count; }
    // A value from low to high in 65536 steps; one value in 512 is an extreme instead (about the host
    // limit of 1e9, the largest floats, a denormal, an infinity or NaN), unless DRAWPDF_FUZZ_EXTREME=0.
    float number(float low, float high) noexcept;
    // Up to maxSize bytes, as many as the next two bytes say.
    Core::ByteArray bytes(std::size_t maxSize);
    // Up to maxUnits UTF-16 code units of any value, unpaired surrogates and U+0000 included.
    Core::String text(std::size_t maxUnits);
    // Mostly ASCII letters and digits, sometimes any unit: for names the host makes up.
    Core::String name(std::size_t maxUnits);
    Core::ByteArray rest();

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Keeps the library's error and warning log off the fuzzer's output, unless DRAWPDF_FUZZ_LOG is 1.
void silenceLog();

// Writes the file into TMPDIR and runs "qpdf --check" on it; aborts, keeping the file, when qpdf finds
// errors (exit status 2), and on warnings too (exit status 3) when DRAWPDF_FUZZ_QPDF_WARNINGS is 1. An
// encrypted file is opened with its user password.
void checkWithQpdf(const Core::ByteArray& pdf, const std::string& password = {});

Core::ByteArray readFile(const std::string& path);

} // namespace drawpdf::fuzz

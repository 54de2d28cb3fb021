#pragma once

#include <cstddef>
#include <cstdint>

namespace Core::Security {

// The RC4 stream cipher, as the standard security handler of PDF uses it (ISO 32000-1, 7.6.2). It is our
// own because OpenSSL 3 keeps RC4 in its legacy provider only. Encryption and decryption are the same
// operation. The state is wiped when the cipher is destroyed.
class RC4 {
public:
    RC4() noexcept = default;
    // Throws Core::InvalidArgumentException unless the key has 1 to 256 bytes.
    RC4(const std::uint8_t* key, std::size_t length) { setKey(key, length); }
    ~RC4();
    RC4(const RC4&) = delete;
    RC4& operator=(const RC4&) = delete;

    // Runs the key schedule: the keystream starts over. Throws Core::InvalidArgumentException unless the
    // key has 1 to 256 bytes.
    void setKey(const std::uint8_t* key, std::size_t length);
    // XORs the next keystream bytes into the data; in and out may be the same buffer.
    void cryptRange(const std::uint8_t* in, std::uint8_t* out, std::size_t length) noexcept;
    void cryptRange(std::uint8_t* data, std::size_t length) noexcept { cryptRange(data, data, length); }

private:
    std::uint8_t state_[256] = {};
    std::uint32_t i_ = 0;
    std::uint32_t j_ = 0;
};

} // namespace Core::Security

#include "platform/security/RC4.h"

#include <utility>

#include "drawpdf/core/Exception.h"
#include "platform/security/SecureWipe.h"

namespace Core::Security {

RC4::~RC4()
{
    wipe(state_, sizeof state_);
    i_ = j_ = 0;
}

void RC4::setKey(const std::uint8_t* key, std::size_t length)
{
    if (!key || length == 0 || length > sizeof state_)
        throwAtCodeLocation(InvalidArgumentException(u"an RC4 key has 1 to 256 bytes"), "RC4", __LINE__);
    for (std::uint32_t n = 0; n < 256; ++n)
        state_[n] = static_cast<std::uint8_t>(n);
    std::uint32_t j = 0;
    for (std::uint32_t n = 0; n < 256; ++n) {
        j = (j + state_[n] + key[n % length]) & 0xFF;
        std::swap(state_[n], state_[j]);
    }
    i_ = 0;
    j_ = 0;
}

void RC4::cryptRange(const std::uint8_t* in, std::uint8_t* out, std::size_t length) noexcept
{
    std::uint32_t i = i_;
    std::uint32_t j = j_;
    for (std::size_t n = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + state_[i]) & 0xFF;
        std::swap(state_[i], state_[j]);
        out[n] = in[n] ^ state_[(state_[i] + state_[j]) & 0xFF];
    }
    i_ = i;
    j_ = j;
}

} // namespace Core::Security

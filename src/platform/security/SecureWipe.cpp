#include "platform/security/SecureWipe.h"

#include <openssl/crypto.h>

namespace Core::Security {

void wipe(void* data, std::size_t length) noexcept
{
    if (data && length)
        OPENSSL_cleanse(data, length);
}

} // namespace Core::Security

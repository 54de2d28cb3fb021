#pragma once

#include <cstddef>

#include "drawpdf/core/ByteArray.h"

namespace Core::Security {

// Overwrites memory that held a password or a key with zeros, in a way the compiler may not drop as a
// dead store.
void wipe(void* data, std::size_t length) noexcept;
inline void wipe(ByteArray& bytes) noexcept { wipe(bytes.data(), bytes.size()); }

} // namespace Core::Security

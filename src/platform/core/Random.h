#pragma once

#include <cstddef>

#include "drawpdf/core/ByteArray.h"

namespace Core::Math {

// A pseudo-random number from low to high, both included. Safe to call from any thread. Throws
// Core::InvalidArgumentException when low is above high.
int rand(int low, int high);

// n bytes from the operating system's random source, for values others must not guess.
ByteArray randomBytes(std::size_t n);

} // namespace Core::Math

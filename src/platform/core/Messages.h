#pragma once

#include <string_view>

namespace Core {

// The text of a library message number (24000 and up, listed in Messages.cpp); placeholders "{0}", "{1}" take the
// message's arguments. Unknown numbers give a generic text.
std::string_view messageText(int messageNumber) noexcept;

} // namespace Core

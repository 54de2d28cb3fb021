#pragma once

#include "drawpdf/core/Exception.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"

namespace Drawing::PDF {

// Refuses a null argument at the call that brought it in, before the call changes anything: later it
// would stop the page or the file tail half-written.
template <class T>
void requireArgument(const SmartPtr<T>& argument, const char16_t* call, const char16_t* what, const char* unit, int line)
{
    if (!argument)
        throwAtCodeLocation(Core::InvalidArgumentException(24055, {Core::String(call), Core::String(what)}), unit, line);
}

} // namespace Drawing::PDF

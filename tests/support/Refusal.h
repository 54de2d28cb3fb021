#pragma once

#include <functional>

#include "drawpdf/core/Exception.h"

namespace drawpdf::test {

// The message number of the Core::Exception the call throws, or -1 when it goes through. Other
// exceptions pass on to the test.
inline int refusalOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Core::Exception& error) {
        return error.getMessageNumber();
    }
    return -1;
}

} // namespace drawpdf::test

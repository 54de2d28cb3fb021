#pragma once

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Export.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/Stream.h"
#include "drawpdf/core/String.h"

namespace Core {

// Resources the host application hands to the library by name, such as colour profiles. The registry is
// process-wide and safe to use from any thread. A name is only ever a key: it is never read as a path.
class DRAWPDF_API Application {
public:
    // Registers bytes under a name, replacing what the name held before.
    static void registerResource(const String& name, ByteArray bytes);
    // Forgets a name; false when it was not registered. A built-in default comes back into effect.
    static bool unregisterResource(const String& name);

    // A new stream at position 0 over the bytes registered under the name. Without a registration, the
    // name "AdobeRGB1998.icc" gives a built-in ICC v2 RGB profile with the Adobe RGB (1998) primaries;
    // any other name throws Core::Exception.
    static SmartPtr<IO::Stream> loadNonEncryptedResource(const String& name);
};

} // namespace Core

#pragma once

#include <cstdint>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/String.h"

namespace Drawing::PDF {

// Passwords, permissions and key strength of the standard security handler.
class DRAWPDF_API PDFSecurity : public Core::Object {
public:
    PDFSecurity(Core::String userPassword, Core::String ownerPassword, std::int32_t permissions, bool use128BitKey);
    PDFSecurity(const PDFSecurity&);
    PDFSecurity& operator=(const PDFSecurity&);
    ~PDFSecurity() override;

    Core::String userPassword;
    Core::String ownerPassword;
    std::int32_t permissions;
    // True selects the 128-bit key (revision 3), false the 40-bit key (revision 2).
    bool use128BitKey;
};

} // namespace Drawing::PDF

#include "drawpdf/PDFSecurity.h"

namespace Drawing::PDF {

PDFSecurity::PDFSecurity(Core::String user, Core::String owner, std::int32_t permissionBits, bool longKey)
    : userPassword(std::move(user)), ownerPassword(std::move(owner)), permissions(permissionBits), use128BitKey(longKey)
{
}

PDFSecurity::PDFSecurity(const PDFSecurity&) = default;
PDFSecurity& PDFSecurity::operator=(const PDFSecurity&) = default;
PDFSecurity::~PDFSecurity() = default;

} // namespace Drawing::PDF

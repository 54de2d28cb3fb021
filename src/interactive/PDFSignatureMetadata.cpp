#include "interactive/PDFSignatureMetadata.h"

namespace Drawing::PDF {

PDFSignatureMetadata::PDFSignatureMetadata(Core::String name, Core::String location, Core::String reason,
                                           Core::String fieldName, Core::String subject, Core::String issuer,
                                           SmartPtr<TimeStamp> time)
    : name_(std::move(name)), location_(std::move(location)), reason_(std::move(reason)),
      fieldName_(std::move(fieldName)), subject_(std::move(subject)), issuer_(std::move(issuer)),
      time_(std::move(time))
{
}

PDFSignatureMetadata::~PDFSignatureMetadata() = default;

} // namespace Drawing::PDF

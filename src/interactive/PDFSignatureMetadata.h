#pragma once

#include "drawpdf/TimeStamp.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"

namespace Drawing::PDF {

// What the signature dictionary and its fields say about the signature: the signer's texts, the field
// name, the certificate lookup texts and the signing time.
class PDFSignatureMetadata : public Core::Object {
public:
    PDFSignatureMetadata(Core::String name, Core::String location, Core::String reason, Core::String fieldName,
                         Core::String subject, Core::String issuer, SmartPtr<TimeStamp> time);
    ~PDFSignatureMetadata() override;

    const Core::String& getName() const noexcept { return name_; }
    const Core::String& getLocation() const noexcept { return location_; }
    const Core::String& getReason() const noexcept { return reason_; }
    const Core::String& getFieldName() const noexcept { return fieldName_; }
    const Core::String& getSubject() const noexcept { return subject_; }
    const Core::String& getIssuer() const noexcept { return issuer_; }
    const SmartPtr<TimeStamp>& getTime() const noexcept { return time_; }

private:
    Core::String name_;
    Core::String location_;
    Core::String reason_;
    Core::String fieldName_;
    Core::String subject_;
    Core::String issuer_;
    SmartPtr<TimeStamp> time_;
};

} // namespace Drawing::PDF

#pragma once

#include <cstdint>

#include "document/PDFObject.h"
#include "drawpdf/core/SmartPtr.h"
#include "interactive/PDFSignatureMetadata.h"
#include "platform/security/Certificate.h"

namespace Drawing::PDF {

class PDFTrailer;

// The signature dictionary (ISO 32000-1, 12.8.1): written with room reserved for the byte range and for
// the signature value, both filled in by sign once the whole file lies in memory.
class PDFSignatureContents : public PDFObject {
public:
    // Finds the certificate (Core::Exception 24019 when none matches). The dictionary takes its object
    // number with the first field that names it, so a document that gets no field keeps no number
    // without its object.
    PDFSignatureContents(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFSignatureMetadata> metadata, bool timeGiven);
    ~PDFSignatureContents() override;

    // Writes the dictionary once; a second call writes nothing, so every field may ask for it.
    void write(SmartPtr<PDFStream> out) override;
    // Patches the byte range and the signature into the finished file under out, which must be a
    // seekable memory stream holding the file from its first byte. Core::Exception 24018 when the
    // signature does not have the size that was reserved.
    void sign(SmartPtr<PDFStream> out);

    // Takes the object number on the first call.
    void numberForField();

    bool isWritten() const noexcept { return contentsOffset_ != 0; }
    std::uint32_t getContentsOffset() const noexcept { return contentsOffset_; }
    std::uint32_t getByteRangeOffset() const noexcept { return byteRangeOffset_; }
    std::uint32_t getSignatureLength() const noexcept { return signatureLength_; }

private:
    SmartPtr<PDFSignatureMetadata> metadata_;
    std::uint32_t contentsOffset_ = 0;
    std::uint32_t byteRangeOffset_ = 0;
    std::uint32_t signatureLength_ = 0;
    SmartPtr<Core::Security::Certificate> certificate_;
    bool timeGiven_ = false;
};

} // namespace Drawing::PDF

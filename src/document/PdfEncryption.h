#pragma once

#include "document/PDFObject.h"

namespace Drawing::PDF {

// The standard security handler of an encrypted document. Its object is the /Encrypt dictionary; strings
// and stream data are encrypted with a key derived from the file key and the number of the object that
// holds them.
class PdfEncryption : public PDFObject {
public:
    using PDFObject::PDFObject;

    // Writes the bytes encrypted, as an escaped literal string "(...)".
    virtual void writeEncryptedString(SmartPtr<PDFStream> out, const Core::ByteArray& bytes, int objectNumber) = 0;
    // Writes the bytes encrypted; the length does not change.
    virtual void writeEncryptedBytes(SmartPtr<PDFStream> out, const Core::ByteArray& bytes, int objectNumber) = 0;
};

} // namespace Drawing::PDF

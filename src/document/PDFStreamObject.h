#pragma once

#include <cstdint>

#include "document/PDFObject.h"

namespace Drawing::PDF {

// A dictionary followed by data, Flate-compressed when the settings ask for it. The data gather in the
// object's own writer (normally over a memory stream) until the object is written.
class PDFStreamObject : public PDFObject {
public:
    enum FontFileKind : std::int32_t {
        PlainData = 0,
        TrueTypeFontFile = 1,
        Type1FontFile = 2,
        Type1CFontFile = 3,
        CIDFontType0CFontFile = 4,
    };

    PDFStreamObject(PDFTrailer* trailer, SmartPtr<PDFStream> data);
    ~PDFStreamObject() override;

    void write(SmartPtr<PDFStream> out) override;

    void appendData(const Core::ByteArray& bytes);
    SmartPtr<PDFStream> getData() const { return data_; }
    bool isCompressed() const noexcept { return compression_ == 1; }

    void setTrueTypeFontFile() noexcept { fontFileKind_ = TrueTypeFontFile; }
    void setType1FontFile(std::int32_t length1, std::int32_t length2, std::int32_t length3) noexcept;
    void setType1CFontFile() noexcept { fontFileKind_ = Type1CFontFile; }
    void setCIDFontType0CFontFile() noexcept { fontFileKind_ = CIDFontType0CFontFile; }

protected:
    // Entries a subclass adds to the stream dictionary; they come first.
    virtual void writeDictionaryEntries(SmartPtr<PDFStream> out);

private:
    SmartPtr<PDFStream> data_;
    std::int32_t compression_ = 0;
    std::int32_t fontFileKind_ = PlainData;
    std::int32_t length1_ = 0;
    std::int32_t length2_ = 0;
    std::int32_t length3_ = 0;
};

} // namespace Drawing::PDF

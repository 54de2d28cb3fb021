#pragma once

#include "document/PDFResource.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/ICCColorSpace.h"

namespace Drawing::PDF {

// An ICC-based colour space (ISO 32000-1, 8.6.5.5): a small object holding "[/ICCBased n 0 R]" and the
// profile stream it names. The page's colour operators register one per profile and document; an image
// with an ICC-based space or palette owns a private one that it writes right after itself.
class PDFICCColorProfileResource : public PDFResource {
public:
    // The profile as a stream: /N, the device space that stands in for it, and the profile bytes,
    // always Flate-compressed.
    class PDFICCStreamObj : public PDFObject {
    public:
        PDFICCStreamObj(PDFTrailer* trailer, SmartPtr<Drawing::ICCColorSpace> colorSpace);
        ~PDFICCStreamObj() override;

        void write(SmartPtr<PDFStream> out) override;

    private:
        SmartPtr<Drawing::ICCColorSpace> colorSpace_;
    };

    // The stream is numbered first, so the array object's number is always its stream's plus one. A null
    // colour space throws Core::NullPointerException before anything is numbered.
    PDFICCColorProfileResource(PDFTrailer* trailer, SmartPtr<Drawing::ICCColorSpace> colorSpace);
    ~PDFICCColorProfileResource() override;

    // The profile's hash key: equal profiles share one registered resource.
    Core::String getKey() const override { return key_; }
    const SmartPtr<PDFICCStreamObj>& getStream() const noexcept { return stream_; }

    // The array object, then the stream object.
    void write(SmartPtr<PDFStream> out) override;

    // PDF/X-1a (ISO 15930-4) allows no ICC-based colour: what stands in for one in CMYK, from its CMYK
    // substitute, its own components in a CMYK profile or its RGB value. False for a colour of a gray
    // profile without a CMYK substitute, which stands in as its gray level. A substitute with non-finite
    // components throws Core::InvalidArgumentException (the unit and line name the caller).
    static bool substituteCMYK(const Drawing::ICCColor& color, Drawing::CMYKComponents& cmyk, const char* unit, int line);

private:
    Core::String key_;
    SmartPtr<PDFICCStreamObj> stream_;
};

} // namespace Drawing::PDF

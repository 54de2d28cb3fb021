#pragma once

#include <string>

#include "document/PDFResource.h"
#include "drawpdf/drawing/ColorSubstitute.h"
#include "drawpdf/drawing/SpotColor.h"

namespace Drawing::PDF {

// A spot ink written as a /Separation colour space (ISO 32000-1, 8.6.6.4): the colorant's name, the
// device space that stands in for the ink and a type 2 function from the tint to that space. One
// resource per ink and document; the tints are the operands of "sc" in the content streams.
class PDFSpotColorResource : public PDFResource {
public:
    // The tint transform: no ink (paper white) at tint 0 to the substitute at tint 1.
    class TintTransformObject : public PDFObject {
    public:
        // The alternate holds exactly one of the RGB and the CMYK substitute.
        TintTransformObject(PDFTrailer* trailer, const Drawing::ColorSubstitute& alternate);

        const Drawing::ColorSubstitute& getSubstitute() const noexcept { return substitute_; }
        void write(SmartPtr<PDFStream> out) override;

    private:
        Drawing::ColorSubstitute substitute_;
    };

    // Refuses a colour without any substitute, and one whose name is empty or whose substitute is not
    // finite, with Core::InvalidArgumentException: nothing is numbered then.
    PDFSpotColorResource(PDFTrailer* trailer, const Drawing::SpotColor& color);
    ~PDFSpotColorResource() override;

    // The ink's key (name and substitute): the registry key.
    const Core::String& getHashKey() const noexcept { return key_; }
    Core::String getKey() const override { return key_; }
    // The colorant's name as a PDF name, without the slash.
    const std::string& getColorName() const noexcept { return colorName_; }
    const SmartPtr<TintTransformObject>& getTintTransform() const noexcept { return tintTransform_; }

    // The colour space array, then its tint transform.
    void write(SmartPtr<PDFStream> out) override;

private:
    Core::String key_;
    std::string colorName_;
    SmartPtr<TintTransformObject> tintTransform_;
};

} // namespace Drawing::PDF

#pragma once

#include <cstdint>
#include <string>

#include "document/PDFObject.h"
#include "platform/fonts/FontProgram.h"
#include "resources/PDFFontResource.h"

namespace Drawing::PDF {

// The font descriptor of one font resource (ISO 32000-1, 9.8): metrics in 1000 units per em, flags,
// and the reference to the embedded font file. Created with its resource, named and pointed to its
// font file by the resource's writer, which writes it before the font dictionary.
class PDFFontDescriptor : public PDFObject {
public:
    // Metrics already in 1000 units per em; the descriptor values as the font program gives them.
    struct Metrics {
        std::int32_t ascent = 0;
        std::int32_t descent = 0;
        std::int32_t xMin = 0;
        std::int32_t yMin = 0;
        std::int32_t xMax = 0;
        std::int32_t yMax = 0;
        std::int32_t italicAngle = 0;
        std::int32_t capHeight = 0;
    };

    PDFFontDescriptor(PDFTrailer* trailer, const Drawing::DescriptorValues& values, const Metrics& metrics,
                      FontResourceKind kind);
    ~PDFFontDescriptor() override;

    // The /FontName, an escaped PDF name without the slash.
    void setFontName(std::string name) { fontName_ = std::move(name); }
    const std::string& getFontName() const noexcept { return fontName_; }
    void setFontFile(int objectNumber) noexcept
    {
        hasFontFile_ = true;
        fontFileObjectNumber_ = objectNumber;
    }
    bool hasFontFile() const noexcept { return hasFontFile_; }
    // The /CIDSet data; written only for composite kinds.
    void setCIDSet(Core::ByteArray cidSet) { cidSet_ = std::move(cidSet); }

    // Writes the descriptor, then its CIDSet stream.
    void write(SmartPtr<PDFStream> out) override;

private:
    FontResourceKind kind_;
    Drawing::DescriptorValues values_;
    Metrics metrics_;
    std::string fontName_;
    bool hasFontFile_ = false;
    int fontFileObjectNumber_ = -1;
    Core::ByteArray cidSet_;
};

} // namespace Drawing::PDF

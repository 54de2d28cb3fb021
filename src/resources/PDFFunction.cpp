#include "resources/PDFFunction.h"

#include "document/PDFStream.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/ICCColor.h"

namespace Drawing::PDF {

namespace {

Drawing::ColorSpaceType kindOf(const Drawing::Color& color)
{
    const SmartPtr<Drawing::ColorSpace> space = color.getColorSpace();
    return space ? space->getType() : Drawing::ColorSpaceType::None;
}

// "/C0 [...]\n" or "/C1 [...]\n" with the components of a colour of the given kind.
void writeComponents(PDFStream& out, std::string_view key, const Drawing::Color& color, Drawing::ColorSpaceType kind)
{
    switch (kind) {
    case Drawing::ColorSpaceType::RGB: {
        const auto& rgb = static_cast<const Drawing::RGBColor&>(color);
        out.writeFormatted("/{0} [{1} {2} {3}]\n", key, rgb.getR() / 255.0f, rgb.getG() / 255.0f, rgb.getB() / 255.0f);
        return;
    }
    case Drawing::ColorSpaceType::CMYK: {
        const auto& cmyk = static_cast<const Drawing::CMYKColor&>(color);
        out.writeFormatted("/{0} [{1} {2} {3} {4}]\n", key, cmyk.getC(), cmyk.getM(), cmyk.getY(), cmyk.getK());
        return;
    }
    case Drawing::ColorSpaceType::Gray:
        out.writeFormatted("/{0} [{1}]\n", key, static_cast<const Drawing::GrayScaleColor&>(color).getG() / 255.0);
        return;
    case Drawing::ColorSpaceType::ICCBased: {
        const auto& icc = static_cast<const Drawing::ICCColor&>(color);
        out.writeFormatted("/{0} [", key);
        for (std::size_t i = 0; i < icc.getColorCount(); ++i)
            out.writeFormatted("{0} ", icc.getColor(i));
        out.write(std::string_view("]\n"));
        return;
    }
    default:
        return;
    }
}

} // namespace

PDFFunction::PDFFunction(PDFTrailer* trailer, SmartPtr<Drawing::Color> color0, SmartPtr<Drawing::Color> color1)
    : PDFObject(trailer), color0_(std::move(color0)), color1_(std::move(color1))
{
    takeObjectNumber();
}

PDFFunction::~PDFFunction() = default;

void PDFFunction::write(SmartPtr<PDFStream> out)
{
    // Both ends are read as the start colour's kind; the shading made sure they share it.
    const Drawing::ColorSpaceType kind = kindOf(*color0_);
    if (kind != Drawing::ColorSpaceType::RGB && kind != Drawing::ColorSpaceType::CMYK &&
        kind != Drawing::ColorSpaceType::Gray && kind != Drawing::ColorSpaceType::ICCBased)
        throwAtCodeLocation(Core::Exception(24008, Core::VariantArray{static_cast<std::int64_t>(kind)}),
                            "PDFGradientResource", 418);
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/FunctionType 2\n/Domain [0.0 1.0]\n"));
    writeComponents(*out, "C0", *color0_, kind);
    writeComponents(*out, "C1", *color1_, kind);
    out->write(std::string_view("/N 1\n"));
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF

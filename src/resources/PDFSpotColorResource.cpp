#include "resources/PDFSpotColorResource.h"

#include <algorithm>
#include <cmath>

#include "document/PDFName.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Color.h"

namespace Drawing::PDF {

namespace {

[[noreturn]] void refuse(const char16_t* what, int line)
{
    throwAtCodeLocation(Core::InvalidArgumentException(what), "PDFSpotColorResource", line);
}

std::uint8_t toByte(double unit) noexcept
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

// The one device space the ink stands in with. PDF/X-1a allows no RGB and this library's PDF/A files
// carry an RGB output intent, so those standards fix the space and the substitute is converted when the
// host gave the other one; otherwise RGB wins when both are given.
Drawing::ColorSubstitute chooseAlternate(const Drawing::ColorSubstitute& given, const PDFTrailer& document)
{
    const bool wantCMYK = document.isPDFX() || (!document.isPDFA() && !given.hasRGBSubstitute());
    if (wantCMYK) {
        if (given.hasCMYKSubstitute())
            return Drawing::ColorSubstitute::fromCMYK(given.getC(), given.getM(), given.getY(), given.getK());
        const Drawing::CMYKComponents cmyk = Drawing::Color::RGBtoCMYK(given.getR(), given.getG(), given.getB());
        return Drawing::ColorSubstitute::fromCMYK(cmyk.c, cmyk.m, cmyk.y, cmyk.k);
    }
    if (given.hasRGBSubstitute())
        return Drawing::ColorSubstitute::fromRGB(given.getR(), given.getG(), given.getB());
    const Drawing::RGBComponents rgb =
        Drawing::Color::CMYKtoRGB(toByte(given.getC()), toByte(given.getM()), toByte(given.getY()), toByte(given.getK()));
    return Drawing::ColorSubstitute::fromRGB(rgb.r, rgb.g, rgb.b);
}

} // namespace

PDFSpotColorResource::TintTransformObject::TintTransformObject(PDFTrailer* trailer, const Drawing::ColorSubstitute& alternate)
    : PDFObject(trailer), substitute_(alternate)
{
    takeObjectNumber();
}

void PDFSpotColorResource::TintTransformObject::write(SmartPtr<PDFStream> out)
{
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/FunctionType 2\n/Domain [ 0 1 ]\n"));
    if (substitute_.hasRGBSubstitute()) {
        out->write(std::string_view("/Range [ 0 1 0 1 0 1 ]\n/C0 [ 1 1 1 ]\n"));
        out->writeFormatted("/C1 [ {0} {1} {2} ]\n", static_cast<float>(substitute_.getR()) / 255.0f,
                            static_cast<float>(substitute_.getG()) / 255.0f, static_cast<float>(substitute_.getB()) / 255.0f);
    } else {
        out->write(std::string_view("/Range [ 0 1 0 1 0 1 0 1 ]\n/C0 [ 0 0 0 0 ]\n"));
        out->writeFormatted("/C1 [ {0} {1} {2} {3} ]\n", substitute_.getC(), substitute_.getM(), substitute_.getY(),
                            substitute_.getK());
    }
    out->write(std::string_view("/N 1\n"));
    endDictionary(*out);
    writeObjectFooter(*out);
}

PDFSpotColorResource::PDFSpotColorResource(PDFTrailer* trailer, const Drawing::SpotColor& color) : PDFResource(trailer)
{
    const SmartPtr<Drawing::ColorSpace> space = color.getColorSpace();
    if (!space || space->getType() != Drawing::ColorSpaceType::Separation)
        throwAtCodeLocation(Core::UnreacheableCodeException(u"a spot colour whose space is no separation"),
                            "PDFSpotColorResource", 13);
    const Drawing::ColorSubstitute& given = color.getColorSubstitute();
    if (given.isEmpty())
        refuse(u"a spot colour needs an RGB or a CMYK substitute", __LINE__);
    if (given.hasCMYKSubstitute() && !(std::isfinite(given.getC()) && std::isfinite(given.getM()) &&
                                       std::isfinite(given.getY()) && std::isfinite(given.getK())))
        refuse(u"a CMYK substitute must have finite components", __LINE__);
    if (color.getColorName().empty())
        refuse(u"a spot colour needs a name", __LINE__);
    key_ = color.getHashKey();
    colorName_ = escapeName(color.getColorName());
    const Drawing::ColorSubstitute alternate = chooseAlternate(given, *trailer);
    // The colour space is numbered n and its tint transform n + 1.
    takeObjectNumber();
    tintTransform_ = makeSmart<TintTransformObject>(trailer, alternate);
}

PDFSpotColorResource::~PDFSpotColorResource() = default;

void PDFSpotColorResource::write(SmartPtr<PDFStream> out)
{
    // The space and the function read the same copy of the substitute, so they always agree.
    const bool rgb = tintTransform_->getSubstitute().hasRGBSubstitute();
    writeObjectHeader(*out);
    out->writeFormatted(rgb ? "[ /Separation /{0} /DeviceRGB {1} 0 R ]\r" : "[ /Separation /{0} /DeviceCMYK {1} 0 R ]\r",
                        std::string_view(colorName_), tintTransform_->getObjectNumber());
    writeObjectFooter(*out);
    tintTransform_->write(out);
}

} // namespace Drawing::PDF

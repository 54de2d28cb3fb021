#include "page/PDFPage.h"

#include <cmath>

#include "document/PDFStream.h"
#include "document/PDFStreamObject.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/ColorSpace.h"
#include "page/PDFPages.h"

namespace Drawing::PDF {

namespace {

constexpr float boxOriginTolerance = 0.00001f;

} // namespace

PDFPage::PDFPage(PDFTrailer* trailer, PDFPages& pages, const Drawing::SizeF& size) : PDFObject(trailer), size_(size)
{
    content_ = makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>());
    takeObjectNumber();
    pages.addKid(getObjectNumber());
    trailer->addPage(getObjectNumber());
    trailer->addPageSize(size);
    construct();
}

PDFPage::PDFPage(PDFTrailer* trailer, const Drawing::SizeF& size) : PDFObject(trailer), size_(size)
{
    content_ = makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>());
    construct();
}

void PDFPage::construct()
{
    graphicsState_ = makeSmart<PDFGraphicsState>(size_);
    // Every content stream begins by making white the fill colour.
    beginBlock();
    writeColor(makeSmart<Drawing::RGBColor>(std::uint8_t{255}, std::uint8_t{255}, std::uint8_t{255}), true);
    commitBlock();
    resources_ = makeSmart<PDFPageResources>(trailer());
    trimBox_ = Drawing::RectF(0.0f, 0.0f, size_.width, size_.height);
    bleedBox_ = trimBox_;
    // A precision of 3 is the default form of numbers; any other gives coordinates that many digits.
    const int precision = document().settings().numberPrecision;
    coordinateDigits_ = precision == 3 ? Core::Format::defaultRealDigits : std::max(precision, 0);
}

PDFPage::~PDFPage() = default;

Core::ByteArray PDFPage::getContentBytes() const
{
    return content_->readAll();
}

void PDFPage::commitBlock()
{
    // Blocks are ASCII by construction: literal operators, and arguments the formatter checked.
    content_->writeBytes(reinterpret_cast<const std::uint8_t*>(block_.data()), block_.size());
    block_.clear();
}

void PDFPage::writeGray(std::uint8_t level, bool fill)
{
    Core::Format::appendColorLevel(block_, level);
    block_.append(fill ? " g\n" : " G\n");
}

void PDFPage::writeColor(const SmartPtr<Drawing::Color>& color, bool fill)
{
    if (!color)
        return;
    const SmartPtr<Drawing::ColorSpace> space = color->getColorSpace();
    switch (space ? space->getType() : Drawing::ColorSpaceType::None) {
    case Drawing::ColorSpaceType::None:
        return;
    case Drawing::ColorSpaceType::CMYK: {
        const auto& cmyk = static_cast<const Drawing::CMYKColor&>(*color);
        // The PDF/A output intent is RGB: device CMYK would not match it (ISO 19005-1, 6.2.3.3).
        if (document().isPDFA()) {
            writeColor(cmyk.toRGB(), fill);
            return;
        }
        emit(fill ? "{0} {1} {2} {3} k\n" : "{0} {1} {2} {3} K\n", cmyk.getC(), cmyk.getM(), cmyk.getY(), cmyk.getK());
        return;
    }
    case Drawing::ColorSpaceType::RGB: {
        const auto& rgb = static_cast<const Drawing::RGBColor&>(*color);
        // PDF/X-1a allows no RGB: every RGB colour, gray ones included, becomes CMYK.
        if (document().isPDFX()) {
            writeColor(makeSmart<Drawing::CMYKColor>(Drawing::Color::RGBtoCMYK(rgb.getR(), rgb.getG(), rgb.getB())), fill);
            return;
        }
        if (rgb.isGray()) {
            writeGray(rgb.getG(), fill);
            return;
        }
        Core::Format::appendColorLevel(block_, rgb.getR());
        block_ += ' ';
        Core::Format::appendColorLevel(block_, rgb.getG());
        block_ += ' ';
        Core::Format::appendColorLevel(block_, rgb.getB());
        block_.append(fill ? " rg\n" : " RG\n");
        return;
    }
    case Drawing::ColorSpaceType::Gray:
        writeGray(static_cast<const Drawing::GrayScaleColor&>(*color).getG(), fill);
        return;
    case Drawing::ColorSpaceType::ICCBased:
        writeICCColor(*color, fill);
        return;
    case Drawing::ColorSpaceType::Separation:
        writeSpotColor(*color, fill);
        return;
    default:
        throwAtCodeLocation(Core::UnreacheableCodeException(u"a colour of a kind pages cannot write"), "PDFPage", 498);
    }
}

void PDFPage::writeBox(PDFStream& out, std::string_view key, const Drawing::RectF& box)
{
    // The stored numbers are written as they are: x, y, width, height.
    if (std::fabs(box.x) < boxOriginTolerance && std::fabs(box.y) < boxOriginTolerance)
        out.writeFormatted("/{0} [0 0 {1} {2}]\n", key, box.width, box.height);
    else
        out.writeFormatted("/{0} [{1} {2} {3} {4}]\n", key, box.x, box.y, box.width, box.height);
}

void PDFPage::writeAnnotationReferences(PDFStream& out)
{
    if (links_.empty() && annotations3D_.empty() && mediaAnnotations_.empty() && signatureFields_.empty() && widgets_.empty())
        return;
    out.write(std::string_view("/Annots ["));
    for (const auto* list : {&links_, &annotations3D_, &mediaAnnotations_, &signatureFields_, &widgets_}) {
        for (const SmartPtr<PDFObject>& annotation : *list)
            out.writeFormatted("{0} 0 R ", annotation->getObjectNumber());
    }
    out.write(std::string_view("]\n"));
}

void PDFPage::write(SmartPtr<PDFStream> out)
{
    resources_->write(out);
    PDFStreamObject contents(trailer(), content_);
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type/Page\n"));
    out->writeFormatted("/Parent {0} 0 R\n", document().getPagesObjectNumber());
    out->writeFormatted("/MediaBox [0 0 {0} {1}]\n", size_.width, size_.height);
    writeBox(*out, "TrimBox", trimBox_);
    out->writeFormatted("/CropBox [0 0 {0} {1}]\n", size_.width, size_.height);
    writeBox(*out, "BleedBox", bleedBox_);
    out->writeFormatted("/Contents {0} 0 R\n", contents.getObjectNumber());
    out->writeFormatted("/Resources {0} 0 R\n", resources_->getObjectNumber());
    if (document().isTaggingRequired())
        out->writeFormatted("/StructParents {0}\n", getObjectNumber());
    writeAnnotationReferences(*out);
    endDictionary(*out);
    writeObjectFooter(*out);
    contents.write(out);
}

} // namespace Drawing::PDF

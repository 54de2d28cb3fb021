#include "resources/PDFFontResource.h"

#include <algorithm>
#include <cmath>

#include "document/PDFName.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "interactive/XFormFont.h"
#include "resources/PDFFontDescriptor.h"
#include "resources/PDFFontResourceManager.h"
#include "resources/WinAnsiEncoding.h"

namespace Drawing::PDF {

namespace {

constexpr const char16_t* standard14Names[] = {
    u"Courier", u"Courier-Bold", u"Courier-Oblique", u"Courier-BoldOblique",
    u"Helvetica", u"Helvetica-Bold", u"Helvetica-Oblique", u"Helvetica-BoldOblique",
    u"Times-Roman", u"Times-Bold", u"Times-Italic", u"Times-BoldItalic",
    u"Symbol", u"ZapfDingbats",
};

} // namespace

PDFFontResource::PDFFontResource(PDFTrailer* trailer, SmartPtr<Drawing::Font> font,
                                 SmartPtr<Drawing::FontProgram> program, PDFFontResourceManager* owner)
    : PDFObject(trailer), font_(std::move(font)), program_(std::move(program)), owner_(owner)
{
    const Drawing::FontProgram& p = *program_;
    // Before any number is taken: a refused font leaves no object without its bytes.
    if (!p.isEmbeddable() && (trailer->isPDFA() || trailer->isPDFX()))
        throwAtCodeLocation(Core::Exception(24009, Core::VariantArray{font_->getFontFamily()}), "PDFFontResource", 280);
    formFont_ = dynamic_cast<const XFormFont*>(font_.get()) != nullptr;
    // The kind and the embedding are decided once for all of a manager's resources, by its first: the
    // page writes codes of one width for the manager, and a later change of settings must not split it.
    if (owner_ && !owner_->getResources().empty()) {
        const PDFFontResource& first = *owner_->getResources().front();
        kind_ = first.kind_;
        embedFontFile_ = first.embedFontFile_;
    } else {
        kind_ = chooseKind();
        embedFontFile_ = decideFontFile();
    }
    // WinAnsiEncoding is for simple fonts; a composite form font (a CID-keyed program) stays composite.
    formFont_ = formFont_ && !isCIDFont();
    takeObjectNumber();

    const Drawing::FontMetrics& metrics = p.getMetrics();
    unitsPerEm_ = metrics.unitsPerEm;
    // A standard font that is never embedded has no descriptor at all.
    if (kind_ != FontResourceKind::Type1Standard) {
        PDFFontDescriptor::Metrics scaled;
        // A viewer lays out typed text from the descriptor: the box's extremes keep every glyph inside.
        scaled.ascent = scaleToThousand(formFont_ ? metrics.yMax : metrics.ascent, unitsPerEm_);
        scaled.descent = scaleToThousand(formFont_ ? metrics.yMin : metrics.descent, unitsPerEm_);
        scaled.xMin = scaleToThousand(metrics.xMin, unitsPerEm_);
        scaled.yMin = scaleToThousand(metrics.yMin, unitsPerEm_);
        scaled.xMax = scaleToThousand(metrics.xMax, unitsPerEm_);
        scaled.yMax = scaleToThousand(metrics.yMax, unitsPerEm_);
        scaled.italicAngle = static_cast<std::int32_t>(std::lround(metrics.italicAngle));
        scaled.capHeight = scaleToThousand(metrics.capHeight, unitsPerEm_);
        descriptor_ = makeSmart<PDFFontDescriptor>(trailer, p.getDescriptorValues(), scaled, kind_);
    }
}

PDFFontResource::~PDFFontResource() = default;

bool PDFFontResource::isEmbeddingRequired() const noexcept
{
    // PDF/X needs every font embedded as much as PDF/A does.
    return trailer()->isFontEmbeddingRequired() || trailer()->isPDFX();
}

void PDFFontResource::checkStandard(const PDFSettings& settings) const
{
    const bool pdfa = settings.standard == PDFA1a || settings.standard == PDFA1b;
    if (!pdfa && settings.standard != PDFX1a)
        return;
    // A standard font drawn without a program could have been embedded from its URW program, had the
    // standard come first.
    if (kind_ != FontResourceKind::Type1Standard && !program_->isEmbeddable())
        throwAtCodeLocation(Core::Exception(24009, Core::VariantArray{font_->getFontFamily()}), "PDFFontResource", __LINE__);
    if (!embedFontFile_)
        throwAtCodeLocation(Core::Exception(24060, Core::VariantArray{font_->getFontFamily()}), "PDFFontResource", __LINE__);
    // A simple TrueType font carries its own /Differences, which PDF/A forbids (ISO 19005-1, 6.3.7); a
    // form font's standard encoding is allowed.
    if (pdfa && kind_ == FontResourceKind::TrueType && !formFont_)
        throwAtCodeLocation(Core::Exception(24061, Core::VariantArray{font_->getFontFamily()}), "PDFFontResource", __LINE__);
}

bool PDFFontResource::decideFontFile() const noexcept
{
    const PDFTrailer& document = *trailer();
    switch (kind_) {
    case FontResourceKind::Type1:
        return (document.getFontFlag2() || document.isPDFA() || document.isPDFX()) && program_->isEmbeddable();
    case FontResourceKind::Type1Standard:
        return false;
    case FontResourceKind::Type0CFF:
        // Readers cannot show a composite font over CIDs without its program.
        return program_->isEmbeddable();
    default:
        return isEmbeddingRequired() && program_->isEmbeddable();
    }
}

FontResourceKind PDFFontResource::chooseKind() const
{
    const Drawing::FontProgram& p = *program_;
    switch (p.getFontType()) {
    case Drawing::FontType::Type1:
        if (p.isEmbeddable() || !isStandard14Font(p.getMetrics().fontName))
            return FontResourceKind::Type1;
        return FontResourceKind::Type1Standard;
    case Drawing::FontType::TrueType:
        // Viewers fill a field's text into its font with a standard encoding: a simple font.
        if (formFont_)
            return FontResourceKind::TrueType;
        // A composite font over glyph ids can only be shown from its embedded program.
        if (!isEmbeddingRequired() || !p.isEmbeddable())
            return FontResourceKind::TrueType;
        if (p.hasFixedCIDMode())
            return p.isCIDKeyed() ? FontResourceKind::Type0TrueType : FontResourceKind::TrueType;
        // PDF/A forbids simple TrueType fonts with a /Differences encoding (ISO 19005-1, 6.3.7).
        if (trailer()->isPDFA() || trailer()->getFontMode() == 1)
            return FontResourceKind::Type0TrueType;
        return FontResourceKind::TrueType;
    case Drawing::FontType::CFF:
        // A CID-keyed program can only stand under a composite font.
        return p.isCIDKeyed() ? FontResourceKind::Type0CFF : FontResourceKind::Type1C;
    }
    throwAtCodeLocation(Core::UnreacheableCodeException(u"a font program of an unknown type"), "PDFFontResource", 326);
}

bool PDFFontResource::hasRoomFor(std::size_t newGlyphs) const noexcept
{
    // A form font's codes are fixed by its encoding, so it never runs out of them.
    return isCIDFont() || formFont_ || entries_.size() + newGlyphs <= simpleFontCapacity;
}

std::int32_t PDFFontResource::addGlyph(std::int32_t glyph, std::u16string_view text, bool rightToLeft)
{
    if (const Entry* entry = findEntry(glyph))
        return entry->code;
    if (glyph < 0 || glyph > maxGlyphId)
        throwAtCodeLocation(Core::InvalidArgumentException(u"a glyph id outside the font"), "PDFFontResource", __LINE__);
    if (!hasRoomFor(1))
        throwAtCodeLocation(Core::UnreacheableCodeException(u"a simple font past its 255 codes"), "PDFFontResource", __LINE__);
    std::int32_t code = static_cast<std::int32_t>(entries_.size()) + 1;
    if (formFont_)
        code = getFormFontCode(glyph, text);
    else if (kind_ == FontResourceKind::Type0TrueType)
        code = glyph;
    else if (kind_ == FontResourceKind::Type0CFF)
        code = program_->getCID(glyph);
    if (static_cast<std::size_t>(glyph) >= byGlyph_.size())
        byGlyph_.resize(static_cast<std::size_t>(glyph) + 1, 0);
    byGlyph_[static_cast<std::size_t>(glyph)] = static_cast<std::uint32_t>(entries_.size()) + 1;
    entries_.push_back({glyph, code, scaleToThousand(program_->getAdvanceWidth(glyph), unitsPerEm_), std::u16string(text),
                        rightToLeft});
    return code;
}

std::int32_t PDFFontResource::getCharCode(std::int32_t glyph) const
{
    if (const Entry* entry = findEntry(glyph))
        return entry->code;
    if (formFont_)
        return getFormFontCode(glyph, {});
    if (kind_ == FontResourceKind::Type0TrueType)
        return glyph;
    if (kind_ == FontResourceKind::Type0CFF)
        return program_->getCID(glyph);
    return 0;
}

std::int32_t PDFFontResource::getFormFontCode(std::int32_t glyph, std::u16string_view text) const
{
    if (const int code = WinAnsiEncoding::getCode(program_->getGlyphName(glyph)))
        return code;
    // Fonts without standard glyph names: the reader takes the code's character to the font's cmap.
    char32_t character = program_->getCharacterOfGlyph(glyph);
    if (text.size() == 1)
        character = text.front();
    return WinAnsiEncoding::getCodeOfCharacter(character);
}

const std::u16string* PDFFontResource::getGlyphText(std::int32_t glyph) const
{
    const Entry* entry = findEntry(glyph);
    return entry && !entry->text.empty() ? &entry->text : nullptr;
}

std::int32_t PDFFontResource::getGlyphWidth(std::int32_t glyph) const
{
    const Entry* entry = findEntry(glyph);
    return entry ? entry->width : scaleToThousand(program_->getAdvanceWidth(glyph), unitsPerEm_);
}

std::vector<std::int32_t> PDFFontResource::getGlyphIds() const
{
    std::vector<std::int32_t> ids;
    ids.reserve(entries_.size());
    for (const Entry& entry : entries_)
        ids.push_back(entry.glyph);
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<const PDFFontResource::Entry*> PDFFontResource::entriesByCode() const
{
    std::vector<const Entry*> sorted;
    sorted.reserve(entries_.size());
    for (const Entry& entry : entries_)
        sorted.push_back(&entry);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->code < b->code; });
    return sorted;
}

void PDFFontResource::writeFont(SmartPtr<PDFStream> out, bool embedFontFile)
{
    const Out& stream = out;
    switch (kind_) {
    case FontResourceKind::Type0TrueType:
    case FontResourceKind::Type0CFF:
        writeType0(stream, embedFontFile);
        return;
    case FontResourceKind::TrueType:
        writeTrueType(stream, embedFontFile);
        return;
    case FontResourceKind::Type1:
        writeType1(stream, embedFontFile);
        return;
    case FontResourceKind::Type1Standard:
        writeType1Standard(stream);
        return;
    case FontResourceKind::Type1C:
        writeType1C(stream, embedFontFile);
        return;
    }
    throwAtCodeLocation(Core::UnreacheableCodeException(u"a font resource of an unknown kind"), "PDFFontResource", 378);
}

void PDFFontResource::write(SmartPtr<PDFStream>)
{
    throwAtCodeLocation(Core::UnreacheableCodeException(u"font resources are written by their manager"), "PDFFontResource", 384);
}

bool PDFFontResource::isStandard14Font(const Core::String& name)
{
    return std::any_of(std::begin(standard14Names), std::end(standard14Names),
                       [&name](const char16_t* standard) { return name.compareNoCase(Core::String(standard)) == 0; });
}

std::string PDFFontResource::getBaseFontName(const SmartPtr<Drawing::Font>& font)
{
    Core::String family = font->getFontFamily();
    // "Family ####anything" names the family before the marker and the blank in front of it.
    const std::size_t marker = family.find(Core::String(u"####"));
    if (marker != Core::String::npos && marker > 1)
        family = family.subString(0, marker - 1);
    if (font->getFontWeight() == Drawing::FontWeight::Bold)
        family += Core::String(u",Bold");
    if (font->getFontStyle() == Drawing::FontStyle::Italic)
        family += Core::String(u",Italic");
    // Room for the "ABCDEF+" of a subset.
    return escapeName(family, maxNameLength - 7);
}

std::int32_t PDFFontResource::scaleToThousand(std::int32_t value, std::int32_t unitsPerEm) noexcept
{
    if (unitsPerEm == 0)
        return value;
    // Exact for every int32 value: no intermediate product can overflow.
    const std::int64_t v = value;
    const std::int64_t u = unitsPerEm;
    return static_cast<std::int32_t>((v / u) * 1000 + ((v % u) * 1000) / u);
}

} // namespace Drawing::PDF

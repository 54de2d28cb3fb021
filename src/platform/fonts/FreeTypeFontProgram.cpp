#include "platform/fonts/FreeTypeFontProgram.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_CID_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TYPE1_TABLES_H
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "drawpdf/core/Exception.h"
#include "platform/fonts/SfntFile.h"
#include "platform/fonts/SubsetMetrics.h"
#include "platform/fonts/Type1FontFile.h"
#include "platform/fonts/UnicodeNames.h"

namespace Drawing {

namespace {

constexpr std::uint32_t glyfTag = makeTag('g', 'l', 'y', 'f');
constexpr std::uint32_t cffTag = makeTag('C', 'F', 'F', ' ');
constexpr std::uint32_t cff2Tag = makeTag('C', 'F', 'F', '2');
constexpr std::uint32_t kernTag = makeTag('k', 'e', 'r', 'n');
constexpr std::uint32_t gposTag = makeTag('G', 'P', 'O', 'S');

std::uint64_t pairKey(std::int32_t left, std::int32_t right) noexcept
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(left)) << 32) | static_cast<std::uint32_t>(right);
}

Bytes bytesOf(const Core::ByteArray& data) noexcept
{
    return Bytes(data.data(), data.size());
}

bool startsWith(const char* text, std::string_view prefix) noexcept
{
    return text && std::string_view(text).starts_with(prefix);
}

// The standard fonts whose glyph names are those of Zapf Dingbats ("a1" to "a191").
bool usesZapfNames(const Core::String& standardName, const Core::String& postScriptName)
{
    return standardName == Core::String(u"ZapfDingbats") || postScriptName == Core::String(u"ZapfDingbats")
        || postScriptName == Core::String(u"D050000L");
}

[[noreturn]] void throwFontError(const Core::String& origin, const char* what, int line)
{
    Core::String detail(u"the font ");
    detail += origin;
    throwAtCodeLocation(Core::Exception(0, Core::String::concat(detail, what)), "FreeTypeFontProgram", line);
}

} // namespace

std::shared_ptr<const FreeTypeFontProgram::Shared> FreeTypeFontProgram::prepare(FontSource source)
{
    auto shared = std::make_shared<Shared>();
    shared->origin = std::move(source.origin);
    const Bytes data = source.keeper ? source.held : bytesOf(source.data);
    if (SfntFile::isCollection(data)) {
        // A face of a collection is embedded on its own, so the program holds it as a standalone font.
        shared->program = SfntFile::extractFace(data, source.faceIndex);
        if (shared->program.empty())
            throwFontError(shared->origin, " has no such face in its collection", __LINE__);
    } else if (Type1FontFile::isType1(data)) {
        std::optional<Type1FontFile> type1 = Type1FontFile::read(data);
        if (!type1)
            throwFontError(shared->origin, " is not a readable Type 1 program", __LINE__);
        shared->program = type1->getData();
        shared->type1Lengths = type1->getLengths();
    } else {
        if (source.faceIndex != 0)
            throwFontError(shared->origin, " has no such face", __LINE__);
        if (source.keeper) {
            shared->held = source.held;
            shared->keeper = std::move(source.keeper);
        } else {
            shared->program = std::move(source.data);
        }
    }
    if (!source.afm.empty()) {
        shared->afm = AfmMetrics::parse(source.afm.view());
        shared->hasAfm = true;
    }
    return shared;
}

const Core::ByteArray& FreeTypeFontProgram::getFontData() const
{
    if (!shared_->keeper)
        return shared_->program;
    // Bytes read in place are copied only for a caller that wants them whole (an unsubset embedding).
    std::call_once(shared_->copied, [this] { shared_->copy = Core::ByteArray(shared_->held.data(), shared_->held.size()); });
    return shared_->copy;
}

SmartPtr<FreeTypeFontProgram> FreeTypeFontProgram::load(FontSource source)
{
    return SmartPtr<FreeTypeFontProgram>(new FreeTypeFontProgram(prepare(std::move(source)), Core::String()));
}

SmartPtr<FreeTypeFontProgram> FreeTypeFontProgram::loadStandard(FontSource source, Core::String standardName)
{
    return SmartPtr<FreeTypeFontProgram>(new FreeTypeFontProgram(prepare(std::move(source)), std::move(standardName)));
}

FreeTypeFontProgram::FreeTypeFontProgram(std::shared_ptr<const Shared> shared, Core::String standardName)
    : shared_(std::move(shared)), standardName_(std::move(standardName))
{
    try {
        openFace();
        readKind();
        readCharacters();
        readWidths();
        readKerning();
        readMetrics();
        readDescriptor();
    } catch (...) {
        if (face_)
            FT_Done_Face(face_);
        if (library_)
            FT_Done_FreeType(library_);
        throw;
    }
}

FreeTypeFontProgram::~FreeTypeFontProgram()
{
    if (hbBuffer_)
        hb_buffer_destroy(hbBuffer_);
    if (hbFont_)
        hb_font_destroy(hbFont_);
    if (hbFace_)
        hb_face_destroy(hbFace_);
    if (hbBlob_)
        hb_blob_destroy(hbBlob_);
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

void FreeTypeFontProgram::refuseProgram(const char* reason, int line) const
{
    throwAtCodeLocation(Core::Exception(24073, {shared_->origin, Core::String::fromUtf8(reason)}),
        "FreeTypeFontProgram", line);
}

void FreeTypeFontProgram::fail(const char* what) const
{
    throwFontError(shared_->origin, what, __LINE__);
}

void FreeTypeFontProgram::openFace()
{
    // A library per program: FreeType libraries are not shared between threads, documents may be.
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        fail(" cannot be read: FreeType did not start");
    }
    const Bytes program = shared_->bytes();
    // FreeType opens programs that readers cannot load, whose text would then not be shown.
    if (const SfntFile file(program); file.isValid()) {
        if (file.hasTable(cff2Tag) && !file.hasTable(cffTag) && !file.hasTable(glyfTag))
            refuseProgram("its outlines are in a CFF2 table, which PDF cannot embed", __LINE__);
        if (const char* fault = file.findTableFault())
            refuseProgram(fault, __LINE__);
    }
    if (program.empty()
        || FT_New_Memory_Face(library_, program.data(), static_cast<FT_Long>(program.size()), 0, &face_) != 0) {
        face_ = nullptr;
        fail(" is no font program FreeType can read");
    }
    if (!FT_IS_SCALABLE(face_))
        fail(" is a bitmap font");
    checkGlyphs();
    glyphCount_ = static_cast<std::int32_t>(std::max<FT_Long>(face_->num_glyphs, 0));
    const char* name = FT_Get_Postscript_Name(face_);
    if (name && *name)
        postScriptName_ = Core::String::fromAscii(name);
    else if (shared_->hasAfm && !shared_->afm.fontName.empty())
        postScriptName_ = Core::String::fromAscii(shared_->afm.fontName);
    else
        postScriptName_ = u"Untitled";
}

void FreeTypeFontProgram::checkGlyphs()
{
    // A table moved or changed after the font was made may still pass every structural check, while a
    // reader fails on the glyphs it draws; so such a font has each of its glyphs loaded once.
    const SfntFile file(shared_->bytes());
    if (!file.isValid() || file.outlineChecksumsHold())
        return;
    for (FT_Long glyph = 0; glyph < face_->num_glyphs; ++glyph)
        if (FT_Load_Glyph(face_, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            refuseProgram("its tables do not match their checksums and a glyph cannot be loaded", __LINE__);
}

void FreeTypeFontProgram::readKind()
{
    const char* format = FT_Get_Font_Format(face_);
    sfnt_ = FT_IS_SFNT(face_) != 0;
    FT_Bool cidKeyed = 0;
    const bool cid = FT_Get_CID_Is_Internally_CID_Keyed(face_, &cidKeyed) == 0 && cidKeyed;
    if (sfnt_) {
        const SfntFile file(shared_->bytes());
        if (file.hasTable(glyfTag))
            kind_ = FontKind::TrueType;
        else if (file.hasTable(cffTag))
            kind_ = cid ? FontKind::CIDKeyedCFF : FontKind::OpenTypeCFF;
        else
            fail(" has neither TrueType nor CFF outlines");
    } else if (startsWith(format, "Type 1")) {
        kind_ = FontKind::Type1;
    } else if (startsWith(format, "CFF")) {
        kind_ = cid ? FontKind::CIDKeyedCFF : FontKind::OpenTypeCFF;
    } else {
        fail(" is in a format PDF cannot embed");
    }
    fsType_ = FT_Get_FSType_Flags(face_);
}

void FreeTypeFontProgram::readCharacters()
{
    characters_.reserve(static_cast<std::size_t>(glyphCount_));
    auto readCharmap = [this](bool symbol) {
        FT_UInt glyph = 0;
        for (FT_ULong code = FT_Get_First_Char(face_, &glyph); glyph != 0;
             code = FT_Get_Next_Char(face_, code, &glyph)) {
            characters_.set(static_cast<char32_t>(code), static_cast<std::int32_t>(glyph));
            // Symbol fonts put their glyphs at U+F020 to U+F0FF; text reaches them by their byte value.
            if (symbol && code >= 0xF000 && code <= 0xF0FF && characters_.get(static_cast<char32_t>(code - 0xF000)) < 0)
                characters_.set(static_cast<char32_t>(code - 0xF000), static_cast<std::int32_t>(glyph));
        }
    };
    if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) == 0) {
        readCharmap(false);
    } else if (FT_Select_Charmap(face_, FT_ENCODING_MS_SYMBOL) == 0) {
        symbolicCmap_ = true;
        readCharmap(true);
    } else if (face_->num_charmaps > 0 && FT_Set_Charmap(face_, face_->charmaps[0]) == 0) {
        symbolicCmap_ = true;
        readCharmap(false);
    }
    // Type 1 glyphs that the Unicode map misses get the character of their name (Zapf Dingbats "a1").
    if (kind_ == FontKind::Type1 && FT_HAS_GLYPH_NAMES(face_)) {
        const bool zapf = usesZapfNames(standardName_, postScriptName_);
        char name[128];
        for (std::int32_t glyph = 1; glyph < glyphCount_; ++glyph) {
            if (FT_Get_Glyph_Name(face_, static_cast<FT_UInt>(glyph), name, sizeof name) != 0)
                continue;
            const char32_t value = UnicodeNames::get().getUnicodeValue(name, zapf);
            if (value != 0 && characters_.get(value) < 0)
                characters_.set(value, glyph);
        }
    }
}

namespace {

// The unscaled advances FreeType gives an sfnt font, read straight from hmtx: numberOfHMetrics long
// entries, the last advance repeated for the glyphs after them. About 40 times cheaper than loading
// each glyph's metrics. False when the tables do not add up.
bool readHorizontalAdvances(Bytes program, std::vector<std::int32_t>& widths)
{
    const SfntFile file(program);
    const BigEndianReader hhea(file.getTable(makeTag('h', 'h', 'e', 'a')));
    const BigEndianReader hmtx(file.getTable(makeTag('h', 'm', 't', 'x')));
    if (!file.isValid() || !hhea.has(34, 2) || widths.empty())
        return false;
    const std::size_t longCount = hhea.u16(34);
    if (longCount == 0 || !hmtx.has(0, 4 * longCount))
        return false;
    for (std::size_t glyph = 0; glyph < widths.size(); ++glyph)
        widths[glyph] = hmtx.u16(4 * std::min(glyph, longCount - 1));
    return true;
}

} // namespace

void FreeTypeFontProgram::readWidths()
{
    widths_.assign(static_cast<std::size_t>(glyphCount_), 0);
    // Variable fonts may vary their advances (HVAR); FreeType knows how.
    const bool fromTable = sfnt_ && !FT_HAS_MULTIPLE_MASTERS(face_) && readHorizontalAdvances(shared_->bytes(), widths_);
    if (!fromTable && glyphCount_ > 0) {
        std::vector<FT_Fixed> advances(static_cast<std::size_t>(glyphCount_));
        if (FT_Get_Advances(face_, 0, static_cast<FT_UInt>(glyphCount_), FT_LOAD_NO_SCALE, advances.data()) == 0)
            for (std::size_t i = 0; i < advances.size(); ++i)
                widths_[i] = static_cast<std::int32_t>(advances[i]);
    }
    if (shared_->hasAfm) {
        for (const AfmMetrics::CharMetric& metric : shared_->afm.chars) {
            const FT_UInt glyph = FT_Get_Name_Index(face_, metric.name.c_str());
            if (glyph != 0 && glyph < widths_.size())
                widths_[glyph] = fromAfmUnits(metric.width);
        }
    }
}

void FreeTypeFontProgram::readKerning()
{
    if (sfnt_) {
        const SfntFile file(shared_->bytes());
        openTypeKerning_ = OpenTypeKerning(file.getTable(kernTag), file.getTable(gposTag));
    }
    if (shared_->hasAfm) {
        for (const AfmMetrics::KernPair& pair : shared_->afm.kernPairs) {
            const FT_UInt left = FT_Get_Name_Index(face_, pair.left.c_str());
            const FT_UInt right = FT_Get_Name_Index(face_, pair.right.c_str());
            if (left != 0 && right != 0)
                afmKerning_[pairKey(static_cast<std::int32_t>(left), static_cast<std::int32_t>(right))]
                    = fromAfmUnits(pair.x);
        }
    }
}

std::int32_t FreeTypeFontProgram::fromAfmUnits(std::int32_t value) const noexcept
{
    const std::int32_t unitsPerEm = face_->units_per_EM > 0 ? face_->units_per_EM : 1000;
    if (unitsPerEm == 1000)
        return value;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * unitsPerEm / 1000);
}

bool FreeTypeFontProgram::glyphBounds(char32_t character, std::int32_t& yMin, std::int32_t& yMax) const
{
    const std::int32_t glyph = characters_.get(character);
    if (glyph <= 0 || FT_Load_Glyph(face_, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return false;
    const FT_Glyph_Metrics& m = face_->glyph->metrics;
    if (m.height == 0)
        return false;
    yMax = static_cast<std::int32_t>(m.horiBearingY);
    yMin = static_cast<std::int32_t>(m.horiBearingY - m.height);
    return true;
}

void FreeTypeFontProgram::readMetrics()
{
    const AfmMetrics* afm = shared_->hasAfm ? &shared_->afm : nullptr;
    FontMetrics& m = metrics_;
    m.unitsPerEm = face_->units_per_EM;
    m.fontName = isStandard14() ? standardName_ : postScriptName_;
    m.xMin = static_cast<std::int32_t>(face_->bbox.xMin);
    m.yMin = static_cast<std::int32_t>(face_->bbox.yMin);
    m.xMax = static_cast<std::int32_t>(face_->bbox.xMax);
    m.yMax = static_cast<std::int32_t>(face_->bbox.yMax);
    if (afm && afm->hasBBox) {
        m.xMin = fromAfmUnits(afm->bbox[0]);
        m.yMin = fromAfmUnits(afm->bbox[1]);
        m.xMax = fromAfmUnits(afm->bbox[2]);
        m.yMax = fromAfmUnits(afm->bbox[3]);
    }

    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
    PS_FontInfoRec info{};
    const bool hasInfo = !sfnt_ && FT_Get_PS_Font_Info(face_, &info) == 0;
    std::int32_t low = 0;
    std::int32_t high = 0;

    // FreeType's ascender and descender come from hhea (or OS/2); a Type 1 program only has its
    // bounding box there, so ascenders and descenders of letters come first for it.
    m.ascent = static_cast<std::int32_t>(face_->ascender);
    m.descent = static_cast<std::int32_t>(face_->descender);
    if (!sfnt_) {
        if (afm && afm->ascender && *afm->ascender != 0)
            m.ascent = fromAfmUnits(*afm->ascender);
        else if (glyphBounds(U'd', low, high))
            m.ascent = high;
        if (afm && afm->descender && *afm->descender != 0)
            m.descent = fromAfmUnits(*afm->descender);
        else if (glyphBounds(U'p', low, high))
            m.descent = low;
    }

    if (os2 && os2->version >= 2 && os2->sCapHeight > 0)
        m.capHeight = os2->sCapHeight;
    else if (afm && afm->capHeight)
        m.capHeight = fromAfmUnits(*afm->capHeight);
    else if (glyphBounds(U'H', low, high))
        m.capHeight = high;
    else
        m.capHeight = m.ascent;

    if (os2 && os2->version >= 2 && os2->sxHeight > 0)
        m.xHeight = os2->sxHeight;
    else if (afm && afm->xHeight)
        m.xHeight = fromAfmUnits(*afm->xHeight);
    else if (glyphBounds(U'x', low, high))
        m.xHeight = high;
    else
        m.xHeight = 0;

    if (post)
        m.italicAngle = static_cast<float>(post->italicAngle) / 65536.0f;
    else if (afm && afm->italicAngle)
        m.italicAngle = *afm->italicAngle;
    else if (hasInfo)
        m.italicAngle = static_cast<float>(info.italic_angle);

    if (os2)
        m.weightClass = os2->usWeightClass;
    else if (face_->style_flags & FT_STYLE_FLAG_BOLD)
        m.weightClass = 700;

    PS_PrivateRec privateDict{};
    if (afm && afm->stdVW)
        m.stemV = fromAfmUnits(*afm->stdVW);
    else if (!sfnt_ && FT_Get_PS_Font_Private(face_, &privateDict) == 0 && privateDict.standard_width[0] > 0)
        m.stemV = privateDict.standard_width[0];
    else
        m.stemV = 0;
}

void FreeTypeFontProgram::readDescriptor()
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const AfmMetrics* afm = shared_->hasAfm ? &shared_->afm : nullptr;
    const std::int32_t unitsPerEm = metrics_.unitsPerEm > 0 ? metrics_.unitsPerEm : 1000;
    auto toPdfUnits = [unitsPerEm](std::int32_t value) {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * 1000 / unitsPerEm);
    };

    std::int32_t flags = 0;
    if (FT_IS_FIXED_WIDTH(face_) || (afm && afm->fixedPitch))
        flags |= FontFlags::fixedPitch;
    // IBM font classes 1 to 5 and 7 are the serif classes (OpenType OS/2 sFamilyClass); PANOSE Latin
    // text faces give serif styles 2 to 10 (11 and up are sans serif).
    const int familyClass = os2 ? (os2->sFamilyClass >> 8) : 0;
    const bool panoseSerif = os2 && os2->panose[0] == 2 && os2->panose[1] >= 2 && os2->panose[1] <= 10;
    const std::u16string_view standard = standardName_.view();
    if ((familyClass >= 1 && familyClass <= 5) || familyClass == 7 || panoseSerif || standard.starts_with(u"Times")
        || standard.starts_with(u"Courier"))
        flags |= FontFlags::serif;
    // Fonts without a Unicode map, or with an encoding of their own, are symbolic: a PDF reader must
    // take their codes as they are instead of through a standard encoding (ISO 32000-1, 9.6.6.4).
    const bool symbolic = symbolicCmap_ || (afm && afm->encodingScheme == "FontSpecific") || standard == u"Symbol"
        || standard == u"ZapfDingbats";
    flags |= symbolic ? FontFlags::symbolic : FontFlags::nonsymbolic;
    if (metrics_.italicAngle != 0.0f || (face_->style_flags & FT_STYLE_FLAG_ITALIC))
        flags |= FontFlags::italic;
    descriptor_.flags = flags;

    if (metrics_.stemV > 0) {
        descriptor_.stemV = toPdfUnits(metrics_.stemV);
    } else {
        // The program gives no stem width: estimate it from the weight class as PDF writers commonly
        // do (a regular weight gives 95, bold 168).
        const std::int32_t weight = std::clamp(metrics_.weightClass, 50, 1000);
        descriptor_.stemV = 10 + 220 * (weight - 50) / 900;
    }
    descriptor_.xHeight = metrics_.xHeight > 0 ? toPdfUnits(metrics_.xHeight) : -1;
}

SmartPtr<FontProgram> FreeTypeFontProgram::getEmbeddableProgram()
{
    if (!isStandard14())
        return FontProgram::getEmbeddableProgram();
    if (!embeddable_)
        embeddable_ = SmartPtr<FontProgram>(new FreeTypeFontProgram(shared_, Core::String()));
    return embeddable_;
}

std::int32_t FreeTypeFontProgram::getKerningValue(std::int32_t left, std::int32_t right) const
{
    if (left < 0 || right < 0 || left >= glyphCount_ || right >= glyphCount_)
        return 0;
    const std::uint64_t key = pairKey(left, right);
    if (!afmKerning_.empty()) {
        const auto found = afmKerning_.find(key);
        return found != afmKerning_.end() ? found->second : 0;
    }
    if (!openTypeKerning_.hasGposKerning() && !openTypeKerning_.hasKernTable())
        return 0;
    // OpenType tables name glyphs in 16 bits.
    if (left > 0xFFFE || right > 0xFFFE)
        return 0;
    if (kerningSlots_.empty())
        kerningSlots_.resize(kerningSlotCount);
    const auto pair = static_cast<std::uint32_t>(left) << 16 | static_cast<std::uint32_t>(right);
    KerningSlot& slot = kerningSlots_[(static_cast<std::uint32_t>(left) * 97u + static_cast<std::uint32_t>(right)) % kerningSlotCount];
    if (slot.pair != pair)
        slot = {pair, openTypeKerning_.getValue(static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(right))};
    return slot.value;
}

std::string FreeTypeFontProgram::getGlyphName(std::int32_t glyph) const
{
    if (glyph < 0 || glyph >= glyphCount_)
        return fallbackGlyphName(glyph < 0 ? 0 : glyph, 0);
    if (FT_HAS_GLYPH_NAMES(face_)) {
        char name[128];
        if (FT_Get_Glyph_Name(face_, static_cast<FT_UInt>(glyph), name, sizeof name) == 0 && isUsableGlyphName(name))
            return name;
    }
    return fallbackGlyphName(glyph, characters_.getCharacter(glyph));
}

std::int32_t FreeTypeFontProgram::getCID(std::int32_t glyph) const
{
    FT_UInt cid = 0;
    if (kind_ == FontKind::CIDKeyedCFF && glyph >= 0
        && FT_Get_CID_From_Glyph_Index(face_, static_cast<FT_UInt>(glyph), &cid) == 0)
        return static_cast<std::int32_t>(cid);
    return glyph;
}

hb_font_t* FreeTypeFontProgram::harfBuzzFont() const
{
    if (!hbFont_) {
        const Bytes program = shared_->bytes();
        // The blob reads the program in place; the program outlives it.
        hbBlob_ = hb_blob_create(reinterpret_cast<const char*>(program.data()), static_cast<unsigned>(program.size()),
            HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hbFace_ = hb_face_create(hbBlob_, 0);
        hbFont_ = hb_font_create(hbFace_);
        // Positions in font units.
        const int unitsPerEm = static_cast<int>(hb_face_get_upem(hbFace_));
        hb_font_set_scale(hbFont_, unitsPerEm, unitsPerEm);
    }
    return hbFont_;
}

std::vector<ShapedGlyph> FreeTypeFontProgram::shapeRun(const FontScript& run) const
{
    std::vector<ShapedGlyph> shaped;
    const std::u16string_view text = run.getText().view();
    if (text.empty() || !sfnt_)
        return shaped;
    hb_font_t* font = harfBuzzFont();
    if (!hbBuffer_)
        hbBuffer_ = hb_buffer_create();
    hb_buffer_clear_contents(hbBuffer_);
    hb_buffer_add_utf16(hbBuffer_, reinterpret_cast<const std::uint16_t*>(text.data()), static_cast<int>(text.size()),
        0, static_cast<int>(text.size()));
    hb_buffer_set_direction(hbBuffer_, run.isRTL() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(hbBuffer_, static_cast<hb_script_t>(run.getScript()));
    // No language: the process locale must not change the glyphs.
    hb_buffer_set_language(hbBuffer_, HB_LANGUAGE_INVALID);
    hb_shape(font, hbBuffer_, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(hbBuffer_, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(hbBuffer_, &count);
    shaped.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // The shaper answers a missing character with .notdef; glyph lists say -1 for it.
        const auto glyph = static_cast<std::int32_t>(infos[i].codepoint);
        shaped.push_back({glyph == 0 ? -1 : glyph, static_cast<std::int32_t>(infos[i].cluster), positions[i].x_advance,
            positions[i].y_advance, positions[i].x_offset, positions[i].y_offset});
    }
    return shaped;
}

Core::ByteArray FreeTypeFontProgram::subset(const std::vector<std::int32_t>& glyphs, bool cffTableOnly) const
{
    if (!sfnt_ || !isSubsettable()) {
        if (cffTableOnly)
            return getCFFTable();
        // A copy for the caller alone: bytes read in place keep no second copy for the program's life.
        const Bytes whole = shared_->bytes();
        return Core::ByteArray(whole.data(), whole.size());
    }
    if (cffTableOnly && kind_ == FontKind::TrueType)
        return {};

    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input)
        return {};
    std::unordered_set<std::int32_t> kept;
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
    for (const std::int32_t glyph : glyphs) {
        if (glyph >= 0 && glyph < glyphCount_) {
            hb_set_add(glyphSet, static_cast<hb_codepoint_t>(glyph));
            kept.insert(glyph);
        }
    }
    // The characters of the kept glyphs keep their cmap entries: readers of simple fonts and text
    // extraction look glyphs up there.
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (const auto& [character, glyph] : characters_.getEntries())
        if (kept.count(glyph))
            hb_set_add(unicodes, character);
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    hb_set_add(dropped, HB_TAG('G', 'S', 'U', 'B'));
    hb_set_add(dropped, HB_TAG('G', 'P', 'O', 'S'));
    hb_set_add(dropped, HB_TAG('G', 'D', 'E', 'F'));
    // Device metrics for hinted advances: readers take the widths from the font dictionary.
    hb_set_add(dropped, HB_TAG('h', 'd', 'm', 'x'));
    hb_set_add(dropped, HB_TAG('V', 'D', 'M', 'X'));
    // Subsets are embedded in composite fonts, whose CIDs are the glyph ids: no reader looks a glyph
    // up by name, so post is written without names (format 3).
    unsigned flags = HB_SUBSET_FLAGS_RETAIN_GIDS;
    if (kept.count(0))
        flags |= HB_SUBSET_FLAGS_NOTDEF_OUTLINE;
    hb_subset_input_set_flags(input, flags);

    harfBuzzFont();
    hb_face_t* subsetFace = hb_subset_or_fail(hbFace_, input);
    hb_subset_input_destroy(input);
    if (!subsetFace)
        return {};
    hb_blob_t* blob = hb_face_reference_blob(subsetFace);
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(blob, &length);
    Core::ByteArray result(reinterpret_cast<const std::uint8_t*>(bytes), length);
    hb_blob_destroy(blob);
    hb_face_destroy(subsetFace);
    if (cffTableOnly) {
        const Bytes table = SfntFile(bytesOf(result)).getTable(cffTag);
        return Core::ByteArray(table.data(), table.size());
    }
    // Glyph ids kept in place leave long metrics tables full of empty glyphs (a CJK subset's
    // highest glyph id is often in the ten thousands).
    return compactSubsetMetrics(bytesOf(result), kept);
}

} // namespace Drawing

#include "drawpdf/drawing/ResourceManagerImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <cstdio>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "platform/fonts/FontProgram.h"
#include "platform/fonts/SfntFile.h"
#include "platform/fonts/StandardFonts.h"
#include "FontFiles.h"

namespace {

using namespace Drawing;

SmartPtr<Font> font(const char16_t* family, int weight = Font::normalWeight, FontStyle style = FontStyle::Normal)
{
    return makeSmart<Font>(Core::String(family), 12.0f, weight, style);
}

class ResourceManagerImplTest : public testing::Test {
protected:
    void SetUp() override
    {
        Core::Log::setSink([](Core::Log::Level, const Core::String&) {});
    }
    void TearDown() override { Core::Log::setSink({}); }

    SmartPtr<ResourceManagerImpl> manager = makeSmart<ResourceManagerImpl>();
};

TEST_F(ResourceManagerImplTest, SystemFontsComeThroughFontconfig)
{
    const SmartPtr<FontProgram> regular = manager->getFont(font(u"DejaVu Sans"));
    EXPECT_EQ(regular->getPostScriptName(), Core::String(u"DejaVuSans"));
    const SmartPtr<FontProgram> bold = manager->getFont(font(u"DejaVu Sans", Font::boldWeight));
    EXPECT_EQ(bold->getPostScriptName(), Core::String(u"DejaVuSans-Bold"));
    EXPECT_EQ(manager->getFont(font(u"dejavu sans", 700, FontStyle::Italic))->getPostScriptName(),
        Core::String(u"DejaVuSans-BoldOblique"));
    // One program per file: other sizes, and other requests that end at the same file, share it.
    EXPECT_EQ(manager->getFont(makeSmart<Font>(Core::String(u"DejaVu Sans"), 30.0f, Font::boldWeight)), bold);
    EXPECT_EQ(manager->getFont(font(u"DejaVu Sans", 800)), bold);
    // A family without a bold face gives its regular one, not another family.
    EXPECT_EQ(manager->getFont(font(u"Lohit Devanagari", 700))->getPostScriptName(), Core::String(u"Lohit-Devanagari"));
}

TEST_F(ResourceManagerImplTest, UnknownFamilyIsAnErrorNamingIt)
{
    for (const char16_t* family : {u"No Such Family", u"Arial"}) {
        try {
            manager->getFont(font(family));
            ADD_FAILURE() << "a font for " << Core::String(family).toUtf8();
        } catch (const Core::Exception& e) {
            EXPECT_NE(e.getDetail().find(Core::String(family)), Core::String::npos) << e.getDetail().toUtf8();
        }
    }
    EXPECT_THROW(manager->getFont(SmartPtr<Font>()), Core::NullPointerException);
}

TEST_F(ResourceManagerImplTest, RegisteredFontsComeFirstAndMatchWeightAndStyle)
{
    manager->registerFontFile(u"Body", Core::String::fromUtf8(FontFiles::dejaVuSans));
    manager->registerFontFile(u"Body", Core::String::fromUtf8(FontFiles::dejaVuSansBold), Font::boldWeight);
    manager->registerFontData(u"Body", FontFiles::read("/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"),
        Font::normalWeight, FontStyle::Italic);
    EXPECT_EQ(manager->getFont(font(u"Body"))->getPostScriptName(), Core::String(u"DejaVuSans"));
    EXPECT_EQ(manager->getFont(font(u"BODY", 600))->getPostScriptName(), Core::String(u"DejaVuSans-Bold"));
    EXPECT_EQ(manager->getFont(font(u"Body", 300, FontStyle::Oblique))->getPostScriptName(),
        Core::String(u"DejaVuSans-Oblique"));
    // The slant counts first: bold italic gets the italic face of normal weight.
    EXPECT_EQ(manager->getFont(font(u"Body", 700, FontStyle::Italic))->getPostScriptName(),
        Core::String(u"DejaVuSans-Oblique"));

    // A registered family overrides the system's family of the same name.
    manager->registerFontFile(u"DejaVu Sans", Core::String::fromUtf8(FontFiles::notoSans));
    EXPECT_EQ(manager->getFont(font(u"DejaVu Sans"))->getPostScriptName(), Core::String(u"NotoSans-Regular"));
}

TEST_F(ResourceManagerImplTest, RegisteredCollectionFace)
{
    const Core::ByteArray collection = FontFiles::makeCollection(
        {FontFiles::read(FontFiles::dejaVuSans), FontFiles::read(FontFiles::dejaVuSansBold)});
    manager->registerFontData(u"Pair", collection, Font::boldWeight, FontStyle::Normal, 1);
    const SmartPtr<FontProgram> program = manager->getFont(font(u"Pair", Font::boldWeight));
    EXPECT_EQ(program->getPostScriptName(), Core::String(u"DejaVuSans-Bold"));
    EXPECT_FALSE(SfntFile::isCollection(Bytes(program->getFontData().data(), program->getFontData().size())));
}

TEST_F(ResourceManagerImplTest, BadRegistrationsAreReported)
{
    EXPECT_THROW(manager->registerFontFile(u"", u"/x.ttf"), Core::InvalidArgumentException);
    EXPECT_THROW(manager->registerFontData(u"Empty", Core::ByteArray()), Core::InvalidArgumentException);
    EXPECT_THROW(
        manager->registerFontFile(u"Face", u"/x.ttf", 400, FontStyle::Normal, -1), Core::InvalidArgumentException);
    // A missing file and data that is no font fail when the font is first used.
    manager->registerFontFile(u"Gone", u"/nonexistent/font.ttf");
    EXPECT_THROW(manager->getFont(font(u"Gone")), Core::IOException);
    manager->registerFontData(u"Junk", Core::ByteArray::fromString("junk"));
    EXPECT_THROW(manager->getFont(font(u"Junk")), Core::Exception);
}

// Font files are read in place and registered bytes are shared, not copied: a program must keep
// them alive after the manager that loaded it is gone, and give them back unchanged.
TEST_F(ResourceManagerImplTest, ProgramsKeepTheirBytesAfterTheManager)
{
    const Core::ByteArray file = FontFiles::read(FontFiles::dejaVuSans);
    manager->registerFontFile(u"Mapped", Core::String::fromUtf8(FontFiles::dejaVuSans));
    {
        Core::ByteArray host = file;
        manager->registerFontData(u"Given", host);
        host[0] ^= 0xFF; // the host's own copy changes after the registration
    }
    const SmartPtr<FontProgram> programs[] = {manager->getFont(font(u"Mapped")), manager->getFont(font(u"Given"))};
    manager = nullptr;
    for (const SmartPtr<FontProgram>& program : programs) {
        EXPECT_TRUE(program->getFontBytes().size() == file.size()
            && std::equal(file.begin(), file.end(), program->getFontBytes().begin()));
        EXPECT_EQ(program->getFontData(), file);
        const std::int32_t glyph = program->getGlyphIndex(U'A');
        EXPECT_GT(glyph, 0);
        EXPECT_FALSE(program->subset({0, glyph}, false).empty());
        EXPECT_EQ(program->getTable(makeTag('h', 'e', 'a', 'd')).size(), 54u);
    }
}

TEST_F(ResourceManagerImplTest, EmptyFontFileIsNoFont)
{
    const std::string path = testing::TempDir() + "empty-font-" + std::to_string(::getpid()) + ".ttf";
    std::ofstream(path).close();
    manager->registerFontFile(u"Empty", Core::String::fromUtf8(path));
    EXPECT_THROW(manager->getFont(font(u"Empty")), Core::Exception);
    std::remove(path.c_str());
}

// A FIFO would block the open for ever and a device never end: only regular files are read.
TEST_F(ResourceManagerImplTest, FilesThatAreNotRegularAreRefused)
{
    const std::string fifo = testing::TempDir() + "font-fifo-" + std::to_string(::getpid()) + ".ttf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char16_t* family;
        std::string path;
    } cases[] = {{u"Fifo", fifo}, {u"Folder", testing::TempDir()}, {u"Device", "/dev/zero"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        manager->registerFontFile(c.family, Core::String::fromUtf8(c.path));
        try {
            manager->getFont(font(c.family));
            ADD_FAILURE() << "the file was read";
        } catch (const Core::IOException& error) {
            EXPECT_EQ(error.getMessageNumber(), 24077);
            EXPECT_EQ(error.getMessage().toUtf8(),
                      "The font file \"" + c.path + "\" is not a regular file: only regular files are read.");
        }
    }
    std::remove(fifo.c_str());
}

struct StandardCase {
    const char16_t* family;
    int weight;
    FontStyle style;
    const char16_t* standardName;
    const char16_t* urwName;

    friend std::ostream& operator<<(std::ostream& out, const StandardCase& c)
    {
        return out << Core::String(c.family).toUtf8() << " " << c.weight << " " << static_cast<int>(c.style);
    }
};

class StandardFontRequest : public testing::TestWithParam<StandardCase> { };

TEST_P(StandardFontRequest, GivesTheStandardProgramAndItsUrwTwin)
{
    const StandardCase c = GetParam();
    const auto manager = makeSmart<ResourceManagerImpl>();
    const SmartPtr<FontProgram> program = manager->getFont(font(c.family, c.weight, c.style));
    EXPECT_TRUE(program->isStandard14());
    EXPECT_FALSE(program->isEmbeddable());
    EXPECT_EQ(program->getFontType(), FontType::Type1);
    EXPECT_EQ(program->getMetrics().fontName, Core::String(c.standardName));
    EXPECT_TRUE(StandardFonts::isStandardName(program->getMetrics().fontName));
    EXPECT_EQ(program->getPostScriptName(), Core::String(c.urwName));

    const SmartPtr<FontProgram> embeddable = program->getEmbeddableProgram();
    EXPECT_NE(embeddable, program);
    EXPECT_EQ(program->getEmbeddableProgram(), embeddable);
    EXPECT_FALSE(embeddable->isStandard14());
    EXPECT_TRUE(embeddable->isEmbeddable());
    EXPECT_EQ(embeddable->getMetrics().fontName, Core::String(c.urwName));
    EXPECT_EQ(embeddable->getFontData(), program->getFontData());
    EXPECT_GT(embeddable->getType1Length2(), 0);
    // Both answer with the same glyphs and widths.
    const std::int32_t glyph
        = program->getGlyphIndex(U'A') > 0 ? program->getGlyphIndex(U'A') : program->getGlyphIndex(U' ');
    ASSERT_GT(glyph, 0);
    EXPECT_EQ(embeddable->getGlyphIndex(U' '), program->getGlyphIndex(U' '));
    EXPECT_EQ(embeddable->getAdvanceWidth(glyph), program->getAdvanceWidth(glyph));
    EXPECT_EQ(embeddable->getEmbeddableProgram(), embeddable);
}

INSTANTIATE_TEST_SUITE_P(Names, StandardFontRequest,
    testing::Values(StandardCase{u"Helvetica", 400, FontStyle::Normal, u"Helvetica", u"NimbusSans-Regular"},
        StandardCase{u"helvetica", 700, FontStyle::Oblique, u"Helvetica-BoldOblique", u"NimbusSans-BoldItalic"},
        StandardCase{u"Helvetica-Bold", 400, FontStyle::Italic, u"Helvetica-BoldOblique", u"NimbusSans-BoldItalic"},
        StandardCase{u"Times", 400, FontStyle::Normal, u"Times-Roman", u"NimbusRoman-Regular"},
        StandardCase{u"Times-Roman", 700, FontStyle::Normal, u"Times-Bold", u"NimbusRoman-Bold"},
        StandardCase{u"TIMES-ITALIC", 400, FontStyle::Normal, u"Times-Italic", u"NimbusRoman-Italic"},
        StandardCase{u"Courier", 400, FontStyle::Italic, u"Courier-Oblique", u"NimbusMonoPS-Italic"},
        StandardCase{
            u"Courier-BoldOblique", 400, FontStyle::Normal, u"Courier-BoldOblique", u"NimbusMonoPS-BoldItalic"},
        StandardCase{u"Symbol", 700, FontStyle::Italic, u"Symbol", u"StandardSymbolsPS"},
        StandardCase{u"ZapfDingbats", 400, FontStyle::Normal, u"ZapfDingbats", u"D050000L"}));

TEST_F(ResourceManagerImplTest, StandardFontsMeasureWithTheirAfm)
{
    const SmartPtr<FontProgram> helvetica = manager->getFont(font(u"Helvetica"));
    const std::int32_t a = helvetica->getGlyphIndex(U'A');
    const std::int32_t v = helvetica->getGlyphIndex(U'V');
    EXPECT_EQ(helvetica->getAdvanceWidth(a), 667);
    EXPECT_EQ(helvetica->getKerning(a, v, false), (KerningRecord{1, -71, 0}));
    EXPECT_EQ(helvetica->getGlyphName(a), "A");
    EXPECT_EQ(helvetica->getDescriptorValues().flags, FontFlags::nonsymbolic);
    EXPECT_EQ(manager->getFont(font(u"Times-Roman"))->getDescriptorValues().flags & FontFlags::serif, FontFlags::serif);

    // Symbol and Zapf Dingbats reach their glyphs by Unicode.
    const SmartPtr<FontProgram> symbol = manager->getFont(font(u"Symbol"));
    EXPECT_GT(symbol->getGlyphIndex(U'\u03B1'), 0); // alpha
    EXPECT_EQ(symbol->getDescriptorValues().flags & FontFlags::symbolic, FontFlags::symbolic);
    const SmartPtr<FontProgram> dingbats = manager->getFont(font(u"ZapfDingbats"));
    const std::int32_t scissors = dingbats->getGlyphIndex(U'\u2701');
    ASSERT_GT(scissors, 0);
    EXPECT_EQ(dingbats->getGlyphName(scissors), "a1");
    EXPECT_EQ(dingbats->getAdvanceWidth(scissors), 974);
}

TEST_F(ResourceManagerImplTest, StandardFontsNeedTheUrwFiles)
{
    manager->setStandardFontDirectory(u"/nonexistent");
    try {
        manager->getFont(font(u"Helvetica"));
        ADD_FAILURE() << "a standard font without its files";
    } catch (const Core::Exception& e) {
        EXPECT_NE(e.getDetail().find(Core::String(u"NimbusSans-Regular.t1")), Core::String::npos);
    }
    // A registered family of a standard name is the host's choice and wins.
    manager->registerFontFile(u"Helvetica", Core::String::fromUtf8(FontFiles::dejaVuSans));
    EXPECT_FALSE(manager->getFont(font(u"Helvetica"))->isStandard14());
}

TEST_F(ResourceManagerImplTest, Type1FileTakesTheAfmBesideIt)
{
    manager->registerFontFile(u"Nimbus", Core::String::fromUtf8(FontFiles::nimbusSansT1));
    const SmartPtr<FontProgram> program = manager->getFont(font(u"Nimbus"));
    EXPECT_FALSE(program->isStandard14());
    EXPECT_TRUE(program->isEmbeddable());
    EXPECT_EQ(program->getKerningValue(program->getGlyphIndex(U'A'), program->getGlyphIndex(U'V')), -71);
}

} // namespace

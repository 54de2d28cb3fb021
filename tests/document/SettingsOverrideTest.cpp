#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Application.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/ResourceManagerImpl.h"
#include "platform/fonts/FontFiles.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

const Drawing::SizeF page(300.0f, 120.0f);
const Core::String profileName(u"AdobeRGB1998.icc");

PDFSettings with(const std::function<void(PDFSettings&)>& change)
{
    PDFSettings settings = uncompressed();
    change(settings);
    return settings;
}

const PDFSettings plain = uncompressed();
const PDFSettings pdfa = uncompressed(PDFA1b);
const PDFSettings pdfx = uncompressed(PDFX1a);
const PDFSettings embeddingOff = with([](PDFSettings& s) { s.embedFonts = false; });
const PDFSettings fontMode0 = with([](PDFSettings& s) { s.fontMode = 0; });
const PDFSettings encrypted = with([](PDFSettings& s) { s.userPassword = u"user"; });

// A line of text in the family, in gray so that PDF/X keeps it as it is.
void text(PDFDocument& doc, const char16_t* family, float y, float opacity = 1.0f)
{
    doc.setFont(makeSmart<Drawing::Font>(family, 14.0f));
    doc.setStroke(nullptr);
    doc.setFill(makeSmart<Drawing::SolidColorBrush>(Drawing::Color::fromGray(0), opacity));
    doc.drawText(u"Decided once", 0, 10, y, 0, false);
}

// A copy of DejaVu Sans whose licence forbids embedding.
void registerLocked(PDFDocument& doc)
{
    static const Core::ByteArray locked = FontFiles::withFsType(FontFiles::read(FontFiles::dejaVuSans), 2);
    doc.getResourceManager()->registerFontData(u"Locked Sans", locked);
}

// What was drawn when the override comes: nothing, a line of text on the first page, a line of
// half-transparent text, or an RGB rectangle in a fragment before any page.
enum Before { Nothing, Text, TransparentText, Fragment };

struct Row {
    const char* name;
    PDFSettings before;
    Before drawn;
    const char16_t* family;
    PDFSettings after;
    // 0: the override applies.
    int refusal;
    // What pdffonts says of the file's one font, and the standard the file claims.
    const char* fontType;
    bool embedded;
    int standard;
};

// Each row draws what it says, overrides the settings and draws a line in the same font: the file,
// refused or not, agrees with itself in its fonts, its encryption and its standard's markers.
TEST(SettingsOverride, DecisionsTakenOnceKeepTheFileConsistent)
{
    const PDFSettings pdfa1a = uncompressed(PDFA1a);
    const PDFSettings pdfxFontMode0 = with([](PDFSettings& s) { s.standard = PDFX1a; s.fontMode = 0; });
    const Row rows[] = {
        {"composite font, then embedding off", plain, Text, u"DejaVu Sans", embeddingOff, 0, "CID TrueType", true, PlainPDF},
        {"unembedded font, then embedding on", embeddingOff, Text, u"DejaVu Sans", plain, 0, "TrueType", false, PlainPDF},
        {"nothing drawn, then PDF/A", plain, Nothing, u"DejaVu Sans", pdfa, 0, "CID TrueType", true, PDFA1b},
        {"nothing drawn, then PDF/X", plain, Nothing, u"DejaVu Sans", pdfx, 0, "CID TrueType", true, PDFX1a},
        {"nothing drawn, then PDF/A, standard 14 font", plain, Nothing, u"Helvetica", pdfa, 0, "Type 1", true, PDFA1b},
        {"PDF/X, then plain", pdfx, Text, u"DejaVu Sans", plain, 0, "CID TrueType", true, PlainPDF},
        {"PDF/A-1a, then PDF/A-1b", pdfa1a, Text, u"DejaVu Sans", pdfa, 0, "CID TrueType", true, PDFA1b},
        {"font that forbids embedding, then PDF/A", plain, Text, u"Locked Sans", pdfa, 24009, "TrueType", false, PlainPDF},
        {"font that forbids embedding, then PDF/X", plain, Text, u"Locked Sans", pdfx, 24009, "TrueType", false, PlainPDF},
        {"unembedded font, then PDF/A", embeddingOff, Text, u"DejaVu Sans", pdfa, 24060, "TrueType", false, PlainPDF},
        {"standard 14 font, then PDF/X", plain, Text, u"Helvetica", pdfx, 24060, "Type 1", false, PlainPDF},
        {"simple TrueType, then PDF/A", fontMode0, Text, u"DejaVu Sans", pdfa, 24061, "TrueType", true, PlainPDF},
        {"simple TrueType under PDF/X, then PDF/A", pdfxFontMode0, Text, u"DejaVu Sans", pdfa, 24061, "TrueType", true, PDFX1a},
        {"simple TrueType, then PDF/X", fontMode0, Text, u"DejaVu Sans", pdfx, 24062, "TrueType", true, PlainPDF},
        {"composite font, then PDF/A", plain, Text, u"DejaVu Sans", pdfa, 24062, "CID TrueType", true, PlainPDF},
        {"transparent text, then PDF/X", plain, TransparentText, u"DejaVu Sans", pdfx, 24062, "CID TrueType", true, PlainPDF},
        {"RGB fragment before any page, then PDF/X", plain, Fragment, u"DejaVu Sans", pdfx, 24062, "CID TrueType", true, PlainPDF},
        {"PDF/A, then PDF/X", pdfa, Text, u"DejaVu Sans", pdfx, 24062, "CID TrueType", true, PDFA1b},
        {"encrypted, then PDF/A", encrypted, Nothing, u"DejaVu Sans", pdfa, 24012, "CID TrueType", true, PlainPDF},
        {"encrypted, then PDF/X", encrypted, Nothing, u"DejaVu Sans", pdfx, 24012, "CID TrueType", true, PlainPDF},
        {"encrypted, then other passwords", encrypted, Text, u"DejaVu Sans", plain, 24063, "CID TrueType", true, PlainPDF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryDocument file(row.before);
        PDFDocument& doc = *file.document;
        doc.setTitle(u"Settings decided once");
        registerLocked(doc);
        doc.startDocument();
        SmartPtr<Drawing::IOutputContext> fragment;
        if (row.drawn == Fragment) {
            fragment = doc.createDocumentFragment(50, 50);
            fragment->setFill(solid(200, 30, 30));
            fragment->drawRectangle(0, 0, 50, 50, 0, 0);
        } else if (row.drawn != Nothing) {
            doc.startPage(page);
            text(doc, row.family, 40, row.drawn == TransparentText ? 0.5f : 1.0f);
        }
        PDFSettings after = row.after;
        try {
            doc.overrideSettings(after);
            EXPECT_EQ(row.refusal, 0) << "the override was applied";
        } catch (const Core::Exception& error) {
            EXPECT_EQ(error.getMessageNumber(), row.refusal) << error.getDetail().toUtf8();
            EXPECT_EQ(doc.getSettings().standard, row.before.standard) << "a refused override changed the settings";
        }
        if (row.drawn == Nothing || row.drawn == Fragment)
            doc.startPage(page);
        if (fragment)
            doc.drawDocumentFragment(fragment);
        text(doc, row.family, 80);
        doc.endPage();
        doc.endDocument();

        const std::string pdf = file.bytes();
        const Password password = row.before.userPassword.empty() ? Password{} : Password{.user = "user"};
        const TempPdf checked = checkPdf(pdf, {.password = password});
        const std::vector<FontRow> fonts = pdfFonts(checked.path(), password);
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(fonts[0].type, row.fontType);
        EXPECT_EQ(fonts[0].embedded, row.embedded);
        const ProcessResult shown = runProcess({"qpdf", "--show-encryption", "--password=user", checked.path()});
        EXPECT_EQ(shown.out.find("File is not encrypted") == std::string::npos, !password.empty()) << shown.out;
        if (row.standard == PDFA1b)
            expectPdfA1(pdf, 'B');
        else if (row.standard == PDFX1a)
            expectPdfX1a(pdf);
        else
            EXPECT_EQ(pdf.find("/GTS_PDF"), std::string::npos);
    }
}

// A font whose kind was chosen keeps it when a later line needs a second simple font of it: the page
// writes codes of one width for all of them.
TEST(SettingsOverride, LaterResourcesOfAFontKeepItsKind)
{
    MemoryDocument file(fontMode0);
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.startPage(page);
    text(doc, u"DejaVu Sans", 40);
    PDFSettings composite = plain;
    doc.overrideSettings(composite);
    // More glyphs than one simple font holds.
    std::u16string many;
    for (char16_t c = 0x100; c < 0x250; ++c)
        many += c;
    doc.drawText(Core::String(many), 0, 10, 80, 0, false);
    doc.endPage();
    doc.endDocument();
    const TempPdf checked = checkPdf(file.bytes());
    const std::vector<FontRow> fonts = pdfFonts(checked.path());
    ASSERT_GE(fonts.size(), 2u);
    for (const FontRow& font : fonts)
        EXPECT_EQ(font.type, "TrueType") << font.name;
    EXPECT_NE(pdfText(checked.path()).find("Decided once"), std::string::npos);
}

// An override to PDF/A whose profile cannot be read is refused before anything changes or takes a
// number: the document ends as it began, and a later override with a good profile still makes PDF/A.
TEST(SettingsOverride, RefusedProfileChangesNothing)
{
    struct Restore {
        ~Restore() { Core::Application::unregisterResource(profileName); }
    } restore;
    MemoryDocument file(plain);
    PDFDocument& doc = *file.document;
    doc.setTitle(u"Profile");
    doc.startDocument();
    Core::Application::registerResource(profileName, Core::ByteArray::fromString("not a profile"));
    PDFSettings strict = pdfa;
    EXPECT_THROW(doc.overrideSettings(strict), Core::Exception);
    EXPECT_EQ(doc.getSettings().standard, PlainPDF);
    Core::Application::unregisterResource(profileName);

    doc.overrideSettings(strict);
    doc.startPage(page);
    text(doc, u"DejaVu Sans", 40);
    doc.endPage();
    doc.endDocument();
    expectPdfA1(file.bytes(), 'B');
}

// The header line is decided when the document starts: a plain file turned PDF/X keeps "%PDF-1.4"
// (ISO 15930-4 is PDF/X-1a on PDF 1.4), and a PDF/X file turned plain keeps "%PDF-1.3" and says it
// may hold PDF 1.4 in its catalog.
TEST(SettingsOverride, HeaderLineIsWrittenOnce)
{
    const struct {
        PDFSettings before;
        PDFSettings after;
        const char* header;
        bool version;
    } cases[] = {
        {plain, pdfx, "%PDF-1.4\n", false},
        {pdfx, plain, "%PDF-1.3\n", true},
        {pdfx, pdfa, "%PDF-1.3\n", true},
    };
    for (const auto& c : cases) {
        MemoryDocument file(c.before);
        PDFDocument& doc = *file.document;
        doc.setTitle(u"Header");
        doc.startDocument();
        PDFSettings after = c.after;
        doc.overrideSettings(after);
        doc.startPage(page);
        doc.endPage();
        doc.endDocument();
        const std::string pdf = file.bytes();
        EXPECT_EQ(pdf.substr(0, 9), c.header);
        EXPECT_EQ(pdf.find("/Version /1.4\n") != std::string::npos, c.version);
        if (after.standard == PDFA1b)
            expectPdfA1(pdf, 'B');
        else if (after.standard == PDFX1a)
            expectPdfX1a(pdf);
        else
            checkPdf(pdf);
    }
}

// The viewer preferences are written with the file tail: they follow the latest settings, in the one
// object the document has for them.
TEST(SettingsOverride, ViewerPreferencesFollowTheOverride)
{
    const PDFSettings fitWindow = with([](PDFSettings& s) { s.fitWindow = true; });
    const struct {
        PDFSettings before;
        PDFSettings after;
        const char* fit;
    } cases[] = {{plain, fitWindow, "true"}, {fitWindow, plain, "false"}, {fitWindow, pdfa, "false"}};
    for (const auto& c : cases) {
        MemoryDocument file(c.before);
        PDFDocument& doc = *file.document;
        doc.setTitle(u"Preferences");
        doc.startDocument();
        PDFSettings after = c.after;
        doc.overrideSettings(after);
        doc.startPage(page);
        doc.endPage();
        doc.endDocument();
        const std::string pdf = file.bytes();
        EXPECT_EQ(countOf(pdf, "/Type /ViewerPreferences\n"), 1);
        EXPECT_NE(pdf.find(std::string("/FitWindow ") + c.fit + "\n"), std::string::npos);
        if (after.standard == PDFA1b)
            expectPdfA1(pdf, 'B');
        else
            checkPdf(pdf);
    }
}

} // namespace

/*
 * Checks how texts from the host become PDF names, first on escapeName alone and then on a whole
 * document. The first test runs a table of texts: a row with an expected name must match it
 * exactly, and a row without one must give a shortened or altered name that ends in a dash and
 * eight hex digits. The second test sends such texts through spot colours and a font family and
 * lets the readers open the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/PDFName.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/ResourceManagerImpl.h"
#include "platform/fonts/FontFiles.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

bool isHexTail(const std::string& name)
{
    // The size test comes first because the subtractions are unsigned and would wrap on a shorter
    // name. "Gold-0123ABCD" passes: 13 characters, with the dash at index 4.
    return name.size() > 9 && name[name.size() - 9] == '-' &&
        name.find_first_not_of("0123456789ABCDEF", name.size() - 8) == std::string::npos;
}

TEST(PDFName, HostTextsBecomeLegalNames)
{
    // The length is given because a plain literal would end at the null character.
    const std::u16string withNull(u"Go\0ld", 5);
    const std::u16string million(1 << 20, u'x');
    const struct {
        const char* name;
        Core::String text;
        std::string expected; // empty: mapped, checked below
    } cases[] = {
        {"plain", u"Gold", "Gold"},
        {"delimiters and blanks", u"A B#(1)/%", "A#20B#23#281#29#2F#25"},
        {"UTF-8 bytes", u"\u00E4", "#C3#A4"},
        {"126 bytes exactly", Core::String(std::u16string(126, u'y')), std::string(126, 'y')},
        {"U+0000", Core::String(withNull), ""},
        {"127 bytes", Core::String(std::u16string(127, u'y')), ""},
        {"a megabyte", Core::String(million), ""},
        {"escapes past the limit", Core::String(std::u16string(60, u'\u00E4')), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = escapeName(c.text);
        EXPECT_LE(name.size(), maxNameLength);
        EXPECT_EQ(name.find("#00"), std::string::npos);
        if (!c.expected.empty()) {
            EXPECT_EQ(name, c.expected);
            continue;
        }
        // The same text always gives the same name.
        EXPECT_TRUE(isHexTail(name)) << name;
        EXPECT_EQ(name, escapeName(c.text));
    }
    // The null is dropped, so the tail is what keeps this name apart from that of the plain text
    // "Gold".
    EXPECT_EQ(escapeName(Core::String(withNull)).substr(0, 5), "Gold-");
    // A cut keeps whole characters: "#C3#A4" is never split.
    const std::string umlauts = escapeName(Core::String(std::u16string(60, u'\u00E4')));
    // Nine characters go to the tail and each umlaut takes six. The integer division rounds down
    // to whole umlauts: with a limit of 126, 117 / 6 * 6 gives 114, which is 19 of them.
    EXPECT_EQ(umlauts.size() - 9, (maxNameLength - 9) / 6 * 6);
    // Texts that share the kept part still get different names.
    EXPECT_NE(escapeName(Core::String(million)), escapeName(Core::String(million + u"z")));
    // A caller that adds to the name leaves room for it.
    EXPECT_LE(escapeName(Core::String(million), maxNameLength - 7).size(), maxNameLength - 7);
}

// Every name the host gives goes through the same mapping, so every reader takes the file.
TEST(PDFName, DocumentsWithUnwritableHostNamesStayReadable)
{
    const Core::String nulInk(std::u16string(u"Ink\0One", 7));
    const Core::String hugeInk(std::u16string(1 << 20, u'I'));
    const Core::String longFamily(std::u16string(300, u'F'));
    const std::string pdf = writeDocument({{200, 100}}, [&](PDFDocument& d, int) {
        d.setClip({});
        d.setStroke(nullptr);
        d.setFill(makeSmart<Drawing::SolidColorBrush>(
            makeSmart<Drawing::SpotColor>(nulInk, Drawing::ColorSubstitute::fromRGB(200, 0, 0))));
        d.drawRectangle(0, 0, 50, 50, 0, 0);
        d.setFill(makeSmart<Drawing::SolidColorBrush>(
            makeSmart<Drawing::SpotColor>(hugeInk, Drawing::ColorSubstitute::fromRGB(0, 200, 0))));
        d.drawRectangle(50, 0, 50, 50, 0, 0);
        d.getResourceManager()->registerFontData(longFamily, FontFiles::read(FontFiles::dejaVuSans));
        d.setFont(makeSmart<Drawing::Font>(longFamily, 12.0f));
        d.setFill(makeSmart<Drawing::SolidColorBrush>(Drawing::Color::fromRGB(0, 0, 0)));
        d.drawText(u"Named", 0, 10, 80, 0, false);
    }, uncompressed());
    EXPECT_EQ(pdf.find("#00"), std::string::npos);
    // The ink name of 1 << 20 letters would break this bound by itself if it were written in full.
    EXPECT_LT(pdf.size(), 100000u);
    checkPdf(pdf);
}

} // namespace

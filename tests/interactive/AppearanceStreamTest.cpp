#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/PDFCatalog.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "interactive/XFormObject.h"
#include "page/PDFPage.h"
#include "page/PDFPages.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"
#include "support/TrailerFile.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

// A widget that shows one appearance: the smallest annotation readers draw an appearance for.
class ShowingWidget final : public PDFObject {
public:
    ShowingWidget(PDFTrailer* trailer, SmartPtr<XFormObject> appearance, float x, float y, std::function<void()> draw)
        : PDFObject(trailer), appearance_(std::move(appearance)), x_(x), y_(y), draw_(std::move(draw))
    {
        takeObjectNumber();
    }

    void write(SmartPtr<PDFStream> out) override
    {
        const Drawing::RectF box = appearance_->getRect();
        writeObjectHeader(*out);
        beginDictionary(*out);
        out->write(std::string_view("/Type /Annot\n/Subtype /Widget\n/F 4\n/FT /Btn\n/Ff 65536\n"));
        out->writeFormatted("/T (w{0})\n", getObjectNumber());
        out->writeFormatted("/Rect [{0} {1} {2} {3}]\n", x_, y_, x_ + box.width, y_ + box.height);
        out->write(std::string_view("/AP\n"));
        beginDictionary(*out);
        out->writeFormatted("/N {0} 0 R\n", appearance_->getObjectNumber());
        endDictionary(*out);
        endDictionary(*out);
        writeObjectFooter(*out);
        if (draw_)
            draw_();
        appearance_->write(out);
    }

private:
    SmartPtr<XFormObject> appearance_;
    float x_;
    float y_;
    std::function<void()> draw_;
};

// One page of 200 by 200 points whose widgets show appearances, assembled from the trailer's pieces.
struct AppearanceDocument : TrailerFile {
    explicit AppearanceDocument(PDFSettings settings = uncompressed()) : TrailerFile(std::move(settings))
    {
        page = makeSmart<PDFPage>(trailer.get(), *pages, Drawing::SizeF(200, 200));
    }

    // Shows the appearance with its lower-left corner at (x, y) in PDF space; draw runs when the
    // widget is written, as fields draw their appearances.
    void show(const SmartPtr<XFormObject>& appearance, float x, float y, std::function<void()> draw)
    {
        widgets.push_back(makeSmart<ShowingWidget>(trailer.get(), appearance, x, y, std::move(draw)));
        page->addWidget(widgets.back());
    }

    std::string finish()
    {
        page->write(out);
        for (const auto& widget : widgets)
            widget->write(out);
        return TrailerFile::finish();
    }

    SmartPtr<PDFPage> page;
    std::vector<SmartPtr<ShowingWidget>> widgets;
};

std::string contentOf(const XFormObject& appearance)
{
    const Core::ByteArray bytes = appearance.getContentBytes();
    return std::string(bytes.begin(), bytes.end());
}

SmartPtr<Drawing::Font> dejaVu(float size = 10.0f)
{
    return makeSmart<Drawing::Font>(u"DejaVu Sans", size);
}

// An appearance's content before any routine ran: the white fill every page-like content starts with.
constexpr std::string_view emptyContent = "1 g\n";

// Pixels of the box (top-left pixel coordinates, end exclusive) that poppler and MuPDF both paint
// darker than mid-grey.
int inkedPixels(const TempPdf& file, int x0, int y0, int x1, int y1)
{
    const Raster poppler = render(file.path(), 1);
    const Raster mupdf = renderMupdf(file.path(), 1);
    int inked = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto dark = [](const Rgb& c) { return c.r < 128 || c.g < 128 || c.b < 128; };
            if (dark(poppler.pixel(x, y)) && dark(mupdf.pixel(x, y)))
                ++inked;
        }
    return inked;
}

TEST(AppearanceStream, ConstructorsKeepTheFieldsValuesAndTakeOneNumberEach)
{
    AppearanceDocument doc;
    const auto red = Drawing::Color::fromRGB(255, 0, 0);
    const auto blue = Drawing::Color::fromRGB(0, 0, 255);
    const auto text = makeSmart<XFormObject>(doc.trailer.get(), Drawing::RectF(0, 0, 75, 30), red, blue, 3, u"Send",
                                             dejaVu(), false);
    // A widget names its appearance by number: the appearance is numbered when it is made.
    EXPECT_EQ(text->getObjectNumber(), doc.trailer->getLastObjectNumber());
    EXPECT_EQ(text->getRect().width, 75.0f);
    EXPECT_EQ(text->getRect().height, 30.0f);
    EXPECT_EQ(text->getKind(), 3);
    EXPECT_FALSE(text->isOn());
    EXPECT_EQ(text->getForegroundColor(), SmartPtr<Drawing::Color>(red));
    EXPECT_EQ(text->getBackgroundColor(), SmartPtr<Drawing::Color>(blue));
    ASSERT_TRUE(text->getFont());
    EXPECT_EQ(text->getFont()->getHashKey(), Core::String::concat(dejaVu()->getHashKey(), "FormFont"));

    const auto mark = makeSmart<XFormObject>(doc.trailer.get(), Drawing::RectF(0, 0, 15, 15), nullptr, nullptr, 2, true);
    EXPECT_EQ(mark->getObjectNumber(), doc.trailer->getLastObjectNumber());
    EXPECT_TRUE(mark->isOn());
    EXPECT_FALSE(mark->getFont());
    EXPECT_FALSE(mark->getForegroundColor());

    // A refused appearance leaves the numbering as it was.
    const int numbered = doc.trailer->getLastObjectNumber();
    EXPECT_THROW(makeSmart<XFormObject>(doc.trailer.get(), Drawing::RectF(0, 0, 75, 30), nullptr, nullptr, 0, u"",
                                        nullptr, false),
                 Core::NullPointerException);
    EXPECT_EQ(doc.trailer->getLastObjectNumber(), numbered);

    doc.show(text, 10, 10, [&] { text->drawButtonFace(); });
    doc.show(mark, 100, 10, [&] {
        mark->setFont(makeSmart<Drawing::Font>(u"ZapfDingbats", 11.25f));
        mark->drawCheckMark();
    });
    checkPdf(doc.finish());
}

TEST(AppearanceStream, MarksAndDotsOnlyInTheOnState)
{
    AppearanceDocument doc;
    const auto box = Drawing::RectF(0, 0, 15, 15);
    const auto red = Drawing::Color::fromRGB(255, 0, 0);
    const auto checkOn = makeSmart<XFormObject>(doc.trailer.get(), box, red, nullptr, 2, true);
    const auto checkOff = makeSmart<XFormObject>(doc.trailer.get(), box, red, nullptr, 2, false);
    const auto radioOn = makeSmart<XFormObject>(doc.trailer.get(), Drawing::RectF(0, 0, 12, 20), nullptr, nullptr, 1, true);
    const auto radioOff = makeSmart<XFormObject>(doc.trailer.get(), Drawing::RectF(0, 0, 12, 20), nullptr, nullptr, 1, false);
    for (const auto& check : {checkOn, checkOff}) {
        // The field sets the mark's font, the one its /DA names.
        check->setFont(makeSmart<Drawing::Font>(u"ZapfDingbats", 11.25f));
        check->drawCheckMark();
    }
    radioOn->drawRadioDot();
    radioOff->drawRadioDot();

    EXPECT_EQ(contentOf(*checkOff), emptyContent);
    EXPECT_EQ(contentOf(*radioOff), emptyContent);
    const std::string check = contentOf(*checkOn);
    // Stroked and filled in the field's colour with the thinnest line: text render mode 2.
    EXPECT_NE(check.find("1 0 0 -1 0 15 cm\n"), std::string::npos) << check;
    EXPECT_NE(check.find("0 w\n1 0 0 RG\n1 0 0 rg\n"), std::string::npos) << check;
    EXPECT_NE(check.find("2 Tr\n"), std::string::npos) << check;
    EXPECT_EQ(countOf(check, "]TJ\n"), 1) << check;
    // Centre (6, 10), radius 0.3 times the smaller half side: 1.8; black without a field colour.
    const std::string dot = contentOf(*radioOn);
    EXPECT_NE(dot.find("0 G\n0 g\n7.8 10 m\n"), std::string::npos) << dot;
    EXPECT_NE(dot.find("6 11.8 c\n"), std::string::npos) << dot;
    EXPECT_NE(dot.find("h\nB\n"), std::string::npos) << dot;

    doc.show(checkOn, 10, 170, {});
    doc.show(checkOff, 40, 170, {});
    doc.show(radioOn, 10, 130, {});
    doc.show(radioOff, 40, 130, {});
    const TempPdf file = checkPdf(doc.finish());
    EXPECT_GT(inkedPixels(file, 10, 15, 25, 30), 10);
    EXPECT_EQ(inkedPixels(file, 40, 15, 55, 30), 0);
    EXPECT_GT(inkedPixels(file, 14, 58, 18, 62), 4);
    EXPECT_EQ(inkedPixels(file, 40, 50, 52, 70), 0);
}

TEST(AppearanceStream, ButtonFaceShadesItsFaceAndCentresTheCaption)
{
    struct Case {
        const char* name;
        SmartPtr<Drawing::Color> background;
        int gradientPaints;
        bool tinted;
    };
    const Case cases[] = {
        {"no background: the shade twice", nullptr, 2, false},
        {"background: the shade, then the tint", Drawing::Color::fromRGB(0, 0, 255), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppearanceDocument doc;
        const auto button = makeSmart<XFormObject>(doc.trailer.get(), Drawing::RectF(0, 0, 60, 20), nullptr,
                                                   c.background, 3, u"Go", dejaVu(), false);
        button->drawButtonFace();
        // The face is what the two shrink steps leave.
        EXPECT_EQ(button->getRect().x, 2.4f);
        EXPECT_EQ(button->getRect().y, 2.4f);
        EXPECT_FLOAT_EQ(button->getRect().width, 55.2f);
        EXPECT_FLOAT_EQ(button->getRect().height, 15.2f);

        const std::string face = contentOf(*button);
        // A grey frame of width 1 and miter limit 1.2 around white, corners of radius 1.2.
        EXPECT_NE(face.find("1.2 M\n1 w\n0.439 G\n1 g\n1.8 0.6 m\n"), std::string::npos) << face;
        EXPECT_EQ(countOf(face, " sh"), c.gradientPaints) << face;
        EXPECT_EQ(countOf(face, " gs\n"), c.tinted ? 1 : 0) << face;
        EXPECT_EQ(countOf(face, "0 0 1 rg\n"), c.tinted ? 1 : 0) << face;
        // "Go" in DejaVu Sans 10 is 23.85 wide and 11.641 high: centred, a third of its height below
        // the middle, filled only.
        EXPECT_NE(face.find("0 Tr\n0 Tc\nBT\n1 0 0 -1 23.075 13.88 Tm\n[(\\107\\157)]TJ\n"), std::string::npos) << face;

        doc.show(button, 10, 150, {});
        const TempPdf file = checkPdf(doc.finish());
        const Raster raster = render(file.path(), 1);
        const Rgb inside = raster.pixel(15, 45);
        if (c.tinted) {
            EXPECT_GT(inside.b, inside.r + 30) << inside;
        } else {
            EXPECT_TRUE(inside.r > 190 && inside.r < 250 && inside.distance({inside.r, inside.r, inside.r}) <= 2) << inside;
        }
        EXPECT_GT(inkedPixels(file, 30, 32, 50, 48), 15);
    }
}

TEST(AppearanceStream, TextValueIsMarkedContentPlacedByTheFontsHeight)
{
    struct Case {
        const char* value;
        bool multiline;
        float height;
        std::vector<std::string> lines; // what each text object shows, with its text matrix
    };
    // DejaVu Sans 10 is 11.641 high: single lines sit 0.35 of that below the middle, multiline text
    // starts 2 points above that height and moves down by it per line.
    const Case cases[] = {
        {"Hello \xC3\xA9", false, 20, {"1 0 0 -1 2 14.074 Tm\n[(\\110\\145\\154\\154\\157\\040\\351)]TJ\n"}},
        {"one\ntwo", true, 40, {"1 0 0 -1 2 9.641 Tm\n[(\\157\\156\\145)]TJ\n", "1 0 0 -1 2 21.281 Tm\n[(\\164\\167\\157)]TJ\n"}},
        {"a\r\n\r\nb", true, 40, {"1 0 0 -1 2 9.641 Tm\n[(\\141)]TJ\n", "1 0 0 -1 2 32.922 Tm\n[(\\142)]TJ\n"}},
        {"", false, 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        AppearanceDocument doc;
        const auto field = makeSmart<XFormObject>(doc.trailer.get(), Drawing::RectF(0, 0, 100, c.height),
                                                  Drawing::Color::fromRGB(0, 0, 255), nullptr, 0, u"", dejaVu(), false);
        field->drawTextValue(Core::String::fromUtf8(c.value), c.multiline);
        const std::string content = contentOf(*field);
        // Viewers replace what stands between "/Tx BMC" and "EMC" when the value is edited.
        EXPECT_EQ(content.substr(0, 12), "1 g\n/Tx BMC\n") << content;
        EXPECT_EQ(content.substr(content.size() - 4), "EMC\n") << content;
        EXPECT_EQ(countOf(content, "BT\n"), static_cast<int>(c.lines.size())) << content;
        for (const std::string& line : c.lines)
            EXPECT_NE(content.find(line), std::string::npos) << content;
        if (!c.lines.empty()) {
            EXPECT_NE(content.find("0 0 1 rg\n/F"), std::string::npos) << content;
        }

        doc.show(field, 10, 100, {});
        const TempPdf file = checkPdf(doc.finish());
        if (!c.lines.empty()) {
            EXPECT_GT(inkedPixels(file, 10, static_cast<int>(100 - c.height), 60, 100), 10);
        }
    }
}

} // namespace

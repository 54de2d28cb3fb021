#include <gtest/gtest.h>

#include <string>

#include "document/PDFCatalog.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/drawing/Drawing.h"
#include "page/PDFPage.h"
#include "page/PDFPages.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"
#include "support/TrailerFile.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

// One page of 200 by 100 points drawn in the host's top-left space, as the field drawers leave it.
struct LookPage : TrailerFile {
    LookPage()
    {
        page = makeSmart<PDFPage>(trailer.get(), *pages, Drawing::SizeF(200, 100));
        page->setTransform(Drawing::Matrix(1, 0, 0, -1, 0, 100));
    }

    // The content after the white fill every page starts with.
    std::string content() const
    {
        const Core::ByteArray bytes = page->getContentBytes();
        return std::string(bytes.begin() + 4, bytes.end());
    }

    std::string finish()
    {
        page->write(out);
        return TrailerFile::finish();
    }

    SmartPtr<PDFPage> page;
};

enum class Look { CheckBox, RadioButton, TextField };

void drawLook(PDFPage& page, Look look, Drawing::RectF& rect, SmartPtr<Drawing::Color> background)
{
    switch (look) {
    case Look::CheckBox:
        page.drawCheckBoxLook(rect, std::move(background));
        break;
    case Look::RadioButton:
        page.drawRadioButtonLook(rect, std::move(background));
        break;
    case Look::TextField:
        page.drawTextFieldLook(rect, std::move(background));
        break;
    }
}

// Every look of a 20 by 20 rectangle at (30, 40): a grey frame 0.6 inside on white, then the inner
// area 2.4 inside, shaded (check box, radio button) or white (text field), painted once more with the
// tint of the background colour or else with the same fill again.
TEST(FieldLook, FramesAndInnerAreasOfEachLook)
{
    struct Case {
        const char* name;
        Look look;
        bool tinted;
        std::vector<std::string> geometry; // the frame's and the inner area's first path lines
        int blocks;
        int shadings;
        std::string lastPaint;
        int innerGrey; // the inner area's grey without a tint, to within the shade's range
    };
    const std::vector<std::string> box = {"1 g\n30.6 40.6 18.8 18.8 re\nB\n", "32.4 42.4 15.2 15.2 re\n"};
    // Ellipses 2 points inside their rectangles: radius 8 around (40, 50), then 5.6 after the shrink.
    const std::vector<std::string> ellipse = {"1 g\n48 50 m\n", "45.6 50 m\n"};
    // Rounded rectangles with corners of radius 1.1.
    const std::vector<std::string> rounded = {"1 g\n31.7 40.6 m\n", "1 g\n33.5 42.4 m\n"};
    const Case cases[] = {
        {"check box", Look::CheckBox, false, box, 3, 2, "0.812 G\n32.4 42.4 15.2 15.2 re\nS\nQ\n", 228},
        {"tinted check box", Look::CheckBox, true, box, 3, 1, "1 0 0 rg\n/GS1 gs\n32.4 42.4 15.2 15.2 re\nB\nQ\n", 0},
        {"radio button", Look::RadioButton, false, ellipse, 3, 2, "S\nQ\n", 224},
        {"tinted radio button", Look::RadioButton, true, ellipse, 3, 1, "B\nQ\n", 0},
        {"text field", Look::TextField, false, rounded, 2, 0, "33.5 42.4 c\nh\nf\nQ\n", 255},
        {"tinted text field", Look::TextField, true, {"1 g\n31.7 40.6 m\n", "1 0 0 rg\n/GS1 gs\n33.5 42.4 m\n"}, 2, 0,
         "33.5 42.4 c\nh\nf\nQ\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookPage doc;
        Drawing::RectF rect(30, 40, 20, 20);
        drawLook(*doc.page, c.look, rect, c.tinted ? Drawing::Color::fromRGB(255, 0, 0) : nullptr);
        // The host's rectangle is shrunk to the inner area.
        EXPECT_FLOAT_EQ(rect.x, 32.4f);
        EXPECT_FLOAT_EQ(rect.y, 42.4f);
        EXPECT_FLOAT_EQ(rect.width, 15.2f);
        EXPECT_FLOAT_EQ(rect.height, 15.2f);

        const std::string content = doc.content();
        // The frame: width 1, miter limit 1.2, RGB 112.
        EXPECT_LT(content.find("1.2 M\n1 w\n0.439 G\n"), content.find("q\n", 1)) << content;
        for (const std::string& line : c.geometry)
            EXPECT_NE(content.find(line), std::string::npos) << line << " in\n" << content;
        EXPECT_EQ(countOf(content, "q\n0 100 m\n"), c.blocks) << content;
        EXPECT_EQ(countOf(content, " sh"), c.shadings) << content;
        EXPECT_EQ(content.substr(content.size() - c.lastPaint.size()), c.lastPaint) << content;
        if (c.look == Look::TextField) {
            // No stroke around the inner area.
            EXPECT_EQ(countOf(content, " G\n"), 1) << content;
        }

        const TempPdf file = checkPdf(doc.finish());
        for (const Raster& raster : {render(file.path(), 1), renderMupdf(file.path(), 1)}) {
            EXPECT_LT(raster.pixel(c.look == Look::RadioButton ? 31 : 30, 50).r, 200) << "frame";
            EXPECT_EQ(raster.pixel(26, 50), (Rgb{255, 255, 255})) << "outside";
            const Rgb inner = raster.pixel(40, 50);
            if (c.tinted) {
                EXPECT_GT(inner.r, inner.g + 30) << inner;
            } else {
                EXPECT_LE(inner.distance({static_cast<std::uint8_t>(c.innerGrey), static_cast<std::uint8_t>(c.innerGrey),
                                          static_cast<std::uint8_t>(c.innerGrey)}),
                          16)
                    << inner;
            }
        }
    }
}

} // namespace

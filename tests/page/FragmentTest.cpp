#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/PDFXObjectContext.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "page/PDFXObject.h"
#include "platform/core/Encoder.h"
#include "platform/core/MD5MessageDigest.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::Matrix;

constexpr Rgb red{255, 0, 0};
constexpr Rgb blue{0, 0, 255};
constexpr Rgb white{255, 255, 255};

bool near(const Rgb& actual, const Rgb& expected)
{
    return actual.distance(expected) <= 8;
}

struct Sample {
    int page;
    int x;
    int y;
    Rgb color;
};

void expectPixels(const TempPdf& file, const std::vector<Sample>& samples, const Password& password = {})
{
    for (const int page : {1, 2}) {
        bool used = false;
        for (const Sample& s : samples)
            used = used || s.page == page;
        if (!used)
            continue;
        const Raster poppler = render(file, page, 72, password);
        const Raster mupdf = renderMupdf(file, page, 72, password);
        for (const Sample& s : samples) {
            if (s.page != page)
                continue;
            EXPECT_TRUE(near(poppler.pixel(s.x, s.y), s.color)) << "poppler, page " << page << " at " << s.x << "," << s.y
                                                               << ": " << poppler.pixel(s.x, s.y);
            EXPECT_TRUE(near(mupdf.pixel(s.x, s.y), s.color)) << "mupdf, page " << page << " at " << s.x << "," << s.y
                                                             << ": " << mupdf.pixel(s.x, s.y);
        }
    }
}

// A 40 by 30 red card with a blue bar from (10, 10) to (30, 20), drawn in the fragment's own space.
void drawCard(Drawing::IOutputContext& fragment)
{
    fragment.setStroke(nullptr);
    fragment.setFill(solid(255, 0, 0));
    fragment.drawRectangle(0, 0, 40, 30, 0, 0);
    fragment.setFill(solid(0, 0, 255));
    fragment.drawRectangle(10, 10, 20, 10, 0, 0);
}

// The card's red corner, its blue bar and the white beyond it, for a card placed at (x, y).
std::vector<Sample> cardSamples(int page, int x, int y)
{
    return {{page, x + 4, y + 4, red}, {page, x + 20, y + 15, blue}, {page, x + 36, y + 26, red},
            {page, x + 44, y + 15, white}, {page, x + 20, y + 34, white}};
}

TEST(Fragment, OneFormForThreePlacementsOnTwoPages)
{
    for (const Protection protection : everyProtection) {
        SCOPED_TRACE(static_cast<int>(protection));
        MemoryDocument file = startedDocument(protection);
        PDFDocument& doc = *file.document;
        const SmartPtr<Drawing::IOutputContext> card = doc.createDocumentFragment(40, 30);
        card->setStroke(nullptr);
        card->setFill(solid(255, 0, 0));
        card->drawRectangle(0, 0, 40, 30, 0, 0);
        doc.startPage({200, 200});
        doc.setTransform(translation(10, 10));
        doc.drawDocumentFragment(card);
        // What the fragment records after its first placement still shows in every placement.
        card->setFill(solid(0, 0, 255));
        card->drawRectangle(10, 10, 20, 10, 0, 0);
        doc.setTransform(translation(100, 50));
        doc.drawDocumentFragment(card);
        doc.endPage();
        doc.startPage({200, 200});
        doc.setTransform(translation(30, 120));
        doc.drawDocumentFragment(card);
        doc.endPage();
        doc.endDocument();

        const std::string pdf = file.bytes();
        const Password password = passwordFor(protection);
        const TempPdf checked = checkPdf(pdf, {.password = password});
        if (protection == Protection::None) {
            EXPECT_EQ(countOf(pdf, "/Subtype /Form\n"), 1);
            EXPECT_EQ(countOf(pdf, "/XObj0 Do\n"), 3);
        }
        int forms = 0;
        const nlohmann::json objects = qpdfJson(checked.path(), {}, password)["qpdf"][1];
        for (const auto& [key, object] : objects.items()) {
            if (object.contains("stream") && object["stream"]["dict"].value("/Subtype", "") == "/Form")
                ++forms;
        }
        EXPECT_EQ(forms, 1);
        std::vector<Sample> samples = cardSamples(1, 10, 10);
        for (const auto& more : {cardSamples(1, 100, 50), cardSamples(2, 30, 120)})
            samples.insert(samples.end(), more.begin(), more.end());
        expectPixels(checked, samples, password);
    }
}

TEST(Fragment, TextExtractsOncePerPlacement)
{
    MemoryDocument file;
    PDFDocument& doc = *file.document;
    doc.startDocument();
    const SmartPtr<Drawing::IOutputContext> label = doc.createDocumentFragment(120, 30);
    label->setFont(makeSmart<Drawing::Font>(u"Helvetica", 12.0f));
    label->setStroke(nullptr);
    label->setFill(solid(0, 0, 0));
    try {
        label->drawText(u"Fragmented", 0, 2, 20, 0, false);
    } catch (const Core::Exception& e) {
        GTEST_SKIP() << "text drawing is not available yet: " << e.what();
    }
    for (int page = 0; page < 2; ++page) {
        doc.startPage({200, 200});
        for (int placement = 0; placement < (page == 0 ? 2 : 1); ++placement) {
            doc.setTransform(translation(10, 20 + 60.0f * placement));
            doc.drawDocumentFragment(label);
        }
        doc.endPage();
    }
    doc.endDocument();
    const TempPdf checked = checkPdf(file.bytes());
    EXPECT_EQ(countOf(pdfText(checked.path()), "Fragmented"), 3);
}

TEST(Fragment, FormDictionaryAndContent)
{
    struct Case {
        const char* name;
        std::function<void(PDFXObjectContext&)> set;
        std::string_view geometry;
    };
    const Case cases[] = {
        {"defaults: box of the construction size, no matrix", [](PDFXObjectContext&) {}, "/BBox [0 0 40 30]\n"},
        {"box: left, bottom, right, top of x, y, width, height",
         [](PDFXObjectContext& c) { c.setBoundingBox(Drawing::RectF(5, 6, 20, 10)); }, "/BBox [5 16 25 6]\n"},
        {"matrix",
         [](PDFXObjectContext& c) { c.setMatrix(Matrix(2, 0, 0.5f, 2, 7, -3)); },
         "/BBox [0 0 40 30]\n/Matrix [2 0 0.5 2 7 -3]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pdf = writeDocument(
            {{100, 100}},
            [&](PDFDocument& doc, int) {
                const SmartPtr<Drawing::IOutputContext> fragment = doc.createDocumentFragment(40, 30);
                c.set(static_cast<PDFXObjectContext&>(*fragment));
                // A rectangle with rounded corners asked for is drawn square; the clip is not flipped.
                fragment->setClip({Drawing::PathCommand::rectangle(1, 2, 3, 4)});
                fragment->setStroke(nullptr);
                fragment->setFill(solid(255, 0, 0));
                fragment->drawRectangle(1, 2, 3, 4, 1, 1);
                doc.drawDocumentFragment(fragment);
            },
            uncompressed());
        const TempPdf checked = checkPdf(pdf);
        const std::string content = "1 g\nq\n1 2 m\n4 2 l\n4 6 l\n1 6 l\nh\nW\nn\n1 0 0 rg\n1 2 3 4 re\nf\nQ\n";
        const std::string form = objectWith(pdf, "/Subtype /Form");
        const std::string resources = objectWith(pdf, "/XObject<<");
        const std::string number = form.substr(0, form.find(' '));
        const std::size_t reference = form.find("/Resources ") + 11;
        const std::string formResources = form.substr(reference, form.find(' ', reference) - reference);
        const std::string expected = number + " 0 obj\n<<\n/Type /XObject\n/Subtype /Form\n/Name /XObj0\n" +
                                     std::string(c.geometry) + "/Resources " + formResources + " 0 R\n/Length " +
                                     std::to_string(content.size()) + "\n>>\nstream\r\n" + content +
                                     "\r\nendstream\nendobj\n";
        EXPECT_EQ(form, expected);
        // The form's resources follow it; the page's name it under its own name.
        EXPECT_NE(pdf.find("endobj\n\n" + formResources + " 0 obj\n<<\n/ProcSet [/PDF /ImageC /Text]\n>>\n"),
                  std::string::npos);
        EXPECT_NE(resources.find("/XObj0 " + number + " 0 R\n"), std::string::npos) << resources;
    }
}

TEST(Fragment, NamesCountPerDocument)
{
    for (int round = 0; round < 2; ++round) {
        MemoryDocument file;
        file.document->startDocument();
        for (int i = 0; i < 3; ++i) {
            const SmartPtr<Drawing::IOutputContext> fragment = file.document->createDocumentFragment(10, 10);
            EXPECT_EQ(static_cast<PDFXObjectContext&>(*fragment).getXObject()->getName(),
                      Core::String::fromAscii("XObj" + std::to_string(i)));
        }
    }
}

TEST(Fragment, HashKeysFollowTheDrawing)
{
    MemoryDocument file;
    PDFDocument& doc = *file.document;
    doc.startDocument();
    const SmartPtr<Drawing::IOutputContext> a = doc.createDocumentFragment(40, 30);
    const SmartPtr<Drawing::IOutputContext> b = doc.createDocumentFragment(10, 10);
    const SmartPtr<Drawing::IOutputContext> empty = doc.createDocumentFragment(40, 30);
    EXPECT_EQ(empty->getHashKey(), Core::Encoder::encodeBase64(Core::MD5MessageDigest::hash(
                                       reinterpret_cast<const std::uint8_t*>("1 g\n"), 4)));
    for (const auto& fragment : {a, b}) {
        fragment->setClip({});
        drawCard(*fragment);
    }
    EXPECT_EQ(a->getHashKey(), b->getHashKey());
    EXPECT_NE(a->getHashKey(), empty->getHashKey());
}

TEST(Fragment, BelongsToItsOwnDocumentOnly)
{
    MemoryDocument file;
    MemoryDocument other;
    file.document->startDocument();
    other.document->startDocument();
    const SmartPtr<Drawing::IOutputContext> fragment = file.document->createDocumentFragment(10, 10);
    const SmartPtr<PDFDocument> copy = makeSmart<PDFDocument>(*file.document);
    EXPECT_TRUE(fragment->isFragmentOf(file.document));
    EXPECT_TRUE(fragment->isFragmentOf(copy));
    EXPECT_FALSE(fragment->isFragmentOf(other.document));
    EXPECT_FALSE(fragment->isFragmentOf(fragment));
    EXPECT_FALSE(fragment->isFragmentOf(file.document->createPatternOutputContext(5, 5)));
    EXPECT_FALSE(fragment->isFragmentOf(nullptr));
    EXPECT_FALSE(file.document->isFragmentOf(file.document));
}

TEST(Fragment, ContextsMakeNoFragmentsOrPatternsOfTheirOwn)
{
    MemoryDocument file;
    file.document->startDocument();
    for (const SmartPtr<Drawing::IOutputContext>& context :
         {file.document->createDocumentFragment(10, 10), file.document->createPatternOutputContext(10, 10)}) {
        EXPECT_EQ(context->getType(), Drawing::OutputType::RenderContext);
        EXPECT_THROW(context->createDocumentFragment(5, 5), Core::UnreacheableCodeException);
        EXPECT_THROW(context->createPatternOutputContext(5, 5), Core::UnreacheableCodeException);
    }
    EXPECT_THROW(file.document->createPatternOutputContext(10, 10)->getHashKey(), Core::UnreacheableCodeException);
    EXPECT_THROW(file.document->createDocumentFragment(NAN, 10), Core::InvalidArgumentException);
    const SmartPtr<Drawing::IOutputContext> fragment = file.document->createDocumentFragment(10, 10);
    EXPECT_THROW(static_cast<PDFXObjectContext&>(*fragment).setMatrix(Matrix(1, 0, 0, 1, INFINITY, 0)),
                 Core::InvalidArgumentException);
}

TEST(Fragment, OnlyDocumentFragmentsArePlaced)
{
    const std::string pdf = writeDocument(
        {{100, 100}},
        [](PDFDocument& doc, int) {
            const SmartPtr<Drawing::IOutputContext> cell = doc.createPatternOutputContext(10, 10);
            drawCard(*cell);
            doc.drawDocumentFragment(cell);
            doc.drawDocumentFragment(SmartPtr<Drawing::IOutputContext>(&doc));
            doc.drawDocumentFragment(nullptr);
        },
        uncompressed());
    checkPdf(pdf);
    EXPECT_EQ(contentStream(pdf), "1 g\n");
    EXPECT_EQ(countOf(pdf, "/Subtype /Form"), 0);
}

// Each case builds a cycle, or a foreign placement, and checks that the refused call throws before it
// writes anything: the document still ends clean.
TEST(Fragment, RefusesForeignFragmentsAndCycles)
{
    struct Case {
        const char* name;
        std::function<void(PDFDocument& doc, PDFDocument& other)> refused;
    };
    const Case cases[] = {
        {"fragment of another document",
         [](PDFDocument& doc, PDFDocument& other) { doc.drawDocumentFragment(other.createDocumentFragment(10, 10)); }},
        {"fragment of another document into a fragment",
         [](PDFDocument& doc, PDFDocument& other) {
             doc.createDocumentFragment(10, 10)->drawDocumentFragment(other.createDocumentFragment(10, 10));
         }},
        {"pattern of another document",
         [](PDFDocument& doc, PDFDocument& other) {
             doc.setFill(makeSmart<Drawing::PatternBrush>(other.createPatternOutputContext(10, 10)));
             doc.drawRectangle(0, 0, 10, 10, 0, 0);
         }},
        {"fragment into itself",
         [](PDFDocument& doc, PDFDocument&) {
             const SmartPtr<Drawing::IOutputContext> a = doc.createDocumentFragment(10, 10);
             a->drawDocumentFragment(a);
         }},
        {"through another fragment",
         [](PDFDocument& doc, PDFDocument&) {
             const SmartPtr<Drawing::IOutputContext> a = doc.createDocumentFragment(10, 10);
             const SmartPtr<Drawing::IOutputContext> b = doc.createDocumentFragment(10, 10);
             const SmartPtr<Drawing::IOutputContext> c = doc.createDocumentFragment(10, 10);
             b->drawDocumentFragment(a);
             c->drawDocumentFragment(b);
             a->drawDocumentFragment(c);
         }},
        {"through a pattern cell, placed after the fill",
         [](PDFDocument& doc, PDFDocument&) {
             const SmartPtr<Drawing::IOutputContext> a = doc.createDocumentFragment(10, 10);
             const SmartPtr<Drawing::IOutputContext> cell = doc.createPatternOutputContext(5, 5);
             a->setFill(makeSmart<Drawing::PatternBrush>(cell));
             a->drawRectangle(0, 0, 10, 10, 0, 0);
             cell->drawDocumentFragment(a);
         }},
        {"through a pattern cell, filled after the placement",
         [](PDFDocument& doc, PDFDocument&) {
             const SmartPtr<Drawing::IOutputContext> a = doc.createDocumentFragment(10, 10);
             const SmartPtr<Drawing::IOutputContext> cell = doc.createPatternOutputContext(5, 5);
             cell->drawDocumentFragment(a);
             a->setStroke(makeSmart<Drawing::Stroke>(makeSmart<Drawing::PatternBrush>(cell), 2.0f));
             a->drawLine(0, 0, 10, 10);
         }},
        {"a cell painted with its own pattern",
         [](PDFDocument& doc, PDFDocument&) {
             const SmartPtr<Drawing::IOutputContext> cell = doc.createPatternOutputContext(5, 5);
             cell->setFill(makeSmart<Drawing::PatternBrush>(cell));
         }},
        {"a cell stroked with its own pattern",
         [](PDFDocument& doc, PDFDocument&) {
             const SmartPtr<Drawing::IOutputContext> cell = doc.createPatternOutputContext(5, 5);
             cell->setStroke(makeSmart<Drawing::Stroke>(makeSmart<Drawing::PatternBrush>(cell), 1.0f));
         }},
        {"a cell painted with the pattern of a cell it draws",
         [](PDFDocument& doc, PDFDocument&) {
             const SmartPtr<Drawing::IOutputContext> inner = doc.createPatternOutputContext(5, 5);
             const SmartPtr<Drawing::IOutputContext> outer = doc.createPatternOutputContext(10, 10);
             outer->setFill(makeSmart<Drawing::PatternBrush>(inner));
             outer->drawRectangle(0, 0, 10, 10, 0, 0);
             // Two cells holding each other's brush would hold each other: a host's loop, not the test's.
             outer->setFill(nullptr);
             inner->setFill(makeSmart<Drawing::PatternBrush>(outer));
             inner->drawRectangle(0, 0, 5, 5, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDocument file(uncompressed());
        MemoryDocument other;
        other.document->startDocument();
        file.document->startDocument();
        file.document->startPage({100, 100});
        file.document->setTransform(Matrix());
        EXPECT_THROW(c.refused(*file.document, *other.document), Core::InvalidArgumentException);
        file.document->endPage();
        file.document->endDocument();
        checkPdf(file.bytes());
        EXPECT_EQ(contentStream(file.bytes()), "1 g\n");
    }
}

TEST(Fragment, NestedFragmentsRenderThroughEachOther)
{
    const std::string pdf = writeDocument({{200, 200}}, [](PDFDocument& doc, int) {
        const SmartPtr<Drawing::IOutputContext> card = doc.createDocumentFragment(40, 30);
        drawCard(*card);
        const SmartPtr<Drawing::IOutputContext> pair = doc.createDocumentFragment(150, 40);
        pair->drawDocumentFragment(card);
        pair->setTransform(translation(80, 5));
        pair->drawDocumentFragment(card);
        doc.setTransform(translation(10, 100));
        doc.drawDocumentFragment(pair);
    });
    const TempPdf checked = checkPdf(pdf);
    std::vector<Sample> samples = cardSamples(1, 10, 100);
    for (const Sample& s : cardSamples(1, 90, 105))
        samples.push_back(s);
    expectPixels(checked, samples);
}

// Each level draws the one made before it; the page draws the last.
std::string nestedFragments(int levels)
{
    return writeDocument({{100, 100}}, [levels](PDFDocument& doc, int) {
        SmartPtr<Drawing::IOutputContext> inner = doc.createDocumentFragment(40, 30);
        drawCard(*inner);
        for (int level = 0; level < levels; ++level) {
            SmartPtr<Drawing::IOutputContext> outer = doc.createDocumentFragment(40, 30);
            outer->drawDocumentFragment(inner);
            inner = outer;
        }
        doc.drawDocumentFragment(inner);
    });
}

// Ten thousand levels are written whole (bench/document_bench's nestedFragments shows the time grows in
// proportion to the depth).
TEST(Fragment, DeepNestingIsWrittenWhole)
{
    const std::string pdf = nestedFragments(10000);
    std::size_t forms = 0;
    for (std::size_t at = pdf.find("/Subtype /Form"); at != std::string::npos; at = pdf.find("/Subtype /Form", at + 1))
        ++forms;
    EXPECT_EQ(forms, 10001u);
    // MuPDF's own nesting limit stops it long before 10000 levels, so readers see a shallower file.
    checkPdf(nestedFragments(50));
}

TEST(Fragment, CopiesOfADocumentNameTheirFragmentsApart)
{
    MemoryDocument file;
    PDFDocument& doc = *file.document;
    doc.startDocument();
    const SmartPtr<PDFDocument> copy = makeSmart<PDFDocument>(doc);
    const SmartPtr<Drawing::IOutputContext> first = doc.createDocumentFragment(40, 30);
    const SmartPtr<Drawing::IOutputContext> second = copy->createDocumentFragment(40, 30);
    drawCard(*first);
    second->setStroke(nullptr);
    second->setFill(solid(0, 0, 255));
    second->drawRectangle(0, 0, 40, 30, 0, 0);
    doc.startPage({200, 200});
    doc.setTransform(translation(10, 10));
    doc.drawDocumentFragment(first);
    doc.setTransform(translation(100, 10));
    doc.drawDocumentFragment(second);
    doc.endPage();
    doc.endDocument();
    const TempPdf checked = checkPdf(file.bytes());
    std::vector<Sample> samples = cardSamples(1, 10, 10);
    samples.push_back({1, 104, 14, blue});
    expectPixels(checked, samples);
}

// Every number the document hands out has its object, also for contexts that were made and never used
// or never placed: PDF/A refuses free entries, and other documents should not carry them either.
TEST(Fragment, UnusedContextsLeaveNoNumberWithoutItsObject)
{
    for (const int standard : {PlainPDF, PDFA1b}) {
        SCOPED_TRACE(standard);
        PDFSettings settings;
        settings.standard = standard;
        MemoryDocument file(settings);
        PDFDocument& doc = *file.document;
        doc.startDocument();
        doc.createDocumentFragment(10, 10);
        doc.createPatternOutputContext(10, 10);
        const SmartPtr<Drawing::IOutputContext> unplaced = doc.createDocumentFragment(40, 30);
        drawCard(*unplaced);
        const SmartPtr<Drawing::IOutputContext> unusedCell = doc.createPatternOutputContext(10, 10);
        drawCard(*unusedCell);
        doc.startPage({100, 100});
        doc.setTransform(Matrix());
        doc.setStroke(nullptr);
        doc.setFill(solid(0, 128, 0));
        doc.drawRectangle(10, 10, 20, 20, 0, 0);
        doc.endPage();
        ASSERT_NO_THROW(doc.endDocument());
        const std::string pdf = file.bytes();
        checkPdf(pdf);
        // Only entry 0 is free (ISO 32000-1, 7.5.4).
        EXPECT_EQ(countOf(pdf.substr(pdf.rfind("\nxref\n")), " f \n"), 1);
    }
}

// The images of a fragment are written with its resources: for a fragment that is never placed, or a
// pattern cell that no fill uses, that is the file tail.
TEST(Fragment, ImagesFirstDrawnInUnplacedFragmentsAndCellsAreWritten)
{
    const auto pixels = [](std::uint8_t red) {
        return Drawing::Image::fromPixels(2, 2, 8, Drawing::ColorSpace::getDeviceRGB(),
                                          Core::ByteArray{red, 0, 0, red, 0, 0, red, 0, 0, red, 0, 0});
    };
    for (const int standard : {PlainPDF, PDFA1b}) {
        SCOPED_TRACE(standard);
        PDFSettings settings = uncompressed();
        settings.standard = standard;
        MemoryDocument file(settings);
        PDFDocument& doc = *file.document;
        doc.startDocument();
        const SmartPtr<Drawing::IOutputContext> unplaced = doc.createDocumentFragment(10, 10);
        try {
            unplaced->drawImage(pixels(10), 0, 0, 2, 2, 0);
        } catch (const Core::Exception& e) {
            GTEST_SKIP() << "image drawing is not available yet: " << e.what();
        }
        doc.createPatternOutputContext(10, 10)->drawImage(pixels(20), 0, 0, 2, 2, 0);
        const SmartPtr<Drawing::IOutputContext> placed = doc.createDocumentFragment(10, 10);
        placed->drawImage(pixels(30), 0, 0, 2, 2, 0);
        doc.startPage({100, 100});
        doc.setTransform(Matrix());
        doc.drawDocumentFragment(placed);
        doc.drawDocumentFragment(placed);
        doc.endPage();
        ASSERT_NO_THROW(doc.endDocument());
        const std::string pdf = file.bytes();
        checkPdf(pdf);
        EXPECT_EQ(countOf(pdf, "/Subtype /Image"), 3);
        EXPECT_EQ(countOf(pdf.substr(pdf.rfind("\nxref\n")), " f \n"), 1);
    }
}

} // namespace

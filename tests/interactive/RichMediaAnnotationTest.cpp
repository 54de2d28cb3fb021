// Rich-media annotations: the annotation and its five companions (media stream, file specification,
// appearance, content, configuration), activation and FlashVars, what readers find, the refused calls,
// and the order of all annotations of a document.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFHyperLink.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/FileReadBack.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::Image;
using Drawing::MediaObject;
using Drawing::MediaParameterList;
using Drawing::MediaPlayOption;

const Drawing::SizeF page800{600, 800};

// Top half orange, bottom half dark blue.
SmartPtr<Image> halves(int width, int height)
{
    Core::ByteArray pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.append(y < height / 2 ? Core::ByteArray{255, 128, 0} : Core::ByteArray{0, 0, 128});
    return Image::fromPixels(width, height, 8, Drawing::ColorSpace::getDeviceRGB(), std::move(pixels));
}

// Not a movie: the PDF side embeds the bytes without looking at them.
const Core::ByteArray movieBytes{'F', 'W', 'S', 0x0A, 0x00, 0x0D, 0x0A, 0xFF, 0x29};

const MediaParameterList twoPairs{{u"quality", u"high"}, {u"loop", u"true"}};

SmartPtr<MediaObject> movie(MediaParameterList parameters = twoPairs,
                            MediaPlayOption play = MediaPlayOption::ExplicitActivation,
                            SmartPtr<Image> preview = halves(40, 20))
{
    return makeSmart<MediaObject>(movieBytes, std::move(preview), std::move(parameters), play);
}

std::string object(const std::string& pdf, int number)
{
    return objectWith(pdf, " 0 obj\n", objectOffset(pdf, number) + 1);
}

TEST(RichMediaAnnotation, WritesTheAnnotationThenItsCompanions)
{
    const std::string pdf = writeDocument(
        {page800}, [](PDFDocument& doc, int) { doc.drawMediaObject(movie(), 100, 50, 200, 100); }, losslessImages());
    checkPdf(pdf);

    const std::string annotation = objectWith(pdf, "/RichMediaSettings");
    const int number = std::atoi(annotation.c_str());
    const int appearance = referenceAfter(annotation, "/N ");
    const int content = referenceAfter(annotation, "/RichMediaContent ");
    const int configuration = referenceAfter(annotation, "/Configuration ");
    // The one line of the settings closes the dictionary; endobj follows it directly.
    EXPECT_EQ(annotation, std::to_string(number) + " 0 obj\n<<\n/Type/Annot\n/Rect [ 100 750 300 650 ]\n/AP\n<<\n/N " +
                              ref(appearance) + "\n>>\n/RichMediaContent " + ref(content) +
                              "\n/RichMediaSettings <</Activation<</Condition/XA/Configuration " + ref(configuration) +
                              "/Type/RichMediaActivation>>>>/Subtype/RichMedia>>\nendobj\n");

    // The asset is named after the annotation's number, in the name tree and as the file's name.
    const std::string asset = "movie" + std::to_string(number);
    const int specification = referenceAfter(object(pdf, content), "/Names [(" + asset + ") ");
    EXPECT_EQ(object(pdf, content), std::to_string(content) + " 0 obj\n<<\n/Assets\n<<\n/Names [(" + asset + ") " +
                                        ref(specification) + "]\n>>\n>>\nendobj\n");
    EXPECT_EQ(object(pdf, configuration), std::to_string(configuration) + " 0 obj\n<<\n/Instances\n[\n<<\n/Asset " +
                                              ref(specification) +
                                              "\n/Params <</FlashVars(quality=high,loop=true)>>\n>>\n]\n"
                                              "/Subtype /Flash\n>>\nendobj\n");
    const int media = referenceAfter(object(pdf, specification), "/F ");
    EXPECT_EQ(object(pdf, specification), std::to_string(specification) + " 0 obj\n<<\n/EF\n<<\n/F " + ref(media) +
                                              "\n>>\n/Type /Filespec\n/UF (" + asset + ")\n>>\nendobj\n");
    EXPECT_EQ(object(pdf, media), std::to_string(media) + " 0 obj\n<<\n/Length 9\n>>\nstream\r\n" +
                                      std::string(movieBytes.view()) + "\r\nendstream\nendobj\n");
    EXPECT_NE(object(pdf, appearance).find("/Subtype /Form\n"), std::string::npos);
    EXPECT_NE(object(pdf, appearance).find("\n5 0 0 -5 0 100 cm\n40 0.00 0.00 -20 0 20 cm\n"), std::string::npos);

    // Numbered while the annotation is written: media stream, file specification, appearance, content,
    // configuration; written after it: content, configuration, file specification, media stream,
    // appearance.
    EXPECT_LT(number, media);
    EXPECT_EQ(specification, media + 1);
    EXPECT_LT(specification, appearance);
    EXPECT_LT(appearance, content);
    EXPECT_EQ(configuration, content + 1);
    const std::vector<int> written{number, content, configuration, specification, media, appearance};
    for (std::size_t i = 1; i < written.size(); ++i)
        EXPECT_LT(objectOffset(pdf, written[i - 1]), objectOffset(pdf, written[i])) << written[i];
    EXPECT_EQ(objectOffset(pdf, content), objectOffset(pdf, number) + annotation.size());
    EXPECT_NE(pdf.find("/Annots [" + ref(number) + " ]\n"), std::string::npos);
}

TEST(RichMediaAnnotation, ActivationAndFlashVars)
{
    const struct {
        const char* name;
        MediaPlayOption play;
        MediaParameterList parameters;
        const char* condition;
        const char* instance; // between /Asset and the instance's end
    } cases[] = {
        {"explicit, no variables", MediaPlayOption::ExplicitActivation, {}, "/Condition/XA/", "\n>>\n]\n"},
        {"page visible, two pairs in order", MediaPlayOption::PageVisible, twoPairs, "/Condition/PV/",
         "\n/Params <</FlashVars(quality=high,loop=true)>>\n>>\n]\n"},
        {"page opened, one pair", MediaPlayOption::PageOpened, {{u"src", u"clip.flv"}}, "/Condition/PO/",
         "\n/Params <</FlashVars(src=clip.flv)>>\n>>\n]\n"},
        {"delimiters escaped", MediaPlayOption::ExplicitActivation, {{u"a(b", u"c\\d)"}, {u"", u""}}, "/Condition/XA/",
         "\n/Params <</FlashVars(a\\(b=c\\\\d\\),=)>>\n>>\n]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = writeDocument({page800}, [&](PDFDocument& doc, int) {
            doc.drawMediaObject(movie(c.parameters, c.play), 10, 10, 100, 50);
        }, losslessImages());
        checkPdf(pdf);
        EXPECT_NE(objectWith(pdf, "/RichMediaSettings").find(c.condition), std::string::npos);
        const std::string configuration = objectWith(pdf, "/Instances\n");
        const std::size_t asset = configuration.find("/Asset ");
        ASSERT_NE(asset, std::string::npos);
        EXPECT_EQ(configuration.substr(configuration.find(" 0 R", asset) + 4),
                  std::string(c.instance) + "/Subtype /Flash\n>>\nendobj\n");
    }
}

TEST(RichMediaAnnotation, RefusedCallsLeaveAValidDocument)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MemoryDocument file(losslessImages());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    EXPECT_THROW(doc.drawMediaObject(movie(), 0, 0, 10, 10), Core::Exception) << "no page";
    doc.startPage(page800);
    doc.setTransform(Drawing::Matrix());
    EXPECT_THROW(doc.drawMediaObject(nullptr, 0, 0, 10, 10), Core::InvalidArgumentException);
    EXPECT_THROW(doc.drawMediaObject(movie(twoPairs, MediaPlayOption::PageVisible, nullptr), 0, 0, 10, 10),
                 Core::InvalidArgumentException);
    EXPECT_THROW(doc.drawMediaObject(movie(), 0, nan, 10, 10), Core::InvalidArgumentException);
    EXPECT_THROW(doc.drawMediaObject(movie(), 0, 0, -10, 10), Core::InvalidArgumentException);
    EXPECT_THROW(doc.drawMediaObject(movie(), 0, 0, 10, std::numeric_limits<float>::max()), Core::InvalidArgumentException);
    // A play option outside the three is reported with the writer's code location, at the call.
    try {
        doc.drawMediaObject(movie({}, static_cast<MediaPlayOption>(3)), 0, 0, 10, 10);
        ADD_FAILURE() << "a play option of 3 was accepted";
    } catch (const Core::UnreacheableCodeException& error) {
        EXPECT_STREQ(error.getCodeFile(), "PDFMediaAnnotation");
        EXPECT_EQ(error.getCodeLine(), 127);
    }
    doc.drawMediaObject(movie(), 10, 10, 100, 50);
    doc.endPage();
    doc.endDocument();

    const std::string pdf = file.bytes();
    checkPdf(pdf);
    EXPECT_EQ(countOf(pdf, "/Subtype/RichMedia>>"), 1);
    EXPECT_EQ(countOf(pdf, " 0 obj\n"), trailerSize(pdf) - 1);
}

TEST(RichMediaAnnotation, ReadersFindTheMovieAndItsVariables)
{
    for (const Protection protection : everyProtection) {
        SCOPED_TRACE(static_cast<int>(protection));
        MemoryDocument file = startedDocument(protection);
        PDFDocument& doc = *file.document;
        doc.startPage(page800);
        doc.setTransform(Drawing::Matrix());
        doc.drawMediaObject(movie(twoPairs, MediaPlayOption::PageOpened), 100, 50, 200, 100);
        doc.endPage();
        doc.endDocument();
        const Password password = passwordFor(protection);
        const TempPdf checked = checkPdf(file.bytes(), {.password = password});

        const nlohmann::json objects = qpdfObjects(checked, password);
        std::string number;
        for (const auto& [key, object] : objects.items()) {
            if (object.contains("value") && object["value"].is_object() &&
                object["value"].value("/Subtype", "") == "/RichMedia")
                number = key.substr(4, key.find(' ') - 4);
        }
        ASSERT_FALSE(number.empty());
        const nlohmann::json& annotation = objects["obj:" + number + " 0 R"]["value"];
        EXPECT_EQ(annotation["/Type"], "/Annot");
        const nlohmann::json& names = resolve(objects, annotation["/RichMediaContent"])["/Assets"]["/Names"];
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(jsonText(names[0]), "movie" + number);
        const nlohmann::json& specification = resolve(objects, names[1]);
        EXPECT_EQ(specification["/Type"], "/Filespec");
        EXPECT_EQ(jsonText(specification["/UF"]), "movie" + number);
        EXPECT_EQ(streamData(objects, specification["/EF"]["/F"]), std::string(movieBytes.view()));

        const nlohmann::json& activation = annotation["/RichMediaSettings"]["/Activation"];
        EXPECT_EQ(activation["/Condition"], "/PO");
        const nlohmann::json& configuration = resolve(objects, activation["/Configuration"]);
        EXPECT_EQ(configuration["/Subtype"], "/Flash");
        ASSERT_EQ(configuration["/Instances"].size(), 1u);
        EXPECT_EQ(configuration["/Instances"][0]["/Asset"], names[1]);
        EXPECT_EQ(jsonText(configuration["/Instances"][0]["/Params"]["/FlashVars"]), "quality=high,loop=true");

        // The preview stands upright in the box: orange above, blue below.
        const Raster page = render(checked, 1, 72, password);
        EXPECT_LE(page.pixel(200, 70).distance(Rgb{255, 128, 0}), 40);
        EXPECT_LE(page.pixel(200, 130).distance(Rgb{0, 0, 128}), 40);
    }
}

TEST(RichMediaAnnotation, LinksThen3DThenMediaInTheOrderOfTheCalls)
{
    const auto preview = halves(4, 2);
    const auto model = makeSmart<Drawing::Object3D>(Core::ByteArray{0x55, 0x33, 0x44, 0x00}, preview);
    MemoryDocument file(losslessImages());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    for (int page = 0; page < 2; ++page) {
        doc.startPage(page800);
        doc.setTransform(Drawing::Matrix());
        doc.drawMediaObject(movie({{u"page", page ? u"2a" : u"1a"}}), 10, 10, 100, 50);
        doc.draw3DObject(model, 10, 100, 100, 50);
        doc.addHyperLink(makeSmart<PDFHyperLink>(page, Drawing::RectF(10, 300, 50, 20), Core::String(u"https://example.org/")));
        doc.drawMediaObject(movie({{u"page", page ? u"2b" : u"1b"}}), 10, 200, 100, 50);
        doc.endPage();
    }
    doc.endDocument();
    const std::string pdf = file.bytes();
    checkPdf(pdf);

    std::vector<std::size_t> at;
    for (const std::string_view marker : {"/Subtype /Link\n", "/Subtype /Link\n", "/Subtype /3D\n", "/Subtype /3D\n",
                                          "(page=1a)", "(page=1b)", "(page=2a)", "(page=2b)"})
        at.push_back(pdf.find(marker, at.empty() ? 0 : at.back() + 1));
    for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_LT(at[i - 1], at[i]) << i;
    EXPECT_NE(at.back(), std::string::npos);

    // The first page lists its link, its 3D annotation and its two media annotations, in that order.
    const int link = std::atoi(objectWith(pdf, "/Subtype /Link\n").c_str());
    const int threeD = std::atoi(objectWith(pdf, "/Subtype /3D\n").c_str());
    std::vector<int> media;
    for (std::size_t from = pdf.find("/Subtype/RichMedia>>"); media.size() < 2;
         from = pdf.find("/Subtype/RichMedia>>", from + 1))
        media.push_back(std::atoi(objectWith(pdf, "/Subtype/RichMedia>>", from).c_str()));
    EXPECT_NE(pdf.find("/Annots [" + ref(link) + " " + ref(threeD) + " " + ref(media[0]) + " " + ref(media[1]) + " ]"),
              std::string::npos);
}

TEST(RichMediaAnnotation, StandardsWithoutItLeaveItOutWithAWarning)
{
    const std::string warning = Core::String::formatS(24023).toUtf8();
    for (const int standard : {PDFA1b, PDFA1a, PDFX1a}) {
        SCOPED_TRACE(standard);
        const auto write = [&](int calls) {
            return writeDocument({page800}, [&](PDFDocument& doc, int) {
                for (int i = 0; i < calls; ++i)
                    doc.drawMediaObject(movie(), 10, 10, 100, 50);
            }, losslessImages(standard));
        };
        const std::string without = write(0);
        LogCapture log;
        const std::string pdf = write(2);
        EXPECT_EQ(log.warnings, (std::vector<std::string>{warning, warning}));
        EXPECT_EQ(pdf.find("RichMedia"), std::string::npos);
        EXPECT_EQ(pdf.find("/Filespec"), std::string::npos);
        EXPECT_EQ(trailerSize(pdf), trailerSize(without));
        if (standard == PDFX1a)
            expectPdfX1a(pdf);
        else
            expectPdfA1(pdf, standard == PDFA1a ? 'A' : 'B');
    }
}

} // namespace

namespace {

// The header says 1.4, written before any page: the catalog declares the later version that 3D (PDF
// 1.6) and rich media (Adobe's extension level 3 of PDF 1.7) need.
TEST(RichMediaAnnotation, CatalogDeclaresTheVersionItsAnnotationsNeed)
{
    const auto model = makeSmart<Drawing::Object3D>(Core::ByteArray{0x55, 0x33, 0x44, 0x00}, halves(4, 2));
    const struct {
        const char* name;
        bool threeD;
        bool media;
        const char* catalog; // what the catalog says of its version; null: nothing
    } cases[] = {
        {"nothing new", false, false, nullptr},
        {"3D", true, false, "/Version /1.6\n"},
        {"rich media", false, true, "/Version /1.7\n/Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 3 >> >>\n"},
        {"both", true, true, "/Version /1.7\n/Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 3 >> >>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = writeDocument(
            {page800},
            [&](PDFDocument& doc, int) {
                if (c.threeD)
                    doc.draw3DObject(model, 10, 100, 100, 50);
                if (c.media)
                    doc.drawMediaObject(movie(), 10, 200, 100, 50);
            },
            losslessImages());
        EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
        const std::string catalog = objectWith(pdf, "/Type /Catalog\n");
        if (c.catalog)
            EXPECT_NE(catalog.find(std::string("/Type /Catalog\n") + c.catalog), std::string::npos) << catalog;
        else
            EXPECT_EQ(catalog.find("/Version"), std::string::npos) << catalog;
        checkPdf(pdf);
        expectWithinVersion(pdf);
    }
}

} // namespace

#include <gtest/gtest.h>

#include <algorithm>

#include "support/ConformanceCheck.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Application.h"
#include "drawpdf/core/Exception.h"
#include "support/Documents.h"
#include "support/Readers.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

const Drawing::SizeF square(200.0f, 200.0f);
const Core::String profileName(u"AdobeRGB1998.icc");

Core::ByteArray defaultProfile()
{
    return Core::ByteArray::loadFromStream(*Core::Application::loadNonEncryptedResource(profileName));
}

PDFSettings standard(int value)
{
    PDFSettings settings;
    settings.standard = value;
    settings.compressStreams = false;
    return settings;
}

// Puts back the built-in profile, whatever a test registered.
class OutputIntent : public testing::Test {
protected:
    void TearDown() override { Core::Application::unregisterResource(profileName); }
};

TEST_F(OutputIntent, PdfAEmbedsTheHostsProfileRightAfterTheIntent)
{
    // A valid profile of the host's own, not the built-in one: the rendering intent field differs.
    Core::ByteArray profile = defaultProfile();
    profile[67] = 1;
    Core::Application::registerResource(profileName, profile);
    const std::string pdf = writeDocument({square}, {}, standard(PDFA1b));

    const std::size_t intent = pdf.find("<<\n/Type/OutputIntent\r/S /GTS_PDFA1\r/OutputConditionIdentifier (\xFE\xFF");
    ASSERT_NE(intent, std::string::npos);
    const std::string profileText = "\r/DestOutputProfile ";
    const std::size_t reference = pdf.find(profileText, intent);
    const int number = std::stoi(pdf.substr(reference + profileText.size()));
    const std::string stream = ">>\nendobj\n" + std::to_string(number) + " 0 obj\n<<\n/N 3\r/Length " +
                               std::to_string(profile.size()) + "\r>>\nstream\r\n" + std::string(profile.begin(), profile.end()) +
                               "\r\nendstream\nendobj\n";
    EXPECT_EQ(pdf.compare(pdf.find(" 0 R\r", reference) + 5, stream.size(), stream), 0);
    // The catalog names it once; the XMP comes before it.
    const std::size_t header = pdf.rfind('\n', intent - 8) + 1;
    EXPECT_NE(pdf.find("/OutputIntents [" + pdf.substr(header, pdf.find(' ', header) - header) + " 0 R]\n"), std::string::npos);
    EXPECT_LT(pdf.find("/Type/Metadata"), intent);
    expectPdfA1(pdf, 'B');
}

TEST_F(OutputIntent, PdfXNamesTheRegisteredCondition)
{
    // The PDF/A profile plays no part in a PDF/X document.
    Core::Application::registerResource(profileName, Core::ByteArray::fromString("not a profile"));
    const std::string pdf = writeDocument({square}, {}, standard(PDFX1a));
    EXPECT_NE(pdf.find("<<\n/Type/OutputIntent\r/S /GTS_PDFX\r/OutputCondition (\xFE\xFF"), std::string::npos);
    EXPECT_EQ(pdf.find("/DestOutputProfile"), std::string::npos);
    const auto file = checkPdf(pdf);
    const nlohmann::json objects = qpdfObjects(file);
    const nlohmann::json& catalog = resolve(objects, objects["trailer"]["value"]["/Root"]);
    const nlohmann::json& intent = resolve(objects, catalog["/OutputIntents"][0]);
    EXPECT_EQ(jsonText(intent["/OutputCondition"]), "CGATS TR 001 (SWOP)");
    EXPECT_EQ(jsonText(intent["/OutputConditionIdentifier"]), "CGATS TR 001");
    EXPECT_EQ(jsonText(intent["/RegistryName"]), "http://www.color.org");
    expectPdfX1a(pdf);
}

TEST_F(OutputIntent, OtherDocumentsHaveNone)
{
    for (const int value : {PlainPDF, TaggedPDF}) {
        const std::string pdf = writeDocument({square}, {}, standard(value));
        EXPECT_EQ(pdf.find("OutputIntent"), std::string::npos) << value;
    }
}

TEST_F(OutputIntent, UnfitProfilesAreRefusedBeforeAnythingIsWritten)
{
    const Core::ByteArray good = defaultProfile();
    const auto patched = [&good](std::size_t offset, std::string_view bytes) {
        Core::ByteArray copy = good;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(offset));
        return copy;
    };
    Core::ByteArray longer = good;
    longer.push_back(0);
    const struct {
        const char* name;
        Core::ByteArray bytes;
        const char* says;
    } cases[] = {
        {"empty", Core::ByteArray(), "too short"},
        {"text", Core::ByteArray::fromString(std::string(200, 'x')), "not as long as its header says"},
        {"cut short", Core::ByteArray(good.data(), 200), "not as long as its header says"},
        {"longer than its header", longer, "not as long as its header says"},
        {"no signature", patched(36, "xxxx"), "not an ICC profile"},
        {"version 4", patched(8, "\x04"), "not of ICC version 2"},
        {"input profile", patched(12, "scnr"), "neither a display nor an output profile"},
        {"CMYK", patched(16, "CMYK"), "not an RGB profile"},
        {"gray", patched(16, "GRAY"), "not an RGB profile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Core::Application::registerResource(profileName, c.bytes);
        MemoryDocument file(standard(PDFA1b));
        try {
            file.document->startDocument();
            ADD_FAILURE() << "the profile was accepted";
        } catch (const Core::Exception& error) {
            EXPECT_EQ(error.getMessageNumber(), 24040);
            EXPECT_NE(error.getMessage().toUtf8().find(c.says), std::string::npos) << error.getMessage().toUtf8();
        }
        EXPECT_TRUE(file.bytes().empty());
    }
}

TEST_F(OutputIntent, SettingsOverriddenAfterTheStart)
{
    // Plain to PDF/A: the intent and its profile come with the override; a second override keeps them, so
    // no number is left without its object (which PDF/A refuses).
    MemoryDocument file(standard(PlainPDF));
    auto& doc = *file.document;
    doc.setTitle(u"Overridden");
    doc.startDocument();
    PDFSettings pdfa = standard(PDFA1b);
    doc.overrideSettings(pdfa);
    doc.overrideSettings(pdfa);
    doc.startPage(square);
    doc.endPage();
    doc.endDocument();
    expectPdfA1(file.bytes(), 'B');

    // PDF/A to plain: the intent is no longer named.
    MemoryDocument back(standard(PDFA1b));
    back.document->startDocument();
    PDFSettings plain = standard(PlainPDF);
    back.document->overrideSettings(plain);
    back.document->startPage(square);
    back.document->endPage();
    back.document->endDocument();
    EXPECT_EQ(back.bytes().find("/OutputIntents"), std::string::npos);
    checkPdf(back.bytes());
}

} // namespace

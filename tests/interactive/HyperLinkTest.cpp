#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFHyperLink.h"
#include "drawpdf/core/Exception.h"
#include "interactive/PDFHyperLinkObject.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/FileReadBack.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using nlohmann::json;

const Drawing::SizeF a4(595.0f, 842.0f);
const Drawing::SizeF landscape(400.0f, 600.0f);
const Core::String isoPage = u"https://www.iso.org/standard/51502.html";

using AddLinks = std::function<void(PDFDocument&, int page)>;

std::string writeLinks(const std::vector<Drawing::SizeF>& pages, const AddLinks& add, PDFSettings settings = uncompressed())
{
    return writeDocument(pages, add, std::move(settings));
}

SmartPtr<PDFHyperLink> uriLink(int page, Drawing::RectF rect, Core::String uri = isoPage)
{
    return makeSmart<PDFHyperLink>(page, rect, std::move(uri));
}

SmartPtr<PDFHyperLink> pageLink(int page, Drawing::RectF rect, int target, float x, float y)
{
    return makeSmart<PDFHyperLink>(page, rect, target, x, y);
}

// The object numbers a page dictionary lists in /Annots, in order.
std::vector<int> annotsOf(const std::string& pageDictionary)
{
    std::vector<int> numbers;
    const std::size_t at = pageDictionary.find("/Annots [");
    if (at == std::string::npos)
        return numbers;
    const std::string list = pageDictionary.substr(at + 9, pageDictionary.find(']', at) - at - 9);
    const std::regex reference("([0-9]+) 0 R ");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), reference); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stoi((*it)[1]));
    return numbers;
}

// The page dictionaries in page order, as written.
std::vector<std::string> pageDictionaries(const std::string& pdf)
{
    std::vector<std::string> pages;
    for (std::size_t at = pdf.find("/Type/Page\n"); at != std::string::npos; at = pdf.find("/Type/Page\n", at + 1))
        pages.push_back(objectWith(pdf, "/Type/Page\n", at));
    return pages;
}

int sizeOf(const std::string& pdf)
{
    std::smatch m;
    return std::regex_search(pdf, m, std::regex("/Size ([0-9]+)\n")) ? std::stoi(m[1]) : -1;
}

// qpdf's view of the annotations of page index (0-based).
std::vector<json> annotationsOf(const json& objects, const std::string& path, int page, const Password& password = {})
{
    const json pages = qpdfJson(path, {"--json-key=pages"}, password)["pages"];
    std::vector<json> annotations;
    for (const json& reference : resolve(objects, pages[page]["object"])["/Annots"])
        annotations.push_back(resolve(objects, reference));
    return annotations;
}

std::string pageReference(const std::string& path, int page)
{
    return qpdfJson(path, {"--json-key=pages"})["pages"][page]["object"];
}

TEST(HyperLink, UriLinkWritesItsRectangleBorderAndAction)
{
    const struct {
        int standard;
        const char* colourOrFlags;
    } cases[] = {{PlainPDF, "/C [0 0 0]\n"}, {PDFA1b, "/F 28\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standard);
        const std::string pdf = writeLinks({a4, a4}, [](PDFDocument& doc, int page) {
            if (page != 0)
                return;
            auto link = uriLink(0, {72, 100, 200, 20});
            doc.addHyperLink(link);
            // The document keeps its own copy: what the host changes afterwards is not written.
            link->rect.x = NAN;
            link->uri = u"https://example.org/changed";
        }, uncompressed(c.standard));

        const std::vector<std::string> pages = pageDictionaries(pdf);
        ASSERT_EQ(pages.size(), 2u);
        const std::vector<int> annots = annotsOf(pages[0]);
        ASSERT_EQ(annots.size(), 1u) << pages[0];
        EXPECT_EQ(pages[1].find("/Annots"), std::string::npos);
        EXPECT_EQ(objectBody(pdf, annots[0]), std::string("<<\n/Type/Annot\n/Subtype /Link\n/Rect [72 742 272 722]\n"
                                                          "/BS <</Type/Border /W 0>>\n") +
                                                  c.colourOrFlags +
                                                  "/A <<\n/Type/Action\n/S /URI /URI "
                                                  "(https://www.iso.org/standard/51502.html)\r>>\n>>\n");

        const auto file = checkPdf(pdf);
        const json objects = qpdfObjects(file);
        const std::vector<json> annotations = annotationsOf(objects, file, 0);
        ASSERT_EQ(annotations.size(), 1u);
        EXPECT_EQ(annotations[0]["/Subtype"], "/Link");
        EXPECT_EQ(annotations[0]["/Rect"], json::parse("[72, 742, 272, 722]"));
        EXPECT_EQ(annotations[0]["/A"]["/S"], "/URI");
        EXPECT_EQ(jsonText(annotations[0]["/A"]["/URI"]), "https://www.iso.org/standard/51502.html");
        const ProcessResult urls = runProcess({"pdfinfo", "-url", file.path()});
        EXPECT_NE(urls.out.find("   1  Annotation    https://www.iso.org/standard/51502.html\n"), std::string::npos) << urls.out;
        if (c.standard == PDFA1b)
            expectPdfA1(pdf, 'B');
    }
}

TEST(HyperLink, DestinationUsesTheHeightOfItsTargetPage)
{
    const std::string pdf = writeLinks({a4, landscape}, [](PDFDocument& doc, int page) {
        if (page == 0) {
            doc.addHyperLink(pageLink(0, {72, 100, 200, 20}, 1, 50, 100));
        } else {
            doc.addHyperLink(pageLink(1, {10, 20, 30, 40}, 0, 0, 0));
            doc.addHyperLink(pageLink(1, {0, 0, 10, 10}, 1, 0, 600));
        }
    });
    const std::vector<std::string> pages = pageDictionaries(pdf);
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<int> first = annotsOf(pages[0]);
    const std::vector<int> second = annotsOf(pages[1]);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 2u);

    const auto file = checkPdf(pdf);
    const std::string page0 = pageReference(file, 0);
    const std::string page1 = pageReference(file, 1);
    const std::string ref0 = page0.substr(0, page0.size() - 2);
    const std::string ref1 = page1.substr(0, page1.size() - 2);
    EXPECT_EQ(objectBody(pdf, first[0]), "<<\n/Type/Annot\n/Subtype /Link\n/Rect [72 742 272 722]\n/BS <</Type/Border /W 0>>\n"
                                         "/C [0 0 0]\n/Dest [" + ref1 + " R /XYZ 50 500 0]>>\n");
    EXPECT_NE(objectBody(pdf, second[0]).find("/Rect [10 580 40 540]\n"), std::string::npos);
    EXPECT_NE(objectBody(pdf, second[0]).find("/Dest [" + ref0 + " R /XYZ 0 842 0]>>\n"), std::string::npos);
    EXPECT_NE(objectBody(pdf, second[1]).find("/Rect [0 600 10 590]\n"), std::string::npos);
    EXPECT_NE(objectBody(pdf, second[1]).find("/Dest [" + ref1 + " R /XYZ 0 0 0]>>\n"), std::string::npos);

    const json objects = qpdfObjects(file);
    const std::vector<json> annotations = annotationsOf(objects, file, 0);
    ASSERT_EQ(annotations.size(), 1u);
    EXPECT_EQ(annotations[0]["/Dest"], json::array({page1, "/XYZ", 50, 500, 0}));
    EXPECT_FALSE(annotations[0].contains("/A"));

    // The links stand after the last page and before the page tree.
    const std::size_t pageTree = pdf.find("/Type/Pages\n");
    const std::size_t lastContent = pdf.rfind("endstream\n", pageTree);
    for (const int link : {first[0], second[0], second[1]}) {
        EXPECT_GT(objectOffset(pdf, link), lastContent);
        EXPECT_LT(objectOffset(pdf, link), pageTree);
    }
}

TEST(HyperLink, TargetPageThatNeverComesLeadsNowhere)
{
    LogCapture log;
    const std::string pdf = writeLinks({a4, a4, landscape}, [](PDFDocument& doc, int page) {
        if (page != 0)
            return;
        // A page started later is a target like any other.
        doc.addHyperLink(pageLink(0, {0, 0, 10, 10}, 2, 5, 10));
        doc.addHyperLink(pageLink(0, {0, 20, 10, 10}, 3, 5, 10));
        doc.addHyperLink(pageLink(0, {0, 40, 10, 10}, -1, 5, 10));
        // A URI link keeps its URI, whatever its target fields say.
        auto uri = uriLink(0, {0, 60, 10, 10}, u"https://example.org/");
        uri->targetPage = 7;
        doc.addHyperLink(uri);
    });
    // Both links without a page are written, without /Dest, each with a warning.
    EXPECT_EQ(log.warnings, (std::vector<std::string>{messageWith(24109, 3), messageWith(24109, -1)}));
    const std::vector<int> annots = annotsOf(pageDictionaries(pdf)[0]);
    ASSERT_EQ(annots.size(), 4u);
    for (const int dead : {annots[1], annots[2]})
        EXPECT_EQ(objectBody(pdf, dead).substr(objectBody(pdf, dead).find("/C ")), "/C [0 0 0]\n>>\n");
    EXPECT_NE(objectBody(pdf, annots[3]).find("/URI (https://example.org/)\r"), std::string::npos);
    EXPECT_EQ(freeEntries(pdf), 1);

    const auto file = checkPdf(pdf);
    const json objects = qpdfObjects(file);
    const std::vector<json> annotations = annotationsOf(objects, file, 0);
    ASSERT_EQ(annotations.size(), 4u);
    EXPECT_EQ(annotations[0]["/Dest"][0], pageReference(file, 2));
    EXPECT_EQ(annotations[0]["/Dest"][3], 590);
    EXPECT_FALSE(annotations[1].contains("/Dest"));
    EXPECT_FALSE(annotations[2].contains("/Dest"));
    EXPECT_EQ(jsonText(annotations[3]["/A"]["/URI"]), "https://example.org/");
}

TEST(HyperLink, RefusedLinksLeaveNothingBehind)
{
    const std::string plain = writeLinks({a4, a4}, {});
    const struct {
        const char* name;
        int standard;
        std::function<void(PDFDocument&, int page)> add;
        std::vector<std::string> warnings; // empty: the call throws
    } cases[] = {
        {"page index not started yet", PlainPDF, [](PDFDocument& doc, int page) { doc.addHyperLink(uriLink(page + 1, {0, 0, 5, 5})); },
         {messageWith(24108, 1), messageWith(24108, 2)}},
        {"negative page index", PlainPDF, [](PDFDocument& doc, int) { doc.addHyperLink(uriLink(-1, {0, 0, 5, 5})); },
         {messageWith(24108, -1), messageWith(24108, -1)}},
        {"PDF/X-1a", PDFX1a, [](PDFDocument& doc, int page) { doc.addHyperLink(uriLink(page, {0, 0, 5, 5})); },
         {messageWith(24014), messageWith(24014)}},
        {"rectangle not finite", PlainPDF, [](PDFDocument& doc, int page) { doc.addHyperLink(uriLink(page, {NAN, 0, 5, 5})); }, {}},
        {"rectangle overflows", PlainPDF, [](PDFDocument& doc, int page) { doc.addHyperLink(uriLink(page, {3e38f, 0, 3e38f, 5})); }, {}},
        {"target not finite", PlainPDF, [](PDFDocument& doc, int page) { doc.addHyperLink(pageLink(page, {0, 0, 5, 5}, 0, 0, INFINITY)); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const std::string pdf = writeLinks({a4, a4}, [&c](PDFDocument& doc, int page) {
            if (c.warnings.empty())
                EXPECT_THROW(c.add(doc, page), Core::InvalidArgumentException);
            else
                c.add(doc, page);
        }, uncompressed(c.standard));
        EXPECT_EQ(log.warnings, c.warnings);
        EXPECT_EQ(pdf.find("/Annot"), std::string::npos);
        EXPECT_EQ(pdf.find("/Link"), std::string::npos);
        // No number was taken.
        if (c.standard == PlainPDF) {
            EXPECT_EQ(sizeOf(pdf), sizeOf(plain));
        }
        if (c.standard == PDFX1a)
            expectPdfX1a(pdf);
        else
            checkPdf(pdf);
    }

    // A link made while no page exists, a URI link whose unused target is not finite, a missing link.
    LogCapture log;
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.addHyperLink(uriLink(0, {0, 0, 5, 5}));
    doc.startDocument();
    doc.addHyperLink(uriLink(0, {0, 0, 5, 5}));
    EXPECT_EQ(log.warnings.size(), 2u);
    doc.startPage(a4);
    auto uri = uriLink(0, {0, 0, 5, 5});
    uri->targetY = NAN;
    doc.addHyperLink(uri);
    EXPECT_THROW(doc.addHyperLink(nullptr), Core::InvalidArgumentException);
    doc.endPage();
    doc.endDocument();
    EXPECT_EQ(log.warnings.size(), 2u);
    EXPECT_EQ(annotsOf(pageDictionaries(file.bytes())[0]).size(), 1u);
    checkPdf(file.bytes());
}

TEST(HyperLink, BelongsToThePageThatIsCurrentWhenItIsAdded)
{
    // Each host sequence runs on a two-page document; "add" is called at the step it names.
    enum Step { OnFirst, AfterFirstEnded, OnSecond };
    const struct {
        const char* name;
        Step step;
        int page;
        int refusal; // 0: the link is listed
        std::vector<std::size_t> annots; // per page, as qpdf lists them
    } cases[] = {
        {"its page current", OnFirst, 0, 0, {1, 0}},
        {"the second page current", OnSecond, 1, 0, {0, 1}},
        {"after its page ended", AfterFirstEnded, 0, 24107, {0, 0}},
        {"a later page current", OnSecond, 0, 24107, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDocument file(uncompressed());
        PDFDocument& doc = *file.document;
        const auto add = [&](Step now) {
            if (now != c.step)
                return;
            try {
                doc.addHyperLink(uriLink(c.page, {10, 10, 50, 20}));
                EXPECT_EQ(c.refusal, 0);
            } catch (const Core::Exception& e) {
                EXPECT_EQ(e.getMessageNumber(), c.refusal);
            }
        };
        doc.startDocument();
        doc.startPage(a4);
        add(OnFirst);
        doc.endPage();
        add(AfterFirstEnded);
        doc.startPage(a4);
        add(OnSecond);
        doc.endPage();
        doc.endDocument();
        const std::string pdf = file.bytes();
        // A refused link takes no number: every object the table lists is written.
        EXPECT_EQ(freeEntries(pdf), 1);
        const auto checked = checkPdf(pdf);
        const json objects = qpdfObjects(checked);
        const json pages = qpdfJson(checked, {"--json-key=pages"})["pages"];
        for (int page = 0; page < 2; ++page) {
            const json dictionary = resolve(objects, pages[page]["object"]);
            EXPECT_EQ(dictionary.contains("/Annots") ? dictionary["/Annots"].size() : 0u, c.annots[page]) << "page " << page;
        }
        if (pdfJsAvailable()) {
            const json seen = pdfJsFields(checked);
            ASSERT_EQ(seen["pages"].size(), 2u);
            for (std::size_t page = 0; page < 2; ++page) {
                ASSERT_EQ(seen["pages"][page].size(), c.annots[page]) << "page " << page;
                for (const json& annotation : seen["pages"][page])
                    EXPECT_EQ(annotation["url"], "https://www.iso.org/standard/51502.html");
            }
        }
    }
}

TEST(HyperLink, UriIsWrittenInSevenBitAscii)
{
    const struct {
        const char16_t* uri;
        const char* written;
    } cases[] = {
        {u"https://example.org/", "https://example.org/"},
        {u"https://example.org/a b", "https://example.org/a%20b"},
        {u"https://example.org/caf\u00e9", "https://example.org/caf%C3%A9"},
        {u"https://example.org/\u20ac/\U0001F600", "https://example.org/%E2%82%AC/%F0%9F%98%80"},
        {u"https://example.org/\t\x7f", "https://example.org/%09%7F"},
        // What is already escaped stays as it is.
        {u"https://example.org/%41?q=(x)&r=\\", "https://example.org/%41?q=(x)&r=\\"},
        {u"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PDFHyperLinkObject::encodeUri(c.uri), c.written) << c.written;

    // In the file the string is escaped, and encrypted with the annotation's key.
    const Core::String uri = u"https://example.org/caf\u00e9 (menu)";
    for (const Protection protection : {Protection::None, Protection::Encrypted}) {
        SCOPED_TRACE(protection == Protection::None ? "plain" : "encrypted");
        MemoryDocument file = startedDocument(protection);
        file.document->startPage(a4);
        file.document->addHyperLink(uriLink(0, {10, 10, 100, 20}, uri));
        file.document->endPage();
        file.document->endDocument();
        const std::string pdf = file.bytes();
        const Password password = passwordFor(protection);
        EXPECT_EQ(pdf.find("/URI (https://example.org/caf%C3%A9%20\\(menu\\))\r") != std::string::npos,
                  protection == Protection::None);
        EXPECT_EQ(pdf.find("example.org") == std::string::npos, protection == Protection::Encrypted);

        const auto checked = checkPdf(pdf, {.password = password});
        const std::vector<json> annotations = annotationsOf(qpdfObjects(checked, password), checked, 0, password);
        ASSERT_EQ(annotations.size(), 1u);
        EXPECT_EQ(jsonText(annotations[0]["/A"]["/URI"]), "https://example.org/caf%C3%A9%20(menu)");
        std::vector<std::string> command = {"pdfinfo", "-url"};
        addPopplerPassword(command, password);
        command.push_back(checked.path());
        const ProcessResult urls = runProcess(command);
        EXPECT_NE(urls.out.find("Annotation    https://example.org/caf%C3%A9%20(menu)\n"), std::string::npos) << urls.out;
    }
}

} // namespace

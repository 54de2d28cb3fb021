#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/Refusal.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using nlohmann::json;

const Drawing::SizeF square(300.0f, 300.0f);

void text(PDFDocument& doc, const char16_t* words, float x, float y)
{
    doc.setFill(solid(0, 0, 0));
    doc.setFont(makeSmart<Drawing::Font>(u"DejaVu Sans", 12));
    doc.drawText(words, 0, x, y, 0, false);
}

// A span of text on the page with the given index.
void span(PDFDocument& doc, int page, const char16_t* words, float y, const char16_t* language = u"")
{
    doc.tagSpanAndMark(page, language);
    text(doc, words, 20, y);
    doc.endTagAndMark();
}

std::string xrefSize(const std::string& pdf)
{
    std::smatch m;
    std::regex_search(pdf, m, std::regex("/Size ([0-9]+)\n"));
    return m.empty() ? std::string() : m[1].str();
}

// The marked-content operators of a content stream, in order.
std::vector<std::string> marks(const std::string& content)
{
    std::vector<std::string> found;
    const std::regex mark("(/[A-Za-z]+ << /MCID [0-9]+ >>\nBDC|EMC)\n");
    for (auto it = std::sregex_iterator(content.begin(), content.end(), mark); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

// The structure tree as qpdf reads it, in one line: "Type[kids]" for an element with kids,
// "Type(mcid@page)" for a marked one (pages counted from 1), with {language} and "alternate text" after
// the type. On the way it checks what a reader relies on: each /P names the element's parent, /Alt and
// /ActualText agree, and the parent tree leads every marked element's page and MCID back to it, with
// nothing else in it.
std::string structureOf(const std::string& path, const Password& password = {})
{
    const json objects = qpdfObjects(path, password);
    const json& catalog = resolve(objects, objects["trailer"]["value"]["/Root"]);
    EXPECT_EQ(catalog["/MarkInfo"]["/Marked"], true);
    const json& root = resolve(objects, catalog["/StructTreeRoot"]);
    EXPECT_EQ(root["/Type"], "/StructTreeRoot");
    const json pages = resolve(objects, catalog["/Pages"])["/Kids"];
    std::map<int, json> parentTree;
    const json& nums = resolve(objects, root["/ParentTree"])["/Nums"];
    for (std::size_t i = 0; i + 1 < nums.size(); i += 2) {
        EXPECT_TRUE(parentTree.empty() || parentTree.rbegin()->first < nums[i].get<int>()) << "keys must ascend";
        parentTree[nums[i].get<int>()] = nums[i + 1];
    }
    std::size_t marked = 0;
    const std::function<std::string(const json&, const json&)> walk = [&](const json& reference, const json& parent) {
        const json& element = resolve(objects, reference);
        EXPECT_EQ(element["/Type"], "/StructElem");
        EXPECT_EQ(element["/P"], parent) << reference;
        std::string line = element["/S"].get<std::string>().substr(1);
        if (element.contains("/Lang"))
            line += "{" + jsonText(element["/Lang"]) + "}";
        if (element.contains("/Alt")) {
            line += "\"" + jsonText(element["/Alt"]) + "\"";
            EXPECT_EQ(jsonText(element["/ActualText"]), jsonText(element["/Alt"]));
        }
        const json& kids = element["/K"];
        if (kids.is_number()) {
            ++marked;
            const int mcid = kids.get<int>();
            const auto page = std::find(pages.begin(), pages.end(), element["/Pg"]);
            EXPECT_NE(page, pages.end()) << reference;
            line += "(" + std::to_string(mcid) + "@" + std::to_string(page - pages.begin() + 1) + ")";
            const json& list = parentTree[resolve(objects, element["/Pg"])["/StructParents"].get<int>()];
            EXPECT_TRUE(list.is_array() && mcid < static_cast<int>(list.size()) && list[mcid] == reference)
                << "the parent tree does not lead MCID " << mcid << " back to " << reference;
            return line;
        }
        EXPECT_FALSE(element.contains("/Pg")) << reference;
        line += "[";
        for (std::size_t i = 0; i < kids.size(); ++i)
            line += (i ? " " : "") + walk(kids[i], reference);
        return line + "]";
    };
    EXPECT_EQ(root["/K"].size(), 1u);
    const std::string tree = walk(root["/K"][0], catalog["/StructTreeRoot"]);
    std::size_t registered = 0;
    for (const auto& [key, list] : parentTree)
        registered += list.size();
    EXPECT_EQ(registered, marked) << "the parent tree lists elements the tree does not hold";
    return tree;
}

// poppler's view of the tags and the text they cover.
std::string popplerStructure(const std::string& path, const Password& password = {})
{
    std::vector<std::string> command{"pdfinfo", "-struct-text"};
    addPopplerPassword(command, password);
    command.push_back(path);
    const ProcessResult result = runProcess(command);
    EXPECT_TRUE(result.succeeded() && result.err.empty()) << result.describe();
    return result.out;
}

// A page of the usual tagged content: a part with a heading-like section, two paragraphs, a figure and a
// table with a header row.
void drawTaggedPage(PDFDocument& doc, int page)
{
    doc.tagPart(u"en-GB");
    doc.tagSect();
    span(doc, page, u"Tagged heading", 30);
    doc.tagParagraph();
    span(doc, page, u"First paragraph.", 60);
    doc.endTag();
    doc.tagParagraph();
    span(doc, page, u"Zweiter Absatz.", 80, u"de-DE");
    doc.endTag();
    doc.tagFigureAndMark(page, u"A red square (logo)");
    doc.setFill(solid(220, 30, 30));
    doc.drawRectangle(20, 100, 60, 60, 0, 0);
    doc.endTagAndMark();
    doc.tagTable();
    doc.tagTableRow();
    for (const char16_t* head : {u"Name", u"Size"}) {
        doc.tagTableCell(true);
        span(doc, page, head, head[0] == u'N' ? 190 : 210);
        doc.endTag();
    }
    doc.endTag();
    doc.tagTableRow();
    doc.tagTableCell(false);
    span(doc, page, u"Box", 230);
    doc.endTag();
    doc.endTag();
    doc.endTag();
    doc.endTag();
    doc.endTag();
}

const std::string taggedPageStructure =
    "Document[Part{en-GB}[Sect[Span(0@1) P[Span(1@1)] P[Span{de-DE}(2@1)] Figure\"A red square (logo)\"(3@1) "
    "Table[TR[TH[Span(4@1)] TH[Span(5@1)]] TR[TD[Span(6@1)]]]]]]";

TEST(DocumentTagging, QueriesAndTheTreeFollowTheStandard)
{
    const struct {
        int standard;
        bool tagged;
        bool tablesWithoutHeaders;
    } cases[] = {{PlainPDF, false, false}, {1, false, false},      {PDFX1a, false, false},
                 {PDFA1b, false, false},   {PDFA1a, true, true},   {TaggedPDF, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standard);
        MemoryDocument file(uncompressed(c.standard));
        auto& doc = *file.document;
        // The queries work before the document starts, too.
        EXPECT_EQ(doc.isTagged(), c.tagged);
        EXPECT_EQ(doc.canTagTablesWithoutHeaders(), c.tablesWithoutHeaders);
        doc.startDocument();
        doc.startPage(square);
        doc.endPage();
        doc.endDocument();
        const std::string pdf = file.bytes();
        EXPECT_EQ(pdf.find("/StructTreeRoot") != std::string::npos, c.tagged);
        EXPECT_EQ(pdf.find("/StructParents") != std::string::npos, c.tagged);
        checkPdf(pdf);
    }
}

TEST(DocumentTagging, WithoutATreeEveryTagCallThrowsAndChangesNothing)
{
    const std::function<void(PDFDocument&)> calls[] = {
        [](PDFDocument& d) { d.tagPart(u"en"); },   [](PDFDocument& d) { d.tagDiv(); },
        [](PDFDocument& d) { d.tagSect(); },        [](PDFDocument& d) { d.tagParagraph(); },
        [](PDFDocument& d) { d.tagList(); },        [](PDFDocument& d) { d.tagListItem(); },
        [](PDFDocument& d) { d.tagListItemLabel(); }, [](PDFDocument& d) { d.tagListItemBody(); },
        [](PDFDocument& d) { d.tagTable(); },       [](PDFDocument& d) { d.tagTableHeader(); },
        [](PDFDocument& d) { d.tagTableBody(); },   [](PDFDocument& d) { d.tagTableFooter(); },
        [](PDFDocument& d) { d.tagTableRow(); },    [](PDFDocument& d) { d.tagTableCell(true); },
        [](PDFDocument& d) { d.tagSpan(); },        [](PDFDocument& d) { d.tagSpanAndMark(0, u"en"); },
        [](PDFDocument& d) { d.tagFigureAndMark(0, u"alt"); }, [](PDFDocument& d) { d.tagLinkAndMark(0); },
        [](PDFDocument& d) { d.tagNoteAndMark(0); }, [](PDFDocument& d) { d.endTag(); },
        [](PDFDocument& d) { d.endTagAndMark(); },
    };
    const std::string untouched = writeDocument({square}, {}, uncompressed());
    const std::string pdf = writeDocument({square}, [&](PDFDocument& doc, int) {
        for (std::size_t i = 0; i < std::size(calls); ++i)
            EXPECT_EQ(refusalOf([&] { calls[i](doc); }), 24045) << "call " << i;
    }, uncompressed());
    EXPECT_EQ(xrefSize(pdf), xrefSize(untouched));
    EXPECT_EQ(contentStream(pdf), contentStream(untouched));
    checkPdf(pdf);
}

TEST(DocumentTagging, ADocumentWithoutTagsWritesTheEmptyTreeLast)
{
    const std::string pdf = writeDocument({square}, {}, uncompressed(TaggedPDF));
    // Catalog 1, pages 2, the root 3 and its Document element 4 come before the first page.
    EXPECT_NE(pdf.find("/Pages 2 0 R\n/MarkInfo\n<<\n/Marked true\n>>\n/StructTreeRoot 3 0 R\n>>\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Resources 6 0 R\n/StructParents 5\n>>"), std::string::npos);
    const std::size_t root = pdf.find("3 0 obj\n<<\n/Type /StructTreeRoot\n/K [ 4 0 R]\n/ParentTree ");
    ASSERT_NE(root, std::string::npos);
    EXPECT_LT(pdf.find("/Producer"), root);
    const std::string parentTree = pdf.substr(pdf.find("/ParentTree ", root) + 12);
    const std::string number = parentTree.substr(0, parentTree.find(' '));
    EXPECT_NE(pdf.find("4 0 obj\n<<\n/Type /StructElem\n/S /Document\n/P 3 0 R\n/K [  ]\n>>\nendobj\n" + number +
                       " 0 obj\n<<\n/Nums[  ]\n>>\nendobj\nxref\n"),
              std::string::npos);
    checkPdf(pdf);
}

TEST(DocumentTagging, EveryUnmarkedCallOpensItsTypeUnderTheCurrentElement)
{
    const struct {
        std::function<void(PDFDocument&)> call;
        const char* type;
    } cases[] = {
        {[](PDFDocument& d) { d.tagDiv(); }, "Div"},            {[](PDFDocument& d) { d.tagSect(); }, "Sect"},
        {[](PDFDocument& d) { d.tagParagraph(); }, "P"},        {[](PDFDocument& d) { d.tagList(); }, "L"},
        {[](PDFDocument& d) { d.tagListItem(); }, "LI"},        {[](PDFDocument& d) { d.tagListItemLabel(); }, "Lbl"},
        {[](PDFDocument& d) { d.tagListItemBody(); }, "LBody"}, {[](PDFDocument& d) { d.tagTable(); }, "Table"},
        {[](PDFDocument& d) { d.tagTableHeader(); }, "THead"},  {[](PDFDocument& d) { d.tagTableBody(); }, "TBody"},
        {[](PDFDocument& d) { d.tagTableFooter(); }, "TFoot"},  {[](PDFDocument& d) { d.tagTableRow(); }, "TR"},
        {[](PDFDocument& d) { d.tagTableCell(true); }, "TH"},   {[](PDFDocument& d) { d.tagTableCell(false); }, "TD"},
        {[](PDFDocument& d) { d.tagSpan(); }, "Span"},
    };
    // Each opens under the one before and is closed at the end: a chain from Div down to Span.
    const std::string pdf = writeDocument({square}, [&](PDFDocument& doc, int) {
        for (const auto& c : cases)
            c.call(doc);
        for (std::size_t i = 0; i < std::size(cases); ++i)
            doc.endTag();
    }, uncompressed(TaggedPDF));
    std::string expected = "Document[";
    for (const auto& c : cases)
        expected += std::string(c.type) + "[";
    expected += std::string(std::size(cases) + 1, ']');
    EXPECT_EQ(structureOf(checkPdf(pdf)), expected);
}

TEST(DocumentTagging, PartsHangFromTheDocumentWithTheirLanguage)
{
    const struct {
        int standard;
        const char16_t* language;
        const char* part;
    } cases[] = {{TaggedPDF, u"", "Part{en}"}, {PDFA1a, u"", "Part"}, {TaggedPDF, u"fr-CA", "Part{fr-CA}"},
                 {PDFA1a, u"de", "Part{de}"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const std::string pdf = writeDocument({square}, [&](PDFDocument& doc, int) {
            doc.tagDiv();
            // Opens under the Document element although the Div is current; closing it makes the
            // Document element current, not the Div.
            doc.tagPart(c.language);
            doc.tagParagraph();
            doc.endTag();
            doc.endTag();
            doc.tagSect();
            doc.endTag();
            doc.endTag();
        }, uncompressed(c.standard));
        EXPECT_EQ(structureOf(checkPdf(pdf)), std::string("Document[Div[] ") + c.part + "[P[]] Sect[]]");
        EXPECT_EQ(pdf.find("/Lang()"), std::string::npos);
    }
}

TEST(DocumentTagging, ASpanMarksWhatIsDrawnInside)
{
    const std::string pdf = writeDocument({square}, [](PDFDocument& doc, int) {
        span(doc, 0, u"Hallo Welt", 40, u"de-DE");
        span(doc, 0, u"No language", 60);
    }, uncompressed(TaggedPDF));
    // Document element 4, page 5; the spans are numbered after the page's resources.
    EXPECT_NE(pdf.find("/Type /StructElem\n/S /Span\n/Lang(de-DE)\n/P 4 0 R\n/K 0\n/Pg 5 0 R\n>>\nendobj\n"),
              std::string::npos);
    EXPECT_NE(pdf.find("/Type /StructElem\n/S /Span\n/P 4 0 R\n/K 1\n/Pg 5 0 R\n>>\nendobj\n"), std::string::npos);
    const std::string content = contentStream(pdf);
    EXPECT_EQ(content.rfind("1 g\n/Span << /MCID 0 >>\nBDC\nq\n", 0), 0u) << content;
    EXPECT_EQ(marks(content), (std::vector<std::string>{"/Span << /MCID 0 >>\nBDC", "EMC", "/Span << /MCID 1 >>\nBDC", "EMC"}));
    // The text lies between the brackets.
    EXPECT_LT(content.find("BDC\n"), content.find("BT\n"));
    EXPECT_LT(content.find("ET\n"), content.find("EMC\n"));
    const auto file = checkPdf(pdf);
    EXPECT_EQ(structureOf(file), "Document[Span{de-DE}(0@1) Span(1@1)]");
    EXPECT_EQ(popplerStructure(file), "Document\n  Span (inline)\n    \"Hallo Welt\"\n  Span (inline)\n    \"No language\"\n");
}

TEST(DocumentTagging, MarkedCallsNumberTheirContentInOrder)
{
    const std::string pdf = writeDocument({square}, [](PDFDocument& doc, int) {
        span(doc, 0, u"One", 30);
        doc.tagFigureAndMark(0, u"Logo");
        doc.drawRectangle(20, 40, 30, 30, 0, 0);
        doc.endTagAndMark();
        doc.tagLinkAndMark(0);
        text(doc, u"Link", 20, 90);
        doc.endTagAndMark();
        doc.tagNoteAndMark(0);
        text(doc, u"Note", 20, 110);
        doc.endTagAndMark();
    }, uncompressed(TaggedPDF));
    EXPECT_EQ(marks(contentStream(pdf)),
              (std::vector<std::string>{"/Span << /MCID 0 >>\nBDC", "EMC", "/Figure << /MCID 1 >>\nBDC", "EMC",
                                        "/Link << /MCID 2 >>\nBDC", "EMC", "/Note << /MCID 3 >>\nBDC", "EMC"}));
    EXPECT_NE(pdf.find("/S /Figure\n/ActualText(Logo)\n/Alt(Logo)\n/P 4 0 R\n/K 1\n"), std::string::npos);
    // The page's entry lists the elements by MCID on one line.
    std::smatch entry;
    ASSERT_TRUE(std::regex_search(pdf, entry, std::regex("/Nums\\[ 5 \\[ ([0-9]+) 0 R ([0-9]+) 0 R ([0-9]+) 0 R ([0-9]+) 0 R \\] \\]\n")));
    for (int i = 1; i < 4; ++i)
        EXPECT_LT(std::stoi(entry[i]), std::stoi(entry[i + 1]));
    const auto file = checkPdf(pdf);
    EXPECT_EQ(structureOf(file), "Document[Span(0@1) Figure\"Logo\"(1@1) Link(2@1) Note(3@1)]");
}

TEST(DocumentTagging, ATreeSpansPagesAndLeavesUntaggedPagesAlone)
{
    // A section runs over two pages; the third page draws without tags.
    const std::string pdf = writeDocument({square, square, square}, [](PDFDocument& doc, int page) {
        if (page == 0) {
            doc.tagSect();
            doc.tagParagraph();
            span(doc, 0, u"Page one, first", 30);
            span(doc, 0, u"Page one, second", 50);
            doc.endTag();
        } else if (page == 1) {
            doc.tagParagraph();
            span(doc, 1, u"Page two", 30);
            doc.endTag();
            doc.endTag();
        } else {
            text(doc, u"Untagged", 20, 30);
        }
    }, uncompressed(TaggedPDF));
    const auto file = checkPdf(pdf);
    EXPECT_EQ(structureOf(file), "Document[Sect[P[Span(0@1) Span(1@1)] P[Span(0@2)]]]");
    EXPECT_EQ(countOf(pdf, "/StructParents "), 3);
    EXPECT_EQ(popplerStructure(file), "Document\n  Sect\n    P (block)\n      Span (inline)\n        \"Page one, first\"\n"
                                      "      Span (inline)\n        \"Page one, second\"\n    P (block)\n"
                                      "      Span (inline)\n        \"Page two\"\n");
    EXPECT_EQ(pdfText(file, 3, 3).find("Untagged"), 0u);
}

TEST(DocumentTagging, MarkedContentStaysBalancedOnEveryPage)
{
    // Each row draws two pages; refused(call) expects the row's refusal from the call.
    using Refused = std::function<void(const std::function<void()>&)>;
    const PDFOptionalContent layer{u"Notes", true};
    const struct {
        const char* name;
        std::function<void(PDFDocument&, int page, const Refused&)> draw;
        int refusal;
        std::vector<std::string> warnings;
        const char* structure;
        const char* poppler;
    } cases[] = {
        {"a page ends inside a span",
         [](PDFDocument& doc, int page, const Refused&) {
             if (page == 0) {
                 doc.tagParagraph();
                 doc.tagSpanAndMark(0, u"");
                 text(doc, u"Cut off", 20, 30);
             } else {
                 // The page closed the span: the paragraph is current again.
                 doc.endTag();
             }
         },
         0, {messageWith(24104, 1)}, "Document[P[Span(0@1)]]",
         "Document\n  P (block)\n    Span (inline)\n      \"Cut off\"\n"},
        {"a span opened on one page and ended on the next",
         [](PDFDocument& doc, int page, const Refused& refused) {
             if (page == 0) {
                 doc.tagSpanAndMark(0, u"");
                 text(doc, u"Before", 20, 30);
             } else {
                 refused([&] { doc.endTagAndMark(); });
                 span(doc, 1, u"After", 30);
             }
         },
         24105, {messageWith(24104, 1)}, "Document[Span(0@1) Span(0@2)]",
         "Document\n  Span (inline)\n    \"Before\"\n  Span (inline)\n    \"After\"\n"},
        {"an end of a tag that was never marked",
         [](PDFDocument& doc, int page, const Refused& refused) {
             if (page == 1)
                 return;
             doc.tagParagraph();
             refused([&] { doc.endTagAndMark(); });
             span(doc, 0, u"Kept", 30);
             doc.endTag();
         },
         24105, {}, "Document[P[Span(0@1)]]", "Document\n  P (block)\n    Span (inline)\n      \"Kept\"\n"},
        {"a marked call for another page",
         [](PDFDocument& doc, int page, const Refused& refused) {
             if (page == 1) {
                 refused([&] { doc.tagSpanAndMark(0, u""); });
                 span(doc, 1, u"Second", 30);
             }
         },
         24103, {}, "Document[Span(0@2)]", "Document\n  Span (inline)\n    \"Second\"\n"},
        {"a marked tag ended by endTag",
         [](PDFDocument& doc, int page, const Refused& refused) {
             if (page == 1)
                 return;
             doc.tagSpanAndMark(0, u"");
             text(doc, u"Marked", 20, 30);
             refused([&] { doc.endTag(); });
             doc.endTagAndMark();
         },
         24102, {}, "Document[Span(0@1)]", "Document\n  Span (inline)\n    \"Marked\"\n"},
        {"a layer inside a span ended after it",
         [&layer](PDFDocument& doc, int page, const Refused& refused) {
             if (page == 1)
                 return;
             doc.tagSpanAndMark(0, u"");
             doc.beginMarkOptionalContent(layer);
             text(doc, u"Layered", 20, 30);
             refused([&] { doc.endTagAndMark(); });
             doc.endMarkOptionalContent();
             doc.endTagAndMark();
         },
         24105, {}, "Document[Span(0@1)]", "Document\n  Span (inline)\n    \"Layered\"\n"},
        {"a span inside a layer, both left open",
         [&layer](PDFDocument& doc, int page, const Refused& refused) {
             if (page == 1) {
                 refused([&] { doc.endMarkOptionalContent(); });
                 return;
             }
             doc.beginMarkOptionalContent(layer);
             doc.tagSpanAndMark(0, u"");
             text(doc, u"Open", 20, 30);
         },
         24106, {messageWith(24104, 2)}, "Document[Span(0@1)]", "Document\n  Span (inline)\n    \"Open\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        int refusals = 0;
        const Refused refused = [&](const std::function<void()>& call) {
            try {
                call();
                ADD_FAILURE() << "the call went through";
            } catch (const Core::Exception& e) {
                EXPECT_EQ(e.getMessageNumber(), c.refusal);
                ++refusals;
            }
        };
        const std::string pdf = writeDocument({square, square}, [&](PDFDocument& doc, int page) { c.draw(doc, page, refused); },
                                              uncompressed(TaggedPDF));
        EXPECT_EQ(refusals, c.refusal ? 1 : 0);
        EXPECT_EQ(log.warnings, c.warnings);
        // Tags and layers alike: every sequence begun on a page ends on it.
        for (int page = 0; page < 2; ++page) {
            const std::string content = contentStream(pdf, page);
            EXPECT_EQ(countOf(content, "BDC\n"), countOf(content, "EMC\n")) << "page " << page;
        }
        const auto file = checkPdf(pdf);
        EXPECT_EQ(structureOf(file), c.structure);
        EXPECT_EQ(popplerStructure(file), c.poppler);
    }
}

TEST(DocumentTagging, ARichPageConformsToPdfA1a)
{
    PDFSettings settings;
    settings.standard = PDFA1a;
    const std::string pdf = writeDocument({square}, drawTaggedPage, settings);
    expectPdfA1(pdf, 'A');
    const auto file = TempPdf(pdf);
    EXPECT_EQ(structureOf(file), taggedPageStructure);
    // Every number handed out has its object: only entry 0 is free.
    const std::size_t xref = pdf.rfind("\nxref\n");
    EXPECT_EQ(countOf(pdf.substr(xref), " f \n"), 1);
    EXPECT_EQ(qpdfShowXref(file).size() + 1, std::stoul(xrefSize(pdf)));
    const std::string poppler = popplerStructure(file);
    for (const char* shown : {"\"Tagged heading\"", "\"Zweiter Absatz.\"", "Table (block)\n        TR\n          TH\n", "\"Size\"", "TD\n", "Figure"})
        EXPECT_NE(poppler.find(shown), std::string::npos) << shown << " in\n" << poppler;
}

TEST(DocumentTagging, FailedCallsTakeNoNumber)
{
    // Under PDF/A-1a a number without its object stops the file, so the document ending cleanly shows
    // that none of the refused calls took one.
    PDFSettings settings;
    settings.standard = PDFA1a;
    MemoryDocument file(settings);
    auto& doc = *file.document;
    doc.startDocument();
    // No page yet: the marked calls need one.
    EXPECT_EQ(refusalOf([&] { doc.tagSpanAndMark(0, u"en"); }), 24029);
    EXPECT_EQ(refusalOf([&] { doc.endTagAndMark(); }), 24029);
    doc.startPage(square);
    doc.setTransform(Drawing::Matrix());
    // A page index that names no page.
    EXPECT_THROW(doc.tagSpanAndMark(1, u"en"), Core::Exception);
    EXPECT_THROW(doc.tagFigureAndMark(-1, u"alt"), Core::Exception);

    doc.tagParagraph();
    doc.tagSpanAndMark(0, u"");
    text(doc, u"Inside", 20, 30);
    // Nothing opens inside a marked element, tagPart included.
    const std::function<void()> inside[] = {
        [&] { doc.tagPart(u""); }, [&] { doc.tagDiv(); }, [&] { doc.tagTableCell(false); },
        [&] { doc.tagSpanAndMark(0, u""); }, [&] { doc.tagFigureAndMark(0, u"x"); }, [&] { doc.tagNoteAndMark(0); },
    };
    for (const auto& call : inside) {
        try {
            call();
            ADD_FAILURE() << "a tag opened inside a marked tag";
        } catch (const Core::Exception& e) {
            EXPECT_EQ(e.getMessageNumber(), 24102);
        }
    }
    doc.endTagAndMark();
    doc.endTag();
    // Closing the Document element leaves no current element: only tagPart can open anything then.
    doc.endTag();
    EXPECT_EQ(refusalOf([&] { doc.endTag(); }), 24046);
    EXPECT_EQ(refusalOf([&] { doc.tagDiv(); }), 24046);
    EXPECT_EQ(refusalOf([&] { doc.tagLinkAndMark(0); }), 24046);
    doc.tagPart(u"en");
    span(doc, 0, u"After", 60);
    doc.endTag();
    doc.endPage();
    doc.endDocument();
    const std::string pdf = file.bytes();
    expectPdfA1(pdf, 'A');
    EXPECT_EQ(structureOf(TempPdf(pdf)), "Document[P[Span(0@1)] Part{en}[Span(1@1)]]");
}

TEST(DocumentTagging, TextsOfAnyScriptAreEncryptedWithTheDocument)
{
    PDFSettings settings = uncompressed(TaggedPDF);
    settings.userPassword = u"user";
    const std::string pdf = writeDocument({square}, [](PDFDocument& doc, int) {
        doc.tagPart(u"ja");
        doc.tagFigureAndMark(0, u"\u30ed\u30b4\u306e\u56f3");
        doc.drawRectangle(20, 20, 40, 40, 0, 0);
        doc.endTagAndMark();
        doc.tagFigureAndMark(0, u"Logo (v2)");
        doc.drawRectangle(80, 20, 40, 40, 0, 0);
        doc.endTagAndMark();
        span(doc, 0, u"Caption", 90, u"en-US");
        doc.endTag();
    }, settings);
    EXPECT_EQ(pdf.find("(Logo"), std::string::npos);
    EXPECT_EQ(pdf.find("(en-US)"), std::string::npos);
    // The tree follows the encryption dictionary.
    EXPECT_LT(pdf.find("/Filter /Standard\n"), pdf.find("/Type /StructTreeRoot"));
    const Password password{.user = "user"};
    const auto file = checkPdf(pdf, {.password = password});
    EXPECT_EQ(structureOf(file, password),
              "Document[Part{ja}[Figure\"\u30ed\u30b4\u306e\u56f3\"(0@1) Figure\"Logo (v2)\"(1@1) Span{en-US}(2@1)]]");
    EXPECT_NE(popplerStructure(file, password).find("\"Caption\""), std::string::npos);
}

TEST(DocumentTagging, OverriddenSettingsMakeTheTreeOnce)
{
    MemoryDocument file(uncompressed());
    auto& doc = *file.document;
    PDFSettings tagged = uncompressed(TaggedPDF);
    doc.startDocument();
    EXPECT_FALSE(doc.isTagged());
    doc.overrideSettings(tagged);
    EXPECT_TRUE(doc.isTagged());
    doc.startPage(square);
    doc.setTransform(Drawing::Matrix());
    span(doc, 0, u"Kept", 30);
    // A second override keeps the tree and what it holds.
    doc.overrideSettings(tagged);
    span(doc, 0, u"Still", 50);
    doc.endPage();
    doc.endDocument();
    const std::string pdf = file.bytes();
    EXPECT_EQ(countOf(pdf, "/Type /StructTreeRoot"), 1);
    EXPECT_NE(pdf.find("/StructTreeRoot 3 0 R\n"), std::string::npos);
    EXPECT_EQ(structureOf(checkPdf(pdf)), "Document[Span(0@1) Span(1@1)]");
}

TEST(DocumentTagging, OverrideBeforeTheStartIsWhatTheDocumentStartsWith)
{
    MemoryDocument file(uncompressed());
    auto& doc = *file.document;
    PDFSettings settings = uncompressed(PDFA1a);
    doc.overrideSettings(settings);
    EXPECT_TRUE(doc.isTagged());
    EXPECT_EQ(file.sink->size(), 0u);
    // Tags need the tree, which the start makes.
    EXPECT_EQ(refusalOf([&] { doc.tagPart(u"en"); }), 24027);
    doc.startDocument();
    doc.startPage(square);
    doc.setTransform(Drawing::Matrix());
    doc.tagPart(u"en");
    span(doc, 0, u"Tagged", 30);
    doc.endTag();
    doc.endPage();
    doc.endDocument();
    const std::string pdf = file.bytes();
    EXPECT_EQ(countOf(pdf, "/Type /StructTreeRoot"), 1);
    expectPdfA1(pdf, 'A');
    EXPECT_EQ(structureOf(TempPdf(pdf)), "Document[Part{en}[Span(0@1)]]");
}

} // namespace

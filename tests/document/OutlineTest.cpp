#include <gtest/gtest.h>

#include <regex>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/BookmarkNode.h"
#include "drawpdf/drawing/Drawing.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::BookmarkNode;

const Drawing::SizeF letter(612.0f, 792.0f);
const Drawing::SizeF small(300.0f, 400.0f);

// The tree the tests write: two pages, nested and collapsed nodes, colours, styles and a node that
// names a page the document does not have.
//   Chapter 1 (bold, red, collapsed)      page 0 at (72, 100)
//     Section 1.1                         page 0 at (72, 300)
//       Detail                            page 1 at (10, 20)
//     Section 1.2 (italic, gray)          page 1 at (50, 60)
//   Chapter 2 (bold italic, expanded)     page 1 at (0, 0)
//     Lost (page 7)
//   Appendix \u00e9 (no colour)           page 0 at (1.5, 2.25)
std::vector<SmartPtr<BookmarkNode>> makeTree()
{
    auto chapter1 = makeSmart<BookmarkNode>(u"Chapter 1", 0, 72.0f, 100.0f, Drawing::BookmarkBold,
                                            Drawing::Color::fromRGB(255, 0, 0), true);
    auto section11 = chapter1->addChild(u"Section 1.1", 0, 72.0f, 300.0f);
    section11->addChild(u"Detail", 1, 10.0f, 20.0f);
    auto section12 = chapter1->addChild(u"Section 1.2", 1, 50.0f, 60.0f);
    section12->setStyle(Drawing::BookmarkItalic);
    section12->setColor(Drawing::Color::fromGray(128));
    auto chapter2 = makeSmart<BookmarkNode>(u"Chapter 2", 1, 0.0f, 0.0f, Drawing::BookmarkBold | Drawing::BookmarkItalic);
    chapter2->addChild(u"Lost", 7, 5.0f, 5.0f);
    auto appendix = makeSmart<BookmarkNode>(u"Appendix \u00e9", 0, 1.5f, 2.25f);
    return {chapter1, chapter2, appendix};
}

std::string writeWithOutlines(PDFSettings settings = {})
{
    settings.compressStreams = false;
    MemoryDocument file(settings);
    auto& doc = *file.document;
    doc.startDocument();
    // Outlines may be added before the pages they point to exist.
    for (const SmartPtr<BookmarkNode>& node : makeTree())
        doc.addOutlineTree(node);
    for (const Drawing::SizeF& size : {letter, small}) {
        doc.startPage(size);
        doc.endPage();
    }
    doc.endDocument();
    return file.bytes();
}

int referenceAfter(const std::string& text, const std::string& key)
{
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(key + " ?([0-9]+) 0 R")))
        return 0;
    return std::stoi(m[1]);
}

struct Expected {
    const char* title;
    bool open;
    int page; // 1-based, 0 for none
    double x;
    double y; // PDF space
    std::vector<Expected> kids;
};

void expectOutline(const nlohmann::json& item, const Expected& expected)
{
    SCOPED_TRACE(expected.title);
    EXPECT_EQ(item["title"], expected.title);
    EXPECT_EQ(item["open"], expected.open);
    if (expected.page == 0) {
        EXPECT_TRUE(item["dest"].is_null());
    } else {
        EXPECT_EQ(item["destpageposfrom1"], expected.page);
        ASSERT_EQ(item["dest"].size(), 5u);
        EXPECT_EQ(item["dest"][1], "/XYZ");
        EXPECT_DOUBLE_EQ(item["dest"][2].get<double>(), expected.x);
        EXPECT_DOUBLE_EQ(item["dest"][3].get<double>(), expected.y);
        EXPECT_EQ(item["dest"][4], 0);
    }
    ASSERT_EQ(item["kids"].size(), expected.kids.size());
    for (std::size_t i = 0; i < expected.kids.size(); ++i)
        expectOutline(item["kids"][i], expected.kids[i]);
}

const std::vector<Expected> expectedTree = {
    {"Chapter 1", false, 1, 72, 692,
     {{"Section 1.1", true, 1, 72, 492, {{"Detail", true, 2, 10, 380, {}}}}, {"Section 1.2", true, 2, 50, 340, {}}}},
    {"Chapter 2", true, 2, 0, 400, {{"Lost", true, 0, 0, 0, {}}}},
    {"Appendix \u00e9", true, 1, 1.5, 789.75, {}},
};

TEST(Outline, TreeReadsBackThroughQpdfAndMupdf)
{
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        PDFSettings settings;
        if (encrypted)
            settings.userPassword = u"secret";
        const std::string pdf = writeWithOutlines(settings);
        const Password password = encrypted ? Password{.user = "secret"} : Password{};
        const auto file = checkPdf(pdf, {.password = password});

        const nlohmann::json outlines = qpdfJson(file, {"--json-key=outlines"}, password)["outlines"];
        ASSERT_EQ(outlines.size(), expectedTree.size());
        for (std::size_t i = 0; i < expectedTree.size(); ++i)
            expectOutline(outlines[i], expectedTree[i]);

        // MuPDF's view: "+" marks a closed entry, points in the top-left space of the page.
        const ProcessResult shown = runProcess({"mutool", "show", "-p", password.either(), file.path(), "outline"});
        EXPECT_NE(shown.out.find("+\t\"Chapter 1\"\t#page=1&zoom=100,72,100\n"), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find("|\t\t\"Section 1.2\"\t#page=2&zoom=100,50,60\n"), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find("\"Appendix \u00e9\"\t#page=1&zoom=100,1.5,2.25\n"), std::string::npos) << shown.out;
        if (encrypted) {
            EXPECT_EQ(pdf.find("(Chapter 1)"), std::string::npos);
        }
    }
}

TEST(Outline, ItemsAreNumberedDepthFirstAndWrittenExactly)
{
    const std::string pdf = writeWithOutlines();
    const std::string catalog = objectBody(pdf, 1);
    EXPECT_NE(catalog.find("/PageMode /UseOutlines\n/Outlines "), std::string::npos) << catalog;
    const int root = referenceAfter(catalog, "/Outlines");
    // The outline objects follow every page object and stand before the catalog.
    EXPECT_GT(root, referenceAfter(pdf, "/Contents"));
    EXPECT_LT(objectOffset(pdf, root), pdf.find("\n1 0 obj\n"));

    // Root, Chapter 1, Section 1.1, Detail, Section 1.2, Chapter 2, Lost, Appendix: consecutive numbers.
    const int n = root;
    const auto r = [](int number) { return std::to_string(number) + " 0 R"; };
    EXPECT_EQ(objectBody(pdf, n), "<<\n/Type/Outlines\n/First " + r(n + 1) + "\n/Last " + r(n + 7) + "\n/Count 7\n>>\n");
    const std::string chapter1 = objectBody(pdf, n + 1);
    EXPECT_NE(chapter1.find("/Parent " + r(n) + "\n/First " + r(n + 2) + "\n/Last " + r(n + 4) + "\n/Next " + r(n + 5) +
                            "\n/Count -3\n/F 2/C [1 0 0]/Dest ["),
              std::string::npos)
        << chapter1;
    EXPECT_NE(objectBody(pdf, n + 2).find("/Next " + r(n + 4) + "\n/Count 1\n/F 0/Dest ["), std::string::npos);
    EXPECT_NE(objectBody(pdf, n + 3).find("/Parent " + r(n + 2) + "\n/F 0/Dest ["), std::string::npos);
    // 128 / 256 = 0.5.
    EXPECT_NE(objectBody(pdf, n + 4).find("/Prev " + r(n + 2) + "\n/F 1/C [0.5 0.5 0.5]/Dest ["), std::string::npos);
    EXPECT_NE(objectBody(pdf, n + 5).find("/Prev " + r(n + 1) + "\n/Next " + r(n + 7) + "\n/Count 1\n/F 3/Dest ["),
              std::string::npos);
    // A page that does not exist: no destination at all, never "0 0 R".
    EXPECT_NE(objectBody(pdf, n + 6).find("/Parent " + r(n + 5) + "\n/F 0\n>>\n"), std::string::npos) << objectBody(pdf, n + 6);
    EXPECT_EQ(pdf.find("[0 0 R"), std::string::npos);
    // The title is a UTF-16BE text string; the last item has no colour and one /F.../Dest line.
    const std::string appendix = objectBody(pdf, n + 7);
    EXPECT_EQ(appendix.rfind("<<\n/Title (\xFE\xFF\\000\\101\\000\\160", 0), 0u) << appendix;
    const int firstPage = referenceAfter(pdf, "/Kids \\[");
    EXPECT_NE(appendix.find("/Prev " + r(n + 5) + "\n/F 0/Dest [" + r(firstPage) + " /XYZ 1.5 789.75 0]\n>>\n"),
              std::string::npos)
        << appendix;
}

TEST(Outline, DocumentWithoutOutlinesHasNone)
{
    const std::string pdf = writeDocument({letter});
    EXPECT_EQ(pdf.find("/Outlines"), std::string::npos);
    EXPECT_EQ(pdf.find("/PageMode"), std::string::npos);
    EXPECT_TRUE(qpdfJson(checkPdf(pdf), {"--json-key=outlines"})["outlines"].empty());
}

TEST(Outline, RefusedNodesAndCallsBeforeTheStart)
{
    MemoryDocument file;
    EXPECT_THROW(file.document->addOutlineTree(makeSmart<BookmarkNode>(u"early", 0)), Core::Exception);
    file.document->startDocument();
    EXPECT_THROW(file.document->addOutlineTree(nullptr), Core::InvalidArgumentException);

    EXPECT_THROW(BookmarkNode(u"nan", 0, std::nanf(""), 0.0f), Core::InvalidArgumentException);
    auto top = makeSmart<BookmarkNode>(u"top", 0);
    auto child = top->addChild(u"child", 0);
    EXPECT_THROW(child->setPosition(0.0f, INFINITY), Core::InvalidArgumentException);
    EXPECT_THROW(child->addChild(top), Core::InvalidArgumentException);
    EXPECT_THROW(child->addChild(child), Core::InvalidArgumentException);
    EXPECT_THROW(top->addChild(SmartPtr<BookmarkNode>()), Core::NullPointerException);

    // Hanging a node elsewhere moves it; the tree stays a tree.
    auto other = makeSmart<BookmarkNode>(u"other", 0);
    other->addChild(child);
    EXPECT_TRUE(top->getChildren().empty());
    EXPECT_EQ(child->getParent(), other.get());
    file.document->addOutlineTree(other);
    file.document->startPage(letter);
    file.document->endPage();
    file.document->endDocument();
    const nlohmann::json outlines = qpdfJson(checkPdf(file.bytes()), {"--json-key=outlines"})["outlines"];
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0]["kids"][0]["title"], "child");
}

} // namespace

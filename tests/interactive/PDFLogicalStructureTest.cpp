#include <gtest/gtest.h>

#include <string>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "interactive/PDFLogicalStructure.h"
#include "interactive/PDFStructureElement.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using drawpdf::test::objectOffset;

// A structure tree on a trailer of its own, written to memory: the trailer stands in for the document,
// with pages registered under made-up object numbers.
struct TreeFixture : testing::Test {
    TreeFixture()
    {
        PDFSettings settings;
        settings.standard = TaggedPDF;
        sink = makeSmart<Core::IO::MemoryStream>();
        out = makeSmart<PDFStream>(sink);
        trailer = makeSmart<PDFTrailer>(settings, Core::DateTime(2011, 3, 7, 14, 5, 9), out);
        root = makeSmart<PDFLogicalStructure>(trailer.get());
        trailer->setStructTreeRoot(root);
    }

    SmartPtr<PDFStructureElement> add(PDFStructureType type, bool marked, SmartPtr<PDFStructureElement> parent = nullptr)
    {
        if (!parent)
            parent = root->getRootElement();
        auto element = makeSmart<PDFStructureElement>(trailer.get(), parent, type, marked);
        parent->addKid(element);
        return element;
    }

    std::string written()
    {
        root->write(out);
        return std::string(sink->bytes().begin(), sink->bytes().end());
    }

    SmartPtr<Core::IO::MemoryStream> sink;
    SmartPtr<PDFStream> out;
    SmartPtr<PDFTrailer> trailer;
    SmartPtr<PDFLogicalStructure> root;
};

TEST(PDFStructureElement, TypeNamesFollowTheCodeTable)
{
    const struct {
        std::uint32_t code;
        const char16_t* name;
    } cases[] = {{0, u"Document"}, {1, u"Part"},   {3, u"Sect"},   {4, u"Div"},     {12, u"P"},    {13, u"H1"},
                 {14, u"H4"},      {15, u"H"},     {16, u"H2"},    {17, u"H5"},     {18, u"H3"},   {19, u"H6"},
                 {21, u"Lbl"},     {23, u"LBody"}, {29, u"TH"},    {30, u"TD"},     {31, u"Span"}, {33, u"Note"},
                 {37, u"Link"},    {40, u"Warichu"}, {41, u"Figure"}, {42, u"Formula"}, {43, u"Form"}};
    for (const auto& c : cases)
        EXPECT_EQ(PDFStructureElement::typeName(static_cast<PDFStructureType>(c.code)), Core::String(c.name)) << c.code;
    try {
        PDFStructureElement::typeName(static_cast<PDFStructureType>(44));
        FAIL() << "code 44 has no name";
    } catch (const Core::UnreacheableCodeException& e) {
        EXPECT_STREQ(e.getCodeFile(), "PDFLogicalStructure");
        EXPECT_EQ(e.getCodeLine(), 222);
    }
}

TEST_F(TreeFixture, RootNumbersComeBeforeTheDocumentElementAndTheParentTreeLast)
{
    EXPECT_EQ(root->getObjectNumber(), 1);
    EXPECT_EQ(root->getRootElement()->getObjectNumber(), 2);
    EXPECT_EQ(root->getCurrentElement(), root->getRootElement());
    EXPECT_EQ(root->getRootElement()->getParent(), nullptr);
    EXPECT_EQ(written(), "1 0 obj\n<<\n/Type /StructTreeRoot\n/K [ 2 0 R]\n/ParentTree 3 0 R\n>>\nendobj\n"
                         "2 0 obj\n<<\n/Type /StructElem\n/S /Document\n/P 1 0 R\n/K [  ]\n>>\nendobj\n"
                         "3 0 obj\n<<\n/Nums[  ]\n>>\nendobj\n");
    EXPECT_EQ(trailer->getLastObjectNumber(), 3);
    EXPECT_THROW(PDFLogicalStructure(nullptr), Core::NullPointerException);
}

TEST_F(TreeFixture, ElementsStandInPreOrderEachNamingItsParent)
{
    const auto sect = add(PDFStructureType::Sect, false);                 // 3
    const auto heading = add(PDFStructureType::H1, false, sect);          // 4
    const auto paragraph = add(PDFStructureType::P, false, sect);         // 5
    const auto note = add(PDFStructureType::Note, false, paragraph);      // 6
    add(PDFStructureType::Div, false);                                    // 7
    EXPECT_EQ(heading->getParent(), sect);
    EXPECT_EQ(note->getParent(), paragraph);
    const std::string pdf = written();
    const auto at = [&](int number) { return objectOffset(pdf, number); };
    EXPECT_LT(at(2), at(3));
    EXPECT_LT(at(3), at(4));
    EXPECT_LT(at(4), at(5));
    EXPECT_LT(at(5), at(6));
    EXPECT_LT(at(6), at(7));
    EXPECT_LT(at(7), at(8)); // the parent tree follows the elements
    EXPECT_NE(pdf.find("2 0 obj\n<<\n/Type /StructElem\n/S /Document\n/P 1 0 R\n/K [ 3 0 R 7 0 R  ]\n"), std::string::npos);
    EXPECT_NE(pdf.find("3 0 obj\n<<\n/Type /StructElem\n/S /Sect\n/P 2 0 R\n/K [ 4 0 R 5 0 R  ]\n"), std::string::npos);
    EXPECT_NE(pdf.find("6 0 obj\n<<\n/Type /StructElem\n/S /Note\n/P 5 0 R\n/K [  ]\n>>\nendobj\n"), std::string::npos);
    EXPECT_EQ(pdf.find("/Pg"), std::string::npos);
}

TEST_F(TreeFixture, MarkedElementsTakeMcidsPerPageAndFillTheParentTreeInKeyOrder)
{
    // Page index 0 is object 10, index 1 is object 9: keys must come out 9 before 10.
    trailer->addPage(10);
    trailer->addPage(9);
    const auto first = add(PDFStructureType::Span, true);
    const auto second = add(PDFStructureType::Figure, true);
    EXPECT_EQ(first->getMarkedContentId(), 0);
    EXPECT_EQ(second->getMarkedContentId(), 1);
    first->setPage(0);
    second->setPage(0);
    trailer->resetMarkedContentCounter();
    const auto third = add(PDFStructureType::Link, true);
    EXPECT_EQ(third->getMarkedContentId(), 0);
    third->setPage(1);
    const auto plain = add(PDFStructureType::P, false);
    EXPECT_EQ(plain->getMarkedContentId(), -1);
    plain->setPage(1);

    EXPECT_EQ(root->getParentTree(), (std::map<int, std::vector<int>>{{9, {5}}, {10, {3, 4}}}));
    const std::string pdf = written();
    EXPECT_NE(pdf.find("3 0 obj\n<<\n/Type /StructElem\n/S /Span\n/P 2 0 R\n/K 0\n/Pg 10 0 R\n>>\nendobj\n"), std::string::npos);
    EXPECT_NE(pdf.find("5 0 obj\n<<\n/Type /StructElem\n/S /Link\n/P 2 0 R\n/K 0\n/Pg 9 0 R\n>>\nendobj\n"), std::string::npos);
    // An unmarked element only keeps its page index.
    EXPECT_NE(pdf.find("6 0 obj\n<<\n/Type /StructElem\n/S /P\n/P 2 0 R\n/K [  ]\n>>\n"), std::string::npos);
    EXPECT_NE(pdf.find("7 0 obj\n<<\n/Nums[ 9 [ 5 0 R ]10 [ 3 0 R 4 0 R ] ]\n>>\nendobj\n"), std::string::npos);
}

TEST_F(TreeFixture, APageIndexWithoutAPageIsRefusedBeforeAnythingRegisters)
{
    trailer->addPage(10);
    const auto span = add(PDFStructureType::Span, true);
    for (const int index : {1, -1}) {
        EXPECT_THROW(span->setPage(index), Core::InvalidArgumentException) << index;
        EXPECT_EQ(span->getPageIndex(), -1);
    }
    EXPECT_TRUE(root->getParentTree().empty());
    // Without a structure tree root the trailer cannot register the element.
    trailer->setStructTreeRoot(nullptr);
    EXPECT_THROW(span->setPage(0), Core::NullPointerException);
    trailer->setStructTreeRoot(root);
}

TEST_F(TreeFixture, TextsAreLiteralStringsInAnyScript)
{
    const auto logo = add(PDFStructureType::Figure, false);
    logo->setAlternateText(u"Logo");
    const auto brackets = add(PDFStructureType::Figure, false);
    brackets->setAlternateText(u"a (b) \\ c");
    brackets->setLang(u"en-GB");
    const auto japanese = add(PDFStructureType::Figure, false);
    japanese->setAlternateText(u"\u30ed\u30b4");
    japanese->setLang(u"ja");
    const auto empty = add(PDFStructureType::Figure, false);
    empty->setAlternateText(u"");
    empty->setLang(u"");
    const std::string pdf = written();
    EXPECT_NE(pdf.find("/S /Figure\n/ActualText(Logo)\n/Alt(Logo)\n/P 2 0 R\n"), std::string::npos);
    EXPECT_NE(pdf.find("/S /Figure\n/ActualText(a \\(b\\) \\\\ c)\n/Alt(a \\(b\\) \\\\ c)\n/Lang(en-GB)\n/P 2 0 R\n"),
              std::string::npos);
    // PDFDocEncoding cannot hold katakana: UTF-16BE with its byte-order mark.
    const std::string utf16 = std::string("(\xFE\xFF\x30\xED\x30\xB4)", 8);
    EXPECT_NE(pdf.find("/ActualText" + utf16 + "\n/Alt" + utf16 + "\n/Lang(ja)\n"), std::string::npos);
    EXPECT_NE(pdf.find("6 0 obj\n<<\n/Type /StructElem\n/S /Figure\n/P 2 0 R\n/K [  ]\n"), std::string::npos);
}

TEST_F(TreeFixture, DeepTreesAreWrittenAndReleasedWithoutRecursion)
{
    // Far deeper than a recursive walk survives on a thread's stack.
    constexpr int depth = 200000;
    SmartPtr<PDFStructureElement> parent = root->getRootElement();
    for (int i = 0; i < depth; ++i)
        parent = add(PDFStructureType::Div, false, parent);
    root->setCurrentElement(parent);
    const std::string pdf = written();
    EXPECT_NE(pdf.find(std::to_string(depth + 2) + " 0 obj\n<<\n/Type /StructElem\n/S /Div\n/P " +
                       std::to_string(depth + 1) + " 0 R\n/K [  ]\n"),
              std::string::npos);
    // An element still held elsewhere outlives the tree, without a parent.
    const SmartPtr<PDFStructureElement> deepest = parent;
    parent = nullptr;
    root = nullptr;
    trailer->setStructTreeRoot(nullptr);
    EXPECT_EQ(deepest->getReferenceCount(), 1);
    EXPECT_EQ(deepest->getParent(), nullptr);
}

} // namespace

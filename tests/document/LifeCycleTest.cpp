// A document is whole or broken, never half: host sequences that go wrong, and what the host gets after.
#include <cfloat>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawpdf/PDFCertId.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFHyperLink.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Application.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/BookmarkNode.h"
#include "drawpdf/drawing/Font.h"
#include "drawpdf/drawing/MediaObject.h"
#include "drawpdf/drawing/Object3D.h"
#include "drawpdf/drawing/Path.h"
#include "drawpdf/drawing/PathCommand.h"
#include "drawpdf/drawing/PatternBrush.h"
#include "drawpdf/drawing/ResourceManagerImpl.h"
#include "drawpdf/drawing/Stroke.h"
#include "support/Documents.h"
#include "support/ReaderCheck.h"
#include "support/ReaderOutputs.h"
#include "support/SigningIdentities.h"
#include "support/TestDrawing.h"

namespace {

using namespace drawpdf::test;
using Drawing::PDF::PDFDocument;
using Drawing::PDF::PDFCertId;
using Drawing::PDF::PDFSettings;
using Drawing::PDF::XFormTriggerList;

const Drawing::SizeF a5{420, 595};
const float nan = std::nanf("");
const float inf = INFINITY;

// A host's stream that fails at one write (counted from 1) and works again afterwards, as a full disk
// that was cleared would; or, with failSeek, one whose seek reports -1.
class FlakyStream : public Core::IO::MemoryStream {
public:
    explicit FlakyStream(int failAt = 0, bool failSeek = false) : failAt_(failAt), failSeek_(failSeek) {}

    void write(const std::uint8_t* data, std::size_t start, std::size_t count) override
    {
        if (++writes_ == failAt_)
            throw std::runtime_error("disk full");
        MemoryStream::write(data, start, count);
    }
    std::int64_t seek(std::int64_t offset, Core::IO::SeekOrigin origin) override
    {
        return failSeek_ ? -1 : MemoryStream::seek(offset, origin);
    }
    using MemoryStream::write;

    int writes() const noexcept { return writes_; }

private:
    int failAt_;
    bool failSeek_;
    int writes_ = 0;
};

void page(PDFDocument& doc, const char16_t* text)
{
    doc.startPage(a5);
    doc.setTransform(Drawing::Matrix());
    doc.setFont(makeSmart<Drawing::Font>(u"DejaVu Sans", 14));
    doc.drawText(text, 0, 40, 60, 0, false);
}

void endedPage(PDFDocument& doc, const char16_t* text)
{
    page(doc, text);
    doc.endPage();
}

// Where the rows of the table below stand when their refused call comes, and how they go on.
void nothing(PDFDocument&) {}
void started(PDFDocument& d) { d.startDocument(); }
void inPage(PDFDocument& d)
{
    d.startDocument();
    page(d, u"Before");
}
void pageEnded(PDFDocument& d)
{
    d.startDocument();
    endedPage(d, u"Before");
}
void finished(PDFDocument& d)
{
    pageEnded(d);
    d.endDocument();
}
void endPageAndDocument(PDFDocument& d)
{
    d.endPage();
    d.endDocument();
}
void anotherPageAndEnd(PDFDocument& d)
{
    endedPage(d, u"After");
    d.endDocument();
}
void startAndEnd(PDFDocument& d)
{
    d.startDocument();
    anotherPageAndEnd(d);
}

SmartPtr<Drawing::Path> path(std::initializer_list<Drawing::PathCommand> commands)
{
    auto result = makeSmart<Drawing::Path>();
    for (const Drawing::PathCommand& command : commands)
        result->addCommand(command);
    return result;
}

PDFSettings tagged()
{
    return uncompressed(Drawing::PDF::TaggedPDF);
}

void documentElementClosed(PDFDocument& d)
{
    inPage(d);
    d.endTag();
}

void formWithoutPage(PDFDocument& d)
{
    d.startDocument();
    d.beginForm();
}
void formOnEndedPage(PDFDocument& d)
{
    pageEnded(d);
    d.beginForm();
}
void formInPage(PDFDocument& d)
{
    inPage(d);
    d.beginForm();
}
void checkbox(PDFDocument& d)
{
    Core::String name = u"box";
    Drawing::RectF rect(10, 10, 20, 20);
    XFormTriggerList actions;
    d.drawCheckbox(name, true, rect, nullptr, nullptr, actions, Drawing::Matrix(), u"Yes", true);
}
// The refused field's form goes on: a field drawn after the refusal belongs to it.
void endFormAndPage(PDFDocument& d)
{
    page(d, u"After");
    checkbox(d);
    d.endForm();
    d.endPage();
    d.endDocument();
}

// A page open in a document set up for signing; the refused field is followed by an invisible one.
void signingInPage(PDFDocument& d)
{
    Drawing::PDF::setCertificateStore(SigningIdentities::instance().directory().string(), "secret");
    d.startDocument();
    d.setCertId(makeSmart<PDFCertId>(u"Test Signer RSA", u"Drawpdf Tests"), u"", u"", u"", u"", {});
    page(d, u"Before");
}
void signInvisiblyAndEnd(PDFDocument& d)
{
    d.insertSignature(-1, Drawing::RectF());
    endPageAndDocument(d);
}

// The refused brush leaves the page's fill as it was: the next drawing call paints.
void drawAndEnd(PDFDocument& d)
{
    d.drawRectangle(10, 10, 20, 20, 0, 0);
    endPageAndDocument(d);
}
SmartPtr<Drawing::PatternBrush> brushOf(SmartPtr<Drawing::IOutputContext> cell)
{
    return makeSmart<Drawing::PatternBrush>(std::move(cell));
}

const Core::ByteArray someBytes{1, 2, 3};

void textField(PDFDocument& d, Drawing::RectF rect, const Drawing::Matrix& matrix)
{
    Core::String name = u"field", value = u"v";
    XFormTriggerList actions;
    d.drawTextField(name, value, 0, false, false, rect, nullptr, nullptr, actions, matrix,
                    makeSmart<Drawing::Font>(u"DejaVu Sans", 10), true);
}

PDFSettings withPasswords(const char16_t* user, const char16_t* owner, int standard = Drawing::PDF::PlainPDF)
{
    PDFSettings settings = uncompressed(standard);
    settings.userPassword = user;
    settings.ownerPassword = owner;
    return settings;
}

int messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Core::Exception& error) {
        return error.getMessageNumber();
    }
    return -1;
}

class LifeCycle : public ::testing::Test {
protected:
    void TearDown() override { Core::Application::unregisterResource(u"AdobeRGB1998.icc"); }
};

// Each row: what the host does first (must go through), the one call that is refused, and how the host
// goes on. Every refused call must leave the document as it was: the file ends valid, with everything
// drawn before the refusal and after it.
TEST_F(LifeCycle, RefusedCallsChangeNothing)
{
    using Step = std::function<void(PDFDocument&)>;
    const auto pdfa = [] { return uncompressed(Drawing::PDF::PDFA1b); };
    const struct {
        const char* name;
        PDFSettings settings;
        Step before;
        Step refused;
        int message;
        Step after;
        std::vector<std::string> texts;
    } cases[] = {
        // Calls in the wrong order.
        {"startDocument twice", uncompressed(), inPage, [](PDFDocument& d) { d.startDocument(); }, 24028, endPageAndDocument, {"Before"}},
        {"startPage before startDocument", uncompressed(), nothing, [](PDFDocument& d) { d.startPage(a5); }, 24027,
         startAndEnd, {"After"}},
        {"endPage twice", uncompressed(), pageEnded, [](PDFDocument& d) { d.endPage(); }, 24029, anotherPageAndEnd, {"Before", "After"}},
        {"endPage without a page", uncompressed(), started, [](PDFDocument& d) { d.endPage(); }, 24029, anotherPageAndEnd, {"After"}},
        {"drawing after endPage", uncompressed(), pageEnded, [](PDFDocument& d) { d.drawLine(0, 0, 10, 10); }, 24029,
         anotherPageAndEnd, {"Before", "After"}},
        {"text outside a page", uncompressed(), started, [](PDFDocument& d) { d.drawText(u"Lost", 0, 1, 1, 0, false); }, 24029,
         anotherPageAndEnd, {"After"}},
        {"trim box outside a page", uncompressed(), pageEnded, [](PDFDocument& d) { d.setPageTrimBox({0, 0, 10, 10}); }, 24029,
         anotherPageAndEnd, {"Before", "After"}},
        {"endDocument before startDocument", uncompressed(), nothing, [](PDFDocument& d) { d.endDocument(); }, 24027,
         startAndEnd, {"After"}},
        {"endDocument twice", uncompressed(), finished,
         [](PDFDocument& d) { d.endDocument(); }, 24030, nothing, {"Before"}},
        {"drawing after endDocument", uncompressed(), finished,
         [](PDFDocument& d) { d.startPage(a5); }, 24030, nothing, {"Before"}},
        {"title after endDocument", uncompressed(), finished,
         [](PDFDocument& d) { d.setTitle(u"late"); }, 24030, nothing, {"Before"}},
        {"form after endDocument", uncompressed(), finished, [](PDFDocument& d) { d.beginForm(); }, 24030, nothing, {"Before"}},
        // Host values the writer cannot write.
        {"page width NaN", uncompressed(), pageEnded, [](PDFDocument& d) { d.startPage({nan, 100}); }, 24034, anotherPageAndEnd,
         {"Before", "After"}},
        {"page height infinite", uncompressed(), pageEnded, [](PDFDocument& d) { d.startPage({100, inf}); }, 24034,
         anotherPageAndEnd, {"Before", "After"}},
        {"page width 1e19", uncompressed(), pageEnded, [](PDFDocument& d) { d.startPage({1e19f, 100}); }, 24035, anotherPageAndEnd,
         {"Before", "After"}},
        {"page width 0", uncompressed(), pageEnded, [](PDFDocument& d) { d.startPage({0, 100}); }, 24044, anotherPageAndEnd,
         {"Before", "After"}},
        {"trim box NaN", uncompressed(), inPage, [](PDFDocument& d) { d.setPageTrimBox({0, nan, 10, 10}); }, 24034,
         endPageAndDocument, {"Before"}},
        {"bleed box infinite", uncompressed(), inPage, [](PDFDocument& d) { d.setPageBleedBox({0, 0, inf, 10}); }, 24034,
         endPageAndDocument, {"Before"}},
        {"line width NaN", uncompressed(), inPage, [](PDFDocument& d) { d.setStroke(pen(nan)); }, 24034, endPageAndDocument,
         {"Before"}},
        {"line width negative", uncompressed(), inPage, [](PDFDocument& d) { d.setStroke(pen(-1)); }, 24037, endPageAndDocument,
         {"Before"}},
        {"clip point NaN", uncompressed(), inPage,
         [](PDFDocument& d) { d.setClip({path({Drawing::PathCommand::moveTo(0, 0), Drawing::PathCommand::lineTo(nan, 5)})}); },
         24034, endPageAndDocument, {"Before"}},
        {"clip of close only", uncompressed(), inPage,
         [](PDFDocument& d) { d.setClip({path({Drawing::PathCommand::close()})}); }, 24043, endPageAndDocument, {"Before"}},
        {"path point 1e38", uncompressed(), inPage,
         [](PDFDocument& d) { d.drawPath(path({Drawing::PathCommand::moveTo(0, 0), Drawing::PathCommand::lineTo(1e38f, 5)})); },
         24035, endPageAndDocument, {"Before"}},
        {"text at FLT_MAX", uncompressed(), inPage, [](PDFDocument& d) { d.drawText(u"Far", 0, FLT_MAX, 10, 0, false); }, 24035,
         endPageAndDocument, {"Before"}},
        {"rectangle 1e19", uncompressed(), inPage, [](PDFDocument& d) { d.drawRectangle(0, 0, 1e19f, 5, 0, 0); }, 24035,
         endPageAndDocument, {"Before"}},
        {"transform NaN", uncompressed(), inPage, [](PDFDocument& d) { d.setTransform(Drawing::Matrix(nan, 0, 0, 1, 0, 0)); },
         24034, endPageAndDocument, {"Before"}},
        {"pattern offset 1e19", uncompressed(), inPage,
         [](PDFDocument& d) {
             auto cell = d.createPatternOutputContext(10, 10);
             d.setFill(makeSmart<Drawing::PatternBrush>(cell, Drawing::PointF(1e19f, 0)));
         },
         24035, endPageAndDocument, {"Before"}},
        {"pattern matrix 1e38", uncompressed(), inPage,
         [](PDFDocument& d) {
             auto brush = makeSmart<Drawing::PatternBrush>(d.createPatternOutputContext(10, 10));
             brush->setMatrix(Drawing::Matrix(1e38f, 0, 0, 1, 0, 0));
             d.setFill(brush);
         },
         24035, endPageAndDocument, {"Before"}},
        {"outline at 1e19", uncompressed(), inPage,
         [](PDFDocument& d) { d.addOutlineTree(makeSmart<Drawing::BookmarkNode>(u"far", 0, 0.0f, 1e19f)); }, 24035,
         endPageAndDocument, {"Before"}},
        {"fragment 1e38 wide", uncompressed(), inPage, [](PDFDocument& d) { d.createDocumentFragment(1e38f, 10); }, 24035,
         endPageAndDocument, {"Before"}},
        {"PDF/A-1 coordinate beyond 32767", pdfa(), inPage, [](PDFDocument& d) { d.drawLine(0, 0, 40000, 1); }, 24036,
         endPageAndDocument, {"Before"}},
        {"merged output stream null", uncompressed(), inPage, [](PDFDocument& d) { d.setMergedOutputStream(nullptr); }, 24041,
         endPageAndDocument, {"Before"}},
        // Calls that need something the host has not set up.
        {"tag in an untagged document", uncompressed(), inPage, [](PDFDocument& d) { d.tagParagraph(); }, 24045,
         endPageAndDocument, {"Before"}},
        {"tag before startDocument", tagged(), nothing, [](PDFDocument& d) { d.tagDiv(); }, 24027, startAndEnd, {"After"}},
        {"tag after endDocument", tagged(), finished, [](PDFDocument& d) { d.tagPart(u"en"); }, 24030, nothing, {"Before"}},
        {"marked tag without a page", tagged(), pageEnded, [](PDFDocument& d) { d.tagSpanAndMark(0, u""); }, 24029,
         anotherPageAndEnd, {"Before", "After"}},
        {"endTagAndMark without a page", tagged(), started, [](PDFDocument& d) { d.endTagAndMark(); }, 24029,
         anotherPageAndEnd, {"After"}},
        {"tag after the Document element closed", tagged(), documentElementClosed, [](PDFDocument& d) { d.tagSect(); },
         24046, endPageAndDocument, {"Before"}},
        {"endTag after the Document element closed", tagged(), documentElementClosed, [](PDFDocument& d) { d.endTag(); },
         24046, endPageAndDocument, {"Before"}},
        {"tagged override after endDocument", uncompressed(), finished,
         [](PDFDocument& d) {
             PDFSettings settings = tagged();
             d.overrideSettings(settings);
         },
         24030, nothing, {"Before"}},
        {"insertSignature without setCertId", uncompressed(), inPage,
         [](PDFDocument& d) { d.insertSignature(0, Drawing::RectF(10, 10, 50, 20)); }, 24047, endPageAndDocument, {"Before"}},
        {"setCertId without an id", uncompressed(), inPage,
         [](PDFDocument& d) { d.setCertId(nullptr, u"", u"", u"", u"", {}); }, 24048, endPageAndDocument, {"Before"}},
        {"setCertId after a page ended", uncompressed(), pageEnded,
         [](PDFDocument& d) { d.setCertId(makeSmart<PDFCertId>(u"CN=Host", u"CN=Host"), u"", u"", u"", u"", {}); }, 24049,
         anotherPageAndEnd, {"Before", "After"}},
        {"form field without a page", uncompressed(), formWithoutPage, checkbox, 24029, endFormAndPage, {"After"}},
        {"form field on an ended page", uncompressed(), formOnEndedPage, checkbox, 24029, endFormAndPage,
         {"Before", "After"}},
        {"form field without a font", uncompressed(), formInPage,
         [](PDFDocument& d) {
             Core::String name = u"field", value = u"v";
             Drawing::RectF rect(10, 10, 100, 20);
             XFormTriggerList actions;
             d.drawTextField(name, value, 0, false, false, rect, nullptr, nullptr, actions, Drawing::Matrix(), nullptr, true);
         },
         24051, [](PDFDocument& d) { d.endForm(); endPageAndDocument(d); }, {"Before"}},
        {"text before setFont", uncompressed(), [](PDFDocument& d) {
             d.startDocument();
             d.startPage(a5);
         },
         [](PDFDocument& d) { d.drawText(u"Lost", 0, 10, 10, 0, false); }, 24053, anotherPageAndEnd, {"After"}},
        // Null arguments, refused by the call that takes them.
        {"outline null", uncompressed(), inPage, [](PDFDocument& d) { d.addOutlineTree(nullptr); }, 24055,
         endPageAndDocument, {"Before"}},
        {"link null", uncompressed(), inPage, [](PDFDocument& d) { d.addHyperLink(nullptr); }, 24055, endPageAndDocument,
         {"Before"}},
        {"image null", uncompressed(), inPage, [](PDFDocument& d) { d.drawImage(nullptr, 0, 0, 10, 10, 0); }, 24055,
         endPageAndDocument, {"Before"}},
        {"image null in a fragment", uncompressed(), inPage,
         [](PDFDocument& d) { d.createDocumentFragment(20, 20)->drawImage(nullptr, 0, 0, 10, 10, 0); }, 24055,
         endPageAndDocument, {"Before"}},
        {"image null in a pattern cell", uncompressed(), inPage,
         [](PDFDocument& d) { d.createPatternOutputContext(20, 20)->drawImage(nullptr, 0, 0, 10, 10, 0); }, 24055,
         endPageAndDocument, {"Before"}},
        {"3D object null", uncompressed(), inPage, [](PDFDocument& d) { d.draw3DObject(nullptr, 0, 0, 10, 10); }, 24055,
         endPageAndDocument, {"Before"}},
        {"3D preview null", uncompressed(), inPage,
         [](PDFDocument& d) { d.draw3DObject(makeSmart<Drawing::Object3D>(someBytes, nullptr), 0, 0, 10, 10); }, 24055,
         endPageAndDocument, {"Before"}},
        {"media object null", uncompressed(), inPage, [](PDFDocument& d) { d.drawMediaObject(nullptr, 0, 0, 10, 10); },
         24055, endPageAndDocument, {"Before"}},
        {"media preview null", uncompressed(), inPage,
         [](PDFDocument& d) { d.drawMediaObject(makeSmart<Drawing::MediaObject>(someBytes, nullptr), 0, 0, 10, 10); },
         24055, endPageAndDocument, {"Before"}},
        {"security null", uncompressed(), started, [](PDFDocument& d) { d.setDocumentSecurity(nullptr); }, 24055,
         anotherPageAndEnd, {"After"}},
        // Pattern brushes that could not be written, refused by the setter rather than by the next drawing.
        {"pattern fill without a context", uncompressed(), inPage, [](PDFDocument& d) { d.setFill(brushOf(nullptr)); },
         24055, drawAndEnd, {"Before"}},
        {"pattern stroke of a fragment", uncompressed(), inPage,
         [](PDFDocument& d) { d.setStroke(makeSmart<Drawing::Stroke>(brushOf(d.createDocumentFragment(10, 10)), 1.0f)); },
         24056, drawAndEnd, {"Before"}},
        {"pattern of another document", uncompressed(), inPage,
         [](PDFDocument& d) {
             MemoryDocument other;
             other.document->startDocument();
             d.setFill(brushOf(other.document->createPatternOutputContext(10, 10)));
         },
         24056, drawAndEnd, {"Before"}},
        {"pattern of a destroyed document", uncompressed(), inPage,
         [](PDFDocument& d) {
             SmartPtr<Drawing::IOutputContext> cell;
             {
                 MemoryDocument other;
                 other.document->startDocument();
                 cell = other.document->createPatternOutputContext(10, 10);
             }
             d.setFill(brushOf(cell));
         },
         24042, drawAndEnd, {"Before"}},
        {"pattern of a fragment in a cell", uncompressed(), inPage,
         [](PDFDocument& d) { d.createPatternOutputContext(20, 20)->setFill(brushOf(d.createDocumentFragment(10, 10))); },
         24056, drawAndEnd, {"Before"}},
        // Field and signature numbers, written only when the document ends.
        {"checkbox rectangle NaN", uncompressed(), formInPage,
         [](PDFDocument& d) {
             Core::String name = u"box";
             Drawing::RectF rect(10, nan, 20, 20);
             XFormTriggerList actions;
             d.drawCheckbox(name, true, rect, nullptr, nullptr, actions, Drawing::Matrix(), u"Yes", true);
         },
         24034, [](PDFDocument& d) { d.endForm(); endPageAndDocument(d); }, {"Before"}},
        {"text field rectangle 1e19", uncompressed(), formInPage,
         [](PDFDocument& d) { textField(d, {10, 10, 1e19f, 20}, Drawing::Matrix()); }, 24035,
         [](PDFDocument& d) { d.endForm(); endPageAndDocument(d); }, {"Before"}},
        {"text field far corner beyond the limit", uncompressed(), formInPage,
         [](PDFDocument& d) { textField(d, {9e8f, 10, 9e8f, 20}, Drawing::Matrix()); }, 24035,
         [](PDFDocument& d) { d.endForm(); endPageAndDocument(d); }, {"Before"}},
        {"text field matrix infinite", uncompressed(), formInPage,
         [](PDFDocument& d) { textField(d, {10, 10, 100, 20}, Drawing::Matrix(1, 0, 0, 1, inf, 0)); }, 24034,
         [](PDFDocument& d) { d.endForm(); endPageAndDocument(d); }, {"Before"}},
        {"PDF/A-1 text field beyond 32767", pdfa(), formInPage,
         [](PDFDocument& d) { textField(d, {40000, 10, 100, 20}, Drawing::Matrix()); }, 24036,
         [](PDFDocument& d) { d.endForm(); endPageAndDocument(d); }, {"Before"}},
        {"link rectangle NaN", uncompressed(), inPage,
         [](PDFDocument& d) {
             d.addHyperLink(makeSmart<Drawing::PDF::PDFHyperLink>(0, Drawing::RectF(nan, 0, 5, 5), u"https://example.org"));
         },
         24034, endPageAndDocument, {"Before"}},
        {"signature rectangle infinite", uncompressed(), signingInPage,
         [](PDFDocument& d) { d.insertSignature(0, Drawing::RectF(10, 10, inf, 20)); }, 24034, signInvisiblyAndEnd,
         {"Before"}},
        {"signature rectangle 1e19", uncompressed(), signingInPage,
         [](PDFDocument& d) { d.insertSignature(0, Drawing::RectF(1e19f, 10, 50, 20)); }, 24035, signInvisiblyAndEnd,
         {"Before"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDocument file(c.settings);
        PDFDocument& doc = *file.document;
        c.before(doc);
        const std::string beforeRefusal = file.bytes();
        EXPECT_EQ(messageOf([&] { c.refused(doc); }), c.message);
        EXPECT_EQ(file.bytes(), beforeRefusal) << "the refused call wrote";
        c.after(doc);
        const std::string pdf = file.bytes();
        ASSERT_GE(pdf.size(), 6u);
        EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
        const TempPdf checked = checkPdf(pdf);
        const std::string text = pdfText(checked);
        for (const std::string& expected : c.texts)
            EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
}

// The numbers at the edge of the limits: the largest accepted value goes through every reader.
TEST_F(LifeCycle, NumberLimits)
{
    const struct {
        const char* name;
        int standard;
        float value;
        int message; // 0: accepted
    } cases[] = {
        {"plain, limit", Drawing::PDF::PlainPDF, 1.0e9f, 0},
        {"plain, negative limit", Drawing::PDF::PlainPDF, -1.0e9f, 0},
        {"plain, beyond", Drawing::PDF::PlainPDF, 1.1e9f, 24035},
        {"plain, 32-bit overflow", Drawing::PDF::PlainPDF, 2147483648.0f, 24035},
        {"plain, FLT_MAX", Drawing::PDF::PlainPDF, -FLT_MAX, 24035},
        {"plain, NaN", Drawing::PDF::PlainPDF, nan, 24034},
        {"plain, infinity", Drawing::PDF::PlainPDF, -inf, 24034},
        {"PDF/A-1, limit", Drawing::PDF::PDFA1b, 32767.0f, 0},
        {"PDF/A-1, negative limit", Drawing::PDF::PDFA1b, -32767.0f, 0},
        {"PDF/A-1, beyond", Drawing::PDF::PDFA1b, 32767.5f, 24036},
        {"PDF/A-1, NaN", Drawing::PDF::PDFA1b, nan, 24034},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDocument file(uncompressed(c.standard));
        PDFDocument& doc = *file.document;
        doc.startDocument();
        doc.startPage(a5);
        EXPECT_EQ(messageOf([&] { doc.drawLine(10, 10, c.value, 20); }), c.message ? c.message : -1);
        doc.endPage();
        doc.endDocument();
        checkPdf(file.bytes());
    }
}

// A failed write of the host's stream breaks the document for good, whichever write it was: the failing
// call throws 24032, every later call 24031, and the host never gets a finished file.
TEST_F(LifeCycle, FailingStreamBreaksTheDocument)
{
    const struct {
        const char* name;
        PDFSettings settings;
        Password password;
    } kinds[] = {
        {"plain", uncompressed(), {}},
        {"compressed", PDFSettings(), {}},
        {"encrypted", withPasswords(u"user", u"owner"), {.user = "user"}},
        {"PDF/A-1b", uncompressed(Drawing::PDF::PDFA1b), {}},
    };
    const std::function<void(PDFDocument&)> calls[] = {
        [](PDFDocument& d) { d.startDocument(); },
        [](PDFDocument& d) { d.setTitle(u"Broken"); },
        [](PDFDocument& d) { d.beginForm(); d.endForm(); },
        [](PDFDocument& d) { page(d, u"One"); },
        [](PDFDocument& d) {
            // A form XObject and a tiling pattern, written with the file tail.
            auto fragment = d.createDocumentFragment(40, 40);
            fragment->drawRectangle(0, 0, 20, 20, 0, 0);
            d.drawDocumentFragment(fragment);
            auto cell = d.createPatternOutputContext(8, 8);
            cell->drawLine(0, 0, 8, 8);
            d.setFill(makeSmart<Drawing::PatternBrush>(cell));
            d.drawRectangle(100, 100, 50, 50, 0, 0);
        },
        [](PDFDocument& d) { d.endPage(); },
        [](PDFDocument& d) { page(d, u"Two"); },
        [](PDFDocument& d) { d.endPage(); },
        [](PDFDocument& d) { d.endDocument(); },
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // How many writes a whole document takes.
        auto counter = makeSmart<FlakyStream>();
        {
            PDFDocument doc(counter, kind.settings);
            for (const auto& call : calls)
                call(doc);
        }
        ASSERT_GT(counter->writes(), 3);
        checkPdf(*counter, {.password = kind.password});
        for (int failAt = 1; failAt <= counter->writes(); ++failAt) {
            SCOPED_TRACE(failAt);
            auto stream = makeSmart<FlakyStream>(failAt);
            PDFDocument doc(stream, kind.settings);
            bool failed = false;
            for (const auto& call : calls) {
                const int message = messageOf([&] { call(doc); });
                if (!failed) {
                    if (message == -1)
                        continue;
                    EXPECT_EQ(message, 24032);
                    failed = true;
                } else {
                    EXPECT_EQ(message, 24031);
                }
            }
            EXPECT_TRUE(failed);
            const std::vector<std::uint8_t>& bytes = stream->bytes();
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("%%EOF"), std::string::npos);
        }
    }
}

// The calls of a broken document that need what the break left: the structure tree, the settings.
TEST_F(LifeCycle, BrokenDocumentRefusesTagsAndOverrides)
{
    auto stream = makeSmart<FlakyStream>(4);
    PDFDocument doc(stream, tagged());
    doc.startDocument();
    page(doc, u"One");
    ASSERT_EQ(messageOf([&] { doc.endPage(); }), 24032);
    PDFSettings pdfa = uncompressed(Drawing::PDF::PDFA1b);
    const std::function<void()> calls[] = {
        [&] { doc.tagPart(u"en"); }, [&] { doc.tagParagraph(); }, [&] { doc.endTag(); },
        [&] { doc.tagSpanAndMark(0, u""); }, [&] { doc.endTagAndMark(); }, [&] { doc.overrideSettings(pdfa); },
        [&] { doc.insertSignature(-1, Drawing::RectF()); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(messageOf(call), 24031);
    EXPECT_TRUE(doc.isTagged());
    EXPECT_EQ(messageOf([&] { doc.endDocument(); }), 24031);
    const std::vector<std::uint8_t>& bytes = stream->bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("%%EOF"), std::string::npos);
}

// Copies of a document write one file: it starts and ends once, whichever copy calls, and a page is
// drawn and ended through the copy that opened it.
TEST_F(LifeCycle, CopiesShareTheLifeCycle)
{
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    PDFDocument early(doc);
    PDFDocument assignedEarly(early);
    assignedEarly = doc;
    doc.startDocument();
    const std::string header = file.bytes();
    EXPECT_EQ(messageOf([&] { early.startDocument(); }), 24028);
    EXPECT_EQ(messageOf([&] { assignedEarly.startDocument(); }), 24028);
    // The pages the start made are not theirs.
    EXPECT_EQ(messageOf([&] { early.startPage(a5); }), 24054);
    EXPECT_EQ(messageOf([&] { assignedEarly.endDocument(); }), 24054);
    EXPECT_EQ(file.bytes(), header);
    PDFDocument copy(doc);
    PDFDocument assigned(early);
    assigned = doc;
    page(copy, u"Copy");
    for (const auto& refused : std::initializer_list<std::function<void()>>{
             [&] { doc.drawLine(0, 0, 10, 10); }, [&] { doc.endPage(); }, [&] { doc.startPage(a5); },
             [&] { doc.endDocument(); }, [&] { assigned.setStroke(pen(1)); }})
        EXPECT_EQ(messageOf(refused), 24052);
    copy.endPage();
    endedPage(doc, u"Original");
    assigned.endDocument();
    EXPECT_EQ(messageOf([&] { doc.endDocument(); }), 24030);
    EXPECT_EQ(messageOf([&] { copy.startPage(a5); }), 24030);
    const std::string text = pdfText(checkPdf(file.bytes()));
    EXPECT_NE(text.find("Copy"), std::string::npos);
    EXPECT_NE(text.find("Original"), std::string::npos);
}

TEST_F(LifeCycle, FailingSeekBreaksTheDocument)
{
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    endedPage(doc, u"One");
    // The first stream's length is where the next one's positions start.
    auto first = makeSmart<FlakyStream>(0, true);
    PDFDocument other(first, uncompressed());
    other.startDocument();
    EXPECT_EQ(messageOf([&] { other.setMergedOutputStream(makeSmart<Core::IO::MemoryStream>()); }), 24033);
    EXPECT_EQ(messageOf([&] { other.endDocument(); }), 24031);
    doc.endDocument();
    checkPdf(file.bytes());
}

// A password the standard security handler cannot hold is refused before anything is written; the
// document is never written in the clear, and the host can mend the settings and start again.
TEST_F(LifeCycle, BadPasswordsAreRefusedBeforeTheHeader)
{
    const struct {
        const char* name;
        std::u16string user;
        std::u16string owner;
    } cases[] = {
        {"CJK user password", u"\u65e5\u672c", u"owner"},
        {"emoji owner password, good user password", u"user", u"\U0001F600"},
        {"lone surrogate", u"ab\xD800", u""},
        {"U+0000", std::u16string(u"a\0b", 3), u"owner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PDFSettings bad = uncompressed();
        bad.userPassword = Core::String(c.user);
        bad.ownerPassword = Core::String(c.owner);
        MemoryDocument file(bad);
        PDFDocument& doc = *file.document;
        doc.setTitle(u"Secret title");
        EXPECT_EQ(messageOf([&] { doc.startDocument(); }), 24038);
        EXPECT_EQ(file.sink->size(), 0u);
        EXPECT_EQ(messageOf([&] { doc.startPage(a5); }), 24027);
        EXPECT_EQ(messageOf([&] { doc.endDocument(); }), 24027);
        EXPECT_EQ(file.sink->size(), 0u);

        PDFSettings good = withPasswords(u"user", u"owner");
        doc.overrideSettings(good);
        doc.startDocument();
        endedPage(doc, u"Classified");
        doc.endDocument();
        const std::string pdf = file.bytes();
        EXPECT_EQ(pdf.find("Classified"), std::string::npos);
        EXPECT_EQ(pdf.find("Secret"), std::string::npos);
        EXPECT_NE(pdf.find("/Encrypt"), std::string::npos);
        const TempPdf checked = checkPdf(pdf, {.password = {.user = "user"}});
        EXPECT_NE(pdfText(checked, 0, 0, {.password = {.user = "user"}}).find("Classified"), std::string::npos);
    }
}

// Under PDF/A, neither encryption nor an unreadable profile writes anything or takes an object number:
// with the settings or the profile mended, a second start ends in a valid file.
TEST_F(LifeCycle, RefusedStartsUnderPDFA)
{
    {
        MemoryDocument file(withPasswords(u"user", u"", Drawing::PDF::PDFA1b));
        EXPECT_EQ(messageOf([&] { file.document->startDocument(); }), 24012);
        EXPECT_EQ(file.sink->size(), 0u);
        PDFSettings plain = withPasswords(u"user", u"");
        file.document->overrideSettings(plain);
        file.document->startDocument();
        endedPage(*file.document, u"Mended");
        file.document->endDocument();
        EXPECT_EQ(file.bytes().find("Mended"), std::string::npos);
        checkPdf(file.bytes(), {.password = {.user = "user"}});
    }
    {
        Core::Application::registerResource(u"AdobeRGB1998.icc", Core::ByteArray::fromString("not a profile"));
        MemoryDocument file(uncompressed(Drawing::PDF::PDFA1b));
        EXPECT_EQ(messageOf([&] { file.document->startDocument(); }), 24040);
        EXPECT_EQ(file.sink->size(), 0u);
        EXPECT_EQ(messageOf([&] { file.document->startPage(a5); }), 24027);
        Core::Application::unregisterResource(u"AdobeRGB1998.icc");
        file.document->startDocument();
        endedPage(*file.document, u"Mended");
        file.document->endDocument();
        const TempPdf checked = checkPdf(file.bytes());
        EXPECT_NE(pdfText(checked).find("Mended"), std::string::npos);
    }
}

} // namespace

namespace {

// A fragment or pattern context outlives its document only as a handle that refuses every call.
TEST(ContextLifeCycle, ContextsOfADestroyedDocumentRefuse)
{
    SmartPtr<Drawing::IOutputContext> fragment;
    SmartPtr<Drawing::IOutputContext> cell;
    {
        MemoryDocument file(uncompressed());
        file.document->startDocument();
        fragment = file.document->createDocumentFragment(50, 50);
        cell = file.document->createPatternOutputContext(10, 10);
        fragment->drawLine(0, 0, 10, 10);
    }
    for (const auto& context : {fragment, cell}) {
        EXPECT_EQ(messageOf([&] { context->drawLine(0, 0, 5, 5); }), 24042);
        EXPECT_EQ(messageOf([&] { context->setFill(solid(0, 0, 0)); }), 24042);
        EXPECT_EQ(messageOf([&] { context->drawText(u"late", 0, 1, 1, 0, false); }), 24042);
        EXPECT_EQ(messageOf([&] { context->getResourceManager(); }), 24042);
    }
    // Nor can a new document draw them.
    MemoryDocument other(uncompressed());
    other.document->startDocument();
    other.document->startPage(a5);
    EXPECT_EQ(messageOf([&] { other.document->drawDocumentFragment(fragment); }), 24042);
    EXPECT_EQ(messageOf([&] { other.document->setFill(makeSmart<Drawing::PatternBrush>(cell)); }), 24042);
    other.document->endPage();
    other.document->endDocument();
    checkPdf(other.bytes());
}

// Pattern cells that would paint with each other, directly or through a third, are refused: each would
// keep the other alive, and neither would ever be freed.
TEST(ContextLifeCycle, CellsPaintingWithEachOtherAreRefused)
{
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    auto a = doc.createPatternOutputContext(10, 10);
    auto b = doc.createPatternOutputContext(10, 10);
    auto c = doc.createPatternOutputContext(10, 10);
    a->setFill(makeSmart<Drawing::PatternBrush>(b));
    b->setStroke(makeSmart<Drawing::Stroke>(SmartPtr<Drawing::Brush>(makeSmart<Drawing::PatternBrush>(c)), 1.0f));
    EXPECT_THROW(c->setFill(makeSmart<Drawing::PatternBrush>(a)), Core::InvalidArgumentException);
    EXPECT_THROW(b->setFill(makeSmart<Drawing::PatternBrush>(a)), Core::InvalidArgumentException);
    c->drawRectangle(0, 0, 5, 5, 0, 0);
    b->drawRectangle(0, 0, 5, 5, 0, 0);
    a->drawRectangle(0, 0, 5, 5, 0, 0);
    doc.startPage(a5);
    doc.setFill(makeSmart<Drawing::PatternBrush>(a));
    doc.drawRectangle(10, 10, 100, 100, 0, 0);
    doc.endPage();
    doc.endDocument();
    checkPdf(file.bytes());
}

} // namespace

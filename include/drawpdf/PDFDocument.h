#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "drawpdf/PDFCertId.h"
#include "drawpdf/PDFHyperLink.h"
#include "drawpdf/PDFOptionalContent.h"
#include "drawpdf/PDFSettings.h"
#include "drawpdf/TimeStamp.h"
#include "drawpdf/XFormTriggerAction.h"
#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/DateTime.h"
#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/Stream.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/IOutputContext.h"

namespace Drawing {
class BookmarkNode;
}

namespace Drawing::PDF {

class PDFCatalog;
class PDFFormResource;
class PDFHyperLinkObject;
class PDFJSNames;
class PDFJavaScriptResource;
class PDFLogicalStructure;
class PDFObject;
class PDFSecurity;
class PDFSignatureContents;
class PDFSignatureMetadata;
class PDFPage;
class PDFPages;
class PDFStream;
class PDFTrailer;
enum class PDFStructureType : std::uint32_t;

// A PDF document written to the host's stream. The host starts it, starts and ends pages, draws on the
// current page through the drawing interface, and ends it; the file is complete when endDocument returns.
//
// Drawing coordinates are taken as they come, in PDF's bottom-left space, until the host sets a
// transformation on the page: setTransform turns the host's top-left, y-down space into PDF's, so a host
// that lays out from the top sets one (the identity at least) on every page.
class DRAWPDF_API PDFDocument : public Drawing::IOutputContext {
public:
    // Keeps the stream and a copy of the settings; writes nothing.
    PDFDocument(SmartPtr<Core::IO::Stream> output, PDFSettings settings = PDFSettings());
    // A copy writes into the same file: it shares the writer, the registry, the catalog and the pages, and
    // where the document stands, so the file starts and ends once. A page is drawn and ended through the
    // copy that started it; the other copies' calls that need a page, startPage and endDocument are
    // refused while it is open (24052). A copy made before startDocument shares no pages: its calls that
    // need a started document are refused (24054).
    PDFDocument(const PDFDocument& other);
    PDFDocument& operator=(const PDFDocument& other);
    ~PDFDocument() override;

    // Life cycle: startDocument once, then pages (startPage, drawing, endPage), then endDocument once.
    // A call out of this order is refused with a numbered Core::Exception that names it (24027 to
    // 24030) and changes nothing; so is a host number that is not finite or beyond what readers can
    // read (24034 to 24037, Core::InvalidArgumentException). startDocument checks the passwords and the
    // output intent's profile before it writes the header, so a refused start writes nothing and may be
    // called again once the settings are mended. A failed write of the host's stream (24032, 24033), or a
    // failure that left part of an object in the file, breaks the document: every later call throws
    // 24031, and endDocument never returns over a damaged file.
    Drawing::OutputType getType() const override { return Drawing::OutputType::Document; }
    void startDocument() override;
    void startPage(const Drawing::SizeF& size) override;
    void endPage() override;
    void endDocument() override;

    // Settings.
    // Replaces the settings from here on. What was decided already stays as it was decided: the header
    // line, the encryption, the kind and embedding of fonts in use, image conversions. A standard those
    // decisions cannot meet is refused with Core::Exception: 24012 in an encrypted document; 24009,
    // 24060 or 24061 for a font in use; 24062 for PDF/A or PDF/X once anything was drawn under another
    // standard; 24063, once started, for passwords or permissions other than those the document is
    // encrypted with; an unfit PDF/A profile as startDocument refuses it. A refused override changes nothing.
    // Scripts inserted before an override to PDF/A or PDF/X are left out with a warning. An override
    // before startDocument is what the document starts with; one after endDocument, or once the
    // document broke, is refused (24030, 24031).
    void overrideSettings(PDFSettings& settings);
    PDFSettings getSettings() const;
    // Continues the file on another stream; byte positions go on from the earlier stream's length. A
    // document set up for signing (setCertId) writes all of itself past the header to the latest such
    // stream when it ends. A null stream is refused (24041).
    void setMergedOutputStream(SmartPtr<Core::IO::Stream> stream);
    void setVisibleSignature() noexcept { visibleSignature_ = true; }
    void setSigRefFromRoot() noexcept { sigRefFromRoot_ = true; }

    // Encrypts the document with the standard security handler (RC4, 40 or 128 bits). Only before
    // anything past the file header is written, and once; PDF/A and PDF/X documents cannot be encrypted.
    void setDocumentSecurity(SmartPtr<PDFSecurity> security);

    // Information dictionary texts; dates are XML dates ("2024-05-01T12:00:00Z").
    void setTitle(const Core::String& text);
    void setAuthor(const Core::String& text);
    void setSubject(const Core::String& text);
    void setKeywords(const Core::String& text);
    void setCreationDate(const Core::String& text);
    void setModifiedDate(const Core::String& text);

    // Outlines: each call hangs a tree of bookmarks under the document's outline root.
    void addOutlineTree(SmartPtr<Drawing::BookmarkNode> node);
    // Optional content: the blocks drawn between the two calls belong to the layer. Layers and marked
    // tags nest on one page: an end whose layer is not the innermost marked content open on the current
    // page throws Core::Exception (24106), and a page ends what is still open on it with warning 24104.
    void beginMarkOptionalContent(const PDFOptionalContent& layer);
    void endMarkOptionalContent();
    // XMP: the host's RDF texts, which replace those set before (an empty list clears them) and are joined
    // to the document's metadata packet. Each holds rdf:Description elements, alone or inside rdf:RDF,
    // x:xmpmeta or a whole packet; a text that is not well-formed XMP throws Core::Exception 24093 and
    // leaves the texts set before. A property given twice keeps its first value (the library's own under
    // PDF/A) and the repeat is left out with warning 24092.
    void setRDFMetaData(const std::vector<Core::String>& rdf);
    // The XMP packet of a PDF/A document.
    Core::String getPDFAMetadata() const;

    // The file identifier as 32 upper-case hexadecimal digits.
    Core::String getDocumentId() const;
    void setPageBleedBox(const Drawing::RectF& box);
    void setPageTrimBox(const Drawing::RectF& box);

    // Drawing on the current page.
    void setStroke(SmartPtr<Drawing::Stroke> stroke) override;
    void setFill(SmartPtr<Drawing::Brush> brush) override;
    void setClip(const Drawing::PathList& paths) override;
    void setTransform(const Drawing::Matrix& matrix) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawRectangle(float x, float y, float width, float height, float radiusX, float radiusY) override;
    void drawEllipse(float centerX, float centerY, float radiusX, float radiusY) override;
    void drawPath(SmartPtr<Drawing::Path> path) override;
    void setFont(SmartPtr<Drawing::Font> font) override;
    void drawText(const Core::String& text, int options, float x, float y, float characterSpacing,
                  bool rightToLeft) override;
    void drawImage(SmartPtr<Drawing::Image> image, float x, float y, float width, float height, int mode) override;
    void draw3DObject(SmartPtr<Drawing::Object3D> object, float x, float y, float width, float height) override;
    void drawMediaObject(SmartPtr<Drawing::MediaObject> media, float x, float y, float width, float height) override;
    SmartPtr<Drawing::IOutputContext> createDocumentFragment(float width, float height) override;
    void drawDocumentFragment(SmartPtr<Drawing::IOutputContext> fragment) override;
    bool isFragmentOf(SmartPtr<Drawing::IOutputContext> other) const override;
    Core::String getHashKey() const override;
    SmartPtr<Drawing::IOutputContext> createPatternOutputContext(float width, float height) override;
    SmartPtr<Drawing::ResourceManager> getResourceManager() const override;
    void setProperty(const Drawing::DrawingProperty& property) override;

    // Tagging (ISO 32000-1, 14.8), in documents whose standard asks for it (PDFA1a, TaggedPDF). A tag
    // call opens a structure element under the current one and makes it current; endTag closes it. The
    // ...AndMark calls also make what is drawn until endTagAndMark the element's marked content on the
    // current page, whose index (0 for the first page started) they are given.
    // Core::Exception: any tag call before startDocument (24027) or once the document has ended (24030)
    // or broken (24031); in a document without tags (24045); after the Document element was closed
    // (24046); a marked call without an open page (24029); opening anything inside a marked element, or
    // ending it with endTag (24102); a marked call given another index than the current page's (24103);
    // endTagAndMark without a marked tag as the
    // innermost marked content of the current page (24105). A page that ends inside a marked tag ends the
    // tag with it, with warning 24104. A call that throws changes nothing.
    // tagPart opens under the Document element, whatever is current; an empty language is "en" under
    // TaggedPDF and none otherwise.
    void tagPart(const Core::String& language);
    void tagDiv();
    void tagSect();
    void tagParagraph();
    void tagList();
    void tagListItem();
    void tagListItemLabel();
    void tagListItemBody();
    void tagTable();
    void tagTableHeader();
    void tagTableBody();
    void tagTableFooter();
    void tagTableRow();
    // A header cell (TH) or a data cell (TD).
    void tagTableCell(bool header);
    void tagSpan();
    void tagSpanAndMark(int pageIndex, const Core::String& language);
    // The alternate text is written as both /Alt and /ActualText.
    void tagFigureAndMark(int pageIndex, const Core::String& alternateText);
    void tagLinkAndMark(int pageIndex);
    void tagNoteAndMark(int pageIndex);
    void endTag();
    void endTagAndMark();
    bool isTagged() const;
    // True only under PDFA1a.
    bool canTagTablesWithoutHeaders() const;

    // Links. The link is listed by the current page and written when the document ends, so it may lead
    // to a page started later; its page index (0 for the first page started) must be the current page's.
    // A link whose page index names no page started so far is refused with warning 24108, and every link
    // under PDF/X-1a with warning 24014; one for a page that has ended, or another page than the current
    // one, throws Core::Exception (24107); a null link (24055), or a rectangle or target point that is
    // not finite or beyond the number limits (24034 to 24036), throws Core::InvalidArgumentException. A
    // target page the document never gets leaves an area that leads nowhere, with warning 24109 at the end.
    void addHyperLink(SmartPtr<PDFHyperLink> link);
    // The number of pages started so far: the index the next page will have.
    std::int32_t getPageCount() const;

    // Scripts by the host's id. The first text given for an id stays; documentLevel makes the script the
    // one the viewer runs when it opens the document (a later such call replaces an earlier one). Under
    // PDF/A and PDF/X-1a, which allow no JavaScript, the call only logs a warning.
    void insertScript(const Core::String& text, bool documentLevel, std::int32_t id);
    // Writes the JavaScript action of every script, in id order, each at most once; the name tree is
    // not written, so the result is always null. endDocument calls it.
    SmartPtr<PDFJSNames> writeJavaScripts(SmartPtr<PDFStream> out);
    // writeJavaScripts when the document holds a script.
    void writeNamesDict(SmartPtr<PDFStream> out);

    // Forms
    // Interactive form fields (ISO 32000-1, 12.7) on the current page. beginForm opens a form and endForm
    // closes the innermost open one; the fields drawn in between belong to it. Forms still open when the
    // document ends are closed then, with warning 24112. Rectangles are in 96-dpi pixels, y growing downwards, page coordinates. Each
    // drawer turns the script ids of its triggers into the object numbers of their actions in place (-1
    // for an id never inserted; those triggers are dropped). Check boxes, radio buttons, text and
    // signature fields also paint their look on the page under the host's matrix, which stays the
    // page's transformation, and shrink the host's rectangle to the look's inner area.
    // Without an open form a drawer logs warning 24025 and creates nothing. Without an open page it throws
    // Core::Exception 24029, and so does a font that cannot be found (with its own number); a null font
    // (24051), or a rectangle or matrix that is not finite, throws Core::InvalidArgumentException. A drawer that throws adds nothing to the document. A trigger given
    // more than once runs the last action given for it. A value or caption whose characters the field's
    // font encoding (WinAnsi, for any font but a CID-keyed one) cannot show keeps them, with warning
    // 24110 naming them: the field's look leaves them out.
    void beginForm();
    void endForm();
    void drawButton(Core::String& name, Core::String& caption, Drawing::RectF& rect, SmartPtr<Drawing::Color> foreground,
                    SmartPtr<Drawing::Color> background, XFormTriggerList& actions, SmartPtr<Drawing::Font> font,
                    Drawing::Matrix matrix, bool editable);
    // A push button that submits its form's fields as an HTML form to url; an empty url submits nothing.
    // The last text is not used.
    void drawSubmit(Core::String& name, Core::String& caption, Drawing::RectF& rect, SmartPtr<Drawing::Color> foreground,
                    SmartPtr<Drawing::Color> background, XFormTriggerList& actions, SmartPtr<Drawing::Font> font,
                    Drawing::Matrix matrix, Core::String url, Core::String target, bool editable);
    // An empty on-state name is "Yes", and so is "Off", the name of the off state, with warning 24101.
    void drawCheckbox(Core::String& name, bool checked, Drawing::RectF& rect, SmartPtr<Drawing::Color> foreground,
                      SmartPtr<Drawing::Color> background, XFormTriggerList& actions, Drawing::Matrix matrix,
                      Core::String onState, bool editable);
    // A maximum length of 0 or less sets none.
    void drawTextField(Core::String& name, Core::String& value, int maxLength, bool multiline, bool password,
                       Drawing::RectF& rect, SmartPtr<Drawing::Color> foreground, SmartPtr<Drawing::Color> background,
                       XFormTriggerList& actions, Drawing::Matrix matrix, SmartPtr<Drawing::Font> font, bool editable);
    // A field that a viewer lets the user sign in; the value is only drawn.
    void drawSignatureField(Core::String& name, Core::String& value, int maxLength, bool multiline, bool password,
                            Drawing::RectF& rect, SmartPtr<Drawing::Color> foreground,
                            SmartPtr<Drawing::Color> background, XFormTriggerList& actions, Drawing::Matrix matrix,
                            SmartPtr<Drawing::Font> font, bool editable);
    // Buttons of one name in one form make one set, which takes its read-only choice from the first;
    // value names the button's on state, and "Off", the off state's name, throws Core::Exception (24100).
    // The set's value is its last button drawn selected (warning 24113 when it replaces another), or Off.
    void drawRadioButton(Core::String& name, Core::String& value, Drawing::RectF& rect,
                         SmartPtr<Drawing::Color> foreground, SmartPtr<Drawing::Color> background,
                         XFormTriggerList& actions, Drawing::Matrix matrix, bool editable, bool selected);

    // Signatures
    // Signs the document with the store's certificate that the id names (setCertificateStore): the file
    // is then written into memory and reaches the host's stream, signed, when endDocument completes. Once,
    // after startDocument and before the first page ends. An empty time is the current UTC time. A
    // certificate the store does not hold throws Core::Exception 24019 and leaves the document unsigned; a
    // null id (24048), a second call or a call after a page was written (24049) throws
    // Core::InvalidArgumentException.
    void setCertId(SmartPtr<PDFCertId> certId, const Core::String& name, const Core::String& location,
                   const Core::String& reason, const Core::String& fieldName, SmartPtr<TimeStamp> time = {});
    // Adds a signature field: visible on the current page, whose index (0 for the first page started) it
    // is given, with a rectangle in 96-dpi pixels from the page's top left; or invisible with a negative
    // index. Core::Exception without setCertId (24047), or for a visible field without an open page
    // (24029); Core::InvalidArgumentException for an index other than the current page's (24050) or a
    // rectangle that is not finite. A call that throws adds nothing.
    void insertSignature(std::int32_t pageIndex, Drawing::RectF rect);

    // The PDF literal string "(...)" of the bytes (ISO 32000-1, 7.3.4.2): backspace, tab, line feed,
    // form feed and carriage return become their escapes; "(", ")" and backslash get a backslash.
    static Core::ByteArray escape(const Core::ByteArray& bytes);

private:
    // Render contexts tell their own document from others by its registry.
    friend class PDFRenderContextBase;

    // Scripts inserted before the standard changed to one without JavaScript: warned about and written
    // as null objects.
    void leaveOutScripts();
    // Writes the current page when it was started but never ended, so the page tree names no object that
    // does not exist.
    void writePendingPage();

    // Life cycle
    // Where the document stands. A refused call leaves it where it was; a failure after bytes of the
    // file were written, or a failed write of the host's stream, breaks it for good.
    enum class State : std::uint8_t { NotStarted, Started, InPage, Ended, Broken };
    // Refuses call, with a message that names it, unless the document is started and not ended.
    void requireStarted(const char16_t* call) const;
    // Refuses call unless a page is open.
    void requirePage(const char16_t* call) const;
    // Refuses call once the document has ended or broken; it may come before startDocument.
    void requireOpen(const char16_t* call) const;
    // Runs a step that writes to the file: when it throws after the file has changed, or the host's
    // stream failed, the document is broken and the error goes on to the host.
    template <class Step>
    void writeStep(Step&& step);
    // Remembers the error that broke the document, for the refusals of every later call.
    void breakDocument(const std::exception& error);
    // endDocument's writing steps, in file order.
    void writeDocumentEnd();
    // What setDocumentSecurity refuses, checked before anything of it is kept or written.
    void checkDocumentSecurity(const PDFSecurity& security) const;
    // The copies of a document share where it stands, as they share its file: it starts and ends once,
    // whichever copy calls. The page a copy opened is drawn and ended through that copy.
    class SharedState {
    public:
        operator State() const noexcept { return shared_->state; }
        SharedState& operator=(State state) noexcept
        {
            shared_->state = state;
            return *this;
        }
        Core::String& brokenBy() noexcept { return shared_->brokenBy; }
        const Core::String& brokenBy() const noexcept { return shared_->brokenBy; }

    private:
        struct Shared : Core::Object {
            State state = State::NotStarted;
            Core::String brokenBy;
        };
        SmartPtr<Shared> shared_ = makeSmart<Shared>();
    };
    SharedState state_;
    // A page this copy opened and has not ended.
    bool pageOpenHere() const noexcept;
    // Refuses call while a page another copy opened is open: this copy could neither draw on it nor end it.
    void refusePageOfAnotherCopy(const char16_t* call) const;

    PDFSettings settings_;
    SmartPtr<PDFStream> output_;
    SmartPtr<Core::IO::Stream> outputStream_;
    SmartPtr<PDFTrailer> trailer_;
    SmartPtr<PDFCatalog> catalog_;
    SmartPtr<PDFPages> pages_;
    SmartPtr<PDFPage> currentPage_;
    bool currentPageWritten_ = false;
    bool visibleSignature_ = false;
    bool sigRefFromRoot_ = false;
    Core::DateTime creationTime_;
    std::vector<Core::String> rdfMetadata_;
    // Open layers, innermost last.
    std::vector<PDFOptionalContent> optionalContentStack_;
    // The marked content open on the current page, innermost last: marked tags and layers share it, since
    // an EMC ends the innermost sequence whichever call began it.
    enum class MarkedContentKind { Tag, Layer };
    std::vector<MarkedContentKind> markedContentStack_;
    // Ends what is still open on the current page, with a warning, before the page is written.
    void closeOpenMarkedContent();
    // The index of the current page (0 for the first page started); -1 once it has ended.
    std::int32_t currentPageIndex() const;
    int fragmentCounter_ = 0;
    // A pattern cell was handed out: it is drawn under the standard in force then.
    bool patternCellMade_ = false;

    // 3D and rich-media annotations
    // In the order the host drew them; writeAnnotations writes them after the links. Held as their base,
    // so that this header needs none of theirs.
    std::vector<SmartPtr<PDFObject>> annotations3D_;
    std::vector<SmartPtr<PDFObject>> mediaAnnotations_;

    // Links and scripts
    // The link annotations, then the 3D and rich-media annotations, each in the order they were added.
    void writeAnnotations();
    std::vector<SmartPtr<PDFHyperLinkObject>> hyperLinks_;
    std::map<std::int32_t, SmartPtr<PDFJavaScriptResource>> javaScripts_;

    // Forms
    // False, with warning 24025, when no form is open.
    bool handleMissingForm();
    void foToPdfIds(XFormTriggerList& actions);
    // What a drawer checks before it creates anything, once beginField found the page open: the
    // rectangle as the field writes it, the matrix when the drawer paints a look, the font when the field
    // draws text.
    void checkFieldArguments(const char16_t* call, const Drawing::RectF& rect, const Drawing::Matrix* matrix,
                             const SmartPtr<Drawing::Font>* font) const;
    // What every drawer does first: the triggers' script ids resolved, an open page required, then the
    // open form (null, with warning 24025, when there is none) with the arguments checked.
    SmartPtr<PDFFormResource> beginField(const char16_t* call, XFormTriggerList& actions, const Drawing::RectF& rect,
                                         const Drawing::Matrix* matrix, const SmartPtr<Drawing::Font>* font);
    // Closes the forms the host left open, so every field a page lists is written.
    void endOpenForms();
    // Open forms, innermost last.
    std::deque<SmartPtr<PDFFormResource>> formStack_;

    // Tagging
    // Creates the structure tree root, unless one exists, and hands it to the trailer and the catalog.
    void ensureStructTreeRoot();
    // The tree a tag call of a started, tagged document opens in; requireMarkedTags also needs a page.
    PDFLogicalStructure& requireTags(const char16_t* call) const;
    PDFLogicalStructure& requireMarkedTags(const char16_t* call) const;
    // Opens an element of the type under the current one and makes it current.
    void openTag(const char16_t* call, PDFStructureType type);
    SmartPtr<PDFLogicalStructure> structTreeRoot_;

    // Signatures
    // Signs the file in memory and copies it to the host's stream; endDocument's last writing step.
    void writeSignedOutput();
    SmartPtr<PDFSignatureContents> signatureContents_;
    SmartPtr<PDFSignatureMetadata> signatureMetadata_;
    SmartPtr<PDFCertId> certId_;
};

} // namespace Drawing::PDF

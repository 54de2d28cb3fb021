#include "platform/core/Messages.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace Core {

namespace {

struct Message {
    int number;
    std::string_view text;
};

// Numbers 24011, 24020 to 24023 and 24026 are reserved for warnings of features left out of a standard.
// Ordered by number; a new message takes the next free number of its group.
constexpr Message messages[] = {
    {24000, "The font resource is not registered with the document."},
    {24001, "The resource is not registered with the document."},
    {24002, "The document fragment is not registered with the document."},
    {24003, "The spot colour is not registered with the document."},
    {24004, "The ICC colour profile is not registered with the document."},
    {24005, "The gradient is not registered with the document."},
    {24006, "The tiling pattern is not registered with the document."},
    {24007, "A gradient needs at least two colour stops."},
    {24008, "A gradient stop has a colour of kind {0}, which gradients cannot use."},
    {24009, "The font \"{0}\" does not allow embedding, which PDF/A and PDF/X require."},
    {24010, "PDF/A-1 allows no CMYK images here: the image was converted to RGB."},
    {24011, "The feature is not allowed by the document's standard and was left out."},
    {24012, "PDF/A and PDF/X documents cannot be encrypted."},
    {24013, "PDF/X-1a allows no RGB images: the image was converted to CMYK."},
    {24014, "PDF/X-1a allows no hyperlinks: the link was left out."},
    {24015, "An object was numbered but never written, which PDF/A does not allow."},
    {24016, "PDF/A-1 and PDF/X-1a allow no transparency: it was left out."},
    {24017, "The font program has no compact font table (\"CFF \")."},
    {24018, "The signature is larger than the space reserved for it."},
    {24019, "No certificate matches \"{0}\" and \"{1}\" in the certificate store."},
    {24020, "Optional content is not allowed by the document's standard and was left out."},
    {24021, "The feature is not allowed by the document's standard and was left out."},
    {24022, "The feature is not allowed by the document's standard and was left out."},
    {24023, "The feature is not allowed by the document's standard and was left out."},
    {24024, "The image holds fewer pixel bytes than its size needs: the rest was filled with zeros."},
    {24025, "A form field was drawn while no form is open: the field was left out."},
    {24026, "The feature is not allowed by the document's standard and was left out."},

    // Document life cycle, host values and output streams (24027 to 24059).
    {24027, "{0} needs a started document: call startDocument first."},
    {24028, "{0} was refused: startDocument is called once, and this document is already started."},
    {24029, "{0} needs an open page: call startPage first."},
    {24030, "{0} was refused: the document has ended, and a finished file takes no more calls."},
    {24031, "{0} was refused: the document broke at an earlier failure and cannot become a valid file ({1})."},
    {24032, "Writing to the output stream failed: {0}"},
    {24033, "The output stream could not seek (it returned {0}): the file's byte positions would be wrong."},
    {24034, "{0} needs {1} to be a finite number."},
    {24035, "{0} needs {1} within -1000000000 to 1000000000, but it is {2}: PDF readers cannot read a larger number."},
    {24036, "{0} needs {1} within -32767 to 32767 under PDF/A-1, but it is {2}."},
    {24037, "{0} needs {1} to be zero or more."},
    {24038, "The {0} password holds a character that PDFDocEncoding cannot represent; the standard security handler takes PDFDocEncoding passwords only."},
    {24039, "setDocumentSecurity was refused: encryption is set once, before anything but the file header is written."},
    {24040, "The output intent's ICC profile \"{0}\" {1}."},
    {24041, "setMergedOutputStream needs a stream, not null."},
    {24042, "{0} was refused: the document this context draws for no longer exists."},
    {24043, "{0} was refused: a clipping path needs at least one segment, and this one holds only close."},
    {24044, "{0} needs {1} to be above zero, but it is {2}."},
    {24045, "{0} needs a tagged document: tags are written under PDFA1a and TaggedPDF only."},
    {24046, "{0} needs an open structure element: the Document element was closed, and only tagPart opens anything under it then."},
    {24047, "insertSignature needs a signature set up: call setCertId first."},
    {24048, "setCertId needs a certificate id, not null."},
    {24049, "setCertId was refused: a document takes one signature, set up before the first page ends."},
    {24050, "insertSignature needs the index of the current page ({0}) for a visible signature; it was given {1}."},
    {24051, "{0} needs a font, not null."},
    {24052, "{0} was refused: a page is open in another copy of this document; end it through that copy first."},
    {24053, "drawText needs a font: call setFont with one first."},
    {24054, "{0} was refused: this copy of the document was made before startDocument, and only a copy made after it shares the document's pages."},
    {24055, "{0} needs {1}, not null."},
    {24056, "{0} needs a pattern brush painting with a context of this document's createPatternOutputContext."},

    // Settings decided once (24060 to 24069).
    {24060, "overrideSettings: the font \"{0}\" is already in use without its font program, and PDF/A and PDF/X need every font embedded; set the standard before the font is first drawn."},
    {24061, "overrideSettings: the font \"{0}\" is already in use as a simple TrueType font with its own encoding, which PDF/A does not allow; set the standard before the font is first drawn."},
    {24062, "overrideSettings: pages or fragments were already drawn under the document's standard; PDF/A and PDF/X are chosen before anything is drawn."},
    {24063, "overrideSettings: the document is encrypted with the passwords and permissions it started with; an override after startDocument must keep them."},

    // Input files and host texts (24070 to 24089).
    {24070, "The image {0} declares {1} x {2} pixels, more than the {3} an image may have (Image::setMaxPixelCount)."},
    {24071, "The image {0} declares {1} x {2} pixels, which its {3} bytes of data cannot hold."},
    {24072, "The JPEG image {0} is incomplete or corrupt: {1}."},
    {24073, "The font program {0} cannot be used: {1}."},
    {24074, "The certificate store \"{0}\" is not a directory that can be read."},
    {24075, "The certificate file \"{0}\" was skipped: {1}."},
    {24076, "The certificate store \"{0}\" holds no signing identity."},
    {24077, "The {0} \"{1}\" is not a regular file: only regular files are read."},
    {24078, "The image {0} of {1} x {2} pixels needs more memory than could be had."},

    // Standards (PDF/A, PDF/X) and file versions (24090 to 24099).
    {24090, "The document was set up for signing but holds no signature field: it was written unsigned."},
    {24091, "PDF/A-1 reads ICC profiles up to version 2: the colours of a newer profile were converted to the output intent's."},
    {24092, "The XMP property {0} is given more than once: the first value was kept and the repeat left out."},
    {24093, "setRDFMetaData needs XMP texts of rdf:Description elements, alone or inside rdf:RDF, x:xmpmeta or a packet:"},

    // Forms, structure, links and scripts (24100 to 24119).
    {24100, "drawRadioButton cannot take \"Off\" as a button's value: every button of a group uses that name for its off state."},
    {24101, "A check box's on state cannot be named \"Off\", the name of its off state: it was named \"Yes\"."},
    {24102, "A tag cannot be opened or ended inside a marked tag: end the marked tag with endTagAndMark first."},
    {24103, "A marked tag needs the index of the current page ({0}), which has not ended; it was given {1}."},
    {24104, "The page ended with {0} marked-content sequence(s) still open: they were closed with it."},
    {24105, "endTagAndMark needs a marked tag opened on the current page as its innermost marked content."},
    {24106, "endMarkOptionalContent needs a layer opened on the current page as its innermost marked content."},
    {24107, "A link needs the current page, which has not ended, as its page ({0}); it was given {1}."},
    {24108, "The link's page {0} is not a page of the document: the link was left out."},
    {24109, "The link's target page {0} is not a page of the document: the link was written without a destination."},
    {24110, "The field \"{0}\" cannot show \"{1}\" in its appearance, whose font encoding lacks them: they are left out of it."},
    {24111, "The signed file is not the one the signature was written in."},
    {24112, "{0} form(s) were still open at the end of the document: they were closed with it."},
    {24113, "The radio group \"{0}\" has more than one button drawn selected: the last one, \"{1}\", is its value."},

    // Text and paint (24120 to 24129).

    // Fonts and performance (24130 to 24139).
};

constexpr bool strictlyOrdered()
{
    for (std::size_t i = 1; i < std::size(messages); ++i)
        if (messages[i - 1].number >= messages[i].number)
            return false;
    return true;
}
static_assert(strictlyOrdered(), "message numbers must be unique and in order");

} // namespace

std::string_view messageText(int messageNumber) noexcept
{
    const auto* found = std::lower_bound(std::begin(messages), std::end(messages), messageNumber,
                                         [](const Message& m, int number) { return m.number < number; });
    if (found == std::end(messages) || found->number != messageNumber)
        return "Unexpected error.";
    return found->text;
}

} // namespace Core

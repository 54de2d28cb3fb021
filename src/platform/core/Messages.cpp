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

    // Settings decided once (24060 to 24069).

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

    // Forms, structure, links and scripts (24100 to 24119).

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

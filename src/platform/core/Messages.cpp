#include "platform/core/Messages.h"

#include <array>

namespace Core {

namespace {

constexpr int firstMessage = 24000;

// Numbers 24011, 24020 to 24023 and 24026 are reserved for warnings of features left out of a standard.
constexpr std::array<std::string_view, 27> texts = {
    "The font resource is not registered with the document.",                                   // 24000
    "The resource is not registered with the document.",                                        // 24001
    "The document fragment is not registered with the document.",                               // 24002
    "The spot colour is not registered with the document.",                                     // 24003
    "The ICC colour profile is not registered with the document.",                              // 24004
    "The gradient is not registered with the document.",                                        // 24005
    "The tiling pattern is not registered with the document.",                                  // 24006
    "A gradient needs at least two colour stops.",                                              // 24007
    "A gradient stop has a colour of kind {0}, which gradients cannot use.",                    // 24008
    "The font \"{0}\" does not allow embedding, which PDF/A and PDF/X require.",                // 24009
    "PDF/A-1 allows no CMYK images here: the image was converted to RGB.",                      // 24010
    "The feature is not allowed by the document's standard and was left out.",                  // 24011
    "PDF/A and PDF/X documents cannot be encrypted.",                                           // 24012
    "PDF/X-1a allows no RGB images: the image was converted to CMYK.",                          // 24013
    "PDF/X-1a allows no hyperlinks: the link was left out.",                                    // 24014
    "An object was numbered but never written, which PDF/A does not allow.",                    // 24015
    "PDF/A-1 and PDF/X-1a allow no transparency: it was left out.",                             // 24016
    "The font program has no compact font table (\"CFF \").",                                   // 24017
    "The signature is larger than the space reserved for it.",                                  // 24018
    "No certificate matches \"{0}\" and \"{1}\" in the certificate store.",                     // 24019
    "Optional content is not allowed by the document's standard and was left out.",             // 24020
    "The feature is not allowed by the document's standard and was left out.",                  // 24021
    "The feature is not allowed by the document's standard and was left out.",                  // 24022
    "The feature is not allowed by the document's standard and was left out.",                  // 24023
    "The image holds fewer pixel bytes than its size needs: the rest was filled with zeros.",   // 24024
    "A form field was drawn while no form is open: the field was left out.",                    // 24025
    "The feature is not allowed by the document's standard and was left out.",                  // 24026
};

} // namespace

std::string_view messageText(int messageNumber) noexcept
{
    const int index = messageNumber - firstMessage;
    if (index < 0 || index >= static_cast<int>(texts.size()))
        return "Unexpected error.";
    return texts[static_cast<std::size_t>(index)];
}

} // namespace Core

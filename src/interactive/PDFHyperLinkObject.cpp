#include "interactive/PDFHyperLinkObject.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Log.h"
#include "platform/core/Format.h"
#include "platform/core/Messages.h"

namespace Drawing::PDF {

PDFHyperLinkObject::PDFHyperLinkObject(PDFTrailer* trailer, SmartPtr<PDFHyperLink> link)
    : PDFObject(trailer), link_(std::move(link))
{
    takeObjectNumber();
}

PDFHyperLinkObject::~PDFHyperLinkObject() = default;

std::string PDFHyperLinkObject::encodeUri(const Core::String& uri)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const std::string utf8 = uri.toUtf8();
    std::string encoded;
    encoded.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            encoded.push_back('%');
            encoded.push_back(hex[byte >> 4]);
            encoded.push_back(hex[byte & 0x0F]);
        } else {
            encoded.push_back(c);
        }
    }
    return encoded;
}

void PDFHyperLinkObject::write(SmartPtr<PDFStream> out)
{
    PDFTrailer& document = *trailer();
    const PDFHyperLink& link = *link_;
    PDFStream& stream = *out;
    const float height = document.getPageSize(link.page).height;

    writeObjectHeader(stream);
    beginDictionary(stream);
    stream.write(std::string_view("/Type/Annot\n/Subtype /Link\n"));
    // The host's corners (x, y) and (x + width, y + height) mapped by (1, 0, 0, -1, 0, H).
    stream.writeFormatted("/Rect [{0} {1} {2} {3}]\n", link.rect.x, height - link.rect.y, link.rect.x + link.rect.width,
                          height - link.rect.y - link.rect.height);
    // A zero-width border style alone hides the frame.
    stream.write(std::string_view("/BS <</Type/Border /W 0>>\n"));
    // PDF/A-1 wants the print flag set (ISO 19005-1, 6.5.3); 28 adds no-zoom and no-rotate.
    if (document.isPDFA())
        stream.write(std::string_view("/F 28\n"));
    else
        stream.write(std::string_view("/C [0 0 0]\n"));

    if (!link.uri.empty()) {
        stream.write(std::string_view("/A <<\n/Type/Action\n"));
        writeStringEntry(out, "S /URI /URI", Core::String::fromAscii(encodeUri(link.uri)), CodePage);
        endDictionary(stream);
    } else if (link.targetPage >= 0 && link.targetPage < document.getNextPageNumber() - 1) {
        const float targetHeight = document.getPageSize(link.targetPage).height;
        stream.writeFormatted("/Dest [{0} 0 R /XYZ {1} {2} 0]", document.getPageObjectNumber(link.targetPage),
                              link.targetX, targetHeight - link.targetY);
    } else {
        Core::Log::warning(formatPattern(Core::messageText(24109), link.targetPage));
    }
    endDictionary(stream);
    writeObjectFooter(stream);
}

} // namespace Drawing::PDF

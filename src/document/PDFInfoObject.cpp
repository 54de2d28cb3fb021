#include "document/PDFInfoObject.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"

namespace Drawing::PDF {

Core::String formatPdfDate(const Core::DateTime& time)
{
    return formatPattern("D:{0:D04}{1:D02}{2:D02}{3:D02}{4:D02}{5:D02}", static_cast<unsigned short>(time.getYear()),
                         static_cast<unsigned short>(time.getMonth()), static_cast<unsigned short>(time.getDay()),
                         static_cast<unsigned short>(time.getHour()), static_cast<unsigned short>(time.getMinute()),
                         static_cast<unsigned short>(time.getSecond()));
}

namespace {

// The date with its zone, "Z" or "+HH'mm'" (ISO 32000-1, 7.9.4): PDF/A-1 asks the information
// dictionary and the XMP for the same instant (ISO 19005-1, 6.7.3), which a date without zone is not.
Core::String formatPdfDateWithZone(const Core::DateTime& time)
{
    Core::String text = formatPdfDate(time);
    const int offset = time.getOffsetMinutes();
    if (offset == 0)
        return text.append(u'Z');
    const int magnitude = offset < 0 ? -offset : offset;
    return text.append(formatPattern(offset < 0 ? "-{0:D02}'{1:D02}'" : "+{0:D02}'{1:D02}'",
                                     static_cast<unsigned short>(magnitude / 60), static_cast<unsigned short>(magnitude % 60)));
}

} // namespace

PDFInfoObject::PDFInfoObject(PDFTrailer* trailer, Core::String title, Core::String author, Core::String subject,
                             Core::String keywords, Core::String producer)
    : PDFObject(trailer), title_(std::move(title)), author_(std::move(author)), subject_(std::move(subject)),
      keywords_(std::move(keywords)), producer_(std::move(producer))
{
    takeObjectNumber();
}

Core::String PDFInfoObject::dateOrCreation(const Core::String& text, const Core::String& creation) const
{
    Core::DateTime parsed;
    if (Core::DateTime::tryParseXmlDate(text, parsed))
        return trailer()->isPDFA() ? formatPdfDateWithZone(parsed) : formatPdfDate(parsed);
    return creation;
}

void PDFInfoObject::write(SmartPtr<PDFStream> out)
{
    PDFTrailer& document = *trailer();
    const Core::String creation = document.isPDFA() ? formatPdfDateWithZone(document.getCreationTime())
                                                    : formatPdfDate(document.getCreationTime());
    writeObjectHeader(*out);
    beginDictionary(*out);
    if (document.isEncrypted()) {
        out->write(std::string_view("%Encrypted document produced by"));
        out->write(producer_);
        out->write(std::string_view("\r"));
    }
    writeStringEntry(out, "Producer", producer_, UTF16BE);
    writeStringEntry(out, "Creator", producer_, UTF16BE);
    out->write(std::string_view("/Trapped /False\n"));
    const bool pdfx = document.isPDFX();
    if (pdfx) {
        writeStringEntry(out, "GTS_PDFXConformance", u"PDF/X-1a:2003", UTF16BE);
        writeStringEntry(out, "GTS_PDFXVersion", u"PDF/X-1a:2003", UTF16BE);
    }
    // The XMP's pdfaid is what PDF/A readers check; this key is what poppler and Acrobat's summary read.
    if (document.isPDFA())
        writeStringEntry(out, "GTS_PDFA1Version", document.isPDFAConformanceA() ? u"PDF/A-1a:2005" : u"PDF/A-1b:2005", CodePage);
    if (!title_.empty())
        writeStringEntry(out, "Title", title_, UTF16BE);
    else if (pdfx)
        writeStringEntry(out, "Title", u"Untitled", UTF16BE);
    if (!author_.empty())
        writeStringEntry(out, "Author", author_, UTF16BE);
    if (!subject_.empty())
        writeStringEntry(out, "Subject", subject_, UTF16BE);
    if (!keywords_.empty())
        writeStringEntry(out, "Keywords", keywords_, UTF16BE);
    if (pdfx || document.hasModificationDate())
        writeStringEntry(out, "ModDate", dateOrCreation(document.getModificationDate(), creation), CodePage);
    if (pdfx || document.hasCreationDate())
        writeStringEntry(out, "CreationDate", dateOrCreation(document.getCreationDate(), creation), CodePage);
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF

#include "support/Documents.h"

#include <stdexcept>

#include "drawpdf/PDFSecurity.h"

namespace drawpdf::test {

MemoryDocument::MemoryDocument(Drawing::PDF::PDFSettings settings)
    : sink(makeSmart<Core::IO::MemoryStream>()), document(makeSmart<Drawing::PDF::PDFDocument>(sink, std::move(settings)))
{
}

MemoryDocument startedDocument(Protection protection)
{
    Drawing::PDF::PDFSettings settings;
    settings.compressStreams = protection != Protection::None;
    MemoryDocument file(settings);
    file.document->startDocument();
    if (protection == Protection::Encrypted)
        file.document->setDocumentSecurity(makeSmart<Drawing::PDF::PDFSecurity>(u"user", u"owner", -4, true));
    return file;
}

Password passwordFor(Protection protection)
{
    return protection == Protection::Encrypted ? Password{.user = "user"} : Password{};
}

std::string writeDocument(const std::vector<Drawing::SizeF>& pages,
                          const std::function<void(Drawing::PDF::PDFDocument&, int page)>& draw,
                          Drawing::PDF::PDFSettings settings)
{
    MemoryDocument file(std::move(settings));
    file.document->startDocument();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        file.document->startPage(pages[i]);
        file.document->setTransform(Drawing::Matrix());
        if (draw)
            draw(*file.document, static_cast<int>(i));
        file.document->endPage();
    }
    file.document->endDocument();
    return file.bytes();
}

std::string contentStream(const std::string& pdf, int index)
{
    // Pages are written in order, each with its content stream after its page dictionary.
    std::size_t at = 0;
    for (int i = 0; i <= index; ++i) {
        at = pdf.find("/Type/Page\n", at);
        if (at == std::string::npos)
            throw std::runtime_error("no such page");
        at += 1;
    }
    const std::size_t begin = pdf.find("stream\r\n", at);
    const std::size_t end = pdf.find("\r\nendstream", begin);
    if (begin == std::string::npos || end == std::string::npos)
        throw std::runtime_error("no content stream");
    const std::size_t filter = pdf.rfind("/Filter", begin);
    if (filter != std::string::npos && filter > at)
        throw std::runtime_error("content stream is compressed: write with compressStreams off");
    return pdf.substr(begin + 8, end - begin - 8);
}

} // namespace drawpdf::test

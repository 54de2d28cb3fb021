#pragma once

#include <functional>
#include <string>

#include "drawpdf/PDFDocument.h"
#include "support/Password.h"

namespace drawpdf::test {

// A document written into memory, as a host would write it into a file.
struct MemoryDocument {
    explicit MemoryDocument(Drawing::PDF::PDFSettings settings = {});

    std::string bytes() const { return std::string(sink->bytes().begin(), sink->bytes().end()); }

    SmartPtr<Core::IO::MemoryStream> sink;
    SmartPtr<Drawing::PDF::PDFDocument> document;
};

// The three ways a test writes the same document: content readable in the file, compressed, encrypted
// (user password "user", owner password "owner").
enum class Protection { None, Compressed, Encrypted };
inline constexpr Protection everyProtection[] = {Protection::None, Protection::Compressed, Protection::Encrypted};

// A document in memory, started, and encrypted when the protection says so.
MemoryDocument startedDocument(Protection protection);
// What a reader needs to open that document.
Password passwordFor(Protection protection);

// Writes a document of the given pages (width, height in points), each drawn by draw with the page's
// transformation set to the host's top-left space, and returns its bytes.
std::string writeDocument(const std::vector<Drawing::SizeF>& pages,
                          const std::function<void(Drawing::PDF::PDFDocument&, int page)>& draw = {},
                          Drawing::PDF::PDFSettings settings = {});

// The content stream of page `index` (0-based) of an uncompressed document.
std::string contentStream(const std::string& pdf, int index = 0);

} // namespace drawpdf::test

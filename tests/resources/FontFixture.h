#pragma once

// A document assembled from the trailer's pieces, with font managers over fake font programs, so a test
// knows every number a font program answers.

#include <string>

#include "document/PDFCatalog.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/drawing/Drawing.h"
#include "page/PDFPage.h"
#include "page/PDFPages.h"
#include "platform/fonts/FakeFontProgram.h"
#include "resources/PDFFontResource.h"
#include "resources/PDFFontResourceManager.h"
#include "support/TestDrawing.h"

namespace drawpdf::test {

// A fake TrueType program with the letters A to Z as glyphs 1 to 26 (width 500 + 10 per letter) and
// the space as glyph 30 (width 250).
inline SmartPtr<Drawing::FakeFontProgram> fakeLatin(Drawing::FontKind kind = Drawing::FontKind::TrueType)
{
    auto program = makeSmart<Drawing::FakeFontProgram>();
    program->setFontKind(kind);
    program->setSfnt(kind != Drawing::FontKind::Type1);
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        program->setGlyph(c, static_cast<std::int32_t>(c - U'A' + 1), 500 + 10 * static_cast<std::int32_t>(c - U'A'));
    program->setGlyph(U' ', 30, 250, "space");
    return program;
}

struct FontDocument {
    explicit FontDocument(Drawing::PDF::PDFSettings settings = uncompressed())
    {
        sink = makeSmart<Core::IO::MemoryStream>();
        out = makeSmart<Drawing::PDF::PDFStream>(sink);
        trailer = makeSmart<Drawing::PDF::PDFTrailer>(settings, Core::DateTime(2024, 5, 1, 12, 0, 0), out);
        catalog = makeSmart<Drawing::PDF::PDFCatalog>(trailer.get());
        pages = makeSmart<Drawing::PDF::PDFPages>(trailer.get());
        trailer->setCatalog(catalog.get());
        out->write(trailer->getHeader());
    }

    // A font whose manager (registered under the font's key) serves the given program.
    SmartPtr<Drawing::Font> addFont(const SmartPtr<Drawing::FontProgram>& program, const char16_t* family = u"Fake",
                                    float size = 10.0f)
    {
        auto font = makeSmart<Drawing::Font>(family, size);
        trailer->addFont(makeSmart<Drawing::PDF::PDFFontResourceManager>(trailer.get(), font, program));
        return font;
    }
    SmartPtr<Drawing::PDF::PDFFontResourceManager> manager(const SmartPtr<Drawing::Font>& font) const
    {
        return trailer->getFont(font->getHashKey());
    }

    // A page in the host's top-left space with a black fill and no stroke.
    SmartPtr<Drawing::PDF::PDFPage> startPage(float width = 300, float height = 200)
    {
        page = makeSmart<Drawing::PDF::PDFPage>(trailer.get(), *pages, Drawing::SizeF(width, height));
        page->setStroke(nullptr);
        page->setFill(makeSmart<Drawing::SolidColorBrush>(Drawing::Color::fromRGB(0, 0, 0)));
        return page;
    }
    std::string content() const
    {
        const Core::ByteArray bytes = page->getContentBytes();
        return std::string(bytes.begin(), bytes.end());
    }

    // Ends the page (when one was started) and the file.
    std::string finish()
    {
        if (page)
            page->write(out);
        pages->write(out);
        catalog->write(out);
        trailer->writeTrailer();
        return std::string(sink->bytes().begin(), sink->bytes().end());
    }

    SmartPtr<Core::IO::MemoryStream> sink;
    SmartPtr<Drawing::PDF::PDFStream> out;
    SmartPtr<Drawing::PDF::PDFTrailer> trailer;
    SmartPtr<Drawing::PDF::PDFCatalog> catalog;
    SmartPtr<Drawing::PDF::PDFPages> pages;
    SmartPtr<Drawing::PDF::PDFPage> page;
};

inline int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace drawpdf::test

#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "document/PDFCatalog.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
#include "drawpdf/PDFSecurity.h"
#include "interactive/AcroForm.h"
#include "interactive/PDFFormResource.h"
#include "page/PDFPage.h"
#include "page/PDFPages.h"
#include "support/Documents.h"
#include "support/Process.h"
#include "support/TempPdf.h"
#include "support/TestDrawing.h"
#include "support/TrailerFile.h"

namespace drawpdf::test {

// A file with one page whose fields are built straight from the field classes and written in the
// document's order: page, page tree, catalog, AcroForm, file tail.
struct FormFieldFile : TrailerFile {
    explicit FormFieldFile(Protection protection = Protection::None, int standard = Drawing::PDF::PlainPDF,
                           Drawing::SizeF pageSize = {595.0f, 842.0f})
        : TrailerFile(settingsFor(protection, standard), Core::DateTime::getCurrentGMTTime())
    {
        static constexpr std::uint8_t binary[] = {0x25, 0xE2, 0xE3, 0xCF, 0xD3, 0x0A};
        out->writeBytes(binary, sizeof binary);
        if (protection == Protection::Encrypted)
            trailer->setEncryption(makeSmart<Drawing::PDF::PdfEncryption>(
                trailer.get(), Drawing::PDF::PDFSecurity(u"user", u"owner", -4, true)));
        page = makeSmart<Drawing::PDF::PDFPage>(trailer.get(), *pages, pageSize);
        password = passwordFor(protection);
    }

    // A form group opened as PDFDocument::beginForm opens it; addForm closes it.
    SmartPtr<Drawing::PDF::PDFFormResource> beginForm()
    {
        return makeSmart<Drawing::PDF::PDFFormResource>(trailer, trailer->ensureAcroForm());
    }
    void endForm(const SmartPtr<Drawing::PDF::PDFFormResource>& form) { trailer->getAcroForm()->addForm(form); }

    // Builds a widget field of class F on the page, files it with the form and lists it on the page.
    template <class F, class... A>
    SmartPtr<F> add(const SmartPtr<Drawing::PDF::PDFFormResource>& form, A&&... args)
    {
        SmartPtr<F> field = makeSmart<F>(trailer, form, static_cast<std::uint32_t>(page->getObjectNumber()),
                                         page->getSize(), std::forward<A>(args)...);
        form->addField(field);
        page->addWidget(field);
        return field;
    }

    std::string finish()
    {
        page->write(out);
        writeTree();
        if (const SmartPtr<Drawing::PDF::AcroForm> acroForm = trailer->getAcroForm())
            acroForm->write(out);
        return writeTail();
    }

    SmartPtr<Drawing::PDF::PDFPage> page;
    Password password;

private:
    // Streams are compressed whenever the file is protected.
    static Drawing::PDF::PDFSettings settingsFor(Protection protection, int standard)
    {
        Drawing::PDF::PDFSettings settings = uncompressed(standard);
        settings.compressStreams = protection != Protection::None;
        return settings;
    }
};

// A registry of its own with an AcroForm and one form, writing into memory: for the tests of what one
// field writes by itself.
struct FormRegistry {
    FormRegistry()
    {
        acroForm = trailer->ensureAcroForm();
        form = makeSmart<Drawing::PDF::PDFFormResource>(trailer, acroForm);
    }

    // What the fields wrote so far.
    std::string written()
    {
        const Core::ByteArray bytes = out->readAll();
        return std::string(bytes.begin(), bytes.end());
    }

    SmartPtr<Drawing::PDF::PDFStream> out =
        makeSmart<Drawing::PDF::PDFStream>(makeSmart<Core::IO::MemoryStream>());
    SmartPtr<Drawing::PDF::PDFTrailer> trailer =
        makeSmart<Drawing::PDF::PDFTrailer>(uncompressed(), Core::DateTime::getCurrentGMTTime(), out);
    SmartPtr<Drawing::PDF::AcroForm> acroForm;
    SmartPtr<Drawing::PDF::PDFFormResource> form;
};

inline SmartPtr<Drawing::Color> rgbColor(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return Drawing::Color::fromRGB(r, g, b);
}

// MuPDF's view of the widgets of the first page, one "type|name|value|flags" line each, in /Annots order:
// a reader that builds its fields from the widgets and their /Parent chain.
inline std::vector<std::string> mupdfWidgets(const std::string& path, const Password& password = {})
{
    const std::filesystem::path script = uniqueTempPath(".js");
    std::ofstream(script) << "var doc = new PDFDocument(scriptArgs[0]);\n"
                             "if (scriptArgs.length > 1) doc.authenticatePassword(scriptArgs[1]);\n"
                             "var widgets = doc.loadPage(0).getWidgets();\n"
                             "for (var i = 0; i < widgets.length; ++i) {\n"
                             "  var w = widgets[i];\n"
                             "  print(w.getFieldType() + '|' + w.getLabel() + '|' + w.getValue() + '|' + w.getFieldFlags());\n"
                             "}\n";
    std::vector<std::string> command = {"mutool", "run", script.string(), path};
    if (!password.empty())
        command.push_back(password.either());
    const ProcessResult result = runProcess(command);
    std::filesystem::remove(script);
    EXPECT_TRUE(result.succeeded() && result.err.empty()) << result.describe();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = result.out.find('\n'); end != std::string::npos; end = result.out.find('\n', start)) {
        lines.push_back(result.out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace drawpdf::test

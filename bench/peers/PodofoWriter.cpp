// The workload through PoDoFo 0.9. The streamed document writes each object as it is finished, the
// way a host writing a long report uses it; the page space runs bottom-up, so y is flipped.
#include <podofo/podofo.h>

#include <stdexcept>
#include <string>

#include "Workload.h"
#include "Writers.h"

namespace Peers {

namespace {

using namespace PoDoFo;

double unit(std::uint8_t level) { return level / 255.0; }

void writeReport(PdfStreamedDocument& doc, const WriteJob& job)
{
    // A subset TrueType font, embedded when the document closes; it is drawn with the WinAnsi encoding.
    PdfFont* font = doc.CreateFontSubset(fontFamily, false, false, false,
                                         PdfEncodingFactory::GlobalWinAnsiEncodingInstance(), fontPath);
    if (!font)
        throw std::runtime_error(std::string("PoDoFo cannot load ") + fontPath);
    font->SetFontSize(fontSize);

    PdfImage image(&doc);
    image.SetImageColorSpace(ePdfColorSpace_DeviceRGB);
    {
        const std::vector<std::uint8_t>& pixels = imagePixels();
        PdfMemoryInputStream input(reinterpret_cast<const char*>(pixels.data()), static_cast<pdf_long>(pixels.size()));
        image.SetImageData(imageSide, imageSide, 8, &input);
    }
    const double imageScale = imageDrawnSide / imageSide;

    PdfPainter painter;
    Page workloadPage;
    for (int index = 0; index < job.pages; ++index) {
        generatePage(index, workloadPage);
        PdfPage* page = doc.CreatePage(PdfRect(0, 0, pageWidth, pageHeight));
        painter.SetPage(page);

        painter.SetStrokeWidth(rectangleStrokeWidth);
        painter.SetStrokingColor(0, 0, 0);
        for (const FilledRectangle& r : workloadPage.rectangles) {
            painter.SetColor(unit(r.r), unit(r.g), unit(r.b));
            painter.Rectangle(r.x, pageHeight - r.y - r.height, r.width, r.height);
            painter.FillAndStroke();
        }

        painter.SetStrokeWidth(lineWidth);
        for (const Line& line : workloadPage.lines)
            painter.DrawLine(line.x1, pageHeight - line.y1, line.x2, pageHeight - line.y2);

        if (job.drawText) {
            painter.SetColor(0, 0, 0);
            painter.SetFont(font);
            for (const TextLine& line : workloadPage.textLines)
                painter.DrawText(line.x, pageHeight - line.baseline, PdfString(line.text.c_str()));
        }

        if (job.drawImage)
            painter.DrawImage(workloadPage.imageX, pageHeight - workloadPage.imageY - imageDrawnSide, &image, imageScale,
                              imageScale);
        painter.FinishPage();
    }
}

void writeArticle(PdfStreamedDocument& doc, const WriteJob& job)
{
    PdfFont* fonts[2] = {
        doc.CreateFontSubset(fontFamily, false, false, false, PdfEncodingFactory::GlobalWinAnsiEncodingInstance(), fontPath),
        doc.CreateFontSubset(fontFamily, true, false, false, PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                             boldFontPath),
    };
    if (!fonts[0] || !fonts[1])
        throw std::runtime_error("PoDoFo cannot load the DejaVu Sans fonts");
    PdfImage image(&doc);
    image.SetImageColorSpace(ePdfColorSpace_DeviceRGB);
    {
        const std::vector<std::uint8_t>& pixels = imagePixels();
        PdfMemoryInputStream input(reinterpret_cast<const char*>(pixels.data()), static_cast<pdf_long>(pixels.size()));
        image.SetImageData(imageSide, imageSide, 8, &input);
    }
    const double imageScale = imageDrawnSide / imageSide;

    PdfPainter painter;
    ArticlePage article;
    for (int index = 0; index < job.pages; ++index) {
        generateArticlePage(index, article);
        PdfPage* page = doc.CreatePage(PdfRect(0, 0, pageWidth, pageHeight));
        painter.SetPage(page);
        painter.SetStrokeWidth(ruleWidth);
        painter.SetStrokingColor(0, 0, 0);
        for (const Line& line : article.rules)
            painter.DrawLine(line.x1, pageHeight - line.y1, line.x2, pageHeight - line.y2);
        painter.SetColor(0, 0, 0);
        for (const StyledLine& line : article.lines) {
            const TextStyleInfo& info = styleInfo(line.style);
            PdfFont* font = fonts[info.bold ? 1 : 0];
            font->SetFontSize(info.size);
            painter.SetFont(font);
            painter.DrawText(line.x, pageHeight - line.baseline, PdfString(line.text.c_str()));
        }
        if (job.drawImage)
            painter.DrawImage(article.imageX, pageHeight - article.imageY - imageDrawnSide, &image, imageScale, imageScale);
        painter.FinishPage();
    }
}

void writeCjk(PdfStreamedDocument& doc, const WriteJob& job)
{
    // A composite font over the identity encoding, subset when the document closes.
    PdfFont* font = doc.CreateFontSubset(cjkFontFamily, false, false, false,
                                         PdfEncodingFactory::GlobalIdentityEncodingInstance(), cjkFontPath);
    if (!font)
        throw std::runtime_error(std::string("PoDoFo cannot load ") + cjkFontPath);
    font->SetFontSize(cjkFontSize);
    PdfPainter painter;
    CjkPage cjk;
    for (int index = 0; index < job.pages; ++index) {
        generateCjkPage(index, cjk);
        PdfPage* page = doc.CreatePage(PdfRect(0, 0, pageWidth, pageHeight));
        painter.SetPage(page);
        painter.SetColor(0, 0, 0);
        painter.SetFont(font);
        for (const TextLine& line : cjk.lines)
            painter.DrawText(line.x, pageHeight - line.baseline,
                             PdfString(reinterpret_cast<const pdf_utf8*>(line.text.c_str())));
        painter.FinishPage();
    }
}

void writeDocument(const WriteJob& job)
{
    PdfStreamedDocument doc(job.path.c_str());
    switch (job.workload) {
    case WorkloadKind::Report:
        writeReport(doc, job);
        break;
    case WorkloadKind::Article:
        writeArticle(doc, job);
        break;
    case WorkloadKind::Cjk:
        writeCjk(doc, job);
        break;
    }
    doc.Close();
}

} // namespace

void writePodofo(const WriteJob& job)
{
    PdfError::EnableLogging(false);
    PdfError::EnableDebug(false);
    try {
        writeDocument(job);
    } catch (const PdfError& error) {
        throw std::runtime_error(std::string("PoDoFo: ") + PdfError::ErrorMessage(error.GetError()));
    }
}

} // namespace Peers

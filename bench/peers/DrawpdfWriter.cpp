// The workload through drawpdf's public interface, as a host linking the shared library writes it.
#include <cstring>
#include <string>

#include "Workload.h"
#include "Writers.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/ResourceManagerImpl.h"

namespace Peers {

namespace {

using namespace Drawing;
using Drawing::PDF::PDFDocument;
using Drawing::PDF::PDFSettings;

PDFSettings workloadSettings()
{
    PDFSettings settings;
    // Lossless like the peers: any compression name but JPEG and PRESERVE selects Flate.
    settings.imageCompression = u"Flate";
    return settings;
}

SmartPtr<Image> workloadImage()
{
    const std::vector<std::uint8_t>& pixels = imagePixels();
    return Image::fromPixels(imageSide, imageSide, 8, ColorSpace::getDeviceRGB(),
                             Core::ByteArray(pixels.data(), pixels.size()));
}

// The host's text: the workload's ASCII widened unit by unit into a buffer kept across lines.
const Core::String& widen(const std::string& text, Core::String& buffer)
{
    buffer = Core::String(std::u16string(text.begin(), text.end()));
    return buffer;
}

// Draws the image at its pixel size under a matrix that scales about its top-left corner, then goes
// back to the page's own matrix.
void drawScaledImage(PDFDocument& doc, const SmartPtr<Image>& image, float x, float y)
{
    const float scale = imageDrawnSide / static_cast<float>(imageSide);
    doc.setTransform(Matrix(scale, 0.0f, 0.0f, scale, x * (1.0f - scale), y * (1.0f - scale)));
    doc.drawImage(image, x, y, static_cast<float>(imageSide), static_cast<float>(imageSide), 0);
    doc.setTransform(Matrix());
}

// The exact font files the other writers embed, named as the peers name them: by path, so no font
// matching runs.
void registerFonts(PDFDocument& doc)
{
    const SmartPtr<ResourceManager> fonts = doc.getResourceManager();
    fonts->registerFontFile(Core::String::fromAscii(fontFamily), Core::String::fromAscii(fontPath));
    fonts->registerFontFile(Core::String::fromAscii(fontFamily), Core::String::fromAscii(boldFontPath), Font::boldWeight);
    fonts->registerFontFile(Core::String::fromAscii(cjkFontFamily), Core::String::fromAscii(cjkFontPath));
}

bool isNotAvailable(const std::exception& error) { return std::strstr(error.what(), "not available") != nullptr; }

void writeReport(PDFDocument& doc, const WriteJob& job)
{
    const auto black = Color::fromRGB(0, 0, 0);
    const auto rectangleStroke = makeSmart<Stroke>(black, rectangleStrokeWidth);
    const auto lineStroke = makeSmart<Stroke>(black, lineWidth);
    const auto textFill = makeSmart<SolidColorBrush>(black);
    const auto font = makeSmart<Font>(Core::String::fromAscii(fontFamily), fontSize);
    const SmartPtr<Image> image = job.drawImage ? workloadImage() : nullptr;
    Page page;
    Core::String text;
    for (int index = 0; index < job.pages; ++index) {
        generatePage(index, page);
        doc.startPage(SizeF(pageWidth, pageHeight));
        doc.setTransform(Matrix());
        // Nothing in the workload is clipped: an empty clip list drops the page's default clip,
        // as a host that draws inside its pages does.
        doc.setClip({});

        doc.setStroke(rectangleStroke);
        for (const FilledRectangle& r : page.rectangles) {
            doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(r.r, r.g, r.b)));
            doc.drawRectangle(r.x, r.y, r.width, r.height, 0.0f, 0.0f);
        }

        doc.setFill(nullptr);
        doc.setStroke(lineStroke);
        for (const Line& line : page.lines)
            doc.drawLine(line.x1, line.y1, line.x2, line.y2);

        if (job.drawText) {
            doc.setStroke(nullptr);
            doc.setFill(textFill);
            doc.setFont(font);
            for (const TextLine& line : page.textLines)
                doc.drawText(widen(line.text, text), 0, line.x, line.baseline, 0.0f, false);
        }

        if (job.drawImage)
            drawScaledImage(doc, image, page.imageX, page.imageY);
        doc.endPage();
    }
}

void writeArticle(PDFDocument& doc, const WriteJob& job)
{
    const auto black = makeSmart<SolidColorBrush>(Color::fromRGB(0, 0, 0));
    const auto rule = makeSmart<Stroke>(Color::fromRGB(0, 0, 0), ruleWidth);
    SmartPtr<Font> fonts[4];
    for (int style = 0; style < 4; ++style) {
        const TextStyleInfo& info = styleInfo(static_cast<TextStyle>(style));
        fonts[style] = makeSmart<Font>(Core::String::fromAscii(fontFamily), info.size,
                                       info.bold ? Font::boldWeight : Font::normalWeight);
    }
    const SmartPtr<Image> image = job.drawImage ? workloadImage() : nullptr;
    ArticlePage page;
    Core::String text;
    for (int index = 0; index < job.pages; ++index) {
        generateArticlePage(index, page);
        doc.startPage(SizeF(pageWidth, pageHeight));
        doc.setTransform(Matrix());
        doc.setClip({});
        doc.setFill(nullptr);
        doc.setStroke(rule);
        for (const Line& line : page.rules)
            doc.drawLine(line.x1, line.y1, line.x2, line.y2);
        doc.setStroke(nullptr);
        doc.setFill(black);
        for (const StyledLine& line : page.lines) {
            doc.setFont(fonts[static_cast<int>(line.style)]);
            doc.drawText(widen(line.text, text), 0, line.x, line.baseline, 0.0f, false);
        }
        if (job.drawImage)
            drawScaledImage(doc, image, page.imageX, page.imageY);
        doc.endPage();
    }
}

void writeCjk(PDFDocument& doc, const WriteJob& job)
{
    const auto font = makeSmart<Font>(Core::String::fromAscii(cjkFontFamily), cjkFontSize);
    CjkPage page;
    for (int index = 0; index < job.pages; ++index) {
        generateCjkPage(index, page);
        doc.startPage(SizeF(pageWidth, pageHeight));
        doc.setTransform(Matrix());
        doc.setClip({});
        doc.setStroke(nullptr);
        doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(0, 0, 0)));
        doc.setFont(font);
        for (const TextLine& line : page.lines)
            doc.drawText(Core::String::fromUtf8(line.text), 0, line.x, line.baseline, 0.0f, false);
        doc.endPage();
    }
}

} // namespace

void writeDrawpdf(const WriteJob& job)
{
    auto file = makeSmart<Core::IO::FileStream>(job.path);
    {
        PDFDocument doc(file, workloadSettings());
        doc.startDocument();
        registerFonts(doc);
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
        doc.endDocument();
    }
    file->close();
}

DrawpdfFeatures probeDrawpdf()
{
    DrawpdfFeatures features;
    auto memory = makeSmart<Core::IO::MemoryStream>();
    PDFDocument doc(memory, workloadSettings());
    doc.startDocument();
    registerFonts(doc);
    doc.startPage(SizeF(pageWidth, pageHeight));
    doc.setTransform(Matrix());
    try {
        doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(0, 0, 0)));
        doc.setFont(makeSmart<Font>(Core::String::fromAscii(fontFamily), fontSize));
        doc.drawText(u"Probe", 0, 40.0f, 60.0f, 0.0f, false);
    } catch (const std::exception& error) {
        if (!isNotAvailable(error))
            throw;
        features.text = false;
        features.textMessage = error.what();
    }
    try {
        drawScaledImage(doc, workloadImage(), 100.0f, 100.0f);
    } catch (const std::exception& error) {
        if (!isNotAvailable(error))
            throw;
        features.image = false;
        features.imageMessage = error.what();
    }
    doc.endPage();
    doc.endDocument();
    return features;
}

} // namespace Peers

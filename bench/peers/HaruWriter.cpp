// The workload through libHaru. Its page space runs bottom-up, so the workload's y is flipped.
#include <hpdf.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "Workload.h"
#include "Writers.h"

namespace Peers {

namespace {

// libHaru reports errors through a callback; the first one is kept and thrown once the call returns.
struct ErrorState {
    HPDF_STATUS code = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void onError(HPDF_STATUS code, HPDF_STATUS detail, void* data)
{
    auto* state = static_cast<ErrorState*>(data);
    if (state->code == HPDF_OK) {
        state->code = code;
        state->detail = detail;
    }
}

void check(const ErrorState& state, const char* what)
{
    if (state.code != HPDF_OK) {
        char text[96];
        std::snprintf(text, sizeof text, "libHaru: %s: error 0x%04X (detail %u)", what, static_cast<unsigned>(state.code),
                      static_cast<unsigned>(state.detail));
        throw std::runtime_error(text);
    }
}

float unit(std::uint8_t level) { return static_cast<float>(level) / 255.0f; }

void drawReport(HPDF_Doc pdf, ErrorState& errors, const WriteJob& job)
{
    const char* fontName = HPDF_LoadTTFontFromFile(pdf, fontPath, HPDF_TRUE);
    check(errors, "loading the font");
    HPDF_Font font = HPDF_GetFont(pdf, fontName, "WinAnsiEncoding");
    HPDF_Image image = HPDF_LoadRawImageFromMem(pdf, imagePixels().data(), imageSide, imageSide,
                                                HPDF_CS_DEVICE_RGB, 8);
    check(errors, "setting up");

    Page workloadPage;
    for (int index = 0; index < job.pages; ++index) {
        generatePage(index, workloadPage);
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, pageWidth);
        HPDF_Page_SetHeight(page, pageHeight);

        HPDF_Page_SetLineWidth(page, rectangleStrokeWidth);
        HPDF_Page_SetRGBStroke(page, 0, 0, 0);
        for (const FilledRectangle& r : workloadPage.rectangles) {
            HPDF_Page_SetRGBFill(page, unit(r.r), unit(r.g), unit(r.b));
            HPDF_Page_Rectangle(page, r.x, pageHeight - r.y - r.height, r.width, r.height);
            HPDF_Page_FillStroke(page);
        }

        HPDF_Page_SetLineWidth(page, lineWidth);
        for (const Line& line : workloadPage.lines) {
            HPDF_Page_MoveTo(page, line.x1, pageHeight - line.y1);
            HPDF_Page_LineTo(page, line.x2, pageHeight - line.y2);
            HPDF_Page_Stroke(page);
        }

        if (job.drawText) {
            HPDF_Page_SetRGBFill(page, 0, 0, 0);
            HPDF_Page_BeginText(page);
            HPDF_Page_SetFontAndSize(page, font, fontSize);
            for (const TextLine& line : workloadPage.textLines)
                HPDF_Page_TextOut(page, line.x, pageHeight - line.baseline, line.text.c_str());
            HPDF_Page_EndText(page);
        }

        if (job.drawImage)
            HPDF_Page_DrawImage(page, image, workloadPage.imageX, pageHeight - workloadPage.imageY - imageDrawnSide,
                                imageDrawnSide, imageDrawnSide);
        check(errors, "drawing");
    }
}

void drawArticle(HPDF_Doc pdf, ErrorState& errors, const WriteJob& job)
{
    HPDF_Font regular = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, fontPath, HPDF_TRUE), "WinAnsiEncoding");
    HPDF_Font bold = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, boldFontPath, HPDF_TRUE), "WinAnsiEncoding");
    HPDF_Image image = HPDF_LoadRawImageFromMem(pdf, imagePixels().data(), imageSide, imageSide, HPDF_CS_DEVICE_RGB, 8);
    check(errors, "setting up");

    ArticlePage article;
    for (int index = 0; index < job.pages; ++index) {
        generateArticlePage(index, article);
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, pageWidth);
        HPDF_Page_SetHeight(page, pageHeight);
        HPDF_Page_SetLineWidth(page, ruleWidth);
        for (const Line& line : article.rules) {
            HPDF_Page_MoveTo(page, line.x1, pageHeight - line.y1);
            HPDF_Page_LineTo(page, line.x2, pageHeight - line.y2);
            HPDF_Page_Stroke(page);
        }
        HPDF_Page_BeginText(page);
        for (const StyledLine& line : article.lines) {
            const TextStyleInfo& info = styleInfo(line.style);
            HPDF_Page_SetFontAndSize(page, info.bold ? bold : regular, info.size);
            HPDF_Page_TextOut(page, line.x, pageHeight - line.baseline, line.text.c_str());
        }
        HPDF_Page_EndText(page);
        if (job.drawImage)
            HPDF_Page_DrawImage(page, image, article.imageX, pageHeight - article.imageY - imageDrawnSide, imageDrawnSide,
                                imageDrawnSide);
        check(errors, "drawing");
    }
}

void drawCjk(HPDF_Doc pdf, ErrorState& errors, const WriteJob& job)
{
    // An embedded TrueType font with Unicode text: libHaru writes it as a composite font.
    HPDF_UseUTFEncodings(pdf);
    HPDF_SetCurrentEncoder(pdf, "UTF-8");
    HPDF_Font font = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, cjkFontPath, HPDF_TRUE), "UTF-8");
    check(errors, "setting up");
    CjkPage cjk;
    for (int index = 0; index < job.pages; ++index) {
        generateCjkPage(index, cjk);
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, pageWidth);
        HPDF_Page_SetHeight(page, pageHeight);
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, cjkFontSize);
        for (const TextLine& line : cjk.lines)
            HPDF_Page_TextOut(page, line.x, pageHeight - line.baseline, line.text.c_str());
        HPDF_Page_EndText(page);
        check(errors, "drawing");
    }
}

} // namespace

void writeHaru(const WriteJob& job)
{
    ErrorState errors;
    HPDF_Doc pdf = HPDF_New(onError, &errors);
    if (!pdf)
        throw std::runtime_error("libHaru: cannot create a document");
    try {
        HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
        switch (job.workload) {
        case WorkloadKind::Report:
            drawReport(pdf, errors, job);
            break;
        case WorkloadKind::Article:
            drawArticle(pdf, errors, job);
            break;
        case WorkloadKind::Cjk:
            drawCjk(pdf, errors, job);
            break;
        }
        HPDF_SaveToFile(pdf, job.path.c_str());
        check(errors, "writing the file");
    } catch (...) {
        HPDF_Free(pdf);
        throw;
    }
    HPDF_Free(pdf);
}

} // namespace Peers

// The workload through cairo's PDF surface. Cairo's space is top-left already, like the workload's.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <stdexcept>
#include <string>

#include "Workload.h"
#include "Writers.h"

namespace Peers {

namespace {

void check(cairo_status_t status, const char* what)
{
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cairo: ") + what + ": " + cairo_status_to_string(status));
}

// The exact font file the other writers embed, not whatever fontconfig would pick for the family.
// Cairo may keep the face in its caches after we let go, so the FreeType face goes with the last
// reference to it.
cairo_font_face_t* loadFont(FT_Library library, const char* path = fontPath)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0)
        throw std::runtime_error(std::string("FreeType cannot open ") + path);
    cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
    static const cairo_user_data_key_t key{};
    check(cairo_font_face_set_user_data(font, &key, face, [](void* data) { FT_Done_Face(static_cast<FT_Face>(data)); }),
          "font face");
    return font;
}

// The image as cairo holds it: one native-endian 0x00RRGGBB word a pixel.
cairo_surface_t* makeImage()
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, imageSide, imageSide);
    check(cairo_surface_status(image), "image surface");
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const std::uint8_t* pixel = imagePixels().data();
    for (int y = 0; y < imageSide; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < imageSide; ++x, pixel += 3)
            row[x] = static_cast<std::uint32_t>(pixel[0]) << 16 | static_cast<std::uint32_t>(pixel[1]) << 8 | pixel[2];
    }
    cairo_surface_mark_dirty(image);
    return image;
}

double unit(std::uint8_t level) { return level / 255.0; }

void drawReport(cairo_t* cr, cairo_font_face_t* font, cairo_surface_t* image, const WriteJob& job)
{
    Page page;
    for (int index = 0; index < job.pages; ++index) {
        generatePage(index, page);

        cairo_set_line_width(cr, rectangleStrokeWidth);
        for (const FilledRectangle& r : page.rectangles) {
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            cairo_set_source_rgb(cr, unit(r.r), unit(r.g), unit(r.b));
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
        }

        cairo_set_line_width(cr, lineWidth);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (const Line& line : page.lines) {
            cairo_move_to(cr, line.x1, line.y1);
            cairo_line_to(cr, line.x2, line.y2);
            cairo_stroke(cr);
        }

        if (job.drawText) {
            cairo_set_font_face(cr, font);
            cairo_set_font_size(cr, fontSize);
            for (const TextLine& line : page.textLines) {
                cairo_move_to(cr, line.x, line.baseline);
                cairo_show_text(cr, line.text.c_str());
            }
        }

        if (job.drawImage) {
            const double scale = imageDrawnSide / imageSide;
            cairo_save(cr);
            cairo_translate(cr, page.imageX, page.imageY);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, image, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_show_page(cr);
    }

}

void drawImageAt(cairo_t* cr, cairo_surface_t* image, float x, float y)
{
    const double scale = imageDrawnSide / imageSide;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void drawArticle(cairo_t* cr, cairo_font_face_t* regular, cairo_font_face_t* bold, cairo_surface_t* image,
                 const WriteJob& job)
{
    ArticlePage page;
    for (int index = 0; index < job.pages; ++index) {
        generateArticlePage(index, page);
        cairo_set_line_width(cr, ruleWidth);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (const Line& line : page.rules) {
            cairo_move_to(cr, line.x1, line.y1);
            cairo_line_to(cr, line.x2, line.y2);
            cairo_stroke(cr);
        }
        for (const StyledLine& line : page.lines) {
            const TextStyleInfo& info = styleInfo(line.style);
            cairo_set_font_face(cr, info.bold ? bold : regular);
            cairo_set_font_size(cr, info.size);
            cairo_move_to(cr, line.x, line.baseline);
            cairo_show_text(cr, line.text.c_str());
        }
        if (job.drawImage)
            drawImageAt(cr, image, page.imageX, page.imageY);
        cairo_show_page(cr);
    }
}

void drawCjk(cairo_t* cr, cairo_font_face_t* font, const WriteJob& job)
{
    CjkPage page;
    for (int index = 0; index < job.pages; ++index) {
        generateCjkPage(index, page);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_font_face(cr, font);
        cairo_set_font_size(cr, cjkFontSize);
        for (const TextLine& line : page.lines) {
            cairo_move_to(cr, line.x, line.baseline);
            cairo_show_text(cr, line.text.c_str());
        }
        cairo_show_page(cr);
    }
}

} // namespace

void writeCairo(const WriteJob& job)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        throw std::runtime_error("FreeType cannot start");
    cairo_surface_t* surface = cairo_pdf_surface_create(job.path.c_str(), pageWidth, pageHeight);
    check(cairo_surface_status(surface), "PDF surface");
    cairo_t* cr = cairo_create(surface);
    cairo_font_face_t* font = loadFont(library);
    cairo_surface_t* image = makeImage();

    cairo_font_face_t* bold = nullptr;
    switch (job.workload) {
    case WorkloadKind::Report:
        drawReport(cr, font, image, job);
        break;
    case WorkloadKind::Article:
        bold = loadFont(library, boldFontPath);
        drawArticle(cr, font, bold, image, job);
        break;
    case WorkloadKind::Cjk:
        cairo_font_face_destroy(font);
        font = loadFont(library, cjkFontPath);
        drawCjk(cr, font, job);
        break;
    }

    check(cairo_status(cr), "drawing");
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(image);
    cairo_font_face_destroy(font);
    if (bold)
        cairo_font_face_destroy(bold);
    check(status, "writing the file");
    // The library stays: cairo's font caches may still hold faces made from it.
}

} // namespace Peers

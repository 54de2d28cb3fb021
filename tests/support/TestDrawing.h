#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drawpdf/PDFSettings.h"
#include "drawpdf/core/Log.h"
#include "drawpdf/drawing/Drawing.h"
#include "platform/core/Format.h"
#include "platform/core/Messages.h"

// Small pieces most drawing tests need: settings, brushes, pens, and reading a written file back.
namespace drawpdf::test {

// Settings whose content streams can be read in the file as they were written.
inline Drawing::PDF::PDFSettings uncompressed(int standard = Drawing::PDF::PlainPDF)
{
    Drawing::PDF::PDFSettings settings;
    settings.compressStreams = false;
    settings.standard = standard;
    return settings;
}

// Settings as uncompressed gives them, with images through Flate so that their colours stay exact for
// pixel checks.
inline Drawing::PDF::PDFSettings losslessImages(int standard = Drawing::PDF::PlainPDF)
{
    Drawing::PDF::PDFSettings settings = uncompressed(standard);
    settings.imageCompression = u"Flate";
    return settings;
}

inline SmartPtr<Drawing::Brush> solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, float opacity = 1.0f)
{
    return makeSmart<Drawing::SolidColorBrush>(Drawing::Color::fromRGB(r, g, b), opacity);
}

inline SmartPtr<Drawing::Stroke> pen(float width, std::uint8_t gray = 0)
{
    return makeSmart<Drawing::Stroke>(Drawing::Color::fromRGB(gray, gray, gray), width);
}

inline Drawing::Matrix translation(float x, float y)
{
    return Drawing::Matrix(1, 0, 0, 1, x, y);
}

inline int countOf(std::string_view text, std::string_view needle)
{
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

// Where object `number` starts in an uncompressed file: the line feed before "N 0 obj", or npos.
inline std::size_t objectOffset(const std::string& pdf, int number)
{
    std::string header = "\n";
    header += std::to_string(number);
    header += " 0 obj\n";
    return pdf.find(header);
}

// Object `number` from "N 0 obj" up to and including its "endobj\n"; empty when the file lacks it.
inline std::string objectNumbered(const std::string& pdf, int number)
{
    const std::size_t at = objectOffset(pdf, number);
    if (at == std::string::npos)
        return {};
    const std::size_t end = pdf.find("endobj\n", at);
    return pdf.substr(at + 1, end + 7 - at - 1);
}

// What object `number` holds between its "N 0 obj" line and "endobj\n".
inline std::string objectBody(const std::string& pdf, int number)
{
    const std::string object = objectNumbered(pdf, number);
    return object.empty() ? object : object.substr(object.find('\n') + 1, object.size() - 7 - object.find('\n') - 1);
}

// The whole indirect object ("N 0 obj" to "endobj") whose text holds marker, from position from on.
inline std::string objectWith(const std::string& pdf, std::string_view marker, std::size_t from = 0)
{
    const std::size_t at = pdf.find(marker, from);
    if (at == std::string::npos)
        return {};
    const std::size_t header = pdf.rfind(" 0 obj\n", at);
    const std::size_t begin = pdf.rfind('\n', header) + 1;
    const std::size_t end = pdf.find("endobj\n", at);
    return pdf.substr(begin, end + 7 - begin);
}

// Collects the warnings the library logs while it lives.
struct LogCapture {
    LogCapture()
    {
        Core::Log::setSink([this](Core::Log::Level level, const Core::String& text) {
            if (level == Core::Log::Level::Warning)
                warnings.push_back(text.toUtf8());
        });
    }
    ~LogCapture() { Core::Log::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> warnings;
};

// The text of a library message with its arguments filled in, as LogCapture receives it.
template <class... A>
std::string messageWith(int number, const A&... arguments)
{
    return formatPattern(Core::messageText(number), arguments...).toUtf8();
}

} // namespace drawpdf::test

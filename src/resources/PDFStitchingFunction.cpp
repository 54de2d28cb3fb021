#include "resources/PDFStitchingFunction.h"

#include <cmath>
#include <vector>

#include "document/PDFStream.h"
#include "drawpdf/core/Exception.h"
#include "resources/PDFFunction.h"

namespace Drawing::PDF {

namespace {

// Bounds are written with three fractional digits; deciding on the written value keeps the written
// bounds strictly increasing, as ISO 32000-1, 7.10.4 requires.
double asWritten(double bound) noexcept
{
    return std::round(bound * 1000.0) / 1000.0;
}

} // namespace

PDFStitchingFunction::PDFStitchingFunction(PDFTrailer* trailer, SmartPtr<Drawing::GradientBrush> brush)
    : PDFObject(trailer), brush_(std::move(brush))
{
    takeObjectNumber();
}

PDFStitchingFunction::~PDFStitchingFunction() = default;

void PDFStitchingFunction::write(SmartPtr<PDFStream> out)
{
    const std::vector<Drawing::GradientStop>& stops = brush_->getStops();
    if (stops.size() < 2)
        throwAtCodeLocation(Core::Exception(24007), "PDFGradientResource", 434);
    const double first = stops.front().position;
    const double span = static_cast<double>(stops.back().position) - first;
    if (!(span > 0.0))
        throwAtCodeLocation(Core::UnreacheableCodeException(u"gradient stops that span no range"), "PDFGradientResource", __LINE__);

    // One function per pair of neighbouring stops; a pair at one position is a step, not an interval.
    std::vector<int> functions;
    std::vector<double> bounds;
    functions.reserve(stops.size() - 1);
    bounds.reserve(stops.size() - 1);
    double start = 0.0;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const double end = i + 1 == stops.size() ? 1.0 : asWritten((stops[i].position - first) / span);
        if (!(end > start))
            continue;
        PDFFunction function(trailer(), stops[i - 1].color, stops[i].color);
        functions.push_back(function.getObjectNumber());
        function.write(out);
        bounds.push_back(end);
        start = end;
    }

    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/FunctionType 3\n/Domain [0 1]\n/Functions ["));
    for (const int number : functions)
        out->writeFormatted("{0} 0 R ", number);
    out->write(std::string_view("]\n/Bounds ["));
    // The last bound is the end of the domain, which /Bounds leaves out.
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
        out->writeFormatted("{0} ", bounds[i]);
    out->write(std::string_view("]\n/Encode ["));
    for (std::size_t i = 0; i < functions.size(); ++i)
        out->write(std::string_view("0 1 "));
    out->write(std::string_view("]\n"));
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF

#include "resources/PDFShadingPatternResource.h"

#include "document/PDFStream.h"
#include "platform/core/Format.h"

namespace Drawing::PDF {

PDFShadingPatternResource::PDFShadingPatternResource(PDFTrailer* trailer, const Core::String& shadingKey, int shadingObject,
                                                     const Drawing::Matrix& matrix)
    : PDFResource(trailer), key_(makeKey(shadingKey, matrix)), shadingObject_(shadingObject), matrix_(matrix.getElements())
{
    takeObjectNumber();
}

PDFShadingPatternResource::~PDFShadingPatternResource() = default;

Core::String PDFShadingPatternResource::makeKey(const Core::String& shadingKey, const Drawing::Matrix& matrix)
{
    const auto& m = matrix.getElements();
    return formatPattern("shading {0}|{1} {2} {3} {4} {5} {6}", shadingKey, m[0], m[1], m[2], m[3], m[4], m[5]);
}

void PDFShadingPatternResource::write(SmartPtr<PDFStream> out)
{
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /Pattern\n/PatternType 2\n"));
    out->writeFormatted("/Shading {0} 0 R\n", shadingObject_);
    const auto& m = matrix_;
    out->writeFormatted("/Matrix [{0} {1} {2} {3} {4} {5}]\n", m[0], m[1], m[2], m[3], m[4], m[5]);
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF

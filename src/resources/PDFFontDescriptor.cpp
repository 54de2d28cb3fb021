#include "resources/PDFFontDescriptor.h"

#include <optional>

#include "document/PDFStream.h"
#include "document/PDFStreamObject.h"

namespace Drawing::PDF {

PDFFontDescriptor::PDFFontDescriptor(PDFTrailer* trailer, const Drawing::DescriptorValues& values,
                                     const Metrics& metrics, FontResourceKind kind)
    : PDFObject(trailer), kind_(kind), values_(values), metrics_(metrics)
{
    takeObjectNumber();
}

PDFFontDescriptor::~PDFFontDescriptor() = default;

void PDFFontDescriptor::write(SmartPtr<PDFStream> out)
{
    const bool composite = kind_ == FontResourceKind::Type0TrueType || kind_ == FontResourceKind::Type0CFF;
    std::optional<PDFStreamObject> cidSet;
    if (composite && !cidSet_.empty()) {
        cidSet.emplace(trailer(), makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>()));
        cidSet->appendData(cidSet_);
    }

    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /FontDescriptor\n"));
    out->writeFormatted("/FontName /{0}\n", fontName_);
    out->writeFormatted("/FontBBox  [{0} {1} {2} {3}]\n", metrics_.xMin, metrics_.yMin, metrics_.xMax, metrics_.yMax);
    // 34: nonsymbolic and serif, what a program that gives no flags is taken for.
    out->writeFormatted("/Flags {0}\n", values_.flags == -1 ? 34 : values_.flags);
    out->writeFormatted("/CapHeight {0}\n", metrics_.capHeight);
    out->writeFormatted("/Ascent {0}\n", metrics_.ascent);
    out->writeFormatted("/Descent {0}\n", metrics_.descent);
    out->writeFormatted("/ItalicAngle {0}\n", metrics_.italicAngle);
    if (hasFontFile_) {
        switch (kind_) {
        case FontResourceKind::Type1:
            out->writeFormatted("/FontFile {0} 0 R\n", fontFileObjectNumber_);
            break;
        case FontResourceKind::Type0TrueType:
        case FontResourceKind::TrueType:
            out->writeFormatted("/FontFile2 {0} 0 R\n", fontFileObjectNumber_);
            break;
        case FontResourceKind::Type1C:
        case FontResourceKind::Type0CFF:
            out->writeFormatted("/FontFile3 {0} 0 R\n", fontFileObjectNumber_);
            break;
        case FontResourceKind::Type1Standard:
            break;
        }
    }
    out->writeFormatted("/StemV {0}\n", values_.stemV == -1 ? 0 : values_.stemV);
    if (values_.xHeight != -1)
        out->writeFormatted("/XHeight {0}\n", values_.xHeight);
    if (cidSet)
        out->writeFormatted("/CIDSet {0} 0 R\n", cidSet->getObjectNumber());
    endDictionary(*out);
    writeObjectFooter(*out);
    if (cidSet)
        cidSet->write(out);
}

} // namespace Drawing::PDF

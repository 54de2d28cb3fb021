#include "drawpdf/PDFSettings.h"

namespace Drawing::PDF {

PDFSettings::PDFSettings() = default;
PDFSettings::PDFSettings(const PDFSettings&) = default;
PDFSettings& PDFSettings::operator=(const PDFSettings&) = default;
PDFSettings::~PDFSettings() = default;

} // namespace Drawing::PDF

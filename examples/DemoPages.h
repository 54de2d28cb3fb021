#pragma once

#include "drawpdf/PDFDocument.h"

// The pages of the tour, one source file each; every function starts and ends its own page(s).
void drawFragmentsPage(Drawing::PDF::PDFDocument& doc);

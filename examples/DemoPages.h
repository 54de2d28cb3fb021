#pragma once

#include "drawpdf/PDFDocument.h"

// The pages of the tour, one source file each; every function starts and ends its own page(s).
void drawTextPage(Drawing::PDF::PDFDocument& doc);
void drawImagesPage(Drawing::PDF::PDFDocument& doc);
void drawGradientsPage(Drawing::PDF::PDFDocument& doc);
void drawFragmentsPage(Drawing::PDF::PDFDocument& doc);
// pageIndex is the index of its page in the document: its outline points at the pages up to it.
void drawOutlinesPage(Drawing::PDF::PDFDocument& doc, int pageIndex);

#pragma once

#include <string>

#include "drawpdf/PDFDocument.h"

// The pages of the tour, one source file each; every function starts and ends its own page(s).
void drawTextPage(Drawing::PDF::PDFDocument& doc);
void drawImagesPage(Drawing::PDF::PDFDocument& doc);
void drawGradientsPage(Drawing::PDF::PDFDocument& doc);
void drawFragmentsPage(Drawing::PDF::PDFDocument& doc);
// A tagged page: headings, paragraphs, a figure with alternate text and a table in the structure tree.
void drawTaggingPage(Drawing::PDF::PDFDocument& doc);
// Two pages: a contents list linking to the second one, a web link and a document-level script.
void drawLinksPage(Drawing::PDF::PDFDocument& doc);
// A 3D annotation and a rich-media annotation with their preview images.
void drawAnnotationsPage(Drawing::PDF::PDFDocument& doc);
// A form with a field of every kind: push and submit buttons, check boxes, radio buttons, text fields.
void drawFormsPage(Drawing::PDF::PDFDocument& doc);
// Settings overridden halfway: a font in use keeps its embedding, and a refused override to PDF/A.
void drawSettingsPage(Drawing::PDF::PDFDocument& doc);
// Signs the document with the store's "drawpdf demo" identity; call right after startDocument. False
// when the store holds no such identity.
bool setUpDemoSignature(Drawing::PDF::PDFDocument& doc, const std::string& storeDirectory);
// A page with a visible signature field, or a note that the tour is not signed.
void drawSignaturePage(Drawing::PDF::PDFDocument& doc);
// pageIndex is the index of its page in the document: its outline points at the pages up to it.
void drawOutlinesPage(Drawing::PDF::PDFDocument& doc, int pageIndex);

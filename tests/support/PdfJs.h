#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Password.h"
#include "support/Raster.h"

// pdf.js (the pdfjs-dist package, installed into the build tree when the tests are configured), run on a
// written file by node. Like the other reader queries, a failure or a warning adds a non-fatal test
// failure and the query returns what it could parse.
namespace drawpdf::test {

// Whether node is installed; pdf.js tests skip (GTEST_SKIP) only when it is not.
bool pdfJsAvailable();

// Runs tests/support/pdfjs/<script>.mjs on the file and returns its stdout. Anything pdf.js logs is a
// failure, save the notes on what pdf.js itself does not support.
std::string runPdfJs(std::string_view script, const std::string& path, const Password& password = {});

// pdf.js's view of the form: {"fields": {name: [field object, ...]}, "pages": [[annotation, ...], ...]}
// from getFieldObjects and getAnnotations (fields.mjs). Null when pdf.js fails.
nlohmann::json pdfJsFields(const std::string& path, const Password& password = {});

// The text items of each page, as getTextContent gives them (text.mjs).
std::vector<std::vector<std::string>> pdfJsText(const std::string& path, const Password& password = {});

// Whether pdf.js can render: the canvas package that pdfjs-dist installs where it has a build for the
// machine is there. Tests skip the pdf.js rasters when it is not.
bool pdfJsRenders();

// Page (1-based) as pdf.js paints it (render.mjs), one pixel a point at 72 dpi like render(). An empty
// raster (and a test failure) when pdf.js fails or warns.
Raster renderPdfJs(const std::string& path, int page, int dpi = 72, const Password& password = {});

} // namespace drawpdf::test

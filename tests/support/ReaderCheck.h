#pragma once

#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/Password.h"
#include "support/Process.h"
#include "support/TempPdf.h"

namespace drawpdf::test {

struct ReaderOptions {
    Password password = {};
    // Poppler and MuPDF refuse any file without pages, whoever wrote it; with this set, a file that has
    // no pages is checked by qpdf alone (one that has pages still goes through every reader).
    bool allowNoPages = false;
};

// What the readers said about one file: empty when every reader was silent.
class ReaderReport {
public:
    explicit ReaderReport(std::string path) : path_(std::move(path)) {}

    bool ok() const noexcept { return failures_.empty(); }
    // Every failing reader: its command, exit code and stderr (and qpdf's stdout, where it puts details).
    std::string report() const;
    const std::vector<ProcessResult>& failures() const noexcept { return failures_; }
    // Whether the reader named tool ("qpdf", "pdftotext", "mutool", ...) is among the failures.
    bool failedBy(std::string_view tool) const;

    void addFailure(ProcessResult result) { failures_.push_back(std::move(result)); }

private:
    std::string path_;
    std::vector<ProcessResult> failures_;
};

// Opens the file with qpdf --check, pdfinfo, pdffonts, pdfimages -list, pdftotext, pdftoppm (20 dpi),
// mutool info and mutool draw (20 dpi raster and text). A reader fails on a non-zero exit or on any
// stderr text, save MuPDF's lines about its own build.
ReaderReport runReaders(const std::string& path, const ReaderOptions& options = {});

// For EXPECT_TRUE(readersClean(path)) / EXPECT_FALSE(...): the report is the failure message.
testing::AssertionResult readersClean(const std::string& path, const ReaderOptions& options = {});

// The common call: adds a non-fatal failure at the caller's line when any reader complains.
void expectReadersClean(const std::string& path, const ReaderOptions& options = {},
                        std::source_location where = std::source_location::current());

// Writes bytes (a std::vector<uint8_t>, Core::ByteArray, Core::IO::MemoryStream, std::string_view or a
// span) to a temp file, checks it with every reader and hands the file back for further queries.
template <typename Bytes>
TempPdf checkPdf(const Bytes& bytes, const ReaderOptions& options = {},
                 std::source_location where = std::source_location::current())
{
    TempPdf pdf(bytes);
    expectReadersClean(pdf.path(), options, where);
    return pdf;
}

} // namespace drawpdf::test

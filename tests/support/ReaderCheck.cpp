#include "support/ReaderCheck.h"

#include <array>

namespace drawpdf::test {

namespace {

// Lines MuPDF prints about how it was built, whatever the file.
constexpr std::array<std::string_view, 1> mupdfBuildNotes = {
    "warning: ICC support is not available",
};

std::string withoutBuildNotes(std::string_view text)
{
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        bool note = false;
        for (std::string_view buildNote : mupdfBuildNotes)
            note = note || line == buildNote;
        if (!note && !line.empty()) {
            kept += line;
            kept += '\n';
        }
        start = end + 1;
    }
    return kept;
}

// A reader passes when it exits 0 and says nothing on stderr.
void check(ReaderReport& report, ProcessResult result)
{
    if (!result.succeeded() || !result.err.empty())
        report.addFailure(std::move(result));
}

void checkMupdf(ReaderReport& report, ProcessResult result)
{
    result.err = withoutBuildNotes(result.err);
    check(report, std::move(result));
}

// Reports whether the file has pages; qpdf alone can open a file that has none.
bool hasPages(ReaderReport& report, const std::string& path, const Password& password)
{
    std::vector<std::string> command = {"qpdf"};
    addQpdfPassword(command, password);
    command.insert(command.end(), {"--show-npages", path});
    ProcessResult result = runProcess(command);
    if (!result.succeeded()) {
        report.addFailure(std::move(result));
        return false;
    }
    return result.out.find_first_not_of("0\n") != std::string::npos;
}

} // namespace

std::string ReaderReport::report() const
{
    if (failures_.empty())
        return "every reader opened " + path_ + " cleanly";
    std::string text = "readers complained about " + path_ + ":";
    for (const ProcessResult& failure : failures_) {
        text += "\n  ";
        // qpdf --check names the damage on stdout, the others on stderr.
        text += failure.describe(!failure.command.empty() && failure.command[0] == "qpdf");
    }
    return text;
}

bool ReaderReport::failedBy(std::string_view tool) const
{
    for (const ProcessResult& failure : failures_) {
        if (!failure.command.empty() && failure.command[0] == tool)
            return true;
    }
    return false;
}

ReaderReport runReaders(const std::string& path, const ReaderOptions& options)
{
    ReaderReport report(path);
    const Password& password = options.password;

    std::vector<std::string> qpdf = {"qpdf", "--check"};
    addQpdfPassword(qpdf, password);
    qpdf.push_back(path);
    check(report, runProcess(qpdf));

    if (options.allowNoPages && !hasPages(report, path, password))
        return report;

    auto poppler = [&](std::vector<std::string> command, std::vector<std::string> tail) {
        addPopplerPassword(command, password);
        command.push_back(path);
        command.insert(command.end(), tail.begin(), tail.end());
        check(report, runProcess(command, StandardOutput::Discard));
    };
    poppler({"pdfinfo"}, {});
    poppler({"pdffonts"}, {});
    poppler({"pdfimages", "-list"}, {});
    poppler({"pdftotext"}, {"-"});
    {
        // A low resolution is enough to run every content stream and image through the renderer.
        ScratchDir scratch;
        poppler({"pdftoppm", "-r", "20"}, {(scratch.path() / "page").string()});
    }

    auto mupdf = [&](std::vector<std::string> command, StandardOutput standardOutput) {
        addMupdfPassword(command, password);
        command.push_back(path);
        checkMupdf(report, runProcess(command, standardOutput));
    };
    mupdf({"mutool", "info"}, StandardOutput::Discard);
    mupdf({"mutool", "draw", "-q", "-r", "20", "-c", "rgb", "-F", "pnm", "-o", "/dev/null"},
          StandardOutput::Discard);
    mupdf({"mutool", "draw", "-q", "-F", "txt", "-o", "/dev/null"}, StandardOutput::Discard);
    return report;
}

testing::AssertionResult readersClean(const std::string& path, const ReaderOptions& options)
{
    ReaderReport report = runReaders(path, options);
    if (report.ok())
        return testing::AssertionSuccess() << report.report();
    return testing::AssertionFailure() << report.report();
}

void expectReadersClean(const std::string& path, const ReaderOptions& options, std::source_location where)
{
    ReaderReport report = runReaders(path, options);
    if (!report.ok())
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << report.report();
}

} // namespace drawpdf::test

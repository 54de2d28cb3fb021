#include "support/PdfJs.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "support/Process.h"

namespace drawpdf::test {

namespace {

// pdf.js says so when it meets something it does not handle itself; these are no fault of the file.
// A form group is a field without a partial name (ISO 32000-1, 12.7.3.2 makes /T optional), which
// pdf.js reports when it lists the fields.
constexpr std::string_view pdfJsNotes[] = {
    "Warning: Push buttons without action dictionaries are not supported",
    "Warning: Unknown field name, falling back to empty field name.",
};

bool isNote(std::string_view line)
{
    for (const std::string_view note : pdfJsNotes)
        if (line == note)
            return true;
    return false;
}

// stderr without the notes above.
std::string problemsIn(const std::string& err)
{
    std::istringstream lines(err);
    std::string problems;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && !isNote(line))
            problems += line + "\n";
    return problems;
}

nlohmann::json parse(const std::string& out, std::string_view script)
{
    try {
        return nlohmann::json::parse(out);
    } catch (const nlohmann::json::exception& e) {
        ADD_FAILURE() << "pdf.js " << script << ".mjs: output is not JSON (" << e.what() << "): " << out;
        return nullptr;
    }
}

} // namespace

bool pdfJsAvailable()
{
    static const bool available = runProcess({"node", "--version"}, StandardOutput::Discard).started;
    return available;
}

namespace {

// Runs the script with the arguments that follow the password, which is then given even when empty.
std::string runScript(std::string_view script, const std::string& path, const Password& password,
                      const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{"node", std::string(DRAWPDF_TEST_SUPPORT_DIR "/pdfjs/") + std::string(script) + ".mjs",
                                     DRAWPDF_PDFJS_MODULE, path};
    if (!password.empty() || !arguments.empty())
        command.push_back(password.either());
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProcessResult result = runProcess(command);
    const std::string problems = problemsIn(result.err);
    if (!result.succeeded() || !problems.empty()) {
        ADD_FAILURE() << result.describe() << (problems.empty() ? "" : "\n" + problems)
                      << "\n(pdf.js is installed by configuring the tests with node and npm present)";
        return result.succeeded() ? result.out : std::string();
    }
    return result.out;
}

} // namespace

std::string runPdfJs(std::string_view script, const std::string& path, const Password& password)
{
    return runScript(script, path, password, {});
}

nlohmann::json pdfJsFields(const std::string& path, const Password& password)
{
    const std::string out = runPdfJs("fields", path, password);
    return out.empty() ? nlohmann::json() : parse(out, "fields");
}

std::vector<std::vector<std::string>> pdfJsText(const std::string& path, const Password& password)
{
    const std::string out = runPdfJs("text", path, password);
    if (out.empty())
        return {};
    const nlohmann::json pages = parse(out, "text");
    return pages.is_array() ? pages.get<std::vector<std::vector<std::string>>>() : std::vector<std::vector<std::string>>{};
}

bool pdfJsRenders()
{
    // DRAWPDF_PDFJS_MODULE is node_modules/pdfjs-dist/legacy/build/pdf.mjs.
    static const bool renders = pdfJsAvailable()
        && std::filesystem::exists(std::filesystem::path(DRAWPDF_PDFJS_MODULE).parent_path().parent_path().parent_path().parent_path()
                                   / "@napi-rs" / "canvas" / "package.json");
    return renders;
}

Raster renderPdfJs(const std::string& path, int page, int dpi, const Password& password)
{
    const std::string out = runScript("render", path, password, {std::to_string(page), std::to_string(dpi)});
    Raster raster = Raster::fromPnm(out);
    if (raster.empty() && !out.empty())
        ADD_FAILURE() << "pdf.js render.mjs: output is no PPM";
    return raster;
}

} // namespace drawpdf::test

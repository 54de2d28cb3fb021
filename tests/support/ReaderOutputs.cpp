#include "support/ReaderOutputs.h"

#include <charconv>
#include <initializer_list>
#include <string_view>

#include <gtest/gtest.h>

#include "support/Process.h"

namespace drawpdf::test {

namespace {

// Runs a query; a failed run is reported here so that every caller need not check.
bool runQuery(ProcessResult& result, const std::vector<std::string>& command,
              std::initializer_list<int> acceptedExits = {0})
{
    result = runProcess(command);
    bool accepted = false;
    if (result.started && !result.timedOut) {
        for (int code : acceptedExits)
            accepted = accepted || result.exitCode == code;
    }
    if (!accepted)
        ADD_FAILURE() << result.describe(true);
    return accepted;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string_view trim(std::string_view text)
{
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> splitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while ((pos = text.find_first_not_of(" \t", pos)) != std::string_view::npos) {
        std::size_t end = text.find_first_of(" \t", pos);
        if (end == std::string_view::npos)
            end = text.size();
        words.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

template <typename Number>
bool parseNumber(std::string_view text, Number& value)
{
    text = trim(text);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

int toInt(std::string_view text)
{
    int value = -1;
    return parseNumber(text, value) ? value : -1;
}

std::string foldSpaces(std::string_view text)
{
    std::string folded;
    for (std::string_view word : splitWords(text)) {
        if (!folded.empty())
            folded += ' ';
        folded += word;
    }
    return folded;
}

void addPages(std::vector<std::string>& command, int firstPage, int lastPage)
{
    if (firstPage > 0)
        command.insert(command.end(), {"-f", std::to_string(firstPage)});
    if (lastPage > 0)
        command.insert(command.end(), {"-l", std::to_string(lastPage)});
}

// Columns of a table whose header is underlined by runs of dashes: [start, end) of each run.
std::vector<std::pair<std::size_t, std::size_t>> dashColumns(std::string_view dashes)
{
    std::vector<std::pair<std::size_t, std::size_t>> columns;
    std::size_t pos = 0;
    while ((pos = dashes.find('-', pos)) != std::string_view::npos) {
        std::size_t end = dashes.find(' ', pos);
        if (end == std::string_view::npos)
            end = dashes.size();
        columns.emplace_back(pos, end);
        pos = end;
    }
    return columns;
}

std::string_view column(std::string_view line, std::pair<std::size_t, std::size_t> range)
{
    if (range.first >= line.size())
        return {};
    return trim(line.substr(range.first, range.second - range.first));
}

// A row that fits the widths under its header: every column boundary falls on a space.
bool fitsColumns(std::string_view line, const std::vector<std::pair<std::size_t, std::size_t>>& columns)
{
    for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
        std::size_t gap = columns[i].second;
        if (gap < line.size() && line[gap] != ' ')
            return false;
    }
    return true;
}

// pdffonts pads with printf("%-36s ..."), so a name longer than its column pushes the rest right. Such a
// row is read from its right end, where the fields never hold spaces, and the known type names.
bool parseOverflowingFontRow(std::string_view line, FontRow& row)
{
    std::vector<std::string_view> words = splitWords(line);
    if (words.size() < 7)
        return false;
    std::size_t n = words.size();
    row.generation = toInt(words[n - 1]);
    row.objectNumber = toInt(words[n - 2]);
    std::size_t flags = n - 5;
    if (words[n - 1] == "[none]") {
        row.objectNumber = row.generation = -1;
        flags = n - 4;
    }
    row.embedded = words[flags] == "yes";
    row.subset = words[flags + 1] == "yes";
    row.unicode = words[flags + 2] == "yes";
    row.encoding = std::string(words[flags - 1]);
    std::string_view head = line.substr(0, static_cast<std::size_t>(words[flags - 1].data() - line.data()));
    head = trim(head);
    static constexpr std::string_view types[] = {
        "CID TrueType (OT)", "CID Type 0C (OT)", "CID TrueType", "CID Type 0C", "CID Type 0",
        "TrueType (OT)",     "Type 1C (OT)",     "TrueType",     "Type 1C",     "Type 1",
        "Type 3",            "unknown"};
    for (std::string_view type : types) {
        if (head.ends_with(type)) {
            row.type = std::string(type);
            row.name = std::string(trim(head.substr(0, head.size() - type.size())));
            return true;
        }
    }
    return false;
}

std::string decodeEntities(std::string_view text)
{
    std::string decoded;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) {
            decoded += text.substr(pos);
            break;
        }
        decoded += text.substr(pos, amp - pos);
        std::size_t semi = text.find(';', amp);
        if (semi == std::string_view::npos) {
            decoded += text.substr(amp);
            break;
        }
        std::string_view entity = text.substr(amp + 1, semi - amp - 1);
        if (entity == "amp")
            decoded += '&';
        else if (entity == "lt")
            decoded += '<';
        else if (entity == "gt")
            decoded += '>';
        else if (entity == "quot")
            decoded += '"';
        else if (entity == "apos")
            decoded += '\'';
        else if (entity.starts_with('#')) {
            unsigned code = 0;
            bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
            std::string_view digits = entity.substr(hex ? 2 : 1);
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // UTF-8, as pdftotext writes the rest of the text.
            if (code < 0x80) {
                decoded += static_cast<char>(code);
            } else if (code < 0x800) {
                decoded += static_cast<char>(0xC0 | (code >> 6));
                decoded += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                decoded += static_cast<char>(0xE0 | (code >> 12));
                decoded += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                decoded += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                decoded += static_cast<char>(0xF0 | (code >> 18));
                decoded += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                decoded += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                decoded += static_cast<char>(0x80 | (code & 0x3F));
            }
        } else {
            decoded += text.substr(amp, semi - amp + 1);
        }
        pos = semi + 1;
    }
    return decoded;
}

// The value of name="..." inside one tag.
double attribute(std::string_view tag, std::string_view name)
{
    std::string key = " " + std::string(name) + "=\"";
    std::size_t pos = tag.find(key);
    if (pos == std::string_view::npos)
        return 0;
    pos += key.size();
    std::size_t end = tag.find('"', pos);
    double value = 0;
    parseNumber(tag.substr(pos, end - pos), value);
    return value;
}

} // namespace

std::map<std::string, std::string> pdfInfo(const std::string& path, const Password& password, int firstPage,
                                           int lastPage)
{
    std::vector<std::string> command = {"pdfinfo"};
    addPopplerPassword(command, password);
    addPages(command, firstPage, lastPage);
    command.push_back(path);
    ProcessResult result;
    std::map<std::string, std::string> info;
    if (!runQuery(result, command))
        return info;
    std::string section;
    for (std::string_view line : splitLines(result.out)) {
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        // Indented lines belong to the line above (the standard a "PDF subtype" names): "PDF subtype Title".
        if (line.starts_with(' ')) {
            info[section + " " + foldSpaces(line.substr(0, colon))] = std::string(trim(line.substr(colon + 1)));
            continue;
        }
        section = foldSpaces(line.substr(0, colon));
        info[foldSpaces(line.substr(0, colon))] = std::string(trim(line.substr(colon + 1)));
    }
    return info;
}

std::vector<FontRow> pdfFonts(const std::string& path, const Password& password)
{
    std::vector<std::string> command = {"pdffonts"};
    addPopplerPassword(command, password);
    command.push_back(path);
    ProcessResult result;
    std::vector<FontRow> rows;
    if (!runQuery(result, command))
        return rows;
    std::vector<std::string_view> lines = splitLines(result.out);
    if (lines.size() < 2 || !lines[1].starts_with("---")) {
        ADD_FAILURE() << "pdffonts printed no table for " << path << ":\n" << result.out;
        return rows;
    }
    // name, type, encoding, emb, sub, uni, object ID
    auto columns = dashColumns(lines[1]);
    if (columns.size() != 7) {
        ADD_FAILURE() << "pdffonts table has " << columns.size() << " columns, not 7:\n" << result.out;
        return rows;
    }
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (trim(line).empty())
            continue;
        FontRow row;
        if (fitsColumns(line, columns)) {
            row.name = std::string(column(line, columns[0]));
            row.type = std::string(column(line, columns[1]));
            row.encoding = std::string(column(line, columns[2]));
            row.embedded = column(line, columns[3]) == "yes";
            row.subset = column(line, columns[4]) == "yes";
            row.unicode = column(line, columns[5]) == "yes";
            std::string_view id = line.size() > columns[6].first ? trim(line.substr(columns[6].first)) : "";
            std::vector<std::string_view> parts = splitWords(id);
            if (parts.size() == 2) {
                row.objectNumber = toInt(parts[0]);
                row.generation = toInt(parts[1]);
            }
        } else if (!parseOverflowingFontRow(line, row)) {
            ADD_FAILURE() << "cannot read pdffonts row: " << line;
            continue;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ImageRow> pdfImages(const std::string& path, const Password& password)
{
    std::vector<std::string> command = {"pdfimages", "-list"};
    addPopplerPassword(command, password);
    command.push_back(path);
    ProcessResult result;
    std::vector<ImageRow> rows;
    if (!runQuery(result, command))
        return rows;
    std::vector<std::string_view> lines = splitLines(result.out);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        // No field holds a space; an inline image has "[inline]" in place of "object ID".
        std::vector<std::string_view> fields = splitWords(lines[i]);
        if (fields.empty())
            continue;
        bool isInline = fields.size() > 10 && fields[10] == "[inline]";
        if (fields.size() != (isInline ? 15u : 16u)) {
            ADD_FAILURE() << "cannot read pdfimages row: " << lines[i];
            continue;
        }
        ImageRow row;
        row.page = toInt(fields[0]);
        row.num = toInt(fields[1]);
        row.type = std::string(fields[2]);
        row.width = toInt(fields[3]);
        row.height = toInt(fields[4]);
        row.color = std::string(fields[5]);
        row.components = toInt(fields[6]);
        row.bitsPerComponent = toInt(fields[7]);
        row.encoding = std::string(fields[8]);
        row.interpolate = fields[9] == "yes";
        std::size_t next = 11;
        if (!isInline) {
            row.objectNumber = toInt(fields[10]);
            row.generation = toInt(fields[11]);
            next = 12;
        }
        row.xPpi = toInt(fields[next]);
        row.yPpi = toInt(fields[next + 1]);
        row.size = std::string(fields[next + 2]);
        row.ratio = std::string(fields[next + 3]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string pdfText(const std::string& path, int firstPage, int lastPage, const TextOptions& options)
{
    std::vector<std::string> command = {"pdftotext", "-enc", "UTF-8"};
    if (options.layout)
        command.push_back("-layout");
    addPopplerPassword(command, options.password);
    addPages(command, firstPage, lastPage);
    command.insert(command.end(), {path, "-"});
    ProcessResult result;
    if (!runQuery(result, command))
        return {};
    return std::move(result.out);
}

std::vector<Word> pdfWords(const std::string& path, int firstPage, int lastPage, const Password& password)
{
    std::vector<std::string> command = {"pdftotext", "-enc", "UTF-8", "-bbox"};
    addPopplerPassword(command, password);
    addPages(command, firstPage, lastPage);
    command.insert(command.end(), {path, "-"});
    ProcessResult result;
    std::vector<Word> words;
    if (!runQuery(result, command))
        return words;
    std::string_view text = result.out;
    int page = (firstPage > 0 ? firstPage : 1) - 1;
    std::size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        std::size_t close = text.find('>', pos);
        if (close == std::string_view::npos)
            break;
        std::string_view tag = text.substr(pos, close - pos + 1);
        if (tag.starts_with("<page ")) {
            ++page;
        } else if (tag.starts_with("<word ")) {
            std::size_t end = text.find("</word>", close);
            if (end == std::string_view::npos)
                break;
            Word word;
            word.page = page;
            word.xMin = attribute(tag, "xMin");
            word.yMin = attribute(tag, "yMin");
            word.xMax = attribute(tag, "xMax");
            word.yMax = attribute(tag, "yMax");
            word.text = decodeEntities(text.substr(close + 1, end - close - 1));
            words.push_back(std::move(word));
            close = end;
        }
        pos = close + 1;
    }
    return words;
}

nlohmann::json qpdfJson(const std::string& path, const std::vector<std::string>& extraArgs,
                        const Password& password)
{
    std::vector<std::string> command = {"qpdf", "--json"};
    addQpdfPassword(command, password);
    command.insert(command.end(), extraArgs.begin(), extraArgs.end());
    command.push_back(path);
    ProcessResult result;
    // Exit 3 means warnings; the JSON is still whole, and the readers check reports the warnings.
    if (!runQuery(result, command, {0, 3}))
        return nullptr;
    nlohmann::json json = nlohmann::json::parse(result.out, nullptr, false);
    if (json.is_discarded()) {
        ADD_FAILURE() << "qpdf --json printed no valid JSON for " << path;
        return nullptr;
    }
    return json;
}

std::vector<XrefRow> qpdfShowXref(const std::string& path, const Password& password)
{
    std::vector<std::string> command = {"qpdf"};
    addQpdfPassword(command, password);
    command.insert(command.end(), {"--show-xref", path});
    ProcessResult result;
    std::vector<XrefRow> rows;
    if (!runQuery(result, command, {0, 3}))
        return rows;
    // "1/0: uncompressed; offset = 15" or "7/0: compressed; stream = 6, index = 0"
    for (std::string_view line : splitLines(result.out)) {
        if (line.empty())
            continue;
        XrefRow row;
        std::size_t slash = line.find('/');
        std::size_t colon = line.find(": ");
        bool parsed = slash != std::string_view::npos && colon != std::string_view::npos && slash < colon &&
                      parseNumber(line.substr(0, slash), row.objectNumber) &&
                      parseNumber(line.substr(slash + 1, colon - slash - 1), row.generation);
        std::string_view rest = parsed ? line.substr(colon + 2) : std::string_view();
        if (parsed && rest.starts_with("uncompressed; offset = ")) {
            row.kind = XrefRow::Kind::Uncompressed;
            parsed = parseNumber(rest.substr(23), row.offset);
        } else if (parsed && rest.starts_with("compressed; stream = ")) {
            row.kind = XrefRow::Kind::Compressed;
            rest.remove_prefix(21);
            std::size_t comma = rest.find(", index = ");
            parsed = comma != std::string_view::npos && parseNumber(rest.substr(0, comma), row.stream) &&
                     parseNumber(rest.substr(comma + 10), row.index);
        } else {
            parsed = false;
        }
        if (!parsed) {
            ADD_FAILURE() << "cannot read qpdf --show-xref line: " << line;
            continue;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace drawpdf::test

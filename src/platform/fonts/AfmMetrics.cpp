#include "platform/fonts/AfmMetrics.h"

#include <charconv>
#include <cmath>

namespace Drawing {

namespace {

bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into blank-separated words, in place.
class Words {
public:
    explicit Words(std::string_view line) : rest_(line) { }

    std::string_view next()
    {
        std::size_t start = 0;
        while (start < rest_.size() && isBlank(rest_[start]))
            ++start;
        std::size_t end = start;
        while (end < rest_.size() && !isBlank(rest_[end]))
            ++end;
        const std::string_view word = rest_.substr(start, end - start);
        rest_ = rest_.substr(end);
        return word;
    }

private:
    std::string_view rest_;
};

std::optional<double> number(std::string_view word)
{
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> integer(std::string_view word)
{
    const std::optional<double> value = number(word);
    if (!value || *value < -1e9 || *value > 1e9)
        return std::nullopt;
    return static_cast<std::int32_t>(std::lround(*value));
}

// A character metrics line: "C 65 ; WX 667 ; N A ; B 17 0 653 729 ;".
void readCharMetric(std::string_view line, AfmMetrics& metrics)
{
    AfmMetrics::CharMetric metric;
    bool hasWidth = false;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find(';', start);
        if (end == std::string_view::npos)
            end = line.size();
        Words words(line.substr(start, end - start));
        const std::string_view key = words.next();
        if (key == "WX" || key == "W0X") {
            if (const auto width = integer(words.next())) {
                metric.width = *width;
                hasWidth = true;
            }
        } else if (key == "N") {
            metric.name = std::string(words.next());
        }
        start = end + 1;
    }
    if (hasWidth && !metric.name.empty())
        metrics.chars.push_back(std::move(metric));
}

} // namespace

AfmMetrics AfmMetrics::parse(std::string_view text)
{
    AfmMetrics metrics;
    bool inChars = false;
    bool inKerning = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;

        Words words(line);
        const std::string_view key = words.next();
        if (key.empty() || key == "Comment")
            continue;
        if (key == "StartCharMetrics") {
            inChars = true;
        } else if (key == "EndCharMetrics") {
            inChars = false;
        } else if (key == "StartKernPairs" || key == "StartKernPairs0") {
            inKerning = true;
        } else if (key == "EndKernPairs") {
            inKerning = false;
        } else if (inChars) {
            readCharMetric(line, metrics);
        } else if (inKerning) {
            if (key == "KPX" || key == "KP") {
                KernPair pair;
                pair.left = std::string(words.next());
                pair.right = std::string(words.next());
                if (const auto x = integer(words.next()); x && !pair.left.empty() && !pair.right.empty()) {
                    pair.x = *x;
                    metrics.kernPairs.push_back(std::move(pair));
                }
            }
        } else if (key == "FontName") {
            metrics.fontName = std::string(words.next());
        } else if (key == "EncodingScheme") {
            metrics.encodingScheme = std::string(words.next());
        } else if (key == "CapHeight") {
            metrics.capHeight = integer(words.next());
        } else if (key == "XHeight") {
            metrics.xHeight = integer(words.next());
        } else if (key == "Ascender") {
            metrics.ascender = integer(words.next());
        } else if (key == "Descender") {
            metrics.descender = integer(words.next());
        } else if (key == "StdVW") {
            metrics.stdVW = integer(words.next());
        } else if (key == "ItalicAngle") {
            if (const auto angle = number(words.next()))
                metrics.italicAngle = static_cast<float>(*angle);
        } else if (key == "IsFixedPitch") {
            metrics.fixedPitch = words.next() == "true";
        } else if (key == "FontBBox") {
            bool complete = true;
            for (std::int32_t& value : metrics.bbox) {
                const auto read = integer(words.next());
                complete = complete && read.has_value();
                value = read.value_or(0);
            }
            metrics.hasBBox = complete;
        }
    }
    return metrics;
}

} // namespace Drawing

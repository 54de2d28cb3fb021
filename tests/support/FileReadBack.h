#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestDrawing.h"

// Reading the structure of an uncompressed written file back: references, object numbers, the
// cross-reference table and the file tail.
namespace drawpdf::test {

// "N 0 R", a reference as the file writes it.
inline std::string ref(int number)
{
    return std::to_string(number) + " 0 R";
}

// The number written right after the first key in text; -1 without the key.
inline int referenceAfter(const std::string& text, std::string_view key)
{
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
}

// The /Size of the last file tail: one more than the highest object number.
inline int trailerSize(const std::string& pdf)
{
    return referenceAfter(pdf.substr(pdf.rfind("trailer")), "/Size ");
}

// The objects whose text holds marker, by number in file order.
inline std::vector<int> objectsWith(const std::string& pdf, const std::string& marker)
{
    std::vector<int> numbers;
    for (std::size_t at = pdf.find(marker); at != std::string::npos; at = pdf.find(marker, at + 1)) {
        const std::size_t header = pdf.rfind(" 0 obj\n", at);
        numbers.push_back(std::stoi(pdf.substr(pdf.rfind('\n', header) + 1)));
    }
    return numbers;
}

// The cross-reference entries marked free; a file whose every number has its object has only entry 0.
inline int freeEntries(const std::string& pdf)
{
    const std::size_t table = pdf.rfind("\nxref\n");
    return countOf(std::string_view(pdf).substr(table, pdf.find("trailer\n", table) - table), " f \n");
}

} // namespace drawpdf::test

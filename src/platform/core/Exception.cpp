#include "drawpdf/core/Exception.h"

#include <charconv>

#include "drawpdf/core/Log.h"
#include "drawpdf/core/SmartPtr.h"
#include "platform/core/Messages.h"

namespace Core {

namespace {

void appendVariant(std::u16string& out, const Variant& value)
{
    if (const auto* text = std::get_if<String>(&value)) {
        out += text->str();
        return;
    }
    char digits[32];
    std::to_chars_result result{};
    if (const auto* number = std::get_if<std::int64_t>(&value))
        result = std::to_chars(digits, digits + sizeof digits, *number);
    else
        result = std::to_chars(digits, digits + sizeof digits, std::get<double>(value));
    for (const char* p = digits; p != result.ptr; ++p)
        out += static_cast<char16_t>(*p);
}

} // namespace

void throwNullPointer()
{
    throwAtCodeLocation(NullPointerException(), "SmartPtr", 118);
}

Exception::Exception(int messageNumber, VariantArray arguments)
    : messageNumber_(messageNumber), arguments_(std::move(arguments))
{
}

Exception::Exception(int messageNumber, String detail) : messageNumber_(messageNumber), detail_(std::move(detail)) {}

Exception::~Exception() = default;

String Exception::getMessage() const
{
    std::u16string out;
    if (messageNumber_ != 0) {
        // Fill "{n}" placeholders of the message text with the arguments.
        const std::string_view pattern = messageText(messageNumber_);
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            if (c == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
                const auto index = static_cast<std::size_t>(pattern[i + 1] - '0');
                if (index < arguments_.size())
                    appendVariant(out, arguments_[index]);
                i += 2;
                continue;
            }
            out += static_cast<char16_t>(static_cast<unsigned char>(c));
        }
    }
    if (!detail_.empty()) {
        if (!out.empty())
            out += u' ';
        out += detail_.str();
    }
    return String(std::move(out));
}

void Exception::initCodeLocation(const char* file, int line) noexcept
{
    file_ = file ? file : "";
    line_ = line;
    what_.clear();
}

void Exception::logError() const
{
    Log::error(String::fromUtf8(what()));
}

const char* Exception::what() const noexcept
{
    if (what_.empty()) {
        try {
            what_ = getMessage().toUtf8();
            if (messageNumber_ != 0)
                what_ += " (" + std::to_string(messageNumber_) + ")";
            what_ = std::string(kind()) + ": " + what_;
            if (*file_)
                what_ += " at " + std::string(file_) + ":" + std::to_string(line_);
        } catch (...) {
            return "Core::Exception";
        }
    }
    return what_.c_str();
}

} // namespace Core

#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <variant>
#include <vector>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/String.h"

namespace Core {

using Variant = std::variant<std::int64_t, double, String>;
using VariantArray = std::vector<Variant>;

// The library's one exception family. An exception carries a message number (24000 and up for the
// library's own messages, 0 for a runtime error described by its detail text), the arguments its message
// needs, and the code location that threw it.
class DRAWPDF_API Exception : public std::exception {
public:
    explicit Exception(int messageNumber = 0, VariantArray arguments = {});
    Exception(int messageNumber, String detail);
    ~Exception() override;

    int getMessageNumber() const noexcept { return messageNumber_; }
    const VariantArray& getArguments() const noexcept { return arguments_; }
    const String& getDetail() const noexcept { return detail_; }
    // The message text with its arguments filled in, followed by the detail.
    String getMessage() const;

    void initCodeLocation(const char* file, int line) noexcept;
    const char* getCodeFile() const noexcept { return file_; }
    int getCodeLine() const noexcept { return line_; }

    // Reports the exception to the log before it is thrown.
    void logError() const;

    // "message (number) at File:line"
    const char* what() const noexcept override;

protected:
    virtual const char* kind() const noexcept { return "Exception"; }

private:
    int messageNumber_ = 0;
    VariantArray arguments_;
    String detail_;
    const char* file_ = "";
    int line_ = 0;
    mutable std::string what_;
};

class DRAWPDF_API NullPointerException : public Exception {
public:
    NullPointerException() : Exception(0, String(u"null object")) {}
protected:
    const char* kind() const noexcept override { return "NullPointerException"; }
};

class DRAWPDF_API InvalidArgumentException : public Exception {
public:
    explicit InvalidArgumentException(String detail = String(u"invalid argument")) : Exception(0, std::move(detail)) {}
    InvalidArgumentException(int messageNumber, VariantArray arguments) : Exception(messageNumber, std::move(arguments)) {}
protected:
    const char* kind() const noexcept override { return "InvalidArgumentException"; }
};

class DRAWPDF_API UnreacheableCodeException : public Exception {
public:
    explicit UnreacheableCodeException(String detail = String(u"unexpected value")) : Exception(0, std::move(detail)) {}
protected:
    const char* kind() const noexcept override { return "UnreacheableCodeException"; }
};

// An error of an underlying stream or file.
class DRAWPDF_API IOException : public Exception {
public:
    explicit IOException(String detail) : Exception(0, std::move(detail)) {}
    IOException(int messageNumber, VariantArray arguments) : Exception(messageNumber, std::move(arguments)) {}
protected:
    const char* kind() const noexcept override { return "IOException"; }
};

} // namespace Core

// Sets the code location (source unit and line), logs the exception and throws it under its own type.
template <class E>
[[noreturn]] void throwAtCodeLocation(E exception, const char* file, int line)
{
    exception.initCodeLocation(file, line);
    exception.logError();
    throw exception;
}

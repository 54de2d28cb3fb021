#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/Stream.h"
#include "drawpdf/core/String.h"
#include "platform/core/Format.h"

namespace Drawing::PDF {

// The one writer every byte of a PDF file passes through. It writes PDF syntax as ASCII, raw bytes as
// they are, and counts what it wrote so that objects can record their byte offsets. Positions are 64-bit
// and continue across a switch of the underlying stream.
class PDFStream : public Core::Object {
public:
    explicit PDFStream(SmartPtr<Core::IO::Stream> stream);

    // Writes the text as one byte per character; a character above 0x7F throws before anything of the
    // text is written.
    void write(const Core::String& text);
    void write(std::string_view ascii);
    template <class... A>
    void writeFormatted(std::string_view pattern, const A&... args)
    {
        buffer_.clear();
        Core::Format::append(buffer_, pattern, args...);
        writeBuffer();
    }

    void writeBytes(const Core::ByteArray& bytes) { writeBytes(bytes.data(), bytes.size()); }
    void writeBytes(const std::uint8_t* data, std::size_t size);
    void writeBytesFrom(const Core::ByteArray& bytes, std::size_t start);

    std::uint64_t getPosition() const noexcept { return baseOffset_ + written_; }
    // Forwards to the underlying stream; the position this writer reports does not change.
    std::int64_t seek(std::int64_t offset, Core::IO::SeekOrigin origin);
    // The underlying stream's whole content, whatever its position.
    Core::ByteArray readAll();
    // Switches to another stream; the next byte's position is the total length of the earlier streams.
    void setStream(SmartPtr<Core::IO::Stream> stream);

    // Whether a write or seek of the underlying stream failed: the file then lacks bytes its byte
    // positions count, and nothing written after it can mend that.
    bool hasFailed() const noexcept { return failureNumber_ != 0; }
    // The text of the first failure.
    Core::String failure() const { return Core::IOException(failureNumber_, {failureArgument_}).getMessage(); }

    // The memory stream under this writer, when there is one: lets stream objects compress or copy their
    // data without reading it back first.
    const Core::IO::MemoryStream* memoryStream() const noexcept;

private:
    void writeBuffer();
    // Every write of the underlying stream goes through here: a failure is remembered and thrown as a
    // numbered error, whatever the host's stream threw.
    void put(const std::uint8_t* data, std::size_t start, std::size_t count);
    [[noreturn]] void fail(int messageNumber, Core::Variant argument, int line);

    SmartPtr<Core::IO::Stream> stream_;
    std::string buffer_;
    std::uint64_t baseOffset_ = 0;
    std::uint64_t written_ = 0;
    int failureNumber_ = 0;
    Core::Variant failureArgument_;
};

} // namespace Drawing::PDF

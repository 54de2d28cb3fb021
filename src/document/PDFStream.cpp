#include "document/PDFStream.h"

#include "drawpdf/core/Exception.h"

namespace Drawing::PDF {

PDFStream::PDFStream(SmartPtr<Core::IO::Stream> stream) : stream_(std::move(stream)) {}

void PDFStream::write(const Core::String& text)
{
    const std::size_t n = text.length();
    if (n == 0)
        return;
    buffer_.resize(n);
    const char16_t* units = text.data();
    for (std::size_t i = 0; i < n; ++i) {
        if (units[i] > 0x7F)
            throwAtCodeLocation(Core::InvalidArgumentException(u"a character above 0x7F in PDF syntax"), "PDFStream", 31);
        buffer_[i] = static_cast<char>(units[i]);
    }
    writeBuffer();
}

void PDFStream::write(std::string_view ascii)
{
    if (ascii.empty())
        return;
    for (const char c : ascii) {
        if (static_cast<unsigned char>(c) > 0x7F)
            throwAtCodeLocation(Core::InvalidArgumentException(u"a character above 0x7F in PDF syntax"), "PDFStream", 31);
    }
    put(reinterpret_cast<const std::uint8_t*>(ascii.data()), 0, ascii.size());
}

void PDFStream::writeBuffer()
{
    if (buffer_.empty())
        return;
    put(reinterpret_cast<const std::uint8_t*>(buffer_.data()), 0, buffer_.size());
}

void PDFStream::writeBytes(const std::uint8_t* data, std::size_t size)
{
    put(data, 0, size);
}

void PDFStream::writeBytesFrom(const Core::ByteArray& bytes, std::size_t start)
{
    if (start > bytes.size())
        start = bytes.size();
    put(bytes.data(), start, bytes.size() - start);
}

void PDFStream::fail(int messageNumber, Core::Variant argument, int line)
{
    if (!hasFailed()) {
        failureNumber_ = messageNumber;
        failureArgument_ = argument;
    }
    throwAtCodeLocation(Core::IOException(messageNumber, {std::move(argument)}), "PDFStream", line);
}

void PDFStream::put(const std::uint8_t* data, std::size_t start, std::size_t count)
{
    if (!stream_)
        Core::throwNullPointer();
    if (hasFailed())
        fail(failureNumber_, failureArgument_, __LINE__);
    // The host's stream may have taken part of the bytes: after a failure the count of what reached the
    // file is unknown, so the writer stays failed.
    try {
        stream_->write(data, start, count);
    } catch (const Core::Exception& e) {
        fail(24032, e.getMessage(), __LINE__);
    } catch (const std::exception& e) {
        fail(24032, Core::String::fromUtf8(e.what()), __LINE__);
    } catch (...) {
        fail(24032, Core::String(u"the stream threw"), __LINE__);
    }
    written_ += count;
}

std::int64_t PDFStream::seek(std::int64_t offset, Core::IO::SeekOrigin origin)
{
    if (!stream_)
        Core::throwNullPointer();
    std::int64_t position = -1;
    try {
        position = stream_->seek(offset, origin);
    } catch (const Core::Exception& e) {
        fail(24032, e.getMessage(), __LINE__);
    } catch (const std::exception& e) {
        fail(24032, Core::String::fromUtf8(e.what()), __LINE__);
    }
    if (position < 0)
        fail(24033, position, __LINE__);
    return position;
}

Core::ByteArray PDFStream::readAll()
{
    return Core::ByteArray::loadFromStream(*stream_);
}

void PDFStream::setStream(SmartPtr<Core::IO::Stream> stream)
{
    if (stream_) {
        baseOffset_ += static_cast<std::uint64_t>(seek(0, Core::IO::SeekOrigin::End));
        written_ = 0;
    }
    stream_ = std::move(stream);
}

const Core::IO::MemoryStream* PDFStream::memoryStream() const noexcept
{
    return dynamic_cast<const Core::IO::MemoryStream*>(stream_.get());
}

} // namespace Drawing::PDF

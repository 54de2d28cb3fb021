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
    stream_->write(reinterpret_cast<const std::uint8_t*>(ascii.data()), 0, ascii.size());
    written_ += ascii.size();
}

void PDFStream::writeBuffer()
{
    if (buffer_.empty())
        return;
    stream_->write(reinterpret_cast<const std::uint8_t*>(buffer_.data()), 0, buffer_.size());
    written_ += buffer_.size();
}

void PDFStream::writeBytes(const std::uint8_t* data, std::size_t size)
{
    stream_->write(data, 0, size);
    written_ += size;
}

void PDFStream::writeBytesFrom(const Core::ByteArray& bytes, std::size_t start)
{
    if (start > bytes.size())
        start = bytes.size();
    stream_->write(bytes.data(), start, bytes.size() - start);
    written_ += bytes.size() - start;
}

std::int64_t PDFStream::seek(std::int64_t offset, Core::IO::SeekOrigin origin)
{
    return stream_->seek(offset, origin);
}

Core::ByteArray PDFStream::readAll()
{
    return Core::ByteArray::loadFromStream(*stream_);
}

void PDFStream::setStream(SmartPtr<Core::IO::Stream> stream)
{
    if (stream_) {
        baseOffset_ += static_cast<std::uint64_t>(stream_->seek(0, Core::IO::SeekOrigin::End));
        written_ = 0;
    }
    stream_ = std::move(stream);
}

const Core::IO::MemoryStream* PDFStream::memoryStream() const noexcept
{
    return dynamic_cast<const Core::IO::MemoryStream*>(stream_.get());
}

} // namespace Drawing::PDF

#include <gtest/gtest.h>

#include "document/PDFStream.h"
#include "drawpdf/core/Exception.h"

namespace {

using Drawing::PDF::PDFStream;

// Counts the calls of write, so tests can see that a text goes out in one piece.
struct CountingStream : Core::IO::MemoryStream {
    void write(const std::uint8_t* data, std::size_t start, std::size_t count) override
    {
        ++writes;
        MemoryStream::write(data, start, count);
    }
    using Stream::write;
    int writes = 0;
};

std::string content(const Core::IO::MemoryStream& stream)
{
    return std::string(stream.bytes().begin(), stream.bytes().end());
}

TEST(PDFStream, WritesTextOnceAndCountsIt)
{
    auto target = makeSmart<CountingStream>();
    PDFStream out(target);
    out.write(Core::String(u"<<\n"));
    EXPECT_EQ(out.getPosition(), 3u);
    EXPECT_EQ(target->writes, 1);
    out.write(Core::String(u""));
    out.write(std::string_view(""));
    EXPECT_EQ(target->writes, 1);
    EXPECT_EQ(out.getPosition(), 3u);
    out.write(std::string_view("a\rb\n"));
    out.writeFormatted("{0} 0 obj\n", 12);
    EXPECT_EQ(content(*target), "<<\na\rb\n12 0 obj\n");
    EXPECT_EQ(target->writes, 3);
    EXPECT_EQ(out.getPosition(), content(*target).size());
}

TEST(PDFStream, NonAsciiTextThrowsBeforeAnythingIsWritten)
{
    auto target = makeSmart<CountingStream>();
    PDFStream out(target);
    out.write(std::string_view("ok"));
    try {
        out.write(Core::String(u"ab\u00e9"));
        FAIL() << "no exception";
    } catch (const Core::InvalidArgumentException& e) {
        EXPECT_STREQ(e.getCodeFile(), "PDFStream");
        EXPECT_EQ(e.getCodeLine(), 31);
    }
    EXPECT_THROW(out.writeFormatted("/{0} ", Core::String(u"\u00e9")), Core::InvalidArgumentException);
    EXPECT_THROW(out.write(std::string_view("\xc3\xa9")), Core::InvalidArgumentException);
    EXPECT_EQ(content(*target), "ok");
    EXPECT_EQ(out.getPosition(), 2u);
}

TEST(PDFStream, BytesSeekAndStreamSwitch)
{
    auto first = makeSmart<Core::IO::MemoryStream>();
    PDFStream out(first);
    out.writeBytes(Core::ByteArray(100));
    EXPECT_EQ(out.getPosition(), 100u);
    EXPECT_EQ(out.seek(10, Core::IO::SeekOrigin::Begin), 10);
    EXPECT_EQ(out.getPosition(), 100u);

    auto second = makeSmart<Core::IO::MemoryStream>();
    out.setStream(second);
    EXPECT_EQ(out.getPosition(), 100u);
    out.write(std::string_view("12345"));
    EXPECT_EQ(out.getPosition(), 105u);
    EXPECT_EQ(content(*second), "12345");

    Core::ByteArray fifty(50);
    for (std::size_t i = 0; i < 50; ++i)
        fifty[i] = static_cast<std::uint8_t>(i);
    out.writeBytesFrom(fifty, 20);
    EXPECT_EQ(out.getPosition(), 135u);
    EXPECT_EQ(second->size(), 35u);
    EXPECT_EQ(second->bytes()[5], 20);
    EXPECT_EQ(out.readAll().size(), 35u);
}

// A stream that claims to hold more than 4 GiB already.
struct HugeStream : Core::IO::MemoryStream {
    std::int64_t seek(std::int64_t, Core::IO::SeekOrigin) override { return 5'000'000'000; }
};

TEST(PDFStream, PositionsPastFourGiBDoNotWrap)
{
    PDFStream out(makeSmart<HugeStream>());
    out.setStream(makeSmart<Core::IO::MemoryStream>());
    out.write(std::string_view("x"));
    EXPECT_EQ(out.getPosition(), 5'000'000'001u);
}

TEST(PDFStream, NullStreamThrowsNullPointer)
{
    PDFStream out(nullptr);
    out.write(std::string_view(""));
    EXPECT_THROW(out.write(std::string_view("x")), Core::NullPointerException);
    EXPECT_THROW(out.writeBytes(Core::ByteArray(1)), Core::NullPointerException);
    EXPECT_THROW(out.seek(0, Core::IO::SeekOrigin::Begin), Core::NullPointerException);
    auto target = makeSmart<Core::IO::MemoryStream>();
    out.setStream(target);
    out.write(std::string_view("x"));
    EXPECT_EQ(out.getPosition(), 1u);
}

} // namespace

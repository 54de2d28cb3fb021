#include <gtest/gtest.h>

#include <libdeflate.h>

#include "document/PDFMediaObjectWrapper.h"
#include "document/PDFStream3DObject.h"
#include "document/PDFStreamMediaObject.h"
#include "document/PDFStreamObject.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"

namespace {

using namespace Drawing::PDF;

std::string text(const Core::ByteArray& bytes) { return std::string(bytes.view()); }

// A trailer writing into memory, as a document's would.
struct ObjectFixture : testing::Test {
    void SetUp() override { makeTrailer(true); }
    void makeTrailer(bool compress)
    {
        PDFSettings settings;
        settings.compressStreams = compress;
        sink = makeSmart<Core::IO::MemoryStream>();
        out = makeSmart<PDFStream>(sink);
        trailer = makeSmart<PDFTrailer>(settings, Core::DateTime(), out);
    }
    std::string written() const { return std::string(sink->bytes().begin(), sink->bytes().end()); }
    SmartPtr<PDFStream> newData() { return makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>()); }

    SmartPtr<Core::IO::MemoryStream> sink;
    SmartPtr<PDFStream> out;
    SmartPtr<PDFTrailer> trailer;
};

// The smallest concrete object: lets the tests drive the base class's helpers.
struct Probe : PDFObject {
    explicit Probe(PDFTrailer* trailer) : PDFObject(trailer) { takeObjectNumber(); }
    void write(SmartPtr<PDFStream> out) override
    {
        writeObjectHeader(*out);
        beginDictionary(*out);
        endDictionary(*out);
        writeObjectFooter(*out);
    }
};

TEST(Escape, LiteralStrings)
{
    const struct {
        Core::ByteArray in;
        std::string expected;
    } cases[] = {
        {{}, "()"},
        {{0x28, 0x5C, 0x29}, "(\\(\\\\\\))"},
        {{0}, std::string("(\0)", 3)},
        {{8, 9, 10, 12, 13}, "(\\b\\t\\n\\f\\r)"},
        {{11, 0x80, 0xFF, 'a'}, "(\x0b\x80\xff" "a)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(PDFDocument::escape(c.in)), c.expected);
}

TEST_F(ObjectFixture, NumbersFollowConstructionAndOffsetsAreRecorded)
{
    Probe first(trailer.get());
    Probe second(trailer.get());
    EXPECT_EQ(first.getObjectNumber(), 1);
    EXPECT_EQ(second.getObjectNumber(), 2);
    out->write(std::string_view("%PDF-1.4\n"));
    second.write(out);
    first.write(out);
    EXPECT_EQ(written(), "%PDF-1.4\n2 0 obj\n<<\n>>\nendobj\n1 0 obj\n<<\n>>\nendobj\n");
    EXPECT_EQ(trailer->getObjectOffset(2), 9u);
    EXPECT_EQ(trailer->getObjectOffset(1), 30u);
    EXPECT_FALSE(trailer->hasObjectOffset(3));
}

TEST_F(ObjectFixture, StringEntries)
{
    Probe probe(trailer.get());
    const struct {
        Core::String value;
        StringEncoding encoding;
        std::string expected;
    } cases[] = {
        {u"", UTF16BE, "/T (\xfe\xff)\r"},
        {u"A", UTF16BE, "/T (\xfe\xff\\000\\101)\r"},
        {u"a(b)", CodePage, "/T (a\\(b\\))\r"},
        {u"caf\u00e9 \u20ac", CodePage, "/T (caf\xe9 \xa0)\r"},
        // PDFDocEncoding has no CJK: the text is kept as UTF-16BE instead of turning into "?".
        {u"\u65e5", CodePage, "/T (\xfe\xff\\145\\345)\r"},
        {u"x\0y", UTF16BE, "/T (\xfe\xff\\000\\170)\r"},
    };
    for (const auto& c : cases) {
        sink->clear();
        const std::size_t before = out->getPosition();
        probe.writeStringEntry(out, "T", c.value, c.encoding);
        EXPECT_EQ(written(), c.expected);
        EXPECT_EQ(out->getPosition() - before, c.expected.size());
    }
}

TEST_F(ObjectFixture, UnknownEncodingAndNonAsciiKey)
{
    Probe probe(trailer.get());
    try {
        probe.writeStringEntry(out, "T", u"x", static_cast<StringEncoding>(1));
        FAIL() << "no exception";
    } catch (const Core::UnreacheableCodeException& e) {
        EXPECT_STREQ(e.getCodeFile(), "PDFObject");
        EXPECT_EQ(e.getCodeLine(), 124);
    }
    EXPECT_THROW(probe.writeStringEntry(out, "T\xc3\xa9", u"x", CodePage), Core::InvalidArgumentException);
    EXPECT_EQ(written(), "");
}

std::string inflate(const std::string& data, std::size_t expectedSize)
{
    std::string result(expectedSize, '\0');
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::size_t actual = 0;
    const auto status = libdeflate_zlib_decompress(d, data.data(), data.size(), result.data(), result.size(), &actual);
    libdeflate_free_decompressor(d);
    EXPECT_EQ(status, LIBDEFLATE_SUCCESS);
    result.resize(actual);
    return result;
}

TEST_F(ObjectFixture, StreamFramingUncompressed)
{
    makeTrailer(false);
    PDFStreamObject stream(trailer.get(), newData());
    stream.appendData(Core::ByteArray::fromString("0 0 m\n"));
    stream.write(out);
    EXPECT_EQ(written(), "1 0 obj\n<<\n/Length 6\n>>\nstream\r\n0 0 m\n\r\nendstream\nendobj\n");

    sink->clear();
    PDFStreamObject empty(trailer.get(), newData());
    empty.write(out);
    EXPECT_EQ(written(), "2 0 obj\n<<\n/Length 0\n>>\nstream\r\n\r\nendstream\nendobj\n");
}

TEST_F(ObjectFixture, StreamFramingCompressedFontFiles)
{
    std::string program;
    for (int i = 0; i < 1000; ++i)
        program += static_cast<char>('a' + i % 7);
    PDFStreamObject font(trailer.get(), newData());
    font.appendData(Core::ByteArray::fromString(program));
    font.setTrueTypeFontFile();
    font.write(out);
    const std::string file = written();
    const std::size_t begin = file.find("stream\r\n") + 8;
    const std::size_t end = file.find("\r\nendstream\n");
    const std::string data = file.substr(begin, end - begin);
    EXPECT_EQ(file.substr(0, begin), "1 0 obj\n<<\n/Length " + std::to_string(data.size()) +
                                         "\n/Length1 1000\n/Filter [/FlateDecode]\n>>\nstream\r\n");
    EXPECT_EQ(inflate(data, 1000), program);
    EXPECT_EQ(file.substr(end), "\r\nendstream\nendobj\n");

    const struct {
        void (*set)(PDFStreamObject&);
        std::string entries;
    } kinds[] = {
        {[](PDFStreamObject& s) { s.setType1FontFile(10, 20, 30); }, "/Length1 10\n/Length2 20\n/Length3 30\n"},
        {[](PDFStreamObject& s) { s.setType1CFontFile(); }, "/Subtype /Type1C\n"},
        {[](PDFStreamObject& s) { s.setCIDFontType0CFontFile(); }, "/Subtype /CIDFontType0C\n"},
    };
    for (const auto& kind : kinds) {
        sink->clear();
        PDFStreamObject object(trailer.get(), newData());
        kind.set(object);
        object.write(out);
        const std::string bytes = written();
        const std::size_t lengthEnd = bytes.find('\n', bytes.find("/Length "));
        EXPECT_EQ(bytes.substr(lengthEnd + 1, kind.entries.size()), kind.entries);
        // Compressed nothing is still a valid zlib stream.
        const std::size_t b = bytes.find("stream\r\n") + 8;
        EXPECT_EQ(inflate(bytes.substr(b, bytes.find("\r\nendstream") - b), 16), "");
    }
}

TEST_F(ObjectFixture, ThreeDStreamNamesItsLightingScheme)
{
    makeTrailer(false);
    PDFStream3DObject model(trailer.get(), newData(), u"Night Light/x");
    model.write(out);
    EXPECT_EQ(written(), "1 0 obj\n<<\n/Type /3D\n/Subtype /U3D\n"
                         "/VA [ << /Type /3DView /MS /U3D /LS << /Subtype /Night#20Light#2Fx >> >> ]/Length 0\n"
                         ">>\nstream\r\n\r\nendstream\nendobj\n");
}

TEST_F(ObjectFixture, MediaStreamWritesItsFileSpecificationFirst)
{
    makeTrailer(false);
    for (int i = 0; i < 11; ++i)
        trailer->allocateObjectNumber();
    PDFStreamMediaObject media(trailer.get(), newData(), u"clip(1).mp4");
    EXPECT_EQ(media.getObjectNumber(), 12);
    EXPECT_EQ(media.getFileSpecification()->getObjectNumber(), 13);
    media.write(out);
    EXPECT_EQ(written(), "13 0 obj\n<<\n/EF\n<<\n/F 12 0 R\n>>\n/Type /Filespec\n/UF (clip\\(1\\).mp4)\n>>\nendobj\n"
                         "12 0 obj\n<<\n/Length 0\n>>\nstream\r\n\r\nendstream\nendobj\n");
}

} // namespace

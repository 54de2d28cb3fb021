#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "drawpdf/core/Exception.h"

#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/Stream.h"

namespace {

TEST(MemoryStream, OverwritesInPlaceAfterASeekBack)
{
    Core::IO::MemoryStream stream;
    stream.write(Core::ByteArray::fromString("hello world"));
    EXPECT_EQ(stream.seek(6, Core::IO::SeekOrigin::Begin), 6);
    stream.write(Core::ByteArray::fromString("WORLD!!"));
    EXPECT_EQ(stream.toByteArray().view(), "hello WORLD!!");
    EXPECT_EQ(stream.seek(0, Core::IO::SeekOrigin::End), 13);
    EXPECT_EQ(Core::ByteArray::loadFromStream(stream).view(), "hello WORLD!!");
    EXPECT_EQ(stream.seek(0, Core::IO::SeekOrigin::Current), 13);
}

TEST(FileStream, WritesSeeksAndReportsErrors)
{
    const auto path = std::filesystem::path(testing::TempDir()) / ("filestream-" + std::to_string(::getpid()));
    {
        SmartPtr<Core::IO::FileStream> file = makeSmart<Core::IO::FileStream>(path.string());
        std::vector<std::uint8_t> big(200000, 'x');
        file->write(Core::ByteArray::fromString("abc"));
        file->write(big.data(), 0, big.size());
        EXPECT_EQ(file->seek(0, Core::IO::SeekOrigin::End), 200003);
        EXPECT_EQ(Core::ByteArray::loadFromStream(*file).size(), 200003u);
        file->close();
    }
    EXPECT_EQ(std::filesystem::file_size(path), 200003u);
    std::filesystem::remove(path);
    EXPECT_THROW(Core::IO::FileStream("/nonexistent-dir/x.pdf"), Core::Exception);
}

} // namespace

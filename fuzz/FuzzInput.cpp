/*
 * Turns a fuzzer's flat byte buffer into numbers, strings and byte blocks, and hands finished PDFs
 * to an external checker. The readers share one cursor that only moves forward, so the order of a
 * harness's calls decides what each byte means, and adding or moving a read changes how stored
 * inputs decode. Environment switches are read once per process where a static holds them.
 */
#include "FuzzInput.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "drawpdf/core/Log.h"
#include "support/Process.h"

namespace drawpdf::fuzz {

float FuzzInput::number(float low, float high) noexcept
{
    static const bool extremes = [] {
        const char* value = std::getenv("DRAWPDF_FUZZ_EXTREME");
        return !(value && *value == '0');
    }();
    const std::uint16_t step = u16();
    // The low nine bits select this branch and the upper seven pick the value: 0x03FF gives index
    // 1, -1e9, and 0xFFFF gives 127 % 11 = 6, 1e20.
    if (extremes && (step & 0x1FF) == 0x1FF) {
        // Just inside and past the largest number a host may hand in, then what a float can hold.
        static constexpr float values[] = {1e9f, -1e9f, 2e9f, std::numeric_limits<float>::max(),
            -std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(), 1e20f, -1e20f,
            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::quiet_NaN()};
        return values[(step >> 9) % std::size(values)];
    }
    // Step 0 gives low and 65535 gives high, though with extremes on 65535 has already left
    // through the branch above.
    return low + (high - low) * (static_cast<float>(step) / 65535.0f);
}

Core::ByteArray FuzzInput::bytes(std::size_t maxSize)
{
    const std::size_t size = std::min<std::size_t>(u16() % (maxSize + 1), remaining());
    Core::ByteArray out(data_ + position_, size);
    position_ += size;
    return out;
}

Core::String FuzzInput::text(std::size_t maxUnits)
{
    // The length comes from one byte, so a text never exceeds 255 units even for a larger
    // maxUnits. Halving counts the two bytes each unit takes.
    const std::size_t count = std::min<std::size_t>(byte() % (maxUnits + 1), remaining() / 2);
    std::u16string units;
    units.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        units.push_back(static_cast<char16_t>(u16()));
    return Core::String(std::move(units));
}

Core::String FuzzInput::name(std::size_t maxUnits)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -_";
    const std::size_t count = std::min<std::size_t>(byte() % (maxUnits + 1), remaining());
    std::u16string units;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t value = byte();
        // Subtracting 1 drops the terminating NUL, leaving 65 characters, so byte 65 wraps to 'A'.
        // Bytes from 0xF0 up cost two more, so a name can outrun the input; its remaining units
        // then read as zero and become 'A'.
        if (value < 0xF0)
            units.push_back(static_cast<char16_t>(alphabet[value % (sizeof alphabet - 1)]));
        else
            units.push_back(static_cast<char16_t>(u16()));
    }
    return Core::String(std::move(units));
}

Core::ByteArray FuzzInput::rest()
{
    Core::ByteArray out(data_ + position_, remaining());
    position_ = size_;
    return out;
}

void silenceLog()
{
    // DRAWPDF_FUZZ_LOG=1 keeps the log, to see why a finding's calls were refused.
    if (const char* keep = std::getenv("DRAWPDF_FUZZ_LOG"); keep && *keep == '1')
        return;
    Core::Log::setSink([](Core::Log::Level, const Core::String&) {});
}

void checkWithQpdf(const Core::ByteArray& pdf, const std::string& password)
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/drawpdf-fuzz-" + std::to_string(getpid()) + ".pdf";
    }();
    {
        // The inner scope closes the stream, flushing the file before qpdf opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    }
    std::vector<std::string> command{"qpdf", "--check", path};
    if (!password.empty())
        command.push_back("--password=" + password);
    const test::ProcessResult result = test::runProcess(command, test::StandardOutput::Capture, 60);
    static const bool strict = [] {
        const char* value = std::getenv("DRAWPDF_FUZZ_QPDF_WARNINGS");
        return value && *value == '1';
    }();
    // A qpdf that can't be started or times out also aborts, so it must be installed wherever this
    // runs.
    if (!result.started || result.timedOut || result.exitCode == 2 || result.exitCode >= 128 ||
        (strict && result.exitCode == 3)) {
        // The file stays for a look at what was written.
        std::fprintf(stderr, "qpdf rejects the document, kept as %s:\n%s\n", path.c_str(), result.describe(true).c_str());
        std::abort();
    }
    std::remove(path.c_str());
}

Core::ByteArray readFile(const std::string& path)
{
    // A file that can't be opened yields an empty array, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return Core::ByteArray(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

} // namespace drawpdf::fuzz

#include "platform/codec/ByteArrayZipper.h"

#include <libdeflate.h>

#include <array>

#include "drawpdf/core/Exception.h"

namespace Core {

namespace {

constexpr int highestLevel = 12;

// Allocating a compressor costs far more than compressing a short stream, so each thread keeps one per
// level it has used, freed when the thread ends.
class CompressorCache {
public:
    CompressorCache() = default;
    CompressorCache(const CompressorCache&) = delete;
    CompressorCache& operator=(const CompressorCache&) = delete;
    ~CompressorCache()
    {
        for (libdeflate_compressor* compressor : compressors_)
            libdeflate_free_compressor(compressor);
    }

    libdeflate_compressor* get(int level)
    {
        libdeflate_compressor*& compressor = compressors_[static_cast<std::size_t>(level)];
        if (!compressor)
            compressor = libdeflate_alloc_compressor(level);
        if (!compressor)
            throwAtCodeLocation(Exception(0, String(u"out of memory for a deflate compressor")), "ByteArrayZipper",
                                __LINE__);
        return compressor;
    }

private:
    std::array<libdeflate_compressor*, highestLevel + 1> compressors_{};
};

} // namespace

ByteArray ByteArrayZipper::compress(const ByteArray& bytes, int level)
{
    return compress(bytes.data(), bytes.size(), level);
}

ByteArray ByteArrayZipper::compress(const std::uint8_t* bytes, std::size_t length, int level)
{
    if (level < 0 || level > highestLevel)
        throwAtCodeLocation(InvalidArgumentException(u"a deflate level outside 0 to 12"), "ByteArrayZipper", __LINE__);
    thread_local CompressorCache cache;
    libdeflate_compressor* compressor = cache.get(level);

    // libdeflate reads nothing when the length is 0, but wants a pointer all the same.
    static constexpr std::uint8_t nothing = 0;
    const void* input = length > 0 ? static_cast<const void*>(bytes) : &nothing;

    ByteArray out(libdeflate_zlib_compress_bound(compressor, length));
    const std::size_t written = libdeflate_zlib_compress(compressor, input, length, out.data(), out.size());
    // The buffer holds the bound, so a failure here is a fault in libdeflate, not in the input.
    if (written == 0)
        throwAtCodeLocation(UnreacheableCodeException(u"deflate output exceeded its bound"), "ByteArrayZipper",
                            __LINE__);
    out.resize(written);
    // The bound is about the input's size; give a large buffer's unused tail back.
    if (out.vector().capacity() - written > 65536)
        out.vector().shrink_to_fit();
    return out;
}

} // namespace Core

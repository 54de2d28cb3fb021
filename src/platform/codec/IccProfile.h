#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/ICCColorSpace.h"

namespace Drawing::Codec {

// Checks ICC profiles with Little CMS before an image carries one, so that a document never embeds a
// profile a reader cannot use.
class IccProfile {
public:
    struct Info {
        ColorSpaceSignature signature = ColorSpaceSignature::RGB;
        int channelCount = 0;
    };

    // Parses the profile, checks that its header size and every tag lie inside the data, and builds the
    // transforms to sRGB that readers build, which read every tag they need. Throws
    // Core::InvalidArgumentException when Little CMS cannot read it or cannot link it, when it is a
    // device link, abstract or named-colour profile, when its connection space is neither XYZ nor Lab,
    // or when its data colour space has other than 1, 3 or 4 channels.
    static Info inspect(const Core::ByteArray& profile);

    // The colour space of image samples decoded as gray (1), RGB (3) or CMYK (4) components: the
    // profile must be valid (inspect) and of that data colour space. Throws as inspect does.
    static SmartPtr<ICCColorSpace> forDecodedPixels(Core::ByteArray profile, int componentCount);

    // inspect for a colour space the host built, whose profile was checked only by its header.
    static void validate(const ICCColorSpace& space);

    // The major version of the profile's header (ICC.1:2010, 7.2.4); 0 for bytes too short to hold one.
    static int majorVersion(const ICCColorSpace& space) noexcept;

    // Colorimetric conversions from one profile's data colour space to another's, perceptual intent.
    // Samples are 8 bits, interleaved, pixelCount pixels of the source's component count; the result
    // has the target's component count. Throws Core::InvalidArgumentException when Little CMS cannot
    // build the transform.
    static Core::ByteArray convertSamples(const ICCColorSpace& source, const ICCColorSpace& target,
                                          const std::uint8_t* samples, std::size_t pixelCount);
    // One colour of components 0 to 1 (clamped), converted likewise.
    static std::vector<float> convertColor(const ICCColorSpace& source, const ICCColorSpace& target,
                                           std::span<const float> components);
};

} // namespace Drawing::Codec

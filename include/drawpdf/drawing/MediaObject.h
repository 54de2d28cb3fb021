#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Image.h"

namespace Drawing {

// When a reader starts a media clip: the activation conditions of a rich-media annotation (Adobe
// Supplement to ISO 32000, extension level 3, 9.6.2: /XA, /PV and /PO).
enum class MediaPlayOption : std::int32_t {
    // When the user clicks the clip.
    ExplicitActivation = 0,
    // When the page that shows the clip becomes visible.
    PageVisible = 1,
    // When the page that shows the clip is opened.
    PageOpened = 2,
};

// A variable handed to the movie (a FlashVars entry): name, then value.
using MediaParameter = std::pair<Core::String, Core::String>;
using MediaParameterList = std::vector<MediaParameter>;

// A media clip the host places on a page (IOutputContext::drawMediaObject): the bytes of a Flash movie,
// the variables it is started with, when it starts, and a picture that readers show until it plays (and
// readers that cannot play it show instead).
//
// The object is immutable and may be drawn any number of times, into several documents.
class DRAWPDF_API MediaObject : public Core::Object {
public:
    // The bytes are taken as they are: move them in to avoid the one copy. The parameters keep their
    // order. The document refuses a null preview image, and a play option outside the three of
    // MediaPlayOption, when the object is drawn.
    MediaObject(Core::ByteArray bytes, SmartPtr<Image> previewImage, MediaParameterList parameters = {},
                MediaPlayOption autoPlay = MediaPlayOption::ExplicitActivation);
    ~MediaObject() override;

    const Core::ByteArray& getBytes() const noexcept { return bytes_; }
    SmartPtr<Image> getPreviewImage() const noexcept { return previewImage_; }
    const MediaParameterList& getParameters() const noexcept { return parameters_; }
    MediaPlayOption getAutoPlay() const noexcept { return autoPlay_; }

private:
    Core::ByteArray bytes_;
    SmartPtr<Image> previewImage_;
    MediaParameterList parameters_;
    MediaPlayOption autoPlay_;
};

} // namespace Drawing

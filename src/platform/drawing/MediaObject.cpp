#include "drawpdf/drawing/MediaObject.h"

namespace Drawing {

MediaObject::MediaObject(Core::ByteArray bytes, SmartPtr<Image> previewImage, MediaParameterList parameters,
                         MediaPlayOption autoPlay)
    : bytes_(std::move(bytes)), previewImage_(std::move(previewImage)), parameters_(std::move(parameters)),
      autoPlay_(autoPlay)
{
}

MediaObject::~MediaObject() = default;

} // namespace Drawing

#include "drawpdf/drawing/Object3D.h"

#include "drawpdf/core/Exception.h"

namespace Drawing {

Object3D::Object3D(Core::ByteArray bytes, SmartPtr<Image> previewImage, Core::String lightingSchemeName)
    : bytes_(std::move(bytes)), previewImage_(std::move(previewImage)), lightingSchemeName_(std::move(lightingSchemeName))
{
    // The name becomes the /Subtype of the default view's lighting dictionary, which has no empty value.
    if (lightingSchemeName_.empty())
        throwAtCodeLocation(Core::InvalidArgumentException(u"a 3D object needs the name of a lighting scheme"),
                            "Object3D", __LINE__);
}

Object3D::~Object3D() = default;

} // namespace Drawing

#pragma once

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Image.h"

namespace Drawing {

// A 3D model the host places on a page (IOutputContext::draw3DObject): its U3D data (ECMA-363), the
// lighting scheme of its default view, and a picture that readers without 3D support show in its place.
//
// The lighting scheme is the name of one of the schemes of ISO 32000-1, 13.6.7 (table 305): "Artwork"
// uses the lights of the model itself; "None", "White", "Day", "Night", "Hard", "Primary", "Blue", "Red",
// "Cube", "CAD" and "Headlamp" are the viewer's own.
//
// The object is immutable and may be drawn any number of times, into several documents.
class DRAWPDF_API Object3D : public Core::Object {
public:
    // The U3D bytes are taken as they are: move them in to avoid the one copy. An empty lighting
    // scheme name throws Core::InvalidArgumentException; a null preview image is refused by the
    // document when the object is drawn.
    Object3D(Core::ByteArray bytes, SmartPtr<Image> previewImage, Core::String lightingSchemeName = u"Artwork");
    ~Object3D() override;

    const Core::ByteArray& getBytes() const noexcept { return bytes_; }
    const Core::String& getLightingSchemeName() const noexcept { return lightingSchemeName_; }
    SmartPtr<Image> getPreviewImage() const noexcept { return previewImage_; }

private:
    Core::ByteArray bytes_;
    SmartPtr<Image> previewImage_;
    Core::String lightingSchemeName_;
};

} // namespace Drawing

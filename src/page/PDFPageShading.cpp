// Gradient shadings and spot colours on pages.
#include <algorithm>
#include <cmath>

#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/GradientBrush.h"
#include "drawpdf/drawing/SpotColor.h"
#include "page/PDFPage.h"
#include "resources/PDFGradientResource.h"
#include "resources/PDFShadingPatternResource.h"
#include "resources/PDFSpotColorResource.h"

namespace Drawing::PDF {

PDFGradientResource* PDFPage::useGradient(const SmartPtr<Drawing::Brush>& brush, const Drawing::RectF& box)
{
    const SmartPtr<Drawing::GradientBrush> gradient = brush.cast<Drawing::GradientBrush>();
    if (!gradient)
        throwAtCodeLocation(Core::UnreacheableCodeException(u"a gradient fill without a gradient brush"), "PDFPage", __LINE__);
    PDFTrailer& registry = document();
    const Core::String key = PDFGradientResource::makeKey(gradient->getHashKey(), box);
    if (registry.hasGradientKey(key))
        return static_cast<PDFGradientResource*>(registry.getGradient(key).get());
    const SmartPtr<PDFGradientResource> created = makeSmart<PDFGradientResource>(&registry, gradient, box);
    if (!created->hasExtent())
        return nullptr;
    registry.addGradient(created);
    return created.get();
}

void PDFPage::fillGradient(const SmartPtr<Drawing::Brush>& brush, const Drawing::RectF& box)
{
    PDFGradientResource* resource = useGradient(brush, box);
    if (!resource) {
        // The path just written is ended without painting or clipping anything.
        emit("n\n");
        return;
    }
    resources_->addShading(resource->getKey());
    emit(brush->getFillMode() == Drawing::FillMode::EvenOdd ? "W* n\r" : "W n\r");
    emit("q\r");
    writeTransform(resource->getMatrix());
    emit("/{0} sh\r", resource->getName());
    emit("Q\r");
}

bool PDFPage::writeGradientPattern(const SmartPtr<Drawing::Brush>& brush, const Drawing::RectF& box, bool fill)
{
    PDFGradientResource* resource = useGradient(brush, box);
    if (!resource)
        return false;
    // The pattern space is the content stream's default space, not the space in effect: the pending
    // matrix is part of the pattern's (ISO 32000-1, 8.7.3.1).
    Drawing::Matrix matrix = resource->getMatrix();
    matrix.multiply(graphicsState_->getMatrix(), Drawing::Matrix::MatrixOrder::Append);
    PDFTrailer& registry = document();
    const Core::String key = PDFShadingPatternResource::makeKey(resource->getKey(), matrix);
    if (!registry.hasPatternKey(key))
        registry.addPattern(makeSmart<PDFShadingPatternResource>(&registry, resource->getKey(), resource->getObjectNumber(), matrix));
    resources_->addPattern(key);
    emit(fill ? "/Pattern cs\n/{0} scn\n" : "/Pattern CS\n/{0} SCN\n", registry.getPatternName(key));
    return true;
}

void PDFPage::writeSpotColor(const Drawing::Color& color, bool fill)
{
    const auto* spot = dynamic_cast<const Drawing::SpotColor*>(&color);
    if (!spot)
        throwAtCodeLocation(Core::UnreacheableCodeException(u"a separation colour that is no spot colour"), "PDFPage", 498);
    const float tint = spot->getTint();
    if (!std::isfinite(tint))
        throwAtCodeLocation(Core::InvalidArgumentException(u"a spot colour's tint must be finite"), "PDFPage", __LINE__);
    PDFTrailer& registry = document();
    const Core::String& key = spot->getHashKey();
    if (!registry.hasSpotColor(key))
        registry.addSpotColor(makeSmart<PDFSpotColorResource>(&registry, *spot));
    resources_->addSpotColor(key);
    emit(fill ? "/{0} cs\n" : "/{0} CS\n", registry.getSpotColorName(key));
    // The tint transform's domain is 0 to 1 (ISO 32000-1, 7.10.1 clips to it); write what readers use.
    emit(fill ? "{0} sc\n" : "{0} SC\n", std::clamp(tint, 0.0f, 1.0f));
}

} // namespace Drawing::PDF

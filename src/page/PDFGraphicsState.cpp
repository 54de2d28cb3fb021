#include "page/PDFGraphicsState.h"

#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/PathCommand.h"
#include "drawpdf/drawing/SolidColorBrush.h"

namespace Drawing::PDF {

PDFGraphicsState::PDFGraphicsState(const Drawing::SizeF& pageSize)
{
    clipPaths_.push_back(Drawing::PathCommand::rectangle(0.0f, 0.0f, pageSize.width, pageSize.height, 0.0f, 0.0f));
    stroke_ = makeSmart<Drawing::Stroke>();
    stroke_->setThickness(1.0f);
    stroke_->setStartLineCap(Drawing::LineCap::Flat);
    stroke_->setEndLineCap(Drawing::LineCap::Flat);
    stroke_->setLineJoin(Drawing::LineJoin::Miter);
    stroke_->setMiterLimit(10.0f);
    stroke_->setDashArray({});
    fill_ = makeSmart<Drawing::SolidColorBrush>(makeSmart<Drawing::GrayScaleColor>(std::uint8_t{255}));
}

PDFGraphicsState::~PDFGraphicsState() = default;

} // namespace Drawing::PDF

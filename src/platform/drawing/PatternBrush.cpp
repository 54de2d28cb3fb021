#include "drawpdf/drawing/PatternBrush.h"

#include <atomic>
#include <charconv>

#include "platform/drawing/KeyText.h"

namespace Drawing {

namespace {

// Two brushes on one cell may place it differently, and a cell context has no key of its own, so each
// brush gets a number of its own.
std::uint64_t nextSerial() noexcept
{
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

PatternBrush::PatternBrush(SmartPtr<IOutputContext> cell, PointF offset, float opacity)
    : Brush(opacity), cell_(std::move(cell)), offset_(offset), serial_(nextSerial())
{
    updateHashKey();
}

PatternBrush::~PatternBrush() = default;

void PatternBrush::setOffset(PointF offset)
{
    offset_ = offset;
    updateHashKey();
}

void PatternBrush::setMatrix(const Matrix& matrix)
{
    matrix_ = matrix;
    hasTransform_ = true;
    updateHashKey();
}

void PatternBrush::clearTransform()
{
    matrix_.reset();
    hasTransform_ = false;
    updateHashKey();
}

void PatternBrush::updateHashKey()
{
    // Zero-padded, so that registries ordered by key list brushes in the order they were made.
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, serial_).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    KeyText key;
    key.append("Pattern|");
    for (std::size_t i = length; i < sizeof digits; ++i)
        key.append('0');
    key.append(std::string_view(digits, length)).append('|').number(offset_.x).append(',').number(offset_.y);
    if (hasTransform_) {
        key.append("|m");
        for (float element : matrix_.getElements())
            key.append(',').number(element);
    }
    hashKey_ = key.take();
}

} // namespace Drawing

#pragma once

namespace Drawing {

// Coordinates are points (1/72 inch) in the host's page space: origin at the top left, y growing
// downwards. The PDF side flips them into PDF's bottom-left space.

struct PointF {
    float x = 0.0f;
    float y = 0.0f;

    constexpr PointF() noexcept = default;
    constexpr PointF(float xValue, float yValue) noexcept : x(xValue), y(yValue) {}

    friend constexpr bool operator==(const PointF&, const PointF&) noexcept = default;
};

struct SizeF {
    float width = 0.0f;
    float height = 0.0f;

    constexpr SizeF() noexcept = default;
    constexpr SizeF(float widthValue, float heightValue) noexcept : width(widthValue), height(heightValue) {}

    constexpr bool isEmpty() const noexcept { return width <= 0.0f || height <= 0.0f; }

    friend constexpr bool operator==(const SizeF&, const SizeF&) noexcept = default;
};

// An axis-aligned rectangle: its top-left corner and its size. In the y-down host space the top edge is
// y and the bottom edge y + height.
struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr RectF() noexcept = default;
    constexpr RectF(float xValue, float yValue, float widthValue, float heightValue) noexcept
        : x(xValue), y(yValue), width(widthValue), height(heightValue)
    {
    }
    constexpr RectF(PointF location, SizeF size) noexcept : x(location.x), y(location.y), width(size.width), height(size.height) {}

    constexpr float getLeft() const noexcept { return x; }
    constexpr float getTop() const noexcept { return y; }
    constexpr float getRight() const noexcept { return x + width; }
    constexpr float getBottom() const noexcept { return y + height; }
    constexpr PointF getLocation() const noexcept { return {x, y}; }
    constexpr SizeF getSize() const noexcept { return {width, height}; }
    constexpr PointF getCenter() const noexcept { return {x + width * 0.5f, y + height * 0.5f}; }

    // True when the rectangle covers no area.
    constexpr bool isEmpty() const noexcept { return width <= 0.0f || height <= 0.0f; }
    constexpr bool contains(PointF point) const noexcept
    {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }

    // Moves every edge inwards: left and right by dx, top and bottom by dy. Negative values grow the
    // rectangle; a shrink past the centre leaves a negative size, which the caller may test with isEmpty.
    constexpr void deflate(float dx, float dy) noexcept
    {
        x += dx;
        y += dy;
        width -= 2.0f * dx;
        height -= 2.0f * dy;
    }
    constexpr void inflate(float dx, float dy) noexcept { deflate(-dx, -dy); }
    constexpr void offset(float dx, float dy) noexcept
    {
        x += dx;
        y += dy;
    }

    friend constexpr bool operator==(const RectF&, const RectF&) noexcept = default;
};

} // namespace Drawing

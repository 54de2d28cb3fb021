#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/Matrix.h"
#include "drawpdf/drawing/PathCommand.h"

namespace Drawing {

// A sequence of path records, stored contiguously. Paths are shared by reference (a clip list holds
// the host's paths), so a reader that must change one clones it first.
class DRAWPDF_API Path : public Core::Object {
public:
    Path() = default;
    explicit Path(std::vector<PathCommand> commands) : commands_(std::move(commands)) {}
    ~Path() override;

    std::size_t getCommandCount() const noexcept { return commands_.size(); }
    // The record at index; an index at or past getCommandCount throws Core::InvalidArgumentException.
    const PathCommand& getCommandAt(std::size_t index) const;
    std::span<const PathCommand> getCommands() const noexcept { return commands_; }
    bool isEmpty() const noexcept { return commands_.empty(); }

    // A new path with a copy of the records.
    SmartPtr<Path> clone() const;
    // Maps every point of every record through the matrix, in place.
    void transform(const Matrix& matrix) noexcept;
    // The smallest rectangle holding every point the path passes through (curves are bounded by their
    // actual extent, not their control points). A path without points gives the empty rectangle.
    RectF getBoundingBox() const noexcept;

    void reserve(std::size_t count) { commands_.reserve(count); }
    void clear() noexcept { commands_.clear(); }
    void addCommand(const PathCommand& command) { commands_.push_back(command); }
    void moveTo(float x, float y) { commands_.push_back(PathCommand::moveTo(x, y)); }
    void lineTo(float x, float y) { commands_.push_back(PathCommand::lineTo(x, y)); }
    void bezierTo(float control1X, float control1Y, float control2X, float control2Y, float x, float y)
    {
        commands_.push_back(PathCommand::bezierTo(control1X, control1Y, control2X, control2Y, x, y));
    }
    void close() { commands_.push_back(PathCommand::close()); }
    // Appends a closed sub-path; the geometry is that of PathCommand::rectangle and PathCommand::ellipse.
    void addRectangle(float x, float y, float width, float height, float radiusX = 0.0f, float radiusY = 0.0f);
    void addEllipse(float centerX, float centerY, float radiusX, float radiusY);

private:
    std::vector<PathCommand> commands_;
};

// The clip list an output context receives: each path clips, so several intersect.
using PathList = std::vector<SmartPtr<Path>>;

} // namespace Drawing

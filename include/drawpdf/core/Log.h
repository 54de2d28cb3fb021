#pragma once

#include <functional>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/String.h"

namespace Core::Log {

enum class Level { Error, Warning, Trace };

// Receives every message the library logs. The default sink writes errors and warnings to stderr and
// drops traces.
using Sink = std::function<void(Level level, const String& text)>;

// Installs a sink for the whole process; an empty function restores the default.
DRAWPDF_API void setSink(Sink sink);

DRAWPDF_API void error(const String& text);
DRAWPDF_API void warning(const String& text);
DRAWPDF_API void trace(const String& text);

} // namespace Core::Log

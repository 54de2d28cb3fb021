#include "drawpdf/core/Log.h"

#include <cstdio>
#include <mutex>

namespace Core::Log {

namespace {

std::mutex sinkMutex;
Sink currentSink;

void emit(Level level, const String& text)
{
    std::lock_guard lock(sinkMutex);
    if (currentSink) {
        currentSink(level, text);
        return;
    }
    if (level == Level::Trace)
        return;
    const std::string utf8 = text.toUtf8();
    std::fprintf(stderr, "drawpdf %s: %s\n", level == Level::Error ? "error" : "warning", utf8.c_str());
}

} // namespace

void setSink(Sink sink)
{
    std::lock_guard lock(sinkMutex);
    currentSink = std::move(sink);
}

void error(const String& text) { emit(Level::Error, text); }
void warning(const String& text) { emit(Level::Warning, text); }
void trace(const String& text) { emit(Level::Trace, text); }

} // namespace Core::Log

/*
 * Keeps one process-wide log sink behind a mutex. windowLog copies the sink under the lock and
 * calls it afterwards, so the sink itself can call setWindowLogSink without deadlock. With no
 * sink, lines go to standard error as UTF-8.
 */
#include "platform/window/window_log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/text.h"

namespace qv {

namespace {

std::mutex gSinkLock;
WindowLogSink gSink;  // guarded by gSinkLock

}  // namespace

void setWindowLogSink(WindowLogSink sink) {
    std::lock_guard<std::mutex> hold(gSinkLock);
    gSink = std::move(sink);
}

void windowLog(int32_t level, std::u16string_view text) {
    WindowLogSink sink;
    {
        std::lock_guard<std::mutex> hold(gSinkLock);
        sink = gSink;
    }
    if (sink) {
        sink(level, text);
        return;
    }
    const std::string line = utf16ToUtf8(text);
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace qv

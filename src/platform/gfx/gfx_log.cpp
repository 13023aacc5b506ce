#include "platform/gfx/gfx_log.h"

#include <cstdio>
#include <mutex>

namespace qv::gfx {

namespace {
std::mutex gSinkLock;
LogSink gSink;  // guarded by gSinkLock; any thread may log
}  // namespace

void setLogSink(LogSink sink) {
    std::lock_guard guard(gSinkLock);
    gSink = std::move(sink);
}

void logLine(const std::string& line) {
    std::lock_guard guard(gSinkLock);
    if (gSink) {
        gSink(line);
    } else {
        std::fprintf(stderr, "gfx: %s\n", line.c_str());
    }
}

}  // namespace qv::gfx

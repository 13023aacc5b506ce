// Where the drawing device's log lines go. The platform layer sits below the game's logs, so
// the owner of the device routes the lines there; until then they go to standard error.
#pragma once

#include <functional>
#include <string>

namespace qv::gfx {

using LogSink = std::function<void(const std::string& line)>;

// Replaces the sink for every device; an empty sink restores standard error.
void setLogSink(LogSink sink);
void logLine(const std::string& line);

}  // namespace qv::gfx

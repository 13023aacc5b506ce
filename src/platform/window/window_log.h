// Where the window layer's log lines go. The layer sits below the game's logs, so the program
// points this at its main log at start-up; until then lines go to standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace qv {

using WindowLogSink = std::function<void(int32_t level, std::u16string_view text)>;

// An empty sink restores standard error. Set it on the window thread before the window exists.
void setWindowLogSink(WindowLogSink sink);
void windowLog(int32_t level, std::u16string_view text);

}  // namespace qv

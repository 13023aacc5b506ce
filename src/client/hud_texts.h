// The heads-up display's rules that need no device: how names are cut, which text and sound
// the count-down shows at a time, what a Ruvod Adad middle pile's timer reads, the keys of
// the end reasons and player states, and how the result tables clamp their rows.
#pragma once

#include <cstdint>
#include <string>

namespace hud {

inline constexpr size_t kNameKeep = 7;
inline constexpr int32_t kCountDownSound = 40;
inline constexpr int32_t kGoSound = 13;

// The count-down's steps as announced; kNone while nothing shows.
enum CountDownStep : int32_t { kNone = -1, kThree = 1, kTwo = 2, kOne = 3, kGo = 4 };

// Up to 7 characters are shown whole; a longer name keeps its first 7 and "..".
std::u16string cutName(const std::u16string& name);
// The step for the seconds since the count-down began.
CountDownStep countDownStep(double elapsed);
// The text key of a step; empty for kNone.
std::u16string countDownKey(CountDownStep step);
// The sound a change to the step plays; -1 for none.
int32_t countDownSound(CountDownStep step);
// Whole seconds a middle pile shows: the feed interval less the idle time, the interval
// itself shown one lower, never below 0.
int32_t middlePileSeconds(double interval, double idleSeconds);
// Language keys; empty for a value outside the table (the caller shows its own fixed text).
std::u16string endReasonKey(int32_t reason);
std::u16string playerStateKey(int32_t state);
// The high-score panel's extra rows below the first for a table of `entries`: 0 to 9.
int32_t highScorePanelRows(int32_t entries);
// The series panel's rows for its seats: one more than the seats, so the heads fit.
int32_t seriesPanelRows(int32_t seats);
// How far the series panel (laid out from x 720 to 976 for a 1024-pixel-wide window) moves in
// another window: in a wider one it keeps its distance from the right edge, clear of the
// centred result lines; up to 1024 pixels it would cover the end of a long result line ("The
// game was ended early."), so it stands below the result lines (they end about a quarter of the
// height plus 135 pixels down), moved left in a window narrower than 977 pixels until its right
// edge is the window's last column.
struct PanelShift {
    int32_t x = 0, y = 0;
    bool operator==(const PanelShift&) const = default;
};
PanelShift seriesPanelShift(int32_t width, int32_t height);
// Columns per row of a count-off grid of k cards.
int32_t countOffColumns(int32_t cards);

}  // namespace hud

// Scripted input for whole-program tests: a text file of timed events (mouse, keys, text,
// close, quit) that the message pump pushes into SDL's queue, so they take the same road as
// the user's input. One event per line, fired in file order, each once its frame number or
// its time has come:
//
//   frame <n> <event>      when the pump has been fed frame n (the first frame is 0)
//   at <seconds> <event>   when the time fed to the pump reaches the seconds
//   loaded <n> <event>     when n frames have been presented since the program became ready
//                          (its load finished and the loading screen gone)
//   playing <seconds> <event>  when the seconds have passed since a game at the table first
//                          entered play (its count-down over), whatever the frame rate
//   file <path> <event>    once a file exists at the path (no blanks in it): a run waits on
//                          something outside the program, such as a server's answer
//   after <n> <event>      n frames after the event before it fired
//   <event>                alone: as `after 0 <event>`
//
// Events: move <x> <y> | move <target> | press <button> | release <button> | click <button>
// [<target>] | dclick <target> | drag <target> to <target> | wheel <steps> | keydown <key>
// | keyup <key> | key <key> | text <the rest of the line> | close | quit [code]
// | resize <width> <height> (the client area, asked of the window system as a user's drag does)
// | wait-until <predicate> <seconds> | expect <predicate> | screenshot <path> | dump game|ui
// with buttons left, right, middle; wheel steps positive away from the user; keys a letter,
// a digit or a name (see sdlKeyFromName); targets and predicates as in script_world.h, found
// and checked by the program (ScriptWorld) when the line fires. Blank lines and lines starting
// with # are skipped.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/script_world.h"

namespace qv {

enum class ScriptAction : uint8_t {
    Move,
    Press,
    Release,
    Click,
    Wheel,
    KeyDown,
    KeyUp,
    Key,
    Text,
    Close,
    Quit,
    DoubleClick,  // left, at the target
    Drag,         // left, from the target to target2 over a few frames
    WaitUntil,    // holds the lines after it until the predicate holds
    Expect,
    Screenshot,  // the path in text
    Dump,        // the game (dumpGame) or the controls
    Resize,      // the client area to x by y pixels
};

enum class ScriptButton : uint8_t { Left, Right, Middle };

struct ScriptEvent {
    bool byFrame = true;
    bool afterLoad = false;  // with byFrame: `frame` counts the frames since the program was ready
    bool afterPlay = false;  // without byFrame: `seconds` count from the first play at the table
    bool afterPrevious = false;  // with byFrame: `frame` counts from the event before it
    std::string waitFile;        // not empty: due once this file exists
    uint64_t frame = 0;
    double seconds = 0.0;
    ScriptAction action = ScriptAction::Move;
    int32_t x = 0;
    int32_t y = 0;
    ScriptButton button = ScriptButton::Left;
    int32_t steps = 0;  // wheel; the quit code for Quit
    SDL_Keycode key = SDLK_UNKNOWN;
    std::string text;      // UTF-8
    ScriptTarget target;   // Kind::None: the pixels x, y
    ScriptTarget target2;  // a drag's destination
    ScriptPredicate predicate;
    double timeout = 0.0;  // wait-until, in seconds of the world's clock
    bool dumpGame = false;
    int line = 0;        // 1-based, in the file
    std::string source;  // the event's words as written, for failure lines
};

// What stopped a script: the line, what it asked and what was found.
struct ScriptFailure {
    int line = 0;
    std::string what;
    std::string detail;
};

struct ScriptError {
    int line = 0;  // 1-based
    std::string reason;
};

// All or nothing: a file with one malformed line yields no events and names that line.
bool parseInputScript(std::string_view text, std::vector<ScriptEvent>& events, ScriptError& error);

// Far above any script a run needs; a larger file is refused unread.
inline constexpr size_t kMaxInputScriptBytes = size_t{1} << 20;

// Reads and parses the script file through the bounded reader: a folder, a FIFO, a device or a
// file larger than kMaxInputScriptBytes is refused at once with line 0 and the reason.
bool loadInputScript(const std::string& path, std::vector<ScriptEvent>& events, ScriptError& error);

// Hands out the events in file order as their triggers come due.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}
    // Gates and checks ask this world; without one they fail.
    void setWorld(ScriptWorld* world) { world_ = world; }
    // Appends every event that is due at this frame and time, stopping at the first that is not,
    // at a gate that does not hold yet, and after a drag or a screenshot (what follows them
    // waits for the next pass). Gates and checks are answered here and never appended.
    // framesReady counts the frames since the program was ready, -1 while it is not;
    // playSeconds the seconds since a game first entered play, negative before.
    void takeDue(uint64_t frame, double seconds, int64_t framesReady, std::vector<ScriptEvent>& out,
                 double playSeconds = -1.0);
    bool finished() const { return next_ == events_.size(); }
    // A drag holds every line after it until it ends here; the next `after` counts from here.
    void restartCount(uint64_t frame) {
        lastFired_ = frame;
        holding_ = false;
        inputPending_ = true;
        inputFrame_ = frame;
    }
    // Stops the script; nothing more is handed out.
    void fail(const ScriptEvent& event, const std::string& detail);
    bool failed() const { return failed_; }
    const ScriptFailure& failure() const { return failure_; }

private:
    bool isDue(const ScriptEvent& event, uint64_t frame, double seconds, int64_t framesReady,
               double playSeconds) const;
    // A gate: true once it holds; false while it waits or when it failed.
    bool passGate(const ScriptEvent& event);

    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    uint64_t lastFired_ = 0;  // the frame the event before the next one fired at
    ScriptWorld* world_ = nullptr;
    bool holding_ = false;  // a drag is under way
    // Input handed out at inputFrame_ is handled by the program in that frame: a gate or
    // check after it is first asked in a later frame.
    bool inputPending_ = false;
    uint64_t inputFrame_ = 0;
    bool waiting_ = false;    // the next event is a gate that has been asked before
    double waitStart_ = 0.0;  // the world's clock when it was first asked
    bool failed_ = false;
    ScriptFailure failure_;
};

}  // namespace qv

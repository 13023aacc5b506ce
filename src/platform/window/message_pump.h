// The window's message queue: takes SDL's events, translates them into window messages and
// hands them one at a time to the main loop, which dispatches them to the window procedure.
// Also posts and sends messages, posts the quit code, keeps the key, button and cursor state
// of the messages taken so far, feeds the relative mouse, and plays the input script. Window
// thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/window/event_translator.h"
#include "platform/window/input_script.h"
#include "platform/window/window_message.h"

namespace qv {

class RelativeMouse;
class Window;

class MessagePump {
public:
    using Procedure = std::function<int64_t(const WindowMessage&)>;

    explicit MessagePump(Window& window);
    ~MessagePump();
    MessagePump(const MessagePump&) = delete;
    MessagePump& operator=(const MessagePump&) = delete;

    void setProcedure(Procedure procedure) { procedure_ = std::move(procedure); }

    // Takes the next message, reading SDL's events when none is waiting. The quit message
    // comes only once every other waiting message has been taken. False when none waits.
    bool peekMessage(WindowMessage& message);
    // Hands the message to the procedure; 0 when there is none.
    int64_t dispatchMessage(const WindowMessage& message);
    // The procedure handles the message before this returns.
    int64_t sendMessage(const WindowMessage& message) { return dispatchMessage(message); }
    // Queues a message behind those waiting.
    void postMessage(const WindowMessage& message);
    void postQuitMessage(int32_t code);

    // The state as of the last message taken from the queue.
    bool isShiftDown() const { return (keyState_ & kShiftBit) != 0; }
    bool isControlDown() const { return (keyState_ & kControlBit) != 0; }
    uint32_t keyState() const { return keyState_; }
    int32_t cursorX() const { return cursorX_; }
    int32_t cursorY() const { return cursorY_; }

    // Motion events feed this device while it is attached; focus changes reach it too.
    void attachRelativeMouse(RelativeMouse* mouse) { relativeMouse_ = mouse; }

    // Reads an input script (loadInputScript); a file that cannot be read or holds a malformed
    // line is refused with a log line (naming the line, 0 for the file as a whole) and no
    // events.
    bool loadScript(const std::string& path);
    // The script named by QUILVARINE_SCRIPT, when set; true when none is named.
    bool loadScriptFromEnvironment();
    // Pushes the script's events that are due at this frame and time into SDL's queue;
    // framesReady counts the frames since the program was ready, -1 while it is not;
    // playSeconds the seconds since a game first entered play, negative before.
    // Call once a frame before taking messages.
    void feedScript(uint64_t frame, double seconds, int64_t framesReady = -1,
                    double playSeconds = -1.0);
    bool scriptFinished() const { return !script_ || (script_->finished() && !drag_.active); }
    // Answers the script's targets, gates, checks, screenshots and dumps; null for none (they
    // then fail). The world outlives the pump or is reset to null first.
    void setScriptWorld(ScriptWorld* world);
    // Whether the script stopped on a failure (logged, and the quit with code 3 pushed).
    bool scriptFailed() const { return script_ && script_->failed(); }

private:
    struct Queued {
        WindowMessage message;
        bool fromEvents = false;
    };

    void readEvents();
    void pushScriptEvent(const ScriptEvent& event);
    void pushKey(SDL_Keycode key, bool down);
    void pushButton(ScriptButton button, bool down);
    void pushMove(int32_t x, int32_t y);
    // The target's pixel into x, y; false (the script failed) when it cannot be found.
    bool locate(const ScriptEvent& event, const ScriptTarget& target, int32_t& x, int32_t& y);
    // One more frame of the drag under way.
    void stepDrag(uint64_t frame);
    // Logs the failure once and pushes the quit with code 3.
    void reportFailure();

    // A drag takes this many frames of moves from the press to the target, one frame more on
    // it, then the release: the table sees the stack follow the pointer as a player drags.
    static constexpr int32_t kDragMoves = 4;
    struct Drag {
        bool active = false;
        int32_t fromX = 0;
        int32_t fromY = 0;
        int32_t toX = 0;
        int32_t toY = 0;
        int32_t step = 0;
        uint64_t frame = 0;  // the frame of the last step
    };

    Window& window_;
    Procedure procedure_;
    EventTranslator translator_;
    std::deque<Queued> queue_;
    std::vector<WindowMessage> pass_;
    bool quitPending_ = false;
    int32_t quitCode_ = 0;
    uint32_t keyState_ = 0;
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
    RelativeMouse* relativeMouse_ = nullptr;
    uint32_t scriptQuitEvent_ = 0;  // SDL user event type carrying a scripted quit code

    std::unique_ptr<ScriptPlayer> script_;
    std::vector<ScriptEvent> due_;
    int32_t scriptX_ = 0;
    int32_t scriptY_ = 0;
    uint32_t scriptButtons_ = 0;  // SDL button mask
    uint16_t scriptMod_ = 0;      // SDL modifiers of the scripted keys held
    std::vector<SDL_Keycode> scriptKeysDown_;
    ScriptWorld* world_ = nullptr;
    Drag drag_;
    bool failureReported_ = false;
};

}  // namespace qv

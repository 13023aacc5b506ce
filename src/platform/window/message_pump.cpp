/*
 * Turns SDL's events into window messages for the main loop, and plays the input script by pushing
 * SDL events, so scripted input takes the same translation as the user's. readEvents drains SDL's
 * queue into queue_, which peekMessage empties one message at a time before it reports a pending
 * quit. Messages posted by the program also join queue_ but leave the tracked key and cursor state
 * alone. feedScript runs once a frame before messages are taken: it advances a drag under way,
 * asks the ScriptPlayer for due events and turns each into SDL events, keeping the script's own
 * cursor, buttons and held keys. A script failure is logged once and ends in a quit with code 3.
 */
#include "platform/window/message_pump.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/text.h"
#include "platform/window/relative_mouse.h"
#include "platform/window/window.h"
#include "platform/window/window_log.h"

namespace qv {

namespace {

// Left, and any value not listed, gives SDL_BUTTON_LEFT.
uint8_t sdlButton(ScriptButton button) {
    switch (button) {
        case ScriptButton::Right:
            return SDL_BUTTON_RIGHT;
        case ScriptButton::Middle:
            return SDL_BUTTON_MIDDLE;
        default:
            return SDL_BUTTON_LEFT;
    }
}

// The modifier bit a scripted key sets while held; any other key gives 0, so pushKey leaves
// scriptMod_ as it is for it.
uint16_t modifierOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_LSHIFT:
            return KMOD_LSHIFT;
        case SDLK_RSHIFT:
            return KMOD_RSHIFT;
        case SDLK_LCTRL:
            return KMOD_LCTRL;
        case SDLK_RCTRL:
            return KMOD_RCTRL;
        case SDLK_LALT:
            return KMOD_LALT;
        case SDLK_RALT:
            return KMOD_RALT;
        default:
            return 0;
    }
}

// Length of the UTF-8 sequence its lead byte starts.
size_t sequenceLength(unsigned char lead) {
    // Judged by the lead byte only: 0xF0 and above is 4 bytes, 0xE0 and above 3, 0xC0 and above 2.
    // ASCII and continuation bytes count as 1, so a stray continuation byte is carried on alone.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

}  // namespace

// A registered user event type gives the scripted quit its own kind in SDL's queue;
// SDL_RegisterEvents returns (Uint32)-1 when none is left, and both readEvents and the Quit action
// check for that.
MessagePump::MessagePump(Window& window) : window_(window) {
    translator_.setWindowId(window.id());
    const WindowRect client = window.clientRect();
    translator_.setClientSize(client.width(), client.height());
    scriptQuitEvent_ = SDL_RegisterEvents(1);
}

MessagePump::~MessagePump() = default;

void MessagePump::readEvents() {
    pass_.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        // A scripted quit never reaches the translator; it only sets the pending quit, which
        // peekMessage hands out once the queue is empty.
        if (scriptQuitEvent_ != static_cast<uint32_t>(-1) && event.type == scriptQuitEvent_) {
            postQuitMessage(event.user.code);
            continue;
        }
        // Every event reaches the window's observe first, whatever its window ID, and only then
        // the translator.
        window_.observe(event);
        if (relativeMouse_ != nullptr) {
            // Only motion and focus events for this window reach the relative mouse.
            if (event.type == SDL_MOUSEMOTION && event.motion.windowID == window_.id()) {
                relativeMouse_->addMotion(event.motion.xrel, event.motion.yrel);
            } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == window_.id()) {
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    relativeMouse_->setFocus(true);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    relativeMouse_->setFocus(false);
                }
            }
        }
        // The window flags are read for each event as it is drained; one event may yield no
        // message or several into pass_.
        translator_.translate(event, SDL_GetWindowFlags(window_.sdlWindow()), pass_);
    }
    for (const WindowMessage& message : pass_) {
        // fromEvents marks the messages whose key state and cursor peekMessage adopts.
        queue_.push_back(Queued{message, true});
    }
}

bool MessagePump::peekMessage(WindowMessage& message) {
    // SDL is polled only once the queue has run dry, so messages already waiting, posted or read,
    // are all taken before new input.
    if (queue_.empty()) {
        readEvents();
    }
    if (!queue_.empty()) {
        const Queued queued = queue_.front();
        queue_.pop_front();
        message = queued.message;
        // Posted messages leave the tracked state alone, so isShiftDown and the cursor follow only
        // the messages read from SDL's events.
        if (queued.fromEvents) {
            keyState_ = message.keyState;
            cursorX_ = message.x;
            cursorY_ = message.y;
        }
        return true;
    }
    // The quit comes only when the queue is empty and a fresh read found nothing, and once per
    // postQuitMessage; its cursor and key state are those of the last message read from events.
    if (quitPending_) {
        quitPending_ = false;
        message = WindowMessage{};
        message.type = WindowMessageType::Quit;
        message.code = static_cast<uint32_t>(quitCode_);
        message.x = cursorX_;
        message.y = cursorY_;
        message.keyState = keyState_;
        message.timeMs = SDL_GetTicks();
        return true;
    }
    return false;
}

int64_t MessagePump::dispatchMessage(const WindowMessage& message) {
    return procedure_ ? procedure_(message) : 0;
}

void MessagePump::postMessage(const WindowMessage& message) {
    queue_.push_back(Queued{message, false});
}

// A second call before the quit is taken replaces the code; a single quit message results.
void MessagePump::postQuitMessage(int32_t code) {
    quitPending_ = true;
    quitCode_ = code;
}

bool MessagePump::loadScript(const std::string& path) {
    // The old player is dropped first, so a refused file leaves no script running rather than the
    // previous one.
    script_.reset();
    std::vector<ScriptEvent> events;
    ScriptError error;
    if (!loadInputScript(path, events, error)) {
        windowLog(1, u"MessagePump::loadScript refused " + utf8ToUtf16(path) + u" line " +
                         utf8ToUtf16(std::to_string(error.line)) + u": " +
                         utf8ToUtf16(error.reason));
        return false;
    }
    script_ = std::make_unique<ScriptPlayer>(std::move(events));
    // The player gets the world set so far; a later setScriptWorld reaches it too.
    script_->setWorld(world_);
    return true;
}

bool MessagePump::loadScriptFromEnvironment() {
    const char* path = std::getenv("QUILVARINE_SCRIPT");
    // An unset or empty variable means no script and counts as success, so false always means a
    // refused file.
    if (path == nullptr || *path == '\0') {
        return true;
    }
    return loadScript(path);
}

void MessagePump::setScriptWorld(ScriptWorld* world) {
    world_ = world;
    if (script_) {
        script_->setWorld(world);
    }
}

void MessagePump::feedScript(uint64_t frame, double seconds, int64_t framesReady,
                             double playSeconds) {
    // Once a failure has been reported nothing more is fed, so the code-3 quit stays the last
    // scripted event.
    if (!script_ || failureReported_) {
        return;
    }
    // While a drag is under way the player is not asked: every line after the drag waits until
    // stepDrag releases the button, and the releasing frame then goes on to take due events.
    if (drag_.active) {
        stepDrag(frame);
        if (drag_.active) {
            return;
        }
    }
    due_.clear();
    script_->takeDue(frame, seconds, framesReady, due_, playSeconds);
    for (const ScriptEvent& event : due_) {
        // An event that fails, such as a target not found, stops the rest of this batch from being
        // pushed, though the player already handed them out.
        if (script_->failed()) {
            break;
        }
        pushScriptEvent(event);
        if (drag_.active) {
            // The drag's start frame is stored so its first move waits for a later frame, since
            // stepDrag skips any frame not past drag_.frame.
            drag_.frame = frame;
        }
    }
    if (script_->failed()) {
        reportFailure();
    }
}

void MessagePump::reportFailure() {
    if (failureReported_) {
        return;
    }
    failureReported_ = true;
    const ScriptFailure& failure = script_->failure();
    windowLog(1, utf8ToUtf16("Script line " + std::to_string(failure.line) + ": " + failure.what +
                             " failed: " + failure.detail));
    drag_.active = false;
    ScriptEvent quit;
    quit.action = ScriptAction::Quit;
    // For Quit, steps carries the exit code; 3 marks a failed script.
    quit.steps = 3;
    pushScriptEvent(quit);
}

bool MessagePump::locate(const ScriptEvent& event, const ScriptTarget& target, int32_t& x,
                         int32_t& y) {
    // Kind::None means the line gave pixels, used as written with no world needed.
    if (target.kind == ScriptTarget::Kind::None) {
        x = event.x;
        y = event.y;
        return true;
    }
    std::string reason;
    if (world_ == nullptr) {
        reason = "nothing finds targets here";
    } else if (world_->locate(target, x, y, reason)) {
        return true;
    }
    // Failing here stops the player; callers then return and push nothing for the event.
    script_->fail(event, describeTarget(target) + ": " + reason);
    return false;
}

void MessagePump::stepDrag(uint64_t frame) {
    // At most one step per frame, and none in the frame the drag began.
    if (frame <= drag_.frame) {
        return;
    }
    drag_.frame = frame;
    ++drag_.step;
    // Steps 1 to kDragMoves move step/4 of the way: from (0,0) to (100,40), step 1 moves to
    // (25,10) and step 4 to (100,40). Step 5 pushes nothing, holding on the target one frame; step
    // 6 releases.
    if (drag_.step <= kDragMoves) {
        const double t = double(drag_.step) / kDragMoves;
        pushMove(drag_.fromX + int32_t(std::lround((drag_.toX - drag_.fromX) * t)),
                 drag_.fromY + int32_t(std::lround((drag_.toY - drag_.fromY) * t)));
        return;
    }
    if (drag_.step == kDragMoves + 2) {
        pushButton(ScriptButton::Left, false);
        drag_.active = false;
        // The release lifts the player's hold and restarts its count, so an `after n` following a
        // drag counts from the release frame.
        script_->restartCount(frame);
    }
}

void MessagePump::pushMove(int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window_.id();
    // The motion carries the mask of scripted buttons held, so a drag's moves report the left
    // button down.
    event.motion.state = scriptButtons_;
    event.motion.x = x;
    event.motion.y = y;
    // Relative motion is measured from the script's last position, not the real cursor; the first
    // move counts from (0,0).
    event.motion.xrel = x - scriptX_;
    event.motion.yrel = y - scriptY_;
    scriptX_ = x;
    scriptY_ = y;
    SDL_PushEvent(&event);
}

void MessagePump::pushButton(ScriptButton button, bool down) {
    const uint8_t sdl = sdlButton(button);
    if (down) {
        // SDL_BUTTON turns the button number into its mask bit.
        scriptButtons_ |= SDL_BUTTON(sdl);
    } else {
        scriptButtons_ &= ~SDL_BUTTON(sdl);
    }
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window_.id();
    event.button.button = sdl;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    // Buttons go at the script's last moved position, so a press without a target lands wherever
    // the last move left it.
    event.button.x = scriptX_;
    event.button.y = scriptY_;
    SDL_PushEvent(&event);
}

void MessagePump::pushKey(SDL_Keycode key, bool down) {
    // A keydown for a key the script already holds goes out as a repeat and is not listed twice; a
    // keyup for a key not held still goes out, the list unchanged.
    const auto held = std::find(scriptKeysDown_.begin(), scriptKeysDown_.end(), key);
    const bool repeat = down && held != scriptKeysDown_.end();
    if (down && !repeat) {
        scriptKeysDown_.push_back(key);
    } else if (!down && held != scriptKeysDown_.end()) {
        scriptKeysDown_.erase(held);
    }
    const uint16_t modifier = modifierOf(key);
    // Modifier bits follow the scripted modifier keys alone and ride on every key event; releasing
    // RightShift clears only KMOD_RSHIFT.
    scriptMod_ = down ? (scriptMod_ | modifier) : (scriptMod_ & ~modifier);
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window_.id();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    // SDL_GetScancodeFromKey maps through the current keyboard layout.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = scriptMod_;
    SDL_PushEvent(&event);
}

void MessagePump::pushScriptEvent(const ScriptEvent& script) {
    SDL_Event event{};
    int32_t x = 0;
    int32_t y = 0;
    switch (script.action) {
        case ScriptAction::Move:
            if (locate(script, script.target, x, y)) {
                pushMove(x, y);
            }
            return;
        case ScriptAction::DoubleClick:
            if (locate(script, script.target, x, y)) {
                pushMove(x, y);
                // Two press and release pairs at the same spot, all pushed in this one frame.
                for (int i = 0; i < 2; ++i) {
                    pushButton(ScriptButton::Left, true);
                    pushButton(ScriptButton::Left, false);
                }
            }
            return;
        case ScriptAction::Drag:
            // Both ends are located before anything is pushed; if either cannot be found, no
            // button goes down and no drag starts.
            if (locate(script, script.target, drag_.fromX, drag_.fromY) &&
                locate(script, script.target2, drag_.toX, drag_.toY)) {
                pushMove(drag_.fromX, drag_.fromY);
                pushButton(ScriptButton::Left, true);
                drag_.active = true;
                drag_.step = 0;
            }
            return;
        case ScriptAction::WaitUntil:
        case ScriptAction::Expect:
            // Gates and checks never leave the player, so they have no SDL event.
            return;  // answered by the player
        case ScriptAction::Screenshot:
        case ScriptAction::Dump:
            if (world_ == nullptr) {
                script_->fail(script, "nothing takes screenshots or dumps here");
            } else if (script.action == ScriptAction::Screenshot) {
                world_->screenshot(script.text);
            } else {
                world_->dump(script.dumpGame);
            }
            return;
        case ScriptAction::Press:
            pushButton(script.button, true);
            return;
        case ScriptAction::Release:
            pushButton(script.button, false);
            return;
        case ScriptAction::Click:
            // Without a target the click lands at the script's last position, with no move pushed.
            if (script.target.kind != ScriptTarget::Kind::None) {
                if (!locate(script, script.target, x, y)) {
                    return;
                }
                pushMove(x, y);
            }
            pushButton(script.button, true);
            pushButton(script.button, false);
            return;
        case ScriptAction::Wheel:
            event.type = SDL_MOUSEWHEEL;
            event.wheel.windowID = window_.id();
            event.wheel.y = script.steps;
            // Whole steps on the vertical axis only; positive steps are away from the user.
            event.wheel.preciseY = static_cast<float>(script.steps);
            event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            event.wheel.mouseX = scriptX_;
            event.wheel.mouseY = scriptY_;
            SDL_PushEvent(&event);
            return;
        case ScriptAction::KeyDown:
            pushKey(script.key, true);
            return;
        case ScriptAction::KeyUp:
            pushKey(script.key, false);
            return;
        case ScriptAction::Key:
            pushKey(script.key, true);
            pushKey(script.key, false);
            return;
        case ScriptAction::Text: {
            // A text event holds at most 31 bytes; split between whole characters.
            std::string_view rest = script.text;
            while (!rest.empty()) {
                size_t take = 0;
                // Whole UTF-8 sequences are taken while they fit in SDL_TEXTINPUTEVENT_TEXT_SIZE -
                // 1 bytes, leaving room for the terminator: 31 ASCII bytes go in one event, while
                // ten 3-byte characters fill 30 and the eleventh waits for the next event.
                while (take < rest.size()) {
                    const size_t length = sequenceLength(static_cast<unsigned char>(rest[take]));
                    if (take + length > SDL_TEXTINPUTEVENT_TEXT_SIZE - 1) {
                        break;
                    }
                    take += length;
                }
                // A sequence cut short at the end of the text can carry take past rest.size(), as
                // a lone 3-byte lead as the last byte does; the min keeps the copy inside the
                // text.
                take = std::min(take, rest.size());
                SDL_Event text{};
                text.type = SDL_TEXTINPUT;
                text.text.windowID = window_.id();
                rest.substr(0, take).copy(text.text.text, take);
                text.text.text[take] = '\0';
                SDL_PushEvent(&text);
                rest.remove_prefix(take);
            }
            return;
        }
        case ScriptAction::Resize:
            // Asked of the window system: its answer comes back as the window's own size events.
            window_.resizeClient(script.x, script.y);
            return;
        case ScriptAction::Close:
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = window_.id();
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&event);
            return;
        case ScriptAction::Quit:
            // Without a registered event type the quit is posted straight to the pump instead of
            // through SDL's queue.
            if (scriptQuitEvent_ == static_cast<uint32_t>(-1)) {
                postQuitMessage(script.steps);
                return;
            }
            // Through SDL's queue the quit keeps its place behind the input pushed before it;
            // readEvents then turns it into the pending quit.
            event.type = scriptQuitEvent_;
            event.user.windowID = window_.id();
            event.user.code = script.steps;
            SDL_PushEvent(&event);
            return;
    }
}

}  // namespace qv

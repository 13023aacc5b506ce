/*
 * Feeds hand-built SDL events through an EventTranslator and checks the window messages it emits,
 * reduced to one text line each by describe. A fresh Translation, with window 7 and a 640 × 480
 * client, is made per case, so no state leaks between cases. The translator also keeps its own
 * cursor, button and modifier state between calls; the last test reads that state directly and
 * from each message's keyState.
 */
#include "platform/window/event_translator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/window/window_message.h"

namespace {

using qv::EventTranslator;
using qv::WindowMessage;
using Type = qv::WindowMessageType;

// Every helper stamps this window id. The translator is told it in Translation, and events for any
// other id are dropped.
constexpr uint32_t kWindow = 7;

SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = kWindow;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event button(bool down, uint8_t which, int x, int y, uint8_t clicks = 1) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = kWindow;
    e.button.button = which;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event wheel(int y, uint32_t direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = kWindow;
    e.wheel.y = y;
    e.wheel.direction = direction;
    return e;
}

SDL_Event key(bool down, SDL_Keycode sym, uint16_t mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = kWindow;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = kWindow;
    // The event was zeroed, so copying at most size − 1 bytes always leaves a terminating zero.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

// The window parameter lets a test send an event for a window other than ours.
SDL_Event windowEvent(uint8_t kind, int data1 = 0, int data2 = 0, uint32_t window = kWindow) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = kind;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// One line per message: the fields that matter for its type.
std::string describe(const WindowMessage& m) {
    // The only text each message type needs. The default branch prints the numeric type, so an
    // unexpected message shows up in a failed comparison.
    auto n = [](int64_t v) { return std::to_string(v); };
    switch (m.type) {
        case Type::MouseMove:
            return "move " + n(m.x) + "," + n(m.y);
        case Type::LeftButtonDown:
            return "ldown " + n(m.x) + "," + n(m.y);
        case Type::LeftButtonUp:
            return "lup " + n(m.x) + "," + n(m.y);
        case Type::RightButtonDown:
            return "rdown";
        case Type::RightButtonUp:
            return "rup";
        case Type::MiddleButtonDown:
            return "mdown";
        case Type::MiddleButtonUp:
            return "mup";
        case Type::MouseWheel:
            return "wheel " + n(m.wheelDelta);
        case Type::KeyDown:
            return "keydown " + n(m.code) + (m.repeat ? " repeat" : "");
        case Type::KeyUp:
            return "keyup " + n(m.code);
        case Type::Char:
            return "char " + n(m.code);
        case Type::Activate:
            return std::string("activate ") + (m.active ? "1" : "0") + (m.minimized ? " min" : "");
        case Type::ActivateApp:
            return std::string("activateapp ") + (m.active ? "1" : "0");
        case Type::Size:
            return "size " + n(static_cast<int>(m.sizeKind)) + " " + n(m.width) + "x" + n(m.height);
        case Type::Close:
            return "close";
        case Type::Quit:
            return "quit";
        default:
            return "other " + n(static_cast<int>(m.type));
    }
}

struct Translation {
    EventTranslator translator;
    std::vector<WindowMessage> pass;
    // The translator needs the window id before translating, or every event would look like
    // another window's.
    Translation() {
        translator.setWindowId(kWindow);
        translator.setClientSize(640, 480);
    }
    // pass is cleared first, so each feed reports only its own messages. The translator itself
    // keeps cursor and modifier state across feeds. flags stands for the window's flags at the
    // time and matters only for size events.
    std::vector<std::string> feed(const std::vector<SDL_Event>& events, uint32_t flags = 0) {
        pass.clear();
        for (const SDL_Event& e : events) {
            translator.translate(e, flags, pass);
        }
        std::vector<std::string> lines;
        for (const WindowMessage& m : pass) {
            lines.push_back(describe(m));
        }
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST(EventTranslator, GivesTheWindowProceduresMessages) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        Lines expected;
    };
    // Each case is a named event list and the exact message lines expected. An empty list means
    // the events must produce nothing.
    const std::vector<Case> cases = {
        {"press and release in client pixels",
         {motion(10, 20), button(true, SDL_BUTTON_LEFT, 11, 21),
          button(false, SDL_BUTTON_LEFT, 12, 22)},
         {"move 10,20", "ldown 11,21", "lup 12,22"}},
        // The application pairs presses itself: SDL's click count never makes a message.
        {"a second quick press is a plain press",
         {button(true, SDL_BUTTON_LEFT, 5, 5), button(false, SDL_BUTTON_LEFT, 5, 5),
          button(true, SDL_BUTTON_LEFT, 5, 5, 2), button(false, SDL_BUTTON_LEFT, 5, 5, 2)},
         {"ldown 5,5", "lup 5,5", "ldown 5,5", "lup 5,5"}},
        {"right, middle and side buttons",
         {button(true, SDL_BUTTON_RIGHT, 0, 0), button(false, SDL_BUTTON_RIGHT, 0, 0),
          button(true, SDL_BUTTON_MIDDLE, 0, 0), button(false, SDL_BUTTON_MIDDLE, 0, 0),
          button(true, SDL_BUTTON_X1, 0, 0)},
         {"rdown", "rup", "mdown", "mup"}},
        {"wheel in steps of 120, positive away from the user",
         {wheel(1), wheel(-2), wheel(1, SDL_MOUSEWHEEL_FLIPPED), wheel(0)},
         {"wheel 120", "wheel -240", "wheel -120"}},
        {"navigation and function keys with repeats",
         {key(true, SDLK_PAGEUP), key(true, SDLK_PAGEUP, 0, true), key(false, SDLK_PAGEUP),
          key(true, SDLK_DOWN), key(true, SDLK_INSERT), key(true, SDLK_DELETE), key(true, SDLK_F1),
          key(true, SDLK_F12), key(true, SDLK_CAPSLOCK)},
         {"keydown 33", "keydown 33 repeat", "keyup 33", "keydown 40", "keydown 45", "keydown 46",
          "keydown 112", "keydown 123"}},
        {"letters and digits as upper-case ASCII; typed text as characters",
         {key(true, SDLK_q), text("q"), key(true, SDLK_7), text("7")},
         {"keydown 81", "char 113", "keydown 55", "char 55"}},
        {"control characters SDL delivers no text for",
         {key(true, SDLK_BACKSPACE), key(true, SDLK_TAB), key(true, SDLK_RETURN),
          key(true, SDLK_ESCAPE), key(true, SDLK_KP_ENTER)},
         {"keydown 8", "char 8", "keydown 9", "char 9", "keydown 13", "char 13", "keydown 27",
          "char 27", "keydown 13", "char 13"}},
        {"Ctrl with letters, held on its own key",
         {key(true, SDLK_LCTRL), key(true, SDLK_a), key(true, SDLK_z), key(false, SDLK_LCTRL),
          key(true, SDLK_a)},
         {"keydown 17", "keydown 65", "char 1", "keydown 90", "char 26", "keyup 17", "keydown 65"}},
        {"Ctrl held before the window saw it counts from the key's modifiers",
         {key(true, SDLK_c, KMOD_RCTRL), key(true, SDLK_v, KMOD_LCTRL | KMOD_LALT)},
         {"keydown 67", "char 3", "keydown 86"}},
        {"text beyond the basic plane as two units",
         {text("\xC3\xA9\xF0\x9F\x98\x80")},
         {"char 233", "char 55357", "char 56832"}},
        {"focus in and out",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
         {"activateapp 1", "activate 1", "activate 0", "activateapp 0"}},
        {"close, and a quit from outside closes too",
         {windowEvent(SDL_WINDOWEVENT_CLOSE), SDL_Event{SDL_QUIT}},
         {"close", "close"}},
        {"other windows' events are not ours",
         {windowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, kWindow + 1)},
         {}},
    };
    // Each case runs on a fresh translator, so a Ctrl held or a button pressed in one case cannot
    // change the next.
    for (const Case& c : cases) {
        Translation run;
        EXPECT_EQ(run.feed(c.events), c.expected) << c.name;
    }
}

TEST(EventTranslator, SizeChangesOfOnePassAreCoalescedToTheLast) {
    Translation run;
    // Both size changes and the maximize collapse into one size message at the end of the pass,
    // after the mouse move. It reports kind 2 and the last size, 1024 × 768.
    EXPECT_EQ(run.feed({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), motion(1, 1),
                        windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768),
                        windowEvent(SDL_WINDOWEVENT_MAXIMIZED)},
                       SDL_WINDOW_MAXIMIZED),
              (Lines{"move 1,1", "size 2 1024x768"}));
    // Minimizing reports kind 1 with a 0 × 0 size.
    EXPECT_EQ(run.feed({windowEvent(SDL_WINDOWEVENT_MINIMIZED)}, SDL_WINDOW_MINIMIZED),
              (Lines{"size 1 0x0"}));
    // Restoring with no new size event reports the size remembered from the earlier pass.
    EXPECT_EQ(run.feed({windowEvent(SDL_WINDOWEVENT_RESTORED)}), (Lines{"size 0 1024x768"}));
    EXPECT_EQ(run.feed({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 900, 700)}),
              (Lines{"size 0 900x700"}));
}

TEST(EventTranslator, TracksCursorButtonsAndModifiersFromTheEvents) {
    Translation run;
    // The button event's own position, 31,41, overrides the earlier motion to 30,40.
    run.feed({motion(30, 40), button(true, SDL_BUTTON_LEFT, 31, 41), key(true, SDLK_RSHIFT)});
    EXPECT_EQ(run.translator.cursorX(), 31);
    EXPECT_EQ(run.translator.cursorY(), 41);
    EXPECT_EQ(run.translator.keyState(), qv::kLeftButtonBit | qv::kShiftBit);
    // Every message carries the state right after its event.
    EXPECT_EQ(run.pass[1].keyState, qv::kLeftButtonBit);
    EXPECT_EQ(run.pass[2].keyState, qv::kLeftButtonBit | qv::kShiftBit);

    // A wheel event gets no position from SDL here, so it takes the tracked cursor.
    SDL_Event turn = wheel(1);
    turn.wheel.timestamp = 1234;
    run.feed({turn});
    EXPECT_EQ(run.pass[0].x, 31) << "the wheel is reported at the cursor";
    EXPECT_EQ(run.pass[0].timeMs, 1234u) << "the time the application pairs presses by";

    // The left release clears its bit while the right press sets one. Shift from the earlier feed
    // is still held.
    run.feed({key(true, SDLK_LCTRL), button(true, SDL_BUTTON_RIGHT, 0, 0),
              button(false, SDL_BUTTON_LEFT, 0, 0)});
    EXPECT_EQ(run.translator.keyState(), qv::kRightButtonBit | qv::kShiftBit | qv::kControlBit);

    // Releases that happen in another window are never seen: losing the focus forgets them.
    run.feed({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(run.translator.keyState(), 0u);
}

}  // namespace

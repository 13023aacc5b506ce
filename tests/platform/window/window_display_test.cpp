// These tests open a real window and run under their own X server.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/window/cursors.h"
#include "platform/window/desktop.h"
#include "platform/window/message_pump.h"
#include "platform/window/relative_mouse.h"
#include "platform/window/window.h"
#include "platform/window/window_log.h"
#include "support/temp_home.h"

namespace {

using qv::WindowMessage;
using Type = qv::WindowMessageType;

// SDL's video stays up for the whole program: bringing it up again for every window costs
// about a second each time.
class VideoEnvironment : public ::testing::Environment {
public:
    // SDL_InitSubSystem returns 0 on success, so any other value fails the whole run with SDL's
    // own error text; TearDown releases the same subsystem once after the last test.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

// Registering during static initialisation makes the environment run before any test, and
// googletest takes ownership of the object it is given; the returned pointer is kept only so the
// call has somewhere to go.
[[maybe_unused]] const ::testing::Environment* const kVideo =
    ::testing::AddGlobalTestEnvironment(new VideoEnvironment);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every log line is captured so tests can search it with logged(); the sink captures this,
        // so TearDown clears it before the fixture goes away.
        qv::setWindowLogSink(
            [this](int32_t, std::u16string_view text) { logLines.emplace_back(text); });
        window = makeWindow(qv::WindowRect{40, 30, 360, 270});
        ASSERT_NE(window, nullptr);
        // The pump is built on the window, which is why TearDown resets the pump before the
        // window.
        pump = std::make_unique<qv::MessagePump>(*window);
        pump->setProcedure([this](const WindowMessage& m) {
            received.push_back(m);
            // Each handled message answers 7, the value the send test checks comes back from
            // sendMessage.
            return int64_t{7};
        });
        // The window's start-up messages are drained and forgotten, so every test starts from
        // empty received and states lists.
        settle();
    }

    void TearDown() override {
        pump.reset();
        window.reset();
        qv::setWindowLogSink({});
    }

    static std::unique_ptr<qv::Window> makeWindow(const qv::WindowRect& rect) {
        qv::WindowSpec spec;
        spec.title = u"Test window \u00e9";
        spec.x = rect.left;
        spec.y = rect.top;
        spec.clientWidth = rect.width();
        spec.clientHeight = rect.height();
        return qv::Window::create(spec);
    }

    // Takes and dispatches every waiting message, as the main loop does.
    void pumpAll() {
        WindowMessage message;
        while (pump->peekMessage(message)) {
            pump->dispatchMessage(message);
            // states grows in step with received, one entry per dispatched message, so states[i]
            // is the key state right after received[i] was handled.
            states.push_back(pump->keyState());
        }
    }

    // The server's own events for the new window are not what the tests look at.
    void settle() {
        SDL_Delay(0);
        pumpAll();
        received.clear();
        states.clear();
    }

    std::vector<Type> types() const {
        std::vector<Type> out;
        for (const WindowMessage& m : received) {
            // Size and activation messages come from the window system at times the tests do not
            // control, so they are dropped before order is compared.
            if (m.type != Type::Size && m.type != Type::Activate && m.type != Type::ActivateApp) {
                out.push_back(m.type);
            }
        }
        return out;
    }

    bool logged(const std::u16string& part) const {
        for (const std::u16string& line : logLines) {
            if (line.find(part) != std::u16string::npos) {
                return true;
            }
        }
        return false;
    }

    // SDL_PushEvent returns 1 when the event was queued; anything else fails the test at once.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

    std::unique_ptr<qv::Window> window;
    std::unique_ptr<qv::MessagePump> pump;
    std::vector<WindowMessage> received;
    std::vector<uint32_t> states;  // the pump's key state after each message
    std::vector<std::u16string> logLines;
};

TEST_F(WindowTest, InjectedEventsReachTheProcedureAndMoveTheTrackedState) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window->id();
    e.motion.x = 50;
    e.motion.y = 60;
    push(e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window->id();
    e.key.keysym.sym = SDLK_LSHIFT;
    push(e);
    e.key.keysym.sym = SDLK_HOME;
    push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = window->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 70;
    e.button.y = 80;
    push(e);
    // The event is reused for the key release, so only the key fields it needs are set and the
    // modifier state is cleared to 0.
    e.type = SDL_KEYUP;
    e.key.windowID = window->id();
    e.key.keysym.sym = SDLK_LSHIFT;
    e.key.keysym.mod = 0;
    push(e);

    pumpAll();
    ASSERT_EQ(types(), (std::vector<Type>{Type::MouseMove, Type::KeyDown, Type::KeyDown,
                                          Type::LeftButtonDown, Type::KeyUp}));
    EXPECT_EQ(received[0].x, 50);
    // The Home key, sent while Shift is held, is expected to arrive with code 36.
    EXPECT_EQ(received[2].code, 36u);
    // After the Home key the state holds just Shift; the button press adds the left-button bit,
    // and the Shift release leaves only that bit, with the cursor at the press position 70,80.
    EXPECT_EQ(states[2], qv::kShiftBit);
    EXPECT_EQ(states[3], qv::kShiftBit | qv::kLeftButtonBit);
    EXPECT_FALSE(pump->isShiftDown());
    EXPECT_EQ(pump->keyState(), qv::kLeftButtonBit);
    EXPECT_EQ(pump->cursorX(), 70);
    EXPECT_EQ(pump->cursorY(), 80);
}

TEST_F(WindowTest, QuitComesAfterWaitingMessagesAndSendIsSynchronous) {
    WindowMessage close;
    close.type = Type::Close;
    // sendMessage runs the procedure at once and hands back its answer, 7.
    EXPECT_EQ(pump->sendMessage(close), 7);
    ASSERT_EQ(received.size(), 1u) << "handled before sendMessage returned";

    // The quit is asked for before the Char is posted, yet the expected order puts Quit last: it
    // is delivered only once the waiting messages are gone, and it carries the code 4 passed here.
    pump->postQuitMessage(4);
    WindowMessage posted;
    posted.type = Type::Char;
    posted.code = 'x';
    pump->postMessage(posted);
    pumpAll();
    ASSERT_EQ(types(), (std::vector<Type>{Type::Close, Type::Char, Type::Quit}));
    EXPECT_EQ(received.back().code, 4u);
    WindowMessage none;
    EXPECT_FALSE(pump->peekMessage(none)) << "the quit code is taken once";
}

TEST_F(WindowTest, ScriptDrivesTheWindowThroughTheRealEventPath) {
    qvtest::TempHome home;
    const std::string script = home.file("input.txt");
    qvtest::writeFile(script,
                      "frame 0 move 100 120\n"
                      "frame 1 keydown Shift\n"
                      "frame 1 key a\n"
                      "frame 1 keyup Shift\n"
                      "frame 2 click left\n"
                      "at 0.25 wheel 1\n"
                      "at 0.25 keydown Ctrl\n"
                      "at 0.25 key v\n"
                      "at 0.25 keyup Ctrl\n"
                      "frame 3 text \xC3\xA9"
                      "abcdefghijklmnopqrstuvwxyz0123456789\n"
                      "frame 4 close\n"
                      "frame 4 quit 5\n");
    // The script path is handed over through the environment only for the load, and unset again so
    // later tests do not pick it up.
    setenv("QUILVARINE_SCRIPT", script.c_str(), 1);
    ASSERT_TRUE(pump->loadScriptFromEnvironment());
    unsetenv("QUILVARINE_SCRIPT");
    for (uint64_t frame = 0; frame < 6; ++frame) {
        // Time advances 0.1 per frame, so the "at 0.25" lines first qualify at frame 3 (0.3); the
        // loop runs past frame 4 so the close and quit are played and pumped.
        pump->feedScript(frame, frame * 0.1);
        pumpAll();
    }
    EXPECT_TRUE(pump->scriptFinished());

    std::vector<std::string> got;
    for (const WindowMessage& m : received) {
        switch (m.type) {
            case Type::MouseMove:
                got.push_back("move " + std::to_string(m.x) + "," + std::to_string(m.y));
                break;
            case Type::KeyDown:
                got.push_back("down " + std::to_string(m.code) +
                              ((m.keyState & qv::kShiftBit) ? " shift" : ""));
                break;
            case Type::KeyUp:
                got.push_back("up " + std::to_string(m.code));
                break;
            case Type::Char:
                got.push_back("char " + std::to_string(m.code));
                break;
            case Type::LeftButtonDown:
                got.push_back("ldown " + std::to_string(m.x) + "," + std::to_string(m.y));
                break;
            case Type::LeftButtonUp:
                got.push_back("lup");
                break;
            case Type::MouseWheel:
                got.push_back("wheel " + std::to_string(m.wheelDelta));
                break;
            case Type::Close:
                got.push_back("close");
                break;
            case Type::Quit:
                got.push_back("quit " + std::to_string(m.code));
                break;
            default:
                break;
        }
    }
    // The click lands at 100,120 because that is where the scripted move left the cursor, one
    // wheel step becomes a delta of 120, and the text line yields one Char per character, the
    // accented one as 233.
    std::vector<std::string> expected = {
        "move 100,120",  "down 16 shift", "down 65 shift", "up 65",   "up 16",
        "ldown 100,120", "lup",           "wheel 120",     "down 17", "down 86",
        "char 22",       "up 86",         "up 17",         "char 233"};
    for (char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789")) {
        expected.push_back("char " + std::to_string(c));
    }
    expected.push_back("close");
    expected.push_back("quit 5");
    EXPECT_EQ(got, expected);
}

// A scripted resize asks the window system for the size; its answer comes back as the window's
// own size message, as a user's drag of the edge does.
TEST_F(WindowTest, AScriptedResizeComesBackAsASizeMessage) {
    qvtest::TempHome home;
    const std::string script = home.file("resize.txt");
    qvtest::writeFile(script, "frame 0 resize 400 300\n");
    ASSERT_TRUE(pump->loadScript(script));
    pump->feedScript(0, 0.0);
    bool sized = false;
    // The resize is answered asynchronously, so the loop polls up to 200 times with 5 ms pauses,
    // about one second, for a Size message of exactly 400 by 300.
    for (int i = 0; i < 200 && !sized; ++i) {
        SDL_Delay(5);
        pumpAll();
        for (const WindowMessage& m : received) {
            sized = sized || (m.type == Type::Size && m.width == 400 && m.height == 300);
        }
    }
    EXPECT_TRUE(sized) << "no size message of 400 by 300";
    // The window's own client rectangle must agree with the size the message reported.
    EXPECT_EQ(window->clientRect().width(), 400);
    EXPECT_EQ(window->clientRect().height(), 300);
}

TEST_F(WindowTest, AMalformedScriptIsRefusedWithItsLineNumber) {
    qvtest::TempHome home;
    const std::string script = home.file("bad.txt");
    // The first line is valid and the second is not, so the refusal must cover the whole file, not
    // just the bad line.
    qvtest::writeFile(script, "frame 0 move 1 2\nframe 1 jump\n");
    EXPECT_FALSE(pump->loadScript(script));
    EXPECT_TRUE(logged(u"line 2")) << "the log names the line";
    // Feeding a late frame and time would play everything a loaded script held; nothing arriving
    // shows that no part of the refused file was kept.
    pump->feedScript(10, 10.0);
    pumpAll();
    EXPECT_TRUE(types().empty()) << "no event of a refused file is played";
    // A file that does not exist is refused as well.
    EXPECT_FALSE(pump->loadScript(home.file("missing.txt")));
}

TEST_F(WindowTest, ClipboardRoundTripsTextBeyondAscii) {
    // The text mixes Latin accents, CJK, a character outside the 16-bit range and a CR LF pair, so
    // both directions of the UTF-16 conversion are exercised.
    const std::u16string text = u"Gr\u00fc\u00dfe \u4e2d\u6587 \U0001F600\r\nzwei";
    ASSERT_TRUE(qv::copyToClipboard(text));
    std::u16string pasted = u"old";
    ASSERT_TRUE(qv::pasteFromClipboard(pasted));
    EXPECT_EQ(pasted, text);

    // SDL is given bytes that are not valid UTF-8; the paste must then fail and leave the caller's
    // string as it was.
    ASSERT_EQ(SDL_SetClipboardText("bad \xFF bytes"), 0);
    pasted = u"kept";
    EXPECT_FALSE(qv::pasteFromClipboard(pasted));
    EXPECT_EQ(pasted, u"kept");
}

TEST_F(WindowTest, PlacementRoundTripsIncludingTheMaximisedCase) {
    const qv::WindowRect normal = window->screenRect();
    EXPECT_EQ(window->normalRect(), normal);
    EXPECT_EQ(window->placement().showCommand, qv::kShowNormal);

    window->maximize();
    settle();
    ASSERT_TRUE(window->isMaximized());
    const qv::WindowPlacement saved = window->placement();
    EXPECT_EQ(saved.showCommand, qv::kShowMaximized);
    // While maximised, the placement still reports the rectangle the window had before, not the
    // maximised one.
    EXPECT_EQ(saved.normal, normal) << "the normal rectangle survives the maximised state";

    const qv::WindowRect other{200, 150, 500, 400};
    auto second = makeWindow(other);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->placement().normal, other);
    // Applying a saved maximised placement to another window both maximises it and gives it the
    // first window's normal rectangle.
    second->applyPlacement(saved);
    EXPECT_TRUE(second->isMaximized());
    EXPECT_EQ(second->placement().showCommand, qv::kShowMaximized);
    EXPECT_EQ(second->placement().normal, normal);

    qv::WindowPlacement plain = saved;
    plain.showCommand = qv::kShowNormal;
    plain.normal = qv::WindowRect{60, 70, 460, 370};
    // A normal show command with a new rectangle takes the window out of the maximised state and
    // uses that rectangle.
    second->applyPlacement(plain);
    EXPECT_FALSE(second->isMaximized());
    EXPECT_EQ(second->placement().showCommand, qv::kShowNormal);
    EXPECT_EQ(second->normalRect(), plain.normal);
}

TEST_F(WindowTest, FullScreenKeepsTheNormalRectangle) {
    const qv::WindowRect normal = window->screenRect();
    ASSERT_TRUE(window->setFullscreen(true));
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_EQ(window->placement().normal, normal);
    ASSERT_TRUE(window->setFullscreen(false));
    EXPECT_FALSE(window->isFullscreen());
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(qv::desktopSize(width, height));
    // The display server the tests run under is expected to report a desktop of 1280 by 1024.
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
}

TEST_F(WindowTest, RelativeMouseTakesMotionAndFocusFromThePump) {
    qv::RelativeMouse mouse;
    pump->attachRelativeMouse(&mouse);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = window->id();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    // Focus is given first because the relative mouse is only acquired while the window has it.
    push(focus);
    pumpAll();
    ASSERT_EQ(mouse.acquire(), qv::RelativeMouseResult::Ok);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window->id();
    e.motion.xrel = 5;
    e.motion.yrel = -3;
    push(e);
    pumpAll();
    std::array<qv::RelativeMotion, qv::RelativeMouse::kCapacity> out{};
    size_t count = 0;
    EXPECT_EQ(mouse.read(out, count), qv::RelativeMouseResult::Ok);
    // One motion event with both xrel and yrel set is expected to become two records, X first and
    // then Y.
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(out[0].delta, 5);
    EXPECT_EQ(out[1].axis, qv::MouseAxis::Y);

    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(focus);
    pumpAll();
    // Losing focus makes the next read report InputLost rather than motion.
    EXPECT_EQ(mouse.read(out, count), qv::RelativeMouseResult::InputLost);
    // The mouse is a local of this test, so it is detached before it is destroyed and the pump no
    // longer refers to it.
    pump->attachRelativeMouse(nullptr);
}

TEST_F(WindowTest, HeadlessBoxesAndPagesGoToTheLog) {
    // In headless mode the message box and the web page are written to the log instead of shown;
    // the variable is unset afterwards so later tests show nothing differently.
    setenv("QUILVARINE_HEADLESS", "1", 1);
    qv::showMessageBox(window.get(), u"Caption", u"Body \u00e9", qv::MessageBoxIcon::Warning);
    EXPECT_TRUE(qv::openWebPage(u"https://quilvarine.example/help"));
    unsetenv("QUILVARINE_HEADLESS");
    EXPECT_TRUE(logged(u"[Caption] Body \u00e9"));
    EXPECT_TRUE(logged(u"https://quilvarine.example/help"));
}

TEST_F(WindowTest, TitleIconCursorsAndMouseModes) {
    window->setTitle(u"Quilvarine \u2663");
    // The UTF-16 title reaches SDL as UTF-8.
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdlWindow()), "Quilvarine \xE2\x99\xA3");
    std::vector<uint32_t> pixels(16 * 16, 0xff336699u);
    EXPECT_TRUE(window->setIcon(16, 16, pixels.data()));
    // An icon with zero width is refused.
    EXPECT_FALSE(window->setIcon(0, 16, pixels.data()));
    EXPECT_NE(SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_OPENGL, 0u);

    qv::CursorSet cursors;
    for (qv::CursorShape shape : {qv::CursorShape::TextBeam, qv::CursorShape::Wait,
                                  qv::CursorShape::Hidden, qv::CursorShape::Arrow}) {
        cursors.use(shape);
        EXPECT_EQ(cursors.current(), shape);
        // The system cursor is shown for every shape except Hidden, and each use() is reflected by
        // current().
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, shape != qv::CursorShape::Hidden);
    }
    // The confinement asked for is the window's flag; SDL applies it while the window has the
    // input focus, which the display server may not have given it yet.
    window->confineCursor(true);
    EXPECT_NE(SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_MOUSE_GRABBED, 0u);
    window->confineCursor(false);
    EXPECT_EQ(SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_MOUSE_GRABBED, 0u);
    EXPECT_EQ(SDL_GetWindowMouseGrab(window->sdlWindow()), SDL_FALSE);
    window->setResizable(false);
    EXPECT_EQ(SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_RESIZABLE, 0u);
    // Resizing is switched back on before the minimum client size is set and read back from SDL.
    window->setResizable(true);
    window->setMinimumClientSize(300, 200);
    int w = 0;
    int h = 0;
    SDL_GetWindowMinimumSize(window->sdlWindow(), &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
}

}  // namespace

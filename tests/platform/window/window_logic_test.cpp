/*
 * Exercises the window layer's logic without opening a window: the relative-mouse buffer, the
 * placement tracker, key-name translation, the UTF-8 check, the double-click time taken from the
 * environment, and the one-line messages for a missing display or a failed window. The mouse tests
 * call setFocus, acquire, addMotion and read in the order a window would. They read everything
 * back through drain, which turns the fixed output array into a comparable list of (axis, delta)
 * pairs and checks the read's status in the same step.
 */
#include <gtest/gtest.h>

#include "platform/window/desktop.h"
#include "platform/window/key_codes.h"
#include "platform/window/relative_mouse.h"
#include "platform/window/window_placement.h"

namespace {

using qv::MouseAxis;
using qv::RelativeMotion;
using qv::RelativeMouse;
using Result = qv::RelativeMouseResult;

// Reads once into an array of full capacity and keeps only the first count entries. count starts
// at 99 rather than zero, so the loop relies on read setting it. Each caller names the status it
// expects next to the entries it compares.
std::vector<std::pair<MouseAxis, int32_t>> drain(RelativeMouse& mouse, Result expected) {
    std::array<RelativeMotion, RelativeMouse::kCapacity> out{};
    size_t count = 99;
    EXPECT_EQ(mouse.read(out, count), expected);
    std::vector<std::pair<MouseAxis, int32_t>> entries;
    for (size_t i = 0; i < count; ++i) {
        entries.emplace_back(out[i].axis, out[i].delta);
    }
    return entries;
}

TEST(RelativeMouse, SplitsMotionPerAxisInArrivalOrder) {
    RelativeMouse mouse;
    mouse.setFocus(true);
    ASSERT_EQ(mouse.acquire(), Result::Ok);
    // Each call becomes one entry per non-zero axis, x before y. So (3, -2) gives two entries, (0,
    // 5) only y, (-1, 0) only x and (0, 0) none: four in all, in arrival order.
    mouse.addMotion(3, -2);
    mouse.addMotion(0, 5);
    mouse.addMotion(-1, 0);
    mouse.addMotion(0, 0);
    const std::vector<std::pair<MouseAxis, int32_t>> expected = {
        {MouseAxis::X, 3}, {MouseAxis::Y, -2}, {MouseAxis::Y, 5}, {MouseAxis::X, -1}};
    EXPECT_EQ(drain(mouse, Result::Ok), expected);
    // A read empties the buffer: the second drain finds nothing and still reports Ok.
    EXPECT_TRUE(drain(mouse, Result::Ok).empty());
}

TEST(RelativeMouse, OverflowKeepsTheOldestAndIsReportedOnce) {
    RelativeMouse mouse;
    mouse.setFocus(true);
    ASSERT_EQ(mouse.acquire(), Result::Ok);
    // Twenty calls with both axes non-zero make 40 entries for 32 places. The later ones are
    // dropped, so the kept entries run from x = 1 to the y of the sixteenth call, -16.
    for (int i = 1; i <= 20; ++i) {
        mouse.addMotion(i, -i);  // 40 entries for 32 places
    }
    // The overflow is reported by the read that returns the cut-short entries.
    const auto entries = drain(mouse, Result::BufferOverflow);
    ASSERT_EQ(entries.size(), RelativeMouse::kCapacity);
    EXPECT_EQ(entries.front(), std::make_pair(MouseAxis::X, 1));
    EXPECT_EQ(entries.back(), std::make_pair(MouseAxis::Y, -16));
    // The next read reports Ok again, and a single new motion comes back as one entry.
    mouse.addMotion(7, 0);
    EXPECT_EQ(drain(mouse, Result::Ok).size(), 1u);

    // The ring wraps: entries keep their order across its end.
    for (int i = 0; i < 40; ++i) {
        // Each call adds one x entry, since y is zero. Every third call drains the three pending
        // entries: for i = 2 they are 1, 2 and 3, so the first is i - 1 and the last i + 1. Forty
        // calls take the positions round the 32 places more than once.
        mouse.addMotion(i + 1, 0);
        if (i % 3 == 2) {
            const auto three = drain(mouse, Result::Ok);
            ASSERT_EQ(three.size(), 3u);
            EXPECT_EQ(three[0].second, i - 1);
            EXPECT_EQ(three[2].second, i + 1);
        }
    }
}

TEST(RelativeMouse, LosingTheFocusLosesTheInputUntilAcquiredAgain) {
    RelativeMouse mouse;
    // Without the focus, acquire is refused, and a read before any acquire returns NotAcquired
    // with no entries.
    EXPECT_EQ(mouse.acquire(), Result::NotAcquired) << "not without the focus";
    EXPECT_TRUE(drain(mouse, Result::NotAcquired).empty());
    mouse.setFocus(true);
    ASSERT_EQ(mouse.acquire(), Result::Ok);
    mouse.addMotion(4, 0);
    // Losing the focus drops both the buffered 4 and the 5 added afterwards, and the read reports
    // InputLost.
    mouse.setFocus(false);
    mouse.addMotion(5, 0);
    EXPECT_TRUE(drain(mouse, Result::InputLost).empty());
    // Acquiring again needs the focus back first.
    EXPECT_EQ(mouse.acquire(), Result::NotAcquired);
    mouse.setFocus(true);
    EXPECT_EQ(mouse.acquire(), Result::Ok);
    EXPECT_TRUE(drain(mouse, Result::Ok).empty()) << "motion from before the loss is gone";
    // After unacquire, later motion is not kept and reads report NotAcquired.
    mouse.unacquire();
    mouse.addMotion(1, 1);
    EXPECT_TRUE(drain(mouse, Result::NotAcquired).empty());
}

TEST(PlacementTracker, KeepsTheNormalRectangleWhileMaximisedOrFullScreen) {
    using qv::WindowRect;
    using qv::WindowState;
    qv::PlacementTracker tracker;
    const WindowRect normal{100, 50, 1100, 800};
    // The Normal observation records the rectangle to restore. The Maximized one sets the show
    // command and the maximised position but leaves that rectangle as it was.
    tracker.observe(WindowState::Normal, normal);
    tracker.observe(WindowState::Maximized, WindowRect{0, 0, 1280, 1024});
    qv::WindowPlacement placement = tracker.placement();
    EXPECT_EQ(placement.showCommand, qv::kShowMaximized);
    EXPECT_EQ(placement.normal, normal);
    EXPECT_EQ(placement.maximizedPosition, (qv::WindowPoint{0, 0}));

    // Minimising from maximised raises the restore-to-maximised flag, and the normal rectangle is
    // still the first one.
    tracker.observe(WindowState::Minimized, WindowRect{});
    placement = tracker.placement();
    EXPECT_EQ(placement.showCommand, qv::kShowMinimized);
    EXPECT_EQ(placement.flags, qv::kPlacementRestoreToMaximized);
    EXPECT_EQ(placement.normal, normal);

    // A new Normal rectangle replaces the remembered one. Full screen then reports the normal show
    // command, no flags, and that rectangle.
    tracker.observe(WindowState::Normal, WindowRect{10, 10, 650, 490});
    tracker.observe(WindowState::Fullscreen, WindowRect{0, 0, 1280, 1024});
    placement = tracker.placement();
    EXPECT_EQ(placement.showCommand, qv::kShowNormal);
    EXPECT_EQ(placement.flags, 0u);
    EXPECT_EQ(placement.normal, (WindowRect{10, 10, 650, 490}));
}

TEST(KeyNames, NameTheKeysTheTranslatorKnows) {
    struct Case {
        const char* name;
        uint32_t virtualKey;
    };
    // Each name goes through sdlKeyFromName and then virtualKeyFromSdl. Letters and digits map to
    // their upper-case character codes. The lower-case 'a', 'pageup' and 'ctrl' show that lookup
    // ignores case.
    for (const Case& c : {Case{"a", 'A'}, Case{"Z", 'Z'}, Case{"0", '0'}, Case{"pageup", 33},
                          Case{"End", 35}, Case{"F10", 121}, Case{"Shift", 16}, Case{"ctrl", 17},
                          Case{"Enter", 13}, Case{"Space", 32}}) {
        EXPECT_EQ(qv::virtualKeyFromSdl(qv::sdlKeyFromName(c.name)), c.virtualKey) << c.name;
    }
    // A name the translator does not know gives SDLK_UNKNOWN instead of a key.
    EXPECT_EQ(qv::sdlKeyFromName("F13"), SDLK_UNKNOWN);
    EXPECT_EQ(qv::sdlKeyFromName(""), SDLK_UNKNOWN);
}

TEST(Utf8Check, RefusesMalformedText) {
    EXPECT_TRUE(qv::isValidUtf8(""));
    EXPECT_TRUE(qv::isValidUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"));
    // Each entry must be refused; the entry is printed on failure to show which one passed.
    for (const char* bad :
         {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "a\x80"}) {
        EXPECT_FALSE(qv::isValidUtf8(bad)) << bad;
    }
}

TEST(DoubleClickTime, IsHalfASecondUnlessTheDesktopSaysOtherwise) {
    // Each call reads SDL_MOUSE_DOUBLE_CLICK_TIME: unset or not a number gives 500, and a number
    // gives its value. The variable is cleared at both ends so later tests in the process see no
    // leftover.
    unsetenv("SDL_MOUSE_DOUBLE_CLICK_TIME");
    EXPECT_EQ(qv::doubleClickTimeMs(), 500u);
    setenv("SDL_MOUSE_DOUBLE_CLICK_TIME", "350", 1);
    EXPECT_EQ(qv::doubleClickTimeMs(), 350u);
    setenv("SDL_MOUSE_DOUBLE_CLICK_TIME", "fast", 1);
    EXPECT_EQ(qv::doubleClickTimeMs(), 500u);
    unsetenv("SDL_MOUSE_DOUBLE_CLICK_TIME");
}

// Only a driver that draws nowhere, picked by SDL itself, means there is no display.
TEST(NoDisplay, IsReportedOnlyForADriverThatShowsNothingThatNobodyAskedFor) {
    struct Case {
        const char* driver;
        const char* requested;
        const char* display;
        const char* wayland;
        const char* expected;  // null: no message
    };
    const Case cases[] = {
        {"x11", nullptr, ":0", nullptr, nullptr},
        {"wayland", nullptr, nullptr, "wayland-0", nullptr},
        {"offscreen", "offscreen", nullptr, nullptr, nullptr},
        {"dummy", "dummy", ":0", nullptr, nullptr},
        {"offscreen", nullptr, nullptr, nullptr,
         "found no display to open the game's window on (DISPLAY is not set, WAYLAND_DISPLAY is "
         "not set); start it from an X11 or Wayland desktop session"},
        {"offscreen", "", "", "",
         "found no display to open the game's window on (DISPLAY is "
         "not set, WAYLAND_DISPLAY is not set); start it from an X11 or "
         "Wayland desktop session"},
        {"dummy", nullptr, ":99", nullptr,
         "found no display to open the game's window on (DISPLAY=:99 could not be opened, "
         "WAYLAND_DISPLAY is not set); start it from an X11 or Wayland desktop session"},
        {nullptr, nullptr, nullptr, "wayland-1",
         "found no display to open the game's window on (DISPLAY is not set, "
         "WAYLAND_DISPLAY=wayland-1 could not be opened); start it from an X11 or Wayland "
         "desktop session"},
    };
    // A message appears only when no driver, offscreen or dummy was picked without SDL_VIDEODRIVER
    // asking for it; null and empty both count as not asked. In the message, an empty DISPLAY or
    // WAYLAND_DISPLAY reads as not set, and a set one is named as could not be opened.
    for (const Case& c : cases) {
        EXPECT_EQ(qv::noDisplayMessage(c.driver, c.requested, c.display, c.wayland),
                  c.expected == nullptr ? "" : c.expected)
            << (c.driver ? c.driver : "no driver");
    }
}

// A window or device that cannot be made is told in one line with the driver asked for, the
// two display variables and the reason, whatever the environment holds.
TEST(DisplayFailure, NamesTheDriverTheDisplaysAndTheReasonOnOneLine) {
    struct Case {
        qv::DisplayFailure failed;
        const char* requested;
        const char* display;
        const char* wayland;
        const char* reason;
        const char* expected;
    };
    const Case cases[] = {
        {qv::DisplayFailure::Window, "x11", nullptr, nullptr, "x11 not available",
         "could not open the game's window (SDL_VIDEODRIVER=x11, DISPLAY is not set, "
         "WAYLAND_DISPLAY is not set): x11 not available"},
        {qv::DisplayFailure::Window, "wayland", ":0", "", "wayland not available",
         "could not open the game's window (SDL_VIDEODRIVER=wayland, DISPLAY=:0, "
         "WAYLAND_DISPLAY is not set): wayland not available"},
        {qv::DisplayFailure::DrawingDevice, nullptr, ":1", "wayland-0",
         "no OpenGL context: Couldn't find matching GLX visual",
         "could not create the game's drawing device (SDL_VIDEODRIVER is not set, DISPLAY=:1, "
         "WAYLAND_DISPLAY=wayland-0): no OpenGL context: Couldn't find matching GLX visual"},
        {qv::DisplayFailure::DrawingDevice, "", nullptr, nullptr, "",
         "could not create the game's drawing device (SDL_VIDEODRIVER is not set, DISPLAY is "
         "not set, WAYLAND_DISPLAY is not set): no reason was given"},
        {qv::DisplayFailure::Window, "x11\nwayland", ":0\r", nullptr, "first\nsecond",
         "could not open the game's window (SDL_VIDEODRIVER=x11 wayland, DISPLAY=:0 , "
         "WAYLAND_DISPLAY is not set): first second"},
    };
    // Each variable is shown as NAME=value, or as "NAME is not set" when null or empty. An empty
    // reason becomes "no reason was given". Line breaks in any value become spaces, which is why
    // the '\r' after :0 leaves ":0 ".
    for (const Case& c : cases) {
        EXPECT_EQ(qv::displayFailureMessage(c.failed, c.requested, c.display, c.wayland, c.reason),
                  c.expected)
            << c.reason;
    }
}

}  // namespace

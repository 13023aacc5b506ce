#include "platform/window/input_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using qv::ScriptAction;
using qv::ScriptEvent;

TEST(InputScript, ReadsEveryEventKind) {
    const char* text =
        "# a comment, then a blank line\n"
        "\n"
        "frame 0 move 10 20\r\n"
        "  frame 1 press left\n"
        "frame 1 release right\n"
        "frame 2 click middle\n"
        "at 0.5 wheel -2\n"
        "at 1 keydown Ctrl\n"
        "frame 9 keyup pagedown\n"
        "frame 9 key F12\n"
        "frame 10 text h\xC3\xA9llo  world\n"
        "frame 11 close\n"
        "frame 12 quit 3\n"
        "frame 13 quit\n";
    std::vector<ScriptEvent> events;
    qv::ScriptError error;
    ASSERT_TRUE(qv::parseInputScript(text, events, error)) << error.line << " " << error.reason;
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events[0].action, ScriptAction::Move);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[0].y, 20);
    EXPECT_EQ(events[1].action, ScriptAction::Press);
    EXPECT_EQ(events[1].frame, 1u);
    EXPECT_EQ(events[2].button, qv::ScriptButton::Right);
    EXPECT_EQ(events[3].action, ScriptAction::Click);
    EXPECT_EQ(events[3].button, qv::ScriptButton::Middle);
    EXPECT_FALSE(events[4].byFrame);
    EXPECT_DOUBLE_EQ(events[4].seconds, 0.5);
    EXPECT_EQ(events[4].steps, -2);
    EXPECT_EQ(events[5].key, SDLK_LCTRL);
    EXPECT_EQ(events[6].action, ScriptAction::KeyUp);
    EXPECT_EQ(events[6].key, SDLK_PAGEDOWN);
    EXPECT_EQ(events[7].action, ScriptAction::Key);
    EXPECT_EQ(events[8].text, "h\xC3\xA9llo  world");
    EXPECT_EQ(events[9].action, ScriptAction::Close);
    EXPECT_EQ(events[10].steps, 3);
    EXPECT_EQ(events[11].steps, 0);
}

TEST(InputScript, AMalformedLineRefusesTheWholeFileAndIsNamed) {
    struct Case {
        const char* text;
        int line;
    };
    for (const Case& c : {
             Case{"frame 1 close\nframe x close\n", 2},
             Case{"tick 1 close\n", 1},
             Case{"frame 1 move 10\n", 1},
             Case{"frame 1 move 10 20 30\n", 1},
             Case{"frame 1 press thumb\n", 1},
             Case{"\n\nframe 1 wheel 0\n", 3},
             Case{"frame 1 keydown F13\n", 1},
             Case{"frame 1 text\n", 1},
             Case{"frame 1 explode\n", 1},
             Case{"frame 1\n", 1},
             Case{"at -1 close\n", 1},
             Case{"at nan close\n", 1},
             Case{"playing x close\n", 1},
             Case{"frame -3 close\n", 1},
             Case{"frame 1 quit soon\n", 1},
             Case{"file\n", 1},
             Case{"file /tmp/x\n", 1},
             Case{"after x close\n", 1},
         }) {
        std::vector<ScriptEvent> events(1);
        qv::ScriptError error;
        EXPECT_FALSE(qv::parseInputScript(c.text, events, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.reason.empty()) << c.text;
        EXPECT_EQ(events.size(), 1u) << "the caller's events are left alone";
    }
}

TEST(InputScript, PlaysEventsInFileOrderAsTheyComeDue) {
    std::vector<ScriptEvent> events;
    qv::ScriptError error;
    ASSERT_TRUE(qv::parseInputScript("frame 2 key a\nat 1.0 key b\nframe 1 key c\nframe 5 close\n",
                                     events, error));
    qv::ScriptPlayer player(std::move(events));
    std::vector<ScriptEvent> due;
    player.takeDue(1, 0.0, -1, due);
    EXPECT_TRUE(due.empty()) << "a later line never overtakes an earlier one";
    player.takeDue(2, 0.5, -1, due);
    ASSERT_EQ(due.size(), 1u);
    player.takeDue(3, 1.0, -1, due);
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[1].key, SDLK_b);
    EXPECT_EQ(due[2].key, SDLK_c);
    EXPECT_FALSE(player.finished());
    player.takeDue(5, 1.1, -1, due);
    EXPECT_TRUE(player.finished());
}

TEST(InputScript, LoadedEventsWaitForTheProgramToBeReady) {
    std::vector<ScriptEvent> events;
    qv::ScriptError error;
    ASSERT_TRUE(
        qv::parseInputScript("frame 1 key a\nloaded 2 key b\nframe 0 close\n", events, error));
    EXPECT_TRUE(events[1].afterLoad);
    qv::ScriptPlayer player(std::move(events));
    std::vector<ScriptEvent> due;
    player.takeDue(50, 9.0, -1, due);
    ASSERT_EQ(due.size(), 1u) << "not ready: the loaded line holds back the lines after it";
    player.takeDue(51, 9.1, 1, due);
    EXPECT_EQ(due.size(), 1u);
    player.takeDue(52, 9.2, 2, due);
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[1].key, SDLK_b);
    EXPECT_TRUE(player.finished());
}

TEST(InputScript, PlayingEventsCountSecondsFromTheFirstPlay) {
    std::vector<ScriptEvent> events;
    qv::ScriptError error;
    ASSERT_TRUE(qv::parseInputScript("playing 1.5 key a\nat 0 key b\n", events, error));
    EXPECT_TRUE(events[0].afterPlay);
    EXPECT_FALSE(events[0].byFrame);
    EXPECT_FALSE(events[1].afterPlay);
    qv::ScriptPlayer player(std::move(events));
    std::vector<ScriptEvent> due;
    player.takeDue(900, 60.0, 800, due);
    EXPECT_TRUE(due.empty()) << "no game in play yet, however long the program has run";
    player.takeDue(901, 60.1, 801, due, 1.4);
    EXPECT_TRUE(due.empty());
    player.takeDue(902, 60.2, 802, due, 1.5);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].key, SDLK_a);
    EXPECT_TRUE(player.finished());
}

TEST(InputScript, FileEventsWaitForTheFileAndAfterEventsCountFromTheLastFired) {
    const std::filesystem::path marker =
        std::filesystem::temp_directory_path() / ("qv-script-marker-" + std::to_string(getpid()));
    std::filesystem::remove(marker);
    std::vector<ScriptEvent> events;
    qv::ScriptError error;
    ASSERT_TRUE(qv::parseInputScript(
        "frame 0 key a\nfile " + marker.string() + " key b\nafter 3 key c\nafter 0 close\n", events,
        error));
    qv::ScriptPlayer player(std::move(events));
    std::vector<ScriptEvent> due;
    player.takeDue(10, 1.0, 5, due);
    ASSERT_EQ(due.size(), 1u);
    player.takeDue(400, 40.0, 395, due);
    EXPECT_EQ(due.size(), 1u) << "no file yet, however long the program has run";
    std::ofstream(marker) << "x";
    player.takeDue(401, 40.1, 396, due);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[1].key, SDLK_b);
    player.takeDue(403, 40.2, 398, due);
    EXPECT_EQ(due.size(), 2u) << "two frames after the file's event, not three";
    player.takeDue(404, 40.3, 399, due);
    ASSERT_EQ(due.size(), 4u) << "an after line of 0 frames fires with the one before";
    EXPECT_EQ(due[2].key, SDLK_c);
    EXPECT_EQ(due[3].action, ScriptAction::Close);
    std::filesystem::remove(marker);
}

}  // namespace

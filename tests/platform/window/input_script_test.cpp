/*
 * Covers the input script language and its player. parseInputScript turns the script text into
 * ScriptEvents or names the first bad line. ScriptPlayer then releases events in file order
 * through takeDue, which appends to the caller's vector, so the totals checked grow from call to
 * call. Triggers can be frame numbers, seconds, a ready count, seconds of play, a file's
 * appearance, or frames after the previous line. Gates and checks ask a ScriptWorld, given by
 * setWorld, whose clock times the waits.
 */
#include "platform/window/input_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/hostile_files.h"
#include "support/temp_home.h"

namespace {

using qv::ScriptAction;
using qv::ScriptEvent;

TEST(InputScript, ReadsEveryEventKind) {
    // Includes a comment, a blank line, a CRLF ending, leading spaces and doubled spaces inside
    // the text line. The comment and blank line make no events, which is why 15 lines become 13.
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
        "frame 13 quit\n"
        "frame 14 resize 1000 740\n";
    std::vector<ScriptEvent> events;
    qv::ScriptError error;
    ASSERT_TRUE(qv::parseInputScript(text, events, error)) << error.line << " " << error.reason;
    ASSERT_EQ(events.size(), 13u);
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
    // A named modifier key maps to its left-hand key code.
    EXPECT_EQ(events[5].key, SDLK_LCTRL);
    EXPECT_EQ(events[6].action, ScriptAction::KeyUp);
    EXPECT_EQ(events[6].key, SDLK_PAGEDOWN);
    EXPECT_EQ(events[7].action, ScriptAction::Key);
    // The text argument is the rest of the line, with its inner spacing kept.
    EXPECT_EQ(events[8].text, "h\xC3\xA9llo  world");
    EXPECT_EQ(events[9].action, ScriptAction::Close);
    EXPECT_EQ(events[10].steps, 3);
    // quit without a count parses as 0 steps.
    EXPECT_EQ(events[11].steps, 0);
    EXPECT_EQ(events[12].action, ScriptAction::Resize);
    EXPECT_EQ(events[12].x, 1000);
    EXPECT_EQ(events[12].y, 740);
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
             Case{"frame 1 resize 800\n", 1},
             Case{"frame 1 resize 0 600\n", 1},
             Case{"frame 1 resize 800 600 1\n", 1},
         }) {
        // The vector starts with one element, so the check below can tell that a failed parse
        // leaves the caller's events untouched.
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
    // At frame 1, the frame-1 line is held because the frame-2 line before it is not due yet.
    player.takeDue(1, 0.0, -1, due);
    EXPECT_TRUE(due.empty()) << "a later line never overtakes an earlier one";
    player.takeDue(2, 0.5, -1, due);
    ASSERT_EQ(due.size(), 1u);
    // At frame 3 and second 1.0, the seconds line and the held frame-1 line both become due, in
    // file order.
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
    // The third argument is −1 here, meaning the program is not ready. The loaded line waits
    // whatever the frame or time, and the close line after it waits too.
    player.takeDue(50, 9.0, -1, due);
    ASSERT_EQ(due.size(), 1u) << "not ready: the loaded line holds back the lines after it";
    player.takeDue(51, 9.1, 1, due);
    EXPECT_EQ(due.size(), 1u);
    // When the ready count reaches 2, the loaded line fires and the frame-0 close behind it is
    // released in the same call.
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
    // No sixth argument means no game in play, so the playing line waits even at 60 seconds of run
    // time.
    player.takeDue(900, 60.0, 800, due);
    EXPECT_TRUE(due.empty()) << "no game in play yet, however long the program has run";
    player.takeDue(901, 60.1, 801, due, 1.4);
    EXPECT_TRUE(due.empty());
    // Seconds of play reach 1.5, so the playing line fires and releases the "at 0" line that was
    // waiting behind it.
    player.takeDue(902, 60.2, 802, due, 1.5);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].key, SDLK_a);
    EXPECT_TRUE(player.finished());
}

TEST(InputScript, FileEventsWaitForTheFileAndAfterEventsCountFromTheLastFired) {
    // The process id keeps concurrent test runs apart. The file is removed first, so a leftover
    // marker cannot fire the file line early.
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
    // The marker now exists, so the file line fires on the next call.
    player.takeDue(401, 40.1, 396, due);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[1].key, SDLK_b);
    // Frame 403 is two frames after frame 401, when the file line fired, so after 3 still waits.
    // It fires at 404.
    player.takeDue(403, 40.2, 398, due);
    EXPECT_EQ(due.size(), 2u) << "two frames after the file's event, not three";
    player.takeDue(404, 40.3, 399, due);
    ASSERT_EQ(due.size(), 4u) << "an after line of 0 frames fires with the one before";
    EXPECT_EQ(due[2].key, SDLK_c);
    EXPECT_EQ(due[3].action, ScriptAction::Close);
    std::filesystem::remove(marker);
}

}  // namespace

namespace {

using qv::ScriptPredicate;
using qv::ScriptTarget;

// Parses text that must be valid and returns its events. A parse error fails the calling test with
// its line and reason.
std::vector<ScriptEvent> parsed(const std::string& text) {
    std::vector<ScriptEvent> events;
    qv::ScriptError error;
    EXPECT_TRUE(qv::parseInputScript(text, events, error)) << error.line << " " << error.reason;
    return events;
}

TEST(InputScript, ReadsTargetsGatesAndChecks) {
    // None of these lines has a trigger, so each fires with the line before it. For wait-until,
    // the last number is the timeout in seconds and the words before it are the predicate's
    // arguments.
    const std::vector<ScriptEvent> events = parsed(
        "wait-until screen main-menu 10\n"
        "click left control menu.playNow\n"
        "after 5 move card 1:0:0 top\n"
        "move pile 4:2:1\n"
        "move zone 2\n"
        "move ball 0\n"
        "move 3 4\n"
        "dclick card 1:3:0 -1\n"
        "drag card 1:6:0 2 to pile 4:0:0\n"
        "expect pile 1:6:0 3 13:4\n"
        "expect tutorial 2\n"
        "wait-until tutorial 2 5 1.5\n"
        "wait-until setting playername Anna Maria 3\n"
        "expect log   the loop  ended\n"
        "screenshot shots/a.png\n"
        "dump game\n"
        "dump ui\n"
        "wait-until modal none 2\n"
        "expect idle\n"
        "expect game 3\n"
        "expect shows menu.back\n"
        "drag control opts.volume to slider opts.volume 0.25\n"
        "click left slider opts.volume 1\n"
        "wait-until score 1 -40 5\n"
        "expect wins 0 2\n"
        "wait-until frog 1 12 5\n"
        "wait-until frogs 20\n");
    ASSERT_EQ(events.size(), 27u);
    for (const ScriptEvent& e : events) {
        EXPECT_EQ(e.afterPrevious, true) << e.line;
    }
    EXPECT_EQ(events[0].action, ScriptAction::WaitUntil);
    EXPECT_EQ(events[0].predicate.kind, ScriptPredicate::Kind::Screen);
    EXPECT_EQ(events[0].predicate.args, std::vector<std::string>{"main-menu"});
    EXPECT_DOUBLE_EQ(events[0].timeout, 10.0);
    EXPECT_EQ(events[0].frame, 0u) << "a line without a trigger fires with the one before";
    EXPECT_EQ(events[1].action, ScriptAction::Click);
    EXPECT_EQ(events[1].target.kind, ScriptTarget::Kind::Control);
    EXPECT_EQ(events[1].target.args[0], "menu.playNow");
    EXPECT_EQ(events[1].line, 2);
    EXPECT_EQ(events[2].frame, 5u);
    EXPECT_EQ(events[2].target.kind, ScriptTarget::Kind::Card);
    EXPECT_EQ(events[2].target.args, (std::vector<std::string>{"1:0:0", "top"}));
    EXPECT_EQ(events[3].target.kind, ScriptTarget::Kind::Pile);
    EXPECT_EQ(events[4].target.kind, ScriptTarget::Kind::Zone);
    EXPECT_EQ(events[5].target.kind, ScriptTarget::Kind::Ball);
    EXPECT_EQ(events[6].target.kind, ScriptTarget::Kind::None);
    EXPECT_EQ(events[6].x, 3);
    EXPECT_EQ(events[7].action, ScriptAction::DoubleClick);
    EXPECT_EQ(events[7].target.args[1], "-1");
    EXPECT_EQ(events[8].action, ScriptAction::Drag);
    EXPECT_EQ(events[8].target.args[1], "2");
    EXPECT_EQ(events[8].target2.kind, ScriptTarget::Kind::Pile);
    EXPECT_EQ(events[9].predicate.args, (std::vector<std::string>{"1:6:0", "3", "13:4"}));
    EXPECT_EQ(events[11].predicate.args, (std::vector<std::string>{"2", "5"}));
    EXPECT_DOUBLE_EQ(events[11].timeout, 1.5);
    // A setting's value may contain spaces: it is everything between the name and the timeout.
    EXPECT_EQ(events[12].predicate.args, (std::vector<std::string>{"playername", "Anna Maria"}));
    EXPECT_EQ(events[13].predicate.args, std::vector<std::string>{"the loop  ended"})
        << "a log text is the rest of the line as written";
    EXPECT_EQ(events[14].text, "shots/a.png");
    EXPECT_TRUE(events[15].dumpGame);
    EXPECT_FALSE(events[16].dumpGame);
    EXPECT_EQ(events[17].predicate.kind, ScriptPredicate::Kind::Modal);
    EXPECT_EQ(events[18].predicate.kind, ScriptPredicate::Kind::Idle);
    EXPECT_EQ(events[20].source, "expect shows menu.back");
    EXPECT_EQ(events[21].target.kind, ScriptTarget::Kind::Control);
    EXPECT_EQ(events[21].target2.kind, ScriptTarget::Kind::Slider);
    EXPECT_EQ(events[21].target2.args, (std::vector<std::string>{"opts.volume", "0.25"}));
    EXPECT_EQ(events[22].target.kind, ScriptTarget::Kind::Slider);
    EXPECT_EQ(events[23].predicate.kind, ScriptPredicate::Kind::Score);
    EXPECT_EQ(events[23].predicate.args, (std::vector<std::string>{"1", "-40"}));
    EXPECT_EQ(events[24].predicate.kind, ScriptPredicate::Kind::Wins);
    EXPECT_EQ(events[25].predicate.kind, ScriptPredicate::Kind::Frog);
    EXPECT_EQ(events[25].predicate.args, (std::vector<std::string>{"1", "12"}));
    // describePredicate is called unqualified and found through argument-dependent lookup in the
    // predicate's namespace. It rebuilds the predicate's words without the timeout.
    EXPECT_EQ(describePredicate(events[25].predicate), "frog 1 12");
    EXPECT_EQ(events[26].predicate.kind, ScriptPredicate::Kind::Frogs);
    EXPECT_TRUE(events[26].predicate.args.empty());
}

TEST(InputScript, MalformedTargetsAndPredicatesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        int line;
    };
    for (const Case& c : {
             // Among the rules shown: a card needs a three-part id and a position word, a slider
             // value must lie between 0 and 1, and wait-until needs a positive timeout. In a pile
             // check, a first number above 13 or a second above 4 is refused.
             Case{"move card 1:0 top\n", 1},
             Case{"move card 1:0:0\n", 1},
             Case{"move card 1:0:0 second\n", 1},
             Case{"move pile x:0:0\n", 1},
             Case{"move zone -1\n", 1},
             Case{"move ball\n", 1},
             Case{"move control\n", 1},
             Case{"move slider opts.volume\n", 1},
             Case{"move slider opts.volume 1.5\n", 1},
             Case{"move slider opts.volume -0.1\n", 1},
             Case{"move slider opts.volume half\n", 1},
             Case{"click left button ok\n", 1},
             Case{"dclick\n", 1},
             Case{"drag card 1:0:0 top pile 2:0:0\n", 1},
             Case{"drag card 1:0:0 top to\n", 1},
             Case{"key a\nwait-until screen main-menu\n", 2},
             Case{"wait-until screen 5\n", 1},
             Case{"wait-until screen options 5\n", 1},
             Case{"wait-until idle 0\n", 1},
             Case{"wait-until idle now 5\n", 1},
             Case{"wait-until weather sunny 5\n", 1},
             Case{"expect\n", 1},
             Case{"expect tutorial two\n", 1},
             Case{"expect pile 1:0:0\n", 1},
             Case{"expect pile 1:0:0 -1\n", 1},
             Case{"expect pile 1:0:0 2 14:1\n", 1},
             Case{"expect pile 1:0:0 2 1:5\n", 1},
             Case{"expect setting playername\n", 1},
             Case{"expect log\n", 1},
             Case{"expect modal\n", 1},
             Case{"expect score 0\n", 1},
             Case{"expect score -1 20\n", 1},
             Case{"expect wins 0 two\n", 1},
             Case{"expect frog 0\n", 1},
             Case{"expect frog -1 3\n", 1},
             Case{"expect frogs 0\n", 1},
             Case{"screenshot\n", 1},
             Case{"dump everything\n", 1},
             Case{"explode\n", 1},
         }) {
        std::vector<ScriptEvent> events;
        qv::ScriptError error;
        EXPECT_FALSE(qv::parseInputScript(c.text, events, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.reason.empty()) << c.text;
    }
}

// Answers predicates from a table the test fills, on a clock the test moves.
class FakeWorld : public qv::ScriptWorld {
public:
    // Only control targets can be found, always at (1, 2). Every other kind fails with a reason.
    bool locate(const ScriptTarget& target, int32_t& x, int32_t& y, std::string& reason) override {
        if (target.kind != ScriptTarget::Kind::Control) {
            reason = "not here";
            return false;
        }
        x = 1;
        y = 2;
        return true;
    }
    // asked counts how many times a predicate is evaluated. A predicate with no arguments always
    // holds; otherwise it holds when its first argument equals state.
    bool evaluate(const ScriptPredicate& predicate, std::string& detail) override {
        ++asked;
        detail = "it is " + state;
        return predicate.args.empty() || predicate.args[0] == state;
    }
    // The player times wait-until timeouts with this clock, not with the seconds passed to
    // takeDue.
    double clock() override { return now; }
    void screenshot(const std::string& path) override { shots.push_back(path); }
    void dump(bool) override {}

    std::string state = "start";
    double now = 0.0;
    int asked = 0;
    std::vector<std::string> shots;
};

TEST(InputScript, AWaitHoldsTheLinesAfterItUntilItsPredicateHolds) {
    FakeWorld world;
    qv::ScriptPlayer player(parsed("key a\nwait-until screen game 5\nkey b\nafter 2 key c\n"));
    player.setWorld(&world);
    std::vector<ScriptEvent> due;
    // Only key a is due. The gate is not yet asked, because the program has not had a frame with
    // that key.
    player.takeDue(0, 0.0, 0, due);
    ASSERT_EQ(due.size(), 1u);
    // Four seconds is still inside the 5-second timeout, so a false predicate makes the gate wait
    // rather than fail.
    world.now = 4.0;
    player.takeDue(7, 0.0, 0, due);
    EXPECT_EQ(due.size(), 1u) << "the gate holds back the line after it";
    world.state = "game";
    // Once the state matches, the gate opens and key b fires in that same call.
    player.takeDue(8, 0.0, 0, due);
    ASSERT_EQ(due.size(), 2u) << "the line after a gate fires in the frame it held";
    EXPECT_EQ(due[1].key, SDLK_b);
    // after 2 counts from frame 8, when the gate held, so key c waits at frame 9 and fires at
    // frame 10.
    player.takeDue(9, 0.0, 0, due);
    EXPECT_EQ(due.size(), 2u) << "after counts from the frame the gate held";
    player.takeDue(10, 0.0, 0, due);
    EXPECT_EQ(due.size(), 3u);
    EXPECT_FALSE(player.failed());
}

TEST(InputScript, AWaitThatTimesOutOrAFalseExpectStopsTheScript) {
    {
        FakeWorld world;
        // The clock starts at 100, so the timeout can only pass if it counts from the first
        // evaluation, not from zero.
        world.now = 100.0;
        qv::ScriptPlayer player(parsed("# wait\nwait-until screen game 2\nkey b\n"));
        player.setWorld(&world);
        std::vector<ScriptEvent> due;
        player.takeDue(0, 0.0, 0, due);
        world.now = 102.0;
        // Exactly 2 seconds after the first evaluation is still within the timeout. Failure comes
        // only past it.
        player.takeDue(1, 0.0, 0, due);
        EXPECT_FALSE(player.failed()) << "the seconds count from the first time it was asked";
        world.now = 102.5;
        player.takeDue(2, 0.0, 0, due);
        ASSERT_TRUE(player.failed());
        // The failing line counts the comment line, and what gives the line's text. detail carries
        // the world's explanation.
        EXPECT_EQ(player.failure().line, 2);
        EXPECT_EQ(player.failure().what, "wait-until screen game 2");
        EXPECT_NE(player.failure().detail.find("it is start"), std::string::npos);
        world.state = "game";
        player.takeDue(3, 0.0, 0, due);
        EXPECT_TRUE(due.empty()) << "nothing after a failure";
    }
    {
        FakeWorld world;
        // The first expect holds and the second fails. Evaluation stops at the failure, so asked
        // is 2 and key a never becomes due.
        qv::ScriptPlayer player(parsed("expect screen start\nexpect screen game\nkey a\n"));
        player.setWorld(&world);
        std::vector<ScriptEvent> due;
        player.takeDue(0, 0.0, 0, due);
        EXPECT_TRUE(due.empty());
        ASSERT_TRUE(player.failed());
        EXPECT_EQ(player.failure().line, 2);
        EXPECT_EQ(world.asked, 2);
    }
    {
        qv::ScriptPlayer player(parsed("expect idle\n"));
        std::vector<ScriptEvent> due;
        player.takeDue(0, 0.0, 0, due);
        EXPECT_TRUE(player.failed()) << "without a world nothing can be checked";
    }
}

TEST(InputScript, ADragOrAScreenshotEndsTheFramesBatch) {
    FakeWorld world;
    qv::ScriptPlayer player(
        parsed("drag control a to control b\nkey a\nscreenshot x.png\nkey b\nafter 1 key c\n"));
    player.setWorld(&world);
    std::vector<ScriptEvent> due;
    player.takeDue(0, 0.0, 0, due);
    ASSERT_EQ(due.size(), 1u);
    player.takeDue(0, 0.0, 0, due);
    EXPECT_EQ(due.size(), 1u) << "the drag's frames come first";
    // restartCount(6) clears the hold the drag left. Key a and the screenshot then come due at
    // frame 6.
    player.restartCount(6);
    player.takeDue(6, 0.0, 0, due);
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[2].action, ScriptAction::Screenshot);
    // Key b waits for frame 7 after the screenshot, and after 1 puts key c at frame 8.
    player.takeDue(7, 0.0, 0, due);
    ASSERT_EQ(due.size(), 4u) << "what follows a screenshot waits for the next frame";
    player.takeDue(8, 0.0, 0, due);
    EXPECT_EQ(due.size(), 5u);
    EXPECT_TRUE(player.finished());
}

}  // namespace

namespace {

TEST(InputScript, AGateAfterInputIsFirstAskedOnceTheProgramHadAFrameForIt) {
    FakeWorld world;
    world.state = "game";
    qv::ScriptPlayer player(parsed("key a\nexpect screen game\nkey b\n"));
    player.setWorld(&world);
    std::vector<ScriptEvent> due;
    // The gate is not asked in the frame its key went out, even on a second call for that same
    // frame.
    player.takeDue(3, 0.0, 0, due);
    EXPECT_EQ(due.size(), 1u);
    EXPECT_EQ(world.asked, 0) << "the key is still in the queue";
    player.takeDue(3, 0.0, 0, due);
    EXPECT_EQ(world.asked, 0);
    // At frame 4 the program has had a frame for the key, so the gate is asked once, holds, and
    // releases key b.
    player.takeDue(4, 0.0, 0, due);
    EXPECT_EQ(world.asked, 1);
    EXPECT_EQ(due.size(), 2u);
}

// A folder, a FIFO, a device, a huge or unreadable file where the script should be: refused at
// once as the file as a whole (line 0) with the reason, and left as it was; a folder is never
// taken for an empty script.
TEST(InputScript, FilesThatAreNoScriptAreRefusedWithoutReading) {
    qvtest::TempHome home;
    const std::string path = home.file("script.txt");
    // Cases this system cannot create report a skip reason and are left out. remove_all clears
    // whatever the previous case planted, folders included.
    for (const auto& c : qvtest::hostileCases()) {
        SCOPED_TRACE(c.name);
        if (!qvtest::hostileSkipReason(c.kind).empty()) {
            continue;
        }
        std::filesystem::remove_all(path);
        qvtest::plantHostile(c.kind, path, qv::kMaxInputScriptBytes);
        std::vector<ScriptEvent> events(1);
        qv::ScriptError error;
        // The line is preset to 7 and the vector to one element, so the checks below show a load
        // failure resets both. Here the events are cleared, unlike a failed parse, which leaves
        // them alone.
        error.line = 7;
        EXPECT_FALSE(qv::loadInputScript(path, events, error));
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(error.line, 0);
        EXPECT_FALSE(error.reason.empty());
        // The refusal must leave the planted object exactly as it was, sized against
        // kMaxInputScriptBytes.
        EXPECT_TRUE(qvtest::hostileIntact(c.kind, path, qv::kMaxInputScriptBytes));
    }
    std::filesystem::remove_all(path);
    // An ordinary file at the same path still loads, so the refusals above come from the file's
    // kind, not from the path.
    qvtest::writeFile(path, "frame 0 move 1 2\nframe 1 close\n");
    std::vector<ScriptEvent> events;
    qv::ScriptError error;
    ASSERT_TRUE(qv::loadInputScript(path, events, error)) << error.reason;
    EXPECT_EQ(events.size(), 2u);
}

}  // namespace

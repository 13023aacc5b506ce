/*
 * Checks the client's HUD text helpers and HUD drawing in two groups. Plain tests call the pure
 * functions in hud (name cutting, countdown steps and sounds, the middle pile timer, key tables,
 * panel rows and shifts) against tables of cases. Fixture tests start a table game on
 * TableGameTest, drive it with start, startPlay, setGameState and the shared gCurrentTime clock,
 * then call update and render. They read back what the recording fonts were asked to draw, and
 * what host.sounds collected. Each font's draws are drained with takeDraws, so earlier frames do
 * not leak into later checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/card_stack.h"
#include "client/hud_texts.h"
#include "support/table_game_fixture.h"

namespace {

using qvtest::TableGameTest;

// Names of up to seven characters stay whole; longer ones keep seven and gain "..", so "Michaela"
// (8) becomes "Michael..". An empty name stays empty.
TEST(HudTextsTest, NamesKeepSevenCharacters) {
    struct Case {
        std::u16string name, shown;
    } cases[] = {{u"", u""},
                 {u"Sam", u"Sam"},
                 {u"Michael", u"Michael"},
                 {u"Michaela", u"Michael.."},
                 {u"Alexandria the Great", u"Alexand.."}};
    for (const auto& c : cases) {
        EXPECT_EQ(hud::cutName(c.name), c.shown);
    }
}

TEST(HudTextsTest, CountDownStepsBySecond) {
    struct Case {
        double elapsed;
        hud::CountDownStep step;
    } cases[] = {{0.0, hud::kNone}, {1.0, hud::kNone}, {1.01, hud::kThree}, {2.0, hud::kThree},
                 {2.5, hud::kTwo},  {3.2, hud::kOne},  {7.0, hud::kOne}};
    for (const auto& c : cases) {
        EXPECT_EQ(hud::countDownStep(c.elapsed), c.step) << c.elapsed;
    }
    EXPECT_EQ(hud::countDownSound(hud::kThree), 40);
    EXPECT_EQ(hud::countDownSound(hud::kOne), 40);
    EXPECT_EQ(hud::countDownSound(hud::kGo), 13);
    EXPECT_EQ(hud::countDownSound(hud::kNone), -1);
}

// The interval is 10 seconds: idle 3.7 leaves 6.3 and shows 6, idle at or past 10 shows 0, and a
// negative idle of -2 shows 12.
TEST(HudTextsTest, MiddlePileTimerReadsWholeSecondsLeft) {
    struct Case {
        double idle;
        int32_t shown;
    } cases[] = {
        {0.0, 9},    // exactly the interval shows one lower
        {0.4, 9},    // 9.6
        {1.0, 9},    // outside play the timer rests here
        {3.7, 6},    // 6.3
        {10.0, 0},   //
        {12.5, 0},   // overdue never shows below 0
        {-2.0, 12},  // a stamp in the future is shown as it is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hud::middlePileSeconds(10.0, c.idle), c.shown) << c.idle;
    }
}

// Values just outside the checked tables (end reasons 1 to 5, player states 0 to 7) give an empty
// key rather than failing.
TEST(HudTextsTest, KeysOutsideTheTablesAreEmpty) {
    EXPECT_EQ(hud::endReasonKey(1), u"cliGame.winnerWentOut");
    EXPECT_EQ(hud::endReasonKey(5), u"cliGame.winnerCheated");
    EXPECT_TRUE(hud::endReasonKey(0).empty());
    EXPECT_TRUE(hud::endReasonKey(6).empty());
    EXPECT_EQ(hud::playerStateKey(0), u"cliGame.playerStateActive");
    EXPECT_EQ(hud::playerStateKey(7), u"cliGame.playerStateRemoved");
    EXPECT_TRUE(hud::playerStateKey(-1).empty());
    EXPECT_TRUE(hud::playerStateKey(8).empty());
}

// Rows are 0 for 0 or 1 entries and capped at 9 (10 and 12 both give 9); columns stay at 6 up to
// 10 and reach 7 at 30.
TEST(HudTextsTest, PanelRowsAndCountOffColumnsClamp) {
    EXPECT_EQ(hud::highScorePanelRows(0), 0);
    EXPECT_EQ(hud::highScorePanelRows(1), 0);
    EXPECT_EQ(hud::highScorePanelRows(10), 9);
    EXPECT_EQ(hud::highScorePanelRows(12), 9);
    EXPECT_EQ(hud::seriesPanelRows(2), 3);
    EXPECT_EQ(hud::countOffColumns(0), 6);
    EXPECT_EQ(hud::countOffColumns(10), 6);
    EXPECT_EQ(hud::countOffColumns(30), 7);
}

// The series panel (720 to 976) stays where it is in a 1024-pixel window, keeps its distance
// from the right edge in a wider one (clear of the centred result lines), and in a narrower
// one ends on the window's last column and stands below the result lines.
TEST(HudTextsTest, SeriesPanelClearsTheResultLinesInEveryWindow) {
    struct Case {
        int32_t width, height;
        hud::PanelShift shift;
    };
    // At 1280 wide, x moves by 256 (1280 - 1024), keeping the distance from the right edge. At 976
    // it moves by -1, so the panel's end lands on column 975. Height changes only y, and a zero
    // window gets no shift.
    for (const Case& c :
         {Case{1024, 768, {0, 88}}, Case{1280, 1024, {256, 0}}, Case{977, 690, {0, 68}},
          Case{976, 690, {-1, 68}}, Case{935, 690, {-42, 68}}, Case{935, 1024, {-42, 152}},
          Case{0, 0, {0, 0}}}) {
        EXPECT_EQ(hud::seriesPanelShift(c.width, c.height), c.shift) << c.width << "x" << c.height;
    }
    // In the smallest window the status column's text ("Ready", about 35 pixels at 918) ends
    // inside it.
    EXPECT_LT(918 + hud::seriesPanelShift(935, 690).x + 35, 935);
}

class HudTest : public TableGameTest {};

// Unknown end reasons and player states, and the winner lines, come back as fixed strings; state 3
// still goes through the resource manager.
TEST_F(HudTest, FixedTextsAreNeverLookedUp) {
    start(2, eGameGolf);
    game->endReason = 9;
    EXPECT_EQ(game->getEndReasonText(), u"Unknown end game reason");
    EXPECT_EQ(game->getPlayerStateText(12), u"Player State Unknown");
    EXPECT_EQ(game->getPlayerStateText(3), gResourceManager.getText(u"cliGame.playerStateQuit"));
    EXPECT_EQ(game->getWinnerText(u"Zed"), u"Zed wins!");
    EXPECT_EQ(game->getBeatYouText(u"Zed"), u"Zed beat you!");
}

TEST_F(HudTest, CountDownShowsEachNumberAndGoOnceWithItsSound) {
    start(2, eGameGolf);
    RecordingFont& title = *font(HudResources::kTitleFont);
    game->setGameState(eGameStateCountDown);
    // Cleared after start, so only the countdown's sounds are counted below.
    host.sounds.clear();
    std::vector<std::u16string> shown;
    // Each 0.1-second frame renders and drains the title font; a text is kept only when it differs
    // from the last kept one, so each number is recorded once.
    while (gCurrentTime.load() < 106.0) {
        gCurrentTime = gCurrentTime.load() + 0.1;
        game->update();
        game->render();
        for (const auto& d : title.takeDraws()) {
            if (shown.empty() || shown.back() != d.text) {
                shown.push_back(d.text);
            }
            if (d.text == u"GO!") {
                // Centred as if 100 by 70 on (W / 2, H / 3).
                EXPECT_EQ(d.x, 1024 / 2 - 50);
                EXPECT_EQ(d.y, 768 / 3 - 35);
            }
        }
    }
    EXPECT_EQ(shown, (std::vector<std::u16string>{gResourceManager.getText(u"chooseGameDlg.three"),
                                                  gResourceManager.getText(u"chooseGameDlg.two"),
                                                  gResourceManager.getText(u"chooseGameDlg.one"),
                                                  u"GO!"}));
    std::vector<int32_t> countDownSounds;
    for (int32_t s : host.sounds) {
        // Only 40 and 13 are kept: three, two and one each play 40, and go plays 13.
        if (s == 40 || s == 13) {
            countDownSounds.push_back(s);
        }
    }
    EXPECT_EQ(countDownSounds, (std::vector<int32_t>{40, 40, 40, 13}));
}

TEST_F(HudTest, TutorialPlayHasNoGo) {
    start(1, eGameGolf);
    game->tutorialMode = true;
    startPlay();
    game->render();
    // With tutorialMode set before play starts, render draws nothing in the title font.
    EXPECT_TRUE(font(HudResources::kTitleFont)->takeDraws().empty());
}

TEST_F(HudTest, ScoreboardRowsLineUpInThePanel) {
    start(2, eGameThirteen);
    startPlay();
    player(0)->setPoints(1234);
    game->pot = 300;
    // Drained first, so the search sees only this render's draws.
    small.takeDraws();
    game->render();
    const int32_t width = 1024;
    // nameX is 900; the third column then starts at 900 + 63 + 14 = 977.
    const int32_t nameX = width - 124;
    // "Alexand.." is the widest cut name: 9 characters of 7 pixels, then two blanks.
    const int32_t thirdX = nameX + 63 + 14;
    std::vector<RecordingFont::Draw> rows;
    for (const auto& d : small.takeDraws()) {
        rows.push_back(d);
    }
    auto find = [&](const std::u16string& text) -> const RecordingFont::Draw* {
        for (const auto& d : rows) {
            if (d.text == text) {
                return &d;
            }
        }
        return nullptr;
    };
    const auto* name = find(u"Alexand..");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, nameX);
    // The first row draws at y 20; rows are 18 apart, so the bonus row two rows down is at 56.
    EXPECT_EQ(name->y, 18 + 9 - 7);
    EXPECT_EQ(name->colour, 0xc8ffffffu);
    const auto* points = find(u"1234");
    ASSERT_NE(points, nullptr);
    // Points are right-aligned 4 pixels from the edge: four 7-pixel digits put x at 1024 - 4 - 28
    // = 992.
    EXPECT_EQ(points->x + 4 * 7, width - 4);
    const std::string count = std::to_string(game->getThirteenPileCount(player(0)));
    const auto* third = find(std::u16string(count.begin(), count.end()));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->x, thirdX);
    const auto* bonus = find(gResourceManager.getText(u"cliGame.bonus"));
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->x, nameX);
    EXPECT_EQ(bonus->y, 18 + 2 * 18 + 9 - 7);
    const auto* pot = find(u"300");
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->y, bonus->y);
    // The pot shares the bonus row's y, and three digits end at 1020, so x is 999.
    EXPECT_EQ(pot->x + 3 * 7, width - 4);
}

TEST_F(HudTest, HeldThirteenCardStillCountsOnThePile) {
    start(1, eGameThirteen);
    startPlay();
    CLIPlayer* me = player(0);
    const int32_t before = game->getThirteenPileCount(me);
    auto* pile = static_cast<CLICardStack*>(me->thirteenPile.get());
    // Taking from index getNumCards() - 1 lifts only the top card into a stack the game adopts,
    // and that stack is then dragged.
    CLICardStack* held = game->adoptStack(pile->takeCards(pile->getNumCards() - 1));
    ASSERT_NE(held, nullptr);
    game->beginDrag(held, pile->position, {0, 1000, 0}, {0, -1, 0});
    EXPECT_EQ(game->getThirteenPileCount(me), before);
    // The qualified call skips the client's override, so the base count sees the pile one card
    // shorter while the client's still counts the dragged card.
    EXPECT_EQ(game->CMNGameInstance::getThirteenPileCount(me), before - 1);
}

}  // namespace

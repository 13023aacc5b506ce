// The game screen with a real single-player game: its layout, what it does on entering, the
// loading text, the keys, the pause, the undo and hint boxes, the way out and the high-score
// name.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "client/client_player.h"
#include "platform/event.h"
#include "screens/game_chat_dlg.h"
#include "screens/message_dlg.h"
#include "screens/text_entry_dlg.h"
#include "support/game_screen_fixture.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/menu_button.h"
#include "ui/menu_item.h"
#include "ui/text_field.h"

namespace {

using qvtest::GameScreenFixture;
using Screen = WFScreenGameImpl;

// Looks the string up by resource key, so the tests compare against whatever the loaded resources
// hold rather than a fixed wording.
std::u16string text(const char16_t* key) {
    return gResourceManager.getText(key);
}

// Adds helpers over the shared fixture: find a menu item, catch the loading text, read the dimmer
// and reach the local player. Every test calls build() first, then startGame() or startPlaying()
// when it needs a running table.
class GameScreenTest : public GameScreenFixture {
protected:
    // Matches on the item's shown label rather than its index, so reordering the menu does not
    // break the tests. Returns nullptr when no item carries that text, and the callers use the
    // result without a check.
    WFMenuItem* item(const char16_t* key) {
        const std::u16string label = text(key);
        for (int32_t i = 0; i < screen->menu->itemCount(); ++i) {
            if (screen->menu->item(i)->text == label) {
                return screen->menu->item(i);
            }
        }
        return nullptr;
    }
    bool loadingTextDrawn() {
        // This first takeDraws throws away draws recorded before the call, so only the one
        // renderTree pass below is searched.
        promptFont->takeDraws();
        manager->renderTree();
        for (const auto& draw : promptFont->takeDraws()) {
            if (draw.text == text(u"gameScreen.loading")) {
                return true;
            }
        }
        return false;
    }
    bool dimmed() const {
        // Dimmed means the fade has finished at half level; a fade still running or an idle fader
        // both count as not dimmed.
        return screen->dimmer.state == UIFader::kFinished && screen->dimmer.level == 0.5f;
    }
    CMNPlayer* local() { return game->getLocalPlayer(); }
};

TEST_F(GameScreenTest, ButtonsBoxesAndChatLinesAreLaidOutForTheWindow) {
    build();
    startGame();
    // The rects keep the bottom row inside, so on a 768-high window bottom is 767 and the button
    // row spans 744 to 767, 24 pixels.
    const int32_t bottom = int32_t(host.height) - 1;
    // Only the top-left corner is compared, packed in a vector so a failure prints both
    // coordinates.
    auto at = [](WFControl* c) { return std::vector<int32_t>{c->rect.left, c->rect.top}; };
    EXPECT_EQ(screen->menuButton->rect, (WFRect{0, bottom - 23, 50, bottom}));
    EXPECT_EQ(at(screen->chatButton), (std::vector<int32_t>{50, bottom - 23}));
    // Chat and tutorial share the slot at x 50; which of them shows depends on the game, as the
    // checks below show for single player.
    EXPECT_EQ(at(screen->tutorialButton), (std::vector<int32_t>{50, bottom - 23}));
    EXPECT_EQ(at(screen->hintButton), (std::vector<int32_t>{100, bottom - 23}));
    EXPECT_EQ(at(screen->undoButton), (std::vector<int32_t>{150, bottom - 23}));
    // A single-player game offers neither chat nor, without the course, the tutorial.
    EXPECT_FALSE(screen->chatButton->visible);
    EXPECT_FALSE(screen->tutorialButton->visible);
    EXPECT_TRUE(screen->hintButton->visible);
    EXPECT_TRUE(screen->undoButton->visible);

    for (MessageDlg* box : {screen->exitBox, screen->quitBox}) {
        // The two boxes are 360 wide and centred; the tolerance of 2 covers rounding when halving,
        // e.g. on a 1024 window left 332 and right 692 sum to 1024.
        EXPECT_EQ(box->rect.right - box->rect.left, 360);
        EXPECT_NEAR(box->rect.left + box->rect.right, int32_t(host.width), 2);
    }
    for (MessageDlg* box : {screen->undoBox, screen->hintBox, screen->thinkingBox, screen->keepBox,
                            screen->notFoundBox}) {
        EXPECT_EQ(at(box), (std::vector<int32_t>{20, 70}));
    }
    EXPECT_EQ(screen->chatDlg->rect.right - screen->chatDlg->rect.left, 400);
    EXPECT_EQ(screen->chatDlg->rect.bottom - screen->chatDlg->rect.top, 100);
    EXPECT_NEAR(screen->chatDlg->rect.left + screen->chatDlg->rect.right, int32_t(host.width), 2);

    // The chat lines start below the statistics while they show, 5 pixels apart.
    for (bool stats : {false, true, false}) {
        // The overlay goes on and then off again, so the test sees the first line move down to 24
        // and come back to 10, not just one state.
        host.statsOverlay = stats;
        manager->onStatsOverlayToggled();
        EXPECT_EQ(at(screen->chatLines[0]), (std::vector<int32_t>{10, stats ? 24 : 10}));
        for (int i = 1; i < Screen::kChatLineCount; ++i) {
            // Each line's top is 5 below the previous line's bottom, so the spacing holds whatever
            // height a line has.
            EXPECT_EQ(screen->chatLines[i]->rect.top, screen->chatLines[i - 1]->rect.bottom + 5);
        }
    }
}

TEST_F(GameScreenTest, WhileTheTableLoadsTheTextShowsKeysAreIgnoredAndTheMenuWaits) {
    build();
    std::mutex hold;
    // Locked before the game starts so the layout hook blocks on it, holding the table in its
    // loading state until the unlock further down.
    hold.lock();
    game->layoutStartHook = [&hold] { std::lock_guard wait(hold); };
    game->newGame(1, eGameKlondike, eDifficultyEasy, 3, false);
    manager->showGameScreen(true);
    settleTransition();
    ASSERT_EQ(manager->currentScreen(), screen);
    EXPECT_FALSE(game->isIdle());
    EXPECT_TRUE(loadingTextDrawn());
    EXPECT_FALSE(screen->menuButton->enabled);
    // Escape during loading must not open the pause menu, just as the menu button stays disabled.
    host.key(Screen::kEscapeChar, true);
    EXPECT_FALSE(screen->paused);

    hold.unlock();
    // The bound keeps a stuck load from hanging the run; it fails the test instead.
    ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
    frame();
    EXPECT_FALSE(loadingTextDrawn()) << "gone the frame after the load";
    EXPECT_EQ(game->getGameState(), eGameStateCountDown) << "the restart flag started it";
    // The restart flag set on entering is consumed once the load ends, turning into the
    // count-down.
    EXPECT_FALSE(screen->restartFlag);
    frame();  // the running game's update takes the load's end over
    EXPECT_TRUE(screen->menuButton->enabled);
    game->layoutStartHook = nullptr;
}

TEST_F(GameScreenTest, LeavingWhileTheTableIsLaidOutWaitsForTheLayoutBeforeClearing) {
    build();
    // A two-event handshake: entered tells the test the layout thread is inside the hook, release
    // lets that thread go on.
    qv::ManualResetEvent entered;
    qv::ManualResetEvent release;
    game->layoutStartHook = [&] {
        entered.set();
        release.wait(std::chrono::milliseconds(kLoadTimeoutMs));
    };
    game->newGame(1, eGameKlondike, eDifficultyEasy, 3, false);
    ASSERT_TRUE(entered.wait(std::chrono::milliseconds(kLoadTimeoutMs)));
    // The layout outlasts many rounds of the wait; the table is emptied only after its end
    // (a clear under it is a use of freed memory under the sanitizers).
    game->layoutWaitRoundMs = 10;
    // The releaser sets the flag before releasing the layout, so if onLeave returned before the
    // release the flag would still read false at the check.
    std::atomic<bool> released{false};
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        released = true;
        release.set();
    });
    // Must block until the layout thread leaves the hook about 200 ms later, polling in 10 ms
    // rounds.
    screen->onLeave();
    EXPECT_TRUE(released.load()) << "left before the layout ended";
    releaser.join();
    EXPECT_TRUE(game->isBoardLoaded());
    EXPECT_EQ(game->getPlayerCount(), 0);
    EXPECT_TRUE(game->renderList().empty());
    game->layoutStartHook = nullptr;
    // Puts the wait round back to the class constant the game starts with.
    game->layoutWaitRoundMs = CLIGameInstance::kLoadStopMs;
}

TEST_F(GameScreenTest, TheLoadingTextIsCentredByItsLength) {
    build();
    std::mutex hold;
    hold.lock();
    game->layoutStartHook = [&hold] { std::lock_guard wait(hold); };
    game->newGame(1, eGameKlondike, eDifficultyEasy, 3, false);
    manager->showGameScreen(true);
    settleTransition();
    promptFont->takeDraws();
    manager->renderTree();
    // Taken while the hook still blocks, so exactly the loading text is among the draws.
    const auto draws = promptFont->takeDraws();
    hold.unlock();
    ASSERT_EQ(draws.size(), 1u);
    // Example: a 10-character text gives n = int(22 + 40) = 62, and on a 1024 window x = 512 - 62
    // = 450; halving then doubling drops an odd unit, so n = 63 also gives 62.
    const int32_t n = int32_t(double(text(u"gameScreen.loading").size()) * 2.2 + 40);
    EXPECT_EQ(draws[0].x, int32_t(host.width) / 2 - 2 * (n / 2));
    // The text stands a fifth down the window, e.g. 768 / 5 - 5 = 148.
    EXPECT_EQ(draws[0].y, int32_t(host.height) / 5 - 5);
    EXPECT_EQ(draws[0].colour, 0xC8FFFF00u);
    // The load is awaited before the hook is cleared, so the layout thread is no longer running
    // through it.
    game->waitForLoad(kLoadTimeoutMs);
    game->layoutStartHook = nullptr;
}

TEST_F(GameScreenTest, EscapePausesAndFreezesTheSinglePlayerTable) {
    build();
    startPlaying();
    EXPECT_TRUE(item(u"gameScreen.startNewGame")->visible);
    // Cleared so the check below sees only the sound played by this Escape.
    host.soundLog.clear();
    host.key(Screen::kEscapeChar, true);
    ASSERT_TRUE(screen->paused);
    EXPECT_TRUE(game->isMenuOpen());
    EXPECT_TRUE(screen->menu->visible);
    EXPECT_TRUE(dimmed());
    EXPECT_EQ(host.soundLog, std::vector<int32_t>{Screen::kPauseSound});
    EXPECT_TRUE(item(u"gameScreen.startNewGame")->enabled) << "enabled in play";
    EXPECT_TRUE(item(u"gameScreen.quitToMainMenu")->enabled);
    EXPECT_FALSE(screen->menuButton->enabled);
    EXPECT_FALSE(screen->hintButton->enabled);

    int32_t clock = 0;
    game->getShotClockSecondsLeft(clock);
    const double end = game->endTime;
    // Forty frames of 0.25 s make ten seconds of paused time, which must not reach the shot clock.
    for (int i = 0; i < 40; ++i) {
        frame(0.25);
    }
    int32_t frozen = 0;
    game->getShotClockSecondsLeft(frozen);
    EXPECT_EQ(frozen, clock);
    EXPECT_TRUE(dimmed());
    // The mouse does not reach the table behind the menu.
    screen->onMiddleButtonDown(nullptr);
    EXPECT_TRUE(screen->paused);

    host.key('x', true);
    EXPECT_TRUE(screen->paused) << "only Escape resumes";
    host.key(Screen::kEscapeChar, true);
    EXPECT_FALSE(screen->paused);
    EXPECT_FALSE(game->isMenuOpen());
    EXPECT_FALSE(screen->menu->visible);
    EXPECT_EQ(screen->dimmer.state, UIFader::kIdle);
    EXPECT_EQ(host.soundLog.back(), Screen::kResumeSound);
    // The ten paused seconds push the game's end time later; the bound leaves a one-second margin.
    EXPECT_GT(game->endTime, end + 9.0) << "the game's clock moved on by the pause";
}

TEST_F(GameScreenTest, StartNewGameIsOfferedOnlyInPlay) {
    build();
    startGame();
    // Paused during the count-down, where Start New Game must be disabled.
    screen->onPause();
    EXPECT_FALSE(item(u"gameScreen.startNewGame")->enabled) << "count-down";
    screen->onResume();
    // Up to six seconds of frames wait for the count-down to turn into play.
    for (int i = 0; i < 60 && game->getGameState() != eGameStatePlay; ++i) {
        frame(0.1);
    }
    screen->menuButton->fireCallback();
    EXPECT_TRUE(item(u"gameScreen.startNewGame")->enabled);
    item(u"gameScreen.startNewGame")->fireCallback();
    EXPECT_FALSE(screen->paused);
    // Choosing the item closes the menu and ends the running game at once.
    EXPECT_EQ(game->getGameState(), eGameStateOver) << "the game ended at once";
}

TEST_F(GameScreenTest, TheUndoBoxNamesWhatIsLeftAndTheCost) {
    build();
    startPlaying();
    struct Case {
        int32_t used;
        std::u16string firstLine;
    };
    // Three undos used leaves the one-time wording and one used leaves three more, so both rows
    // fit four undos in all.
    const Case cases[] = {
        {3, text(u"gameScreen.canUndoMoveOneTime")},
        {1, u"You can undo a move 3 more times."},
    };
    for (const Case& c : cases) {
        game->undosUsed = c.used;
        // Enabled by hand so the press is handled whatever state the previous round left the
        // button in.
        screen->undoButton->enable();
        screen->undoButton->fireCallback();
        EXPECT_TRUE(screen->undoBox->visible);
        EXPECT_EQ(screen->undoBox->messageText, c.firstLine + u"\nAn undo costs 500 points.");
        EXPECT_TRUE(screen->undoPromptOpen);
        EXPECT_TRUE(dimmed());
        EXPECT_FALSE(screen->menuButton->enabled);
        EXPECT_EQ(host.modalTop(), screen->undoBox);
        // The box is the modal top, so Escape does not reach the screen's pause handling.
        host.key(Screen::kEscapeChar, true);
        EXPECT_FALSE(screen->paused) << "keys wait for the box";
        screen->undoBox->onCancel();
        EXPECT_FALSE(screen->undoBox->visible);
        EXPECT_FALSE(screen->undoPromptOpen);
        EXPECT_EQ(screen->dimmer.state, UIFader::kIdle);
        EXPECT_TRUE(screen->menuButton->enabled);
        EXPECT_EQ(host.modalTop(), nullptr);
    }
}

TEST_F(GameScreenTest, AHintCanBeCancelledKeptOrTakenBack) {
    build();
    startPlaying();
    // Cancelled in the first box: paid, no search.
    screen->hintButton->fireCallback();
    EXPECT_TRUE(screen->hintBox->visible);
    EXPECT_EQ(screen->hintBox->messageText,
              u"You can get a hint 4 more times.\nA hint costs 500 points.");
    EXPECT_TRUE(game->hintModeOn);
    screen->hintBox->onCancel();
    EXPECT_FALSE(game->hintModeOn);
    EXPECT_FALSE(screen->hintPromptOpen);
    EXPECT_EQ(host.modalTop(), nullptr);

    // Cancelled while the search runs.
    screen->hintButton->fireCallback();
    screen->hintBox->onOk();
    EXPECT_TRUE(screen->thinkingBox->visible);
    EXPECT_TRUE(screen->thinkingBox->spinnerShown);
    EXPECT_EQ(screen->thinkingBox->messageText, text(u"gameScreen.thinkingOfMove"));
    EXPECT_EQ(host.modalTop(), screen->thinkingBox);
    screen->thinkingBox->onCancel();
    EXPECT_FALSE(screen->thinkingBox->visible);
    EXPECT_FALSE(game->hintModeOn);
    EXPECT_TRUE(screen->menuButton->enabled);

    // Found, played and taken back: the table is as before the hint.
    CMNPile* column = local()->getColumn(0);
    // Puts a rank-1 card on top of column 0 so the planned move to foundation 0 can be played.
    game->swapCardValues(1, 1, ePileColumn, 0, column->getNumCards() - 1, 0);
    // plan is the move runSolver will report as found.
    plan = {AIMove{aiMakePileByte(ePileColumn, 0), aiMakePileByte(ePileFoundation, 0), 1}};
    const int32_t cards = column->getNumCards();
    screen->hintButton->fireCallback();
    screen->hintBox->onOk();
    runSolver();
    // Polls up to five seconds of frames for the played hint and its keep box.
    for (int i = 0; i < 100 && !screen->keepBox->visible; ++i) {
        frame(0.05);
    }
    ASSERT_TRUE(screen->keepBox->visible);
    EXPECT_FALSE(screen->thinkingBox->visible);
    // One card fewer shows the hint move was really played before the question.
    EXPECT_EQ(column->getNumCards(), cards - 1);
    host.key(Screen::kEscapeChar, true);
    EXPECT_FALSE(screen->paused) << "keys wait for the box";
    screen->keepBox->onCancel();  // take back
    EXPECT_FALSE(screen->keepBox->visible);
    EXPECT_FALSE(screen->hintPromptOpen);
    // Taking back reloads the table, so it is compared only once the load has settled.
    settleLoad();
    EXPECT_EQ(local()->getColumn(0)->getNumCards(), cards);
    EXPECT_EQ(local()->getColumn(0)->topCard()->rank, 1);
    EXPECT_TRUE(game->foundations[0]->isEmpty());
    EXPECT_FALSE(game->hintModeOn);

    // Not found.
    plan.clear();
    screen->hintButton->fireCallback();
    screen->hintBox->onOk();
    runSolver();
    for (int i = 0; i < 100 && !screen->notFoundBox->visible; ++i) {
        frame(0.05);
    }
    ASSERT_TRUE(screen->notFoundBox->visible);
    EXPECT_TRUE(dimmed());
    screen->notFoundBox->onOk();
    EXPECT_FALSE(screen->notFoundBox->visible);
    EXPECT_FALSE(game->hintModeOn);
    EXPECT_EQ(screen->dimmer.state, UIFader::kIdle);
}

TEST_F(GameScreenTest, QuittingASinglePlayerGameGoesBackWithoutAQuestion) {
    build();
    startPlaying();
    screen->menuButton->fireCallback();
    item(u"gameScreen.quitToMainMenu")->fireCallback();
    // A single-player quit goes straight to the main menu with no quit box.
    EXPECT_FALSE(screen->quitBox->visible);
    settleTransition();
    EXPECT_EQ(manager->currentScreen(), menuScreen);
    EXPECT_EQ(game->getGameState(), eGameStateNone);
    EXPECT_EQ(game->getPlayerCount(), 0) << "the game was cleared on leaving";
}

TEST_F(GameScreenTest, ExitAsksFirstAndCancelReturnsToTheMenu) {
    build();
    startPlaying();
    screen->menuButton->fireCallback();
    item(u"gameScreen.exitGameEntirely")->fireCallback();
    EXPECT_TRUE(screen->exitBox->visible);
    EXPECT_EQ(host.modalTop(), screen->exitBox);
    screen->exitBox->onCancel();
    EXPECT_FALSE(screen->exitBox->visible);
    EXPECT_EQ(host.exits, 0);
    item(u"gameScreen.exitGameEntirely")->fireCallback();
    screen->exitBox->onOk();
    EXPECT_EQ(host.exits, 1);
    // Confirming exit also clears the game, leaving its id at -1.
    EXPECT_EQ(game->getGameId(), -1);
}

TEST_F(GameScreenTest, AKeyAfterTheGameStartsTheNextOnceItsTableIsLaidOut) {
    build();
    startPlaying();
    game->requestEndGame();
    // Up to twenty seconds of frames wait for the end-of-game presentation to finish.
    for (int i = 0; i < 200 && game->presentationStep != CLIGameInstance::kPresentationDone; ++i) {
        frame(0.1);
    }
    ASSERT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
    // Whether a high-score entry appears depends on the score, so it is closed only when shown,
    // letting the keys reach the screen.
    if (screen->highScoreEntry->visible) {
        screen->highScoreEntry->onOk();
    }
    host.key('N', false);  // a key-down alone does not count
    EXPECT_EQ(game->getGameState(), eGameStateOver);
    host.key('n', true);
    EXPECT_TRUE(screen->restartFlag);
    // The next game starts only once the new table is laid out, which then clears the restart
    // flag.
    settleLoad();
    EXPECT_EQ(game->getGameState(), eGameStateCountDown);
    EXPECT_FALSE(screen->restartFlag);
}

TEST_F(GameScreenTest, TheNameEntryStartsFromTheSettingAndHandsTheNameToTheGame) {
    build();
    startPlaying();
    gConfig.setValue(u"playername", u"Marit");
    // The entry opens with the player-name setting already filled in.
    manager->showHighScoreEntry();
    EXPECT_TRUE(screen->highScoreEntry->visible);
    EXPECT_EQ(screen->highScoreEntry->getText(), u"Marit");
    EXPECT_EQ(host.modalTop(), screen->highScoreEntry);
    screen->highScoreEntry->setText(u"Marit Vell");
    screen->highScoreEntry->onOk();
    EXPECT_FALSE(screen->highScoreEntry->visible);
    EXPECT_EQ(game->highScoreName, u"Marit Vell");
    EXPECT_TRUE(game->highScoreNameEntered);
    EXPECT_EQ(host.modalTop(), nullptr);
}

TEST_F(GameScreenTest, InputWithoutAGameOrOutOfTurnIsHarmless) {
    build();
    // The game screen while no game is set up: keys, presses and boxes do nothing.
    screen->onKey(Screen::kEscapeChar, true);
    screen->onLeftButtonDown(nullptr);
    screen->onLeftButtonUp(nullptr);
    screen->onLeftDoubleClick();
    // The wheel amount is passed by pointer.
    int32_t wheel = 3;
    screen->onMouseWheel(&wheel);
    screen->onHintCancelled();
    screen->hideThinkingPrompt();
    screen->onKeepHint();
    EXPECT_EQ(host.modalTop(), nullptr);
}

TEST_F(GameScreenTest, LessonPromptCountsWholeSecondsOrAsksForTheRelease) {
    build();
    struct Case {
        double seconds;
        std::u16string shown;
        uint32_t colour;
    };
    const std::u16string hold = text(u"lesson.holdButtonDown");
    // 1.4 shows 1 and 1.6 shows 2, but 0.2 still shows 1: any time left shows at least one second.
    // Only zero asks for the release, in its own colour.
    const Case cases[] = {
        {1.4, hold + u" 1", 0xFFFF0000},
        {1.6, hold + u" 2", 0xFFFF0000},
        {0.2, hold + u" 1", 0xFFFF0000},
        {0.0, text(u"lesson.releaseButton"), 0xFF00FF00},
    };
    for (const Case& c : cases) {
        manager->showLessonButtonPrompt(c.seconds);
        EXPECT_EQ(screen->lessonPrompt->text, c.shown);
        EXPECT_EQ(screen->lessonPrompt->textColour, c.colour);
        EXPECT_TRUE(screen->lessonPrompt->visible);
    }
    // The prompt keeps this place whatever the seconds shown.
    EXPECT_EQ(screen->lessonPrompt->rect.left, 100);
    EXPECT_EQ(screen->lessonPrompt->rect.top, 500);
    manager->hideLessonPrompt();
    EXPECT_FALSE(screen->lessonPrompt->visible);
}

}  // namespace
namespace {

TEST_F(GameScreenTest, TheMenuIsWorkedWithTheKeys) {
    build();
    startPlaying();
    // A key-down alone does nothing; the paired call opens the menu with the focus on its first
    // item.
    host.key(Screen::kEscapeChar, false);
    host.key(Screen::kEscapeChar, true);
    EXPECT_EQ(host.focusControl(), screen->menu->item(0));
    // Down moves the focus to the second item, which Enter then chooses.
    host.key(40, false);  // Down
    EXPECT_EQ(host.focusControl(), screen->menu->item(1));
    host.key(13, false);
    host.key(13, true);
    EXPECT_FALSE(screen->paused);
    EXPECT_EQ(game->getGameState(), eGameStateOver) << "Start New Game ended the game";
}

}  // namespace

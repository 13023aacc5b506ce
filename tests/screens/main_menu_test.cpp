// The main menu with its play-now and choose-game panels inside the real screen manager, over
// the test host, the recording device and fonts, a settable clock and the real client game:
// which panel each entry opens, the sweeps, the games Play starts, the clouds, the music, keys
// and layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ai/solver_manager.h"
#include "app/input_handler.h"
#include "client/client_game.h"
#include "client/support/fake_client_host.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/resources.h"
#include "platform/random.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/camera_controller.h"
#include "scene/particle_manager.h"
#include "screens/choose_game_dlg.h"
#include "screens/options_dlg.h"
#include "screens/play_now_dlg.h"
#include "screens/screen_main_menu_impl.h"
#include "screens/screen_manager_impl.h"
#include "support/controls_fixture.h"
#include "support/fake_screen_host.h"
#include "support/fake_screens.h"
#include "support/recording_device.h"
#include "support/recording_font.h"
#include "ui/colour_vertex.h"
#include "ui/combo_box.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/menu_button.h"
#include "ui/menu_item.h"
#include "ui/picture.h"
#include "ui/text_box.h"

namespace {

using Menu = WFScreenMainMenuImpl;
// How long a test waits for the client game to finish loading, in TearDown and after each Play.
constexpr int kLoadTimeoutMs = 20000;

// Runs the real main menu inside the real screen manager, with the recording device and fonts, a
// fake host, and a fully initialised client game, so Play really starts a game.
class MainMenuTest : public RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        openResourceFile(QV_DATA_FOLDER);
        gResourceManager.setXFilesFolder(qv::utf8ToUtf16(QV_DATA_FOLDER "/"));
        gConfig.setValue(u"localCharacter", u"0");
        gCurrentTime = 100.0;
        // A fixed seed makes any random choice the same in every run.
        qv::wfSrand(5);
        solver.setSleepFunction(nullptr);
        // The game is wired to the fakes and the solver before oneTimeInit, and host.game lets the
        // screens reach it.
        game = std::make_unique<CLIGameInstance>();
        game->setHost(&clientHost);
        game->setDevice(device.get());
        game->setCamera(&camera);
        game->setParticles(&particles);
        game->setSolver(&solver);
        game->oneTimeInit();
        host.game = game.get();
        camera.initViews();
    }
    void TearDown() override {
        // A load Play started may still be running. It is waited for before the game and solver
        // go, and device objects are deleted before the manager is destroyed.
        if (game) {
            game->waitForLoad(kLoadTimeoutMs);
        }
        if (manager) {
            manager->deleteDeviceObjectsTree();
            manager.reset();
        }
        game.reset();
        solver.stopGame();
        RecordingDeviceTest::TearDown();
    }

    // The manager with the real main menu and a stand-in game screen, loaded and on the menu
    // once its fade from white is over.
    void build(uint32_t width = 1024) {
        // host.width is set before the tree is built, so the layout reads the width given here;
        // 935 is used to check the right-aligned controls.
        host.width = width;
        ScreenFactories factories;
        factories.mainMenu = [this] {
            auto screen = std::make_unique<Menu>();
            menu = screen.get();
            return screen;
        };
        factories.game = [this] {
            auto screen = std::make_unique<FakeGameScreen>(log);
            gameScreen = screen.get();
            return screen;
        };
        manager = std::make_unique<WFScreenManagerImpl>(std::move(factories));
        // Bounds are inclusive: width 1024 gives right 1023, and the height is fixed at 768 rows.
        const WFRect bounds{0, 0, int32_t(width) - 1, 767};
        manager->rect = bounds;
        host.attachRoot(manager.get());
        manager->setDevice(device.get());
        manager->setCamera(&camera);
        manager->setSmallBoldFont(&smallBold);
        manager->setSmallFont(&small);
        manager->setMediumBoldFont(&mediumBold);
        manager->setLargeFont(&large);
        // The order matters: one-time init, then bounds, then device objects are created and
        // restored, as at a real start-up.
        manager->oneTimeInitTree();
        manager->setBounds(bounds);
        manager->initDeviceObjectsTree();
        manager->restoreDeviceObjectsTree();
        frame();
        // Up to 100 frames of 20 ms, 2 s in all, for the fade to reach idle; the ASSERT then
        // catches a menu that never came up.
        for (int i = 0; i < 100 && manager->transitionState() != WFScreenManagerImpl::kIdle; ++i) {
            frame();
        }
        ASSERT_EQ(manager->currentScreen(), menu);
    }
    void frame(double seconds = 0.02) {
        // The clock moves before frameMoveTree, so sweeps that read gCurrentTime see the new time.
        gCurrentTime = gCurrentTime.load() + seconds;
        manager->frameMoveTree(static_cast<float>(seconds));
    }
    // Runs the frames until every sweep under way has ended.
    void settle() {
        // 30 frames are 0.6 s; a full sweep of about 680 pixels at 4000 pixels per second takes
        // about 0.17 s.
        for (int i = 0; i < 30; ++i) {
            frame();
        }
    }
    // An entry by the selection it makes (1 to 10; 11 is Exit).
    void pick(int32_t selection) { menu->menu->item(selection - 1)->fireCallback(); }
    PlayNowDlg* playNow() { return menu->playNowDlg; }
    ChooseGameDlg* chooseGame() { return menu->chooseGameDlg; }
    // Copies kVertexCount vertices out of the recording device's buffer for the panel. A missing
    // buffer fails the test and returns an empty vector.
    std::vector<ColourVertex> panelVertices(const SweptPanel& panel) {
        std::vector<ColourVertex> out(SweptPanel::kVertexCount);
        const uint8_t* data = device->bufferData(panel.vertices);
        if (data == nullptr) {
            ADD_FAILURE() << "no panel buffer";
            return {};
        }
        std::memcpy(out.data(), data, out.size() * sizeof(ColourVertex));
        return out;
    }
    // The opponents count is always checked as one less than the players.
    void expectGame(int32_t players, int32_t type, int32_t difficulty, int32_t seriesMode) {
        EXPECT_EQ(game->options.players, players);
        EXPECT_EQ(game->options.opponents, players - 1);
        EXPECT_EQ(game->options.requestedType, type);
        EXPECT_EQ(game->options.difficulty, difficulty);
        EXPECT_EQ(game->options.seriesMode, seriesMode);
    }

    FakeScreenHost host;
    RecordingFont smallBold{6};
    RecordingFont small{5};
    RecordingFont mediumBold{7};
    RecordingFont large{30};
    AISolverManager solver;
    CameraController camera;
    ParticleManager particles;
    qvtest::FakeClientHost clientHost;
    std::unique_ptr<CLIGameInstance> game;
    CallLog log = std::make_shared<std::vector<std::string>>();
    Menu* menu = nullptr;
    FakeGameScreen* gameScreen = nullptr;
    // Owned here, unlike in the session test; resetting it destroys the menu and game screen it
    // made.
    std::unique_ptr<WFScreenManagerImpl> manager;
};

// Each case builds a fresh menu. Every entry but the last gets a full settle, so only the last
// entry's sweep can still be running at the checks. While a panel sweeps its controls are
// inactive, and they become active once it stops.
TEST_F(MainMenuTest, EntrySequencesOpenOnePanelAtATime) {
    enum Panel { kNoPanel, kPlayNow, kChooseGame, kOptionsPanel };
    struct Case {
        std::vector<int32_t> entries;  // each but the last runs its sweep to the end
        int32_t selection;
        Panel shown;
        int32_t modeOrType;  // the play-now mode or the choose-game type shown
        bool sweeping;       // the shown panel sweeps after the last entry
        bool variantsOut;
    };
    const Case cases[] = {
        {{1}, 1, kPlayNow, 1, true, false},
        {{2}, 2, kPlayNow, 2, true, false},
        {{3}, 3, kNoPanel, 0, false, true},
        {{3, 4}, 4, kChooseGame, 0, true, true},
        {{4, 6}, 6, kChooseGame, 2, false, false},  // a second variant changes it in place
        {{6, 5}, 5, kChooseGame, 3, false, false},
        {{1, 5}, 5, kChooseGame, 3, true, false},  // the play-now panel closes
        {{10}, 10, kOptionsPanel, 0, true, false},
        {{1, 10}, 10, kOptionsPanel, 0, true, false},
        {{10, 4}, 4, kChooseGame, 0, true, false},
        {{4, 9}, 9, kNoPanel, 0, false, false},
        {{3, 4, 3}, 3, kNoPanel, 0, false, true},  // every panel closes, the variants stay
        {{4, 1}, 1, kPlayNow, 1, true, false},
        {{1, 1}, 1, kPlayNow, 1, true, false},  // the same entry sweeps again
    };
    // For {3, 4}: entry 3 shows the variants with no panel, then entry 4 opens the choose-game
    // panel at type 0, still sweeping. After the final settle, entries 4 to 8 stay out.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.entries));
        build();
        for (size_t i = 0; i < c.entries.size(); ++i) {
            if (i > 0) {
                settle();
            }
            pick(c.entries[i]);
        }
        EXPECT_EQ(menu->selection, c.selection);
        EXPECT_EQ(playNow()->visible, c.shown == kPlayNow);
        EXPECT_EQ(chooseGame()->visible, c.shown == kChooseGame);
        EXPECT_EQ(menu->optionsDlg->visible, c.shown == kOptionsPanel);
        if (c.shown == kOptionsPanel) {
            EXPECT_EQ(menu->optionsDlg->opening, c.sweeping);
            EXPECT_EQ(menu->optionsDlg->childrenActive, !c.sweeping);
        } else if (c.shown == kPlayNow) {
            EXPECT_EQ(playNow()->mode, c.modeOrType);
            EXPECT_EQ(playNow()->panel.sweeping, c.sweeping);
            EXPECT_EQ(playNow()->childrenActive, !c.sweeping);
        } else if (c.shown == kChooseGame) {
            EXPECT_EQ(chooseGame()->gameType, c.modeOrType);
            EXPECT_EQ(chooseGame()->panel.sweeping, c.sweeping);
            EXPECT_EQ(chooseGame()->childrenActive, !c.sweeping);
        }
        settle();
        for (int32_t entry = 4; entry <= 8; ++entry) {
            EXPECT_EQ(menu->menu->item(entry - 1)->visible, c.variantsOut) << entry;
        }
        // The manager is dropped at the end of each case so the next build starts from a new menu.
        manager.reset();
    }
}

// Entry 1 starts three players and entry 2 one. Both use type 0, difficulty 1 and series mode 3.
TEST_F(MainMenuTest, PlayNowStartsKlondikeAtEasyAsAnOpenSeriesAndShowsTheGameScreen) {
    struct Case {
        int32_t entry;
        int32_t players;
    };
    for (const Case c : {Case{1, 3}, Case{2, 1}}) {
        SCOPED_TRACE(c.entry);
        build();
        pick(c.entry);
        settle();
        playNow()->playButton->fireCallback();
        // The panel hides before the game starts; the selection still names it.
        EXPECT_FALSE(playNow()->visible);
        EXPECT_EQ(menu->selection, c.entry);
        expectGame(c.players, 0, 1, 3);
        // The effective screen switches at once, while the current one follows only after the
        // transition frames.
        EXPECT_EQ(manager->effectiveScreen(), gameScreen);
        for (int i = 0; i < 20; ++i) {
            frame();
        }
        EXPECT_EQ(manager->currentScreen(), gameScreen);
        // backLink is the screen that goBack returns to.
        EXPECT_EQ(gameScreen->backLink, menu);
        manager.reset();
        // The load must finish before the next round starts another game.
        game->waitForLoad(kLoadTimeoutMs);
    }
}

// Entry 1 gave three players; mode 7 gives one, with the same type, difficulty and series as both
// entries.
TEST_F(MainMenuTest, AnyPlayNowModeButOneStartsTheSolitaireGame) {
    build();
    pick(1);
    settle();
    playNow()->setMode(7);
    playNow()->onPlay();
    expectGame(1, 0, 1, 3);
}

// The fresh defaults give 3 players, type 0, difficulty 1 and series mode 2.
TEST_F(MainMenuTest, ChooseGamePlaysTheCombosChoicesExceptForGolf) {
    build();
    pick(3);
    pick(4);
    settle();
    // A fresh dialog: three players, easy, first to two wins.
    chooseGame()->playButton->fireCallback();
    expectGame(3, 0, 1, 2);
    EXPECT_TRUE(chooseGame()->visible);  // it stays open behind the game
    game->waitForLoad(kLoadTimeoutMs);

    // Combo indices 4, 3 and 1 are set for type 0. Entry 5 then switches to type 3, which hides
    // the players and duration controls and plays one player at difficulty 2, series mode 3.
    chooseGame()->playersCombo->select(4);
    chooseGame()->difficultyCombo->select(3);
    chooseGame()->durationCombo->select(1);
    pick(5);
    EXPECT_FALSE(chooseGame()->playersCombo->visible);
    EXPECT_FALSE(chooseGame()->durationLabel->visible);
    chooseGame()->onPlay();
    expectGame(1, 3, 2, 3);
    game->waitForLoad(kLoadTimeoutMs);

    pick(4);  // the controls come back with the choices they had
    EXPECT_TRUE(chooseGame()->playersCombo->visible);
    EXPECT_TRUE(chooseGame()->difficultyLabel->visible);
    // Back on type 0, the kept choices give 4 players, difficulty 3 and series mode 1.
    chooseGame()->onPlay();
    expectGame(4, 0, 3, 1);
}

// Each variant entry sets its type, its title from the resources and its picture, and puts the
// focus on Play.
TEST_F(MainMenuTest, VariantsCarryTheirTypesTextsAndPictures) {
    build();
    pick(3);
    struct Case {
        int32_t entry, type;
        const char16_t* titleKey;
        const char16_t* picture;
    };
    const Case cases[] = {
        {4, 0, u"chooseGameDlg.playKlondike", u"gmklondike3.png"},
        {5, 3, u"chooseGameDlg.playGolf", u"gmgolf1.png"},
        {6, 2, u"chooseGameDlg.play13InMiddle", u"gmthirteen3.png"},
        {7, 1, u"chooseGameDlg.playFreecell", u"gmfreecell3.png"},
        {8, 4, u"chooseGameDlg.playSpeedFrog", u"gmspeedfrog3.png"},
    };
    for (const Case& c : cases) {
        pick(c.entry);
        EXPECT_EQ(menu->selection, c.entry);
        EXPECT_EQ(chooseGame()->gameType, c.type);
        EXPECT_EQ(chooseGame()->title, gResourceManager.getText(c.titleKey));
        EXPECT_FALSE(chooseGame()->title.empty());
        EXPECT_EQ(chooseGame()->picture->imageName, c.picture);
        EXPECT_EQ(host.focusControl(), chooseGame()->playButton);
    }
    // An unknown type: no title, the Klondike picture, description and choices left alone.
    const std::u16string description = chooseGame()->description->text;
    // Type 9 has no entry of its own.
    chooseGame()->setGameType(9);
    EXPECT_TRUE(chooseGame()->title.empty());
    EXPECT_EQ(chooseGame()->picture->imageName, u"gmklondike3.png");
    EXPECT_EQ(chooseGame()->description->text, description);
    EXPECT_TRUE(chooseGame()->playersCombo->visible);
}

// The panel's left edge is at 324 and the sweep starts from 325, so 0.1 s at 4000 pixels per
// second gives 325 + 400 = 725.
TEST_F(MainMenuTest, SweepEdgeGrowsAt4000PixelsPerSecondAndThenShowsTheControls) {
    build();
    // A start time at which t0 + 0.1 - t0 is not below 0.1 in double precision.
    const double t0 = 1.0;
    gCurrentTime = t0;
    pick(2);
    EXPECT_FALSE(playNow()->childrenActive);
    gCurrentTime = t0 + 0.1;
    manager->frameMoveTree(0.1f);
    EXPECT_EQ(playNow()->panel.currentRight, 725);
    const std::vector<ColourVertex> v = panelVertices(playNow()->panel);
    ASSERT_EQ(v.size(), 8u);
    // The band's strip, then the body's, each to the sweep's edge.
    EXPECT_EQ(at(v[0]), (At{324, 200, SweptPanel::kBandColour}));
    EXPECT_EQ(at(v[1]), (At{324, 174, SweptPanel::kBandColour}));
    EXPECT_EQ(at(v[3]), (At{725, 174, SweptPanel::kBandColour}));
    EXPECT_EQ(at(v[4]), (At{324, 500, SweptPanel::kBodyColour}));
    EXPECT_EQ(at(v[7]), (At{725, 200, SweptPanel::kBodyColour}));
    EXPECT_FALSE(playNow()->childrenActive);
    EXPECT_NE(host.focusControl(), playNow()->playButton);

    // 1004 - 325 pixels take 0.16975 s.
    gCurrentTime = t0 + 0.1695;
    manager->frameMoveTree(0.01f);
    EXPECT_TRUE(playNow()->panel.sweeping);
    gCurrentTime = t0 + 0.1698;
    manager->frameMoveTree(0.01f);
    EXPECT_FALSE(playNow()->panel.sweeping);
    EXPECT_EQ(playNow()->panel.currentRight, 1004);
    EXPECT_TRUE(playNow()->childrenActive);
    EXPECT_EQ(host.focusControl(), playNow()->playButton);
}

// The title is left out while the panel sweeps and drawn once, in the band, after settle.
TEST_F(MainMenuTest, TitleIsDrawnInTheBandOnlyOnceTheSweepIsOver) {
    build();
    pick(1);
    frame();
    // Draws made so far are taken and dropped, so the next take holds only this render's.
    smallBold.takeDraws();
    manager->renderTree();
    const std::u16string title = playNow()->title;
    ASSERT_FALSE(title.empty());
    auto titleDraws = [&] {
        std::vector<RecordingFont::Draw> found;
        for (const RecordingFont::Draw& d : smallBold.takeDraws()) {
            if (d.text == title) {
                found.push_back(d);
            }
        }
        return found;
    };
    EXPECT_TRUE(titleDraws().empty());
    settle();
    manager->renderTree();
    const auto draws = titleDraws();
    ASSERT_EQ(draws.size(), 1u);
    // (25 - 15) / 2 + 200 - 26
    EXPECT_EQ(draws[0].x, 329);
    EXPECT_EQ(draws[0].y, 179);
    EXPECT_EQ(draws[0].colour, 0xffffffffu);
}

TEST_F(MainMenuTest, LayoutFollowsTheBackBufferWidth) {
    for (uint32_t width : {1024u, 935u}) {
        SCOPED_TRACE(width);
        build(width);
        // r is the panels' right edge: 1004 for width 1024 and 915 for 935.
        const int32_t r = int32_t(width) - 20;
        EXPECT_EQ(menu->logo->rect, (WFRect{15, 15, 173, 52}));
        EXPECT_EQ(menu->menu->rect.left, 12);
        EXPECT_EQ(menu->menu->rect.top, 174);
        EXPECT_EQ(menu->versionLabel->rect.right, int32_t(width) - 1 - 20);
        EXPECT_EQ(menu->versionLabel->rect.bottom, 767 - 10);
        EXPECT_EQ(menu->versionLabel->text, u"V1.42");

        EXPECT_EQ(playNow()->rect, (WFRect{324, 200, r, 500}));
        EXPECT_EQ(playNow()->playButton->rect, (WFRect{345, 457, 485, 480}));
        EXPECT_EQ(playNow()->description->rect, (WFRect{328, 215, 668, 485}));
        EXPECT_EQ(playNow()->picture->rect, (WFRect{511, 143, 1005, 490}));
        playNow()->setMode(2);
        // (r - 40) - 415.2 and (500 - 30) - 322.8, cut towards zero.
        EXPECT_EQ(playNow()->picture->rect, (WFRect{int32_t(r - 40 - 415.2), 147, r - 40, 470}));

        ChooseGameDlg* dlg = chooseGame();
        EXPECT_EQ(dlg->rect, (WFRect{324, 150, r, 550}));
        EXPECT_EQ(dlg->picture->rect, (WFRect{r - 220, 170, r - 20, 309}));
        EXPECT_EQ(dlg->description->rect, (WFRect{329, 165, 669, 265}));
        EXPECT_EQ(dlg->playersLabel->rect.left, r - 292);
        EXPECT_EQ(dlg->playersLabel->rect.top, 339);
        EXPECT_EQ(dlg->playersCombo->rect.left, dlg->playersLabel->rect.right + 10);
        EXPECT_EQ(dlg->playersCombo->rect.top, 339);
        EXPECT_EQ(dlg->difficultyLabel->rect.left, r - 236);
        EXPECT_EQ(dlg->difficultyLabel->rect.top, dlg->playersCombo->rect.bottom + 35);
        EXPECT_EQ(dlg->difficultyCombo->rect.left, dlg->playersCombo->rect.left);
        EXPECT_EQ(dlg->durationLabel->rect.top, dlg->difficultyCombo->rect.bottom + 35);
        EXPECT_EQ(dlg->durationCombo->rect.left, dlg->playersCombo->rect.left);
        EXPECT_EQ(dlg->durationCombo->rect.top, dlg->durationLabel->rect.top);
        manager.reset();
    }
}

TEST_F(MainMenuTest, CloudsDriftTheSameDistanceAtAnyFrameRate) {
    for (int fps : {30, 60}) {
        SCOPED_TRACE(fps);
        build();
        const float x1 = menu->cloud1X, x2 = menu->cloud2X;
        for (int i = 0; i < 2 * fps; ++i) {
            frame(1.0 / fps);
        }
        // Single-precision positions near x 500 round each step by up to 3e-5 pixels.
        EXPECT_NEAR(menu->cloud1X - x1, 2 * 0.09, 1e-3);
        EXPECT_NEAR(menu->cloud2X - x2, 2 * 0.22, 1e-3);
        // Each cloud's rectangle follows its position, with widths 375 and 298.
        EXPECT_FLOAT_EQ(menu->cloud1.left, menu->cloud1X);
        EXPECT_FLOAT_EQ(menu->cloud1.right, menu->cloud1X + 375);
        EXPECT_FLOAT_EQ(menu->cloud1.top, 45);
        EXPECT_FLOAT_EQ(menu->cloud1.bottom, 250);
        EXPECT_FLOAT_EQ(menu->cloud2.right, menu->cloud2X + 298);
        EXPECT_FLOAT_EQ(menu->cloud2.bottom, 234);
        manager.reset();
    }
}

TEST_F(MainMenuTest, EnteringSelectsTheMenuViewFocusesTheMenuAndRestartsTheMusic) {
    build();
    // Entering the menu records one music request; returning to it and reactivating the app each
    // add another.
    const FakeScreenHost::Music menuMusic{37, -1, 0};
    ASSERT_EQ(host.music, std::vector<FakeScreenHost::Music>{menuMusic});
    EXPECT_EQ(camera.currentView, 8);
    EXPECT_EQ(host.focusControl(), menu->menu->item(0));

    pick(2);
    settle();
    playNow()->onPlay();
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    ASSERT_EQ(manager->currentScreen(), gameScreen);
    // The view is changed by hand so the check after goBack proves entering sets view 8 again.
    camera.currentView = 0;
    manager->goBack();
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    ASSERT_EQ(manager->currentScreen(), menu);
    EXPECT_EQ(host.music.size(), 2u);
    EXPECT_EQ(host.music.back(), menuMusic);
    EXPECT_EQ(camera.currentView, 8);
    // Nothing shows after a play-now game, though the selection still names the panel.
    EXPECT_FALSE(playNow()->visible);
    EXPECT_EQ(menu->selection, 2);

    // Activating the app while on the menu starts the music once more.
    manager->onAppActivate();
    EXPECT_EQ(host.music.size(), 3u);
}

// Neither key press exits the app, and afterwards the input handler's motion figures are back to
// zero. Only entry 11 quits.
TEST_F(MainMenuTest, KeysEscapeSwallowedMarkClearsTheMouseFiguresExitQuits) {
    build();
    gInputHandler.largestMotion = 12;
    gInputHandler.lastAppliedMotion[0] = 3;
    host.key(27, true);
    host.key(118, true);
    EXPECT_EQ(gInputHandler.largestMotion, 0);
    EXPECT_EQ(gInputHandler.lastAppliedMotion[0], 0);
    EXPECT_EQ(host.exits, 0);
    pick(11);
    EXPECT_EQ(host.exits, 1);
}

}  // namespace

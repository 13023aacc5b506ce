/*
 * Checks GameScriptWorld, which turns a script target into a screen pixel through locate and a
 * script predicate into yes or no plus a detail string through evaluate. It is tested against a
 * really dealt table and against hand-built control trees. TableHost stands in for the running
 * program: it lends the world the table, the screens, the modal top and a projection through the
 * fixture's camera at a fixed 1024 by 768. Table tests deal on the load thread, wait for the
 * layout, then run one game and camera update so the camera is placed before anything is located.
 * Each located pixel is checked by casting the pick ray a press there would cast, so it must hit
 * the very pile or card that was named.
 */
#include "app/game_script_world.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/pick_ray.h"
#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_player.h"
#include "foundation/resources.h"
#include "model/game_types.h"
#include "model/pile.h"
#include "scene/frog.h"
#include "support/client_game_fixture.h"
#include "support/fake_screen_manager.h"
#include "ui/check_box.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/menu_button.h"
#include "ui/slider.h"

namespace {

// Bounds every wait for the load thread's layout, in milliseconds; a layout that never finishes
// fails an assertion instead of hanging the run.
constexpr int kLoadTimeoutMs = 20000;
// One viewport size shared by the host's projection, its reported size and rayAt, so a pixel from
// locate and a ray cast back from it use the same screen.
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;

// The host a running program would be, over the fixture's table and camera.
class TableHost : public ScriptWorldHost {
public:
    CLIGameInstance* scriptGame() override { return game; }
    WFScreenManager* scriptScreens() override { return screens; }
    WFControl* scriptModalTop() override { return modal; }
    // Same projection and current view matrix that rayAt uses, so projecting a point and picking
    // back at its pixel go through one camera state.
    bool scriptProject(const qv::Vec3& point, int32_t& x, int32_t& y) override {
        return projectToPixel(point, kWidth, kHeight, gameProjection(kWidth, kHeight),
                              camera->current().viewMatrix, x, y);
    }
    int32_t scriptWidth() override { return kWidth; }
    int32_t scriptHeight() override { return kHeight; }
    bool scriptReady() override { return true; }
    double scriptClock() override { return 0.0; }
    // Records the requested path instead of capturing anything, so a test can see what was asked
    // for.
    void scriptScreenshot(const std::string& path) override { shot = path; }

    // Null until a test wires them: table tests set game and camera in SetUp, control tests set
    // screens and modal.
    CLIGameInstance* game = nullptr;
    CameraController* camera = nullptr;
    WFScreenManager* screens = nullptr;
    WFControl* modal = nullptr;
    std::string shot;
};

// Short builders that keep the target and predicate literals in the case tables readable.
qv::ScriptTarget target(qv::ScriptTarget::Kind kind, std::vector<std::string> args) {
    return qv::ScriptTarget{kind, std::move(args)};
}

qv::ScriptPredicate predicate(qv::ScriptPredicate::Kind kind, std::vector<std::string> args) {
    return qv::ScriptPredicate{kind, std::move(args)};
}

class ScriptWorldTableTest : public qvtest::ClientGameFixture<> {
protected:
    // Order matters: the views exist before the deal, and after waitForLoad the first game and
    // camera updates take the laid-out table over and place the camera; only then is the host
    // wired to a table that can be located on.
    void SetUp() override {
        SetUpGame(7);
        camera.initViews();
        game->newGame(1, eGameKlondike, 1, 0, false);
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        game->update();
        camera.update();
        host.game = game.get();
        host.camera = &camera;
    }

    // The ray a press at this pixel would cast, built from the camera's current view.
    PickRay rayAt(int32_t x, int32_t y) {
        return computePickRay(x, y, kWidth, kHeight, gameProjection(kWidth, kHeight),
                              camera.current().viewMatrix);
    }
    // What the pick ray under the pixel hits first, as a press there finds it.
    CLIObject3D* pickAt(int32_t x, int32_t y) {
        const PickRay ray = rayAt(x, y);
        qv::Vec3 hit;
        return game->pickObject(ray.origin, ray.direction, hit);
    }
    // The card of the pile a press under the pixel takes: the nearest hit, the later on a tie.
    int32_t cardAt(CMNPile* pile, int32_t x, int32_t y) {
        const PickRay ray = rayAt(x, y);
        int32_t picked = -1;
        // Starting at the largest float leaves picked at -1 when nothing is hit; squared distances
        // are compared because only their order matters.
        float best = std::numeric_limits<float>::max();
        for (int32_t i = 0; i < pile->getNumCards(); ++i) {
            qv::Vec3 point;
            auto* card = static_cast<CLICard*>(pile->getCardAt(i));
            if (card->intersectRay(ray.origin.x, ray.origin.y, ray.origin.z, ray.direction.x,
                                   ray.direction.y, ray.direction.z, point)) {
                const qv::Vec3 d = point - ray.origin;
                const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
                // Using <= lets a later index replace an equal distance; with < the earlier card
                // would win the tie.
                if (distance <= best) {
                    best = distance;
                    picked = i;
                }
            }
        }
        return picked;
    }

    TableHost host;
    GameScriptWorld world{host};
};

// Column 6 holds seven cards after a one-player deal; each index form must give a pixel whose ray
// hits the column and, among its cards, the named one.
TEST_F(ScriptWorldTableTest, ACardsPixelPicksThatCardAgain) {
    CMNPile* column = game->getPile(ePileColumn, 6, game->getPlayer(0));
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(column->getNumCards(), 7);
    struct Case {
        const char* index;
        int32_t card;
    };
    // The top card, a covered one by its showing strip, the bottom one, and counted from the top.
    for (const Case& c : {Case{"top", 6}, Case{"3", 3}, Case{"0", 0}, Case{"-2", 5}}) {
        int32_t x = -1;
        int32_t y = -1;
        std::string reason;
        ASSERT_TRUE(
            world.locate(target(qv::ScriptTarget::Kind::Card, {"2:6:0", c.index}), x, y, reason))
            << c.index << ": " << reason;
        // Downcast to the client stack and then up to CLIObject3D, so the pointer compared is the
        // same object base that pickObject returns.
        EXPECT_EQ(pickAt(x, y), static_cast<CLIObject3D*>(static_cast<CLICardStack*>(column)))
            << "card " << c.index;
        EXPECT_EQ(cardAt(column, x, y), c.card) << "card " << c.index;
    }
}

// An empty foundation still has a base a press can hit; each bad target must fail with a reason
// holding its phrase, e.g. index 7 in a seven-card column is one past the top (0 to 6).
TEST_F(ScriptWorldTableTest, APileTargetIsWhereACardLandsAndBadTargetsSayWhy) {
    int32_t x = 0;
    int32_t y = 0;
    std::string reason;
    CMNPile* foundation = game->getPile(ePileFoundation, 0, game->getPlayer(0));
    ASSERT_NE(foundation, nullptr);
    ASSERT_EQ(foundation->getNumCards(), 0);
    ASSERT_TRUE(world.locate(target(qv::ScriptTarget::Kind::Pile, {"3:0:0"}), x, y, reason));
    EXPECT_EQ(pickAt(x, y), static_cast<CLIObject3D*>(static_cast<CLICardStack*>(foundation)))
        << "an empty pile's base";
    for (const auto& [bad, why] : std::vector<std::pair<qv::ScriptTarget, std::string>>{
             {target(qv::ScriptTarget::Kind::Pile, {"3:9:0"}), "no such pile"},
             {target(qv::ScriptTarget::Kind::Card, {"2:6:0", "7"}), "holds 7 cards"},
             {target(qv::ScriptTarget::Kind::Card, {"3:0:0", "top"}), "empty"},
             {target(qv::ScriptTarget::Kind::Ball, {"0"}), "no such bonus ball"},
             {target(qv::ScriptTarget::Kind::Zone, {"0"}), "no zone"},
         }) {
        // Cleared each round so a phrase left by an earlier case cannot satisfy the find.
        reason.clear();
        EXPECT_FALSE(world.locate(bad, x, y, reason)) << qv::describeTarget(bad);
        EXPECT_NE(reason.find(why), std::string::npos) << reason;
    }
}

// Column 0 holds one card after the deal, so a count of 1 holds and 2 does not, and a face check
// must match its top card.
TEST_F(ScriptWorldTableTest, PilesAndTheGameStateAreAnswered) {
    CMNPile* column = game->getPile(ePileColumn, 0, game->getPlayer(0));
    CMNCard* top = column->getCardAt(0);
    const std::string face = std::to_string(top->rank) + ":" + std::to_string(top->suit);
    // Same suit, rank moved on by one with 13 wrapping to 1 (13 % 13 + 1 = 1); for any rank from 0
    // to 13 this differs from face.
    const std::string other = std::to_string(top->rank % 13 + 1) + ":" + std::to_string(top->suit);
    std::string detail;
    using Kind = qv::ScriptPredicate::Kind;
    EXPECT_TRUE(world.evaluate(predicate(Kind::Pile, {"2:0:0", "1"}), detail)) << detail;
    EXPECT_TRUE(world.evaluate(predicate(Kind::Pile, {"2:0:0", "1", face}), detail)) << detail;
    EXPECT_FALSE(world.evaluate(predicate(Kind::Pile, {"2:0:0", "1", other}), detail));
    EXPECT_FALSE(world.evaluate(predicate(Kind::Pile, {"2:0:0", "2"}), detail));
    // detail keeps the text of the last evaluation, here the failed count of 2.
    EXPECT_EQ(detail, "it holds 1 cards, top " + face);
    game->setGameState(eGameStatePlay);
    EXPECT_TRUE(world.evaluate(predicate(Kind::Game, {"play"}), detail));
    // A state may be named or given by its number; the failing "over" check reports both forms.
    EXPECT_TRUE(world.evaluate(predicate(Kind::Game, {"5"}), detail));
    EXPECT_FALSE(world.evaluate(predicate(Kind::Game, {"over"}), detail));
    EXPECT_EQ(detail, "the game state is 5 (play)");
}

TEST_F(ScriptWorldTableTest, IdleWaitsForTheNewTablesCameraAndTheCountDown) {
    using Kind = qv::ScriptPredicate::Kind;
    std::string detail;
    game->setGameState(eGameStatePlay);
    // Holds at once because SetUp already ran the first frame and the camera update.
    ASSERT_TRUE(world.evaluate(predicate(Kind::Idle, {}), detail)) << detail;

    // A new deal: laid out by the load thread, but the window thread has not taken it over,
    // and the camera the old table left holds the identity until it is placed again.
    game->clear();
    game->newGame(1, eGameKlondike, 1, 0, false);
    ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
    ASSERT_TRUE(game->isBoardLoaded());
    EXPECT_FALSE(world.evaluate(predicate(Kind::Idle, {}), detail));
    EXPECT_EQ(detail, "the table is not in view yet");
    const qv::ScriptTarget top = target(qv::ScriptTarget::Kind::Card, {"2:6:0", "top"});
    int32_t x = -1;
    int32_t y = -1;
    std::string reason;
    const bool seen = world.locate(top, x, y, reason);
    CMNPile* column = game->getPile(ePileColumn, 6, game->getPlayer(0));
    EXPECT_FALSE(seen && cardAt(column, x, y) == 6)
        << "the stale camera found the card; the gate would not be needed";

    // The first frame places the camera: idle, and the card is where it is drawn.
    game->update();
    EXPECT_TRUE(world.evaluate(predicate(Kind::Idle, {}), detail)) << detail;
    ASSERT_TRUE(world.locate(top, x, y, reason)) << reason;
    EXPECT_EQ(cardAt(column, x, y), 6);

    // The count-down takes no card input; the play that follows does.
    game->setGameState(eGameStateCountDown);
    // The detail names the count-down, not the camera, since the view is already placed.
    EXPECT_FALSE(world.evaluate(predicate(Kind::Idle, {}), detail));
    EXPECT_EQ(detail, "the count-down runs");
    game->setGameState(eGameStatePlay);
    EXPECT_TRUE(world.evaluate(predicate(Kind::Idle, {}), detail)) << detail;

    // New views (a restart) hold the identity until the next frame works their matrix out.
    camera.initViews();
    EXPECT_FALSE(world.evaluate(predicate(Kind::Idle, {}), detail));
    camera.update();
    EXPECT_TRUE(world.evaluate(predicate(Kind::Idle, {}), detail)) << detail;
}

// Score compares exact points, so -660 fails, and player 1 does not exist at a one-player table;
// Wins needs the player in the series the new game started.
TEST_F(ScriptWorldTableTest, ScoresAndSeriesWinsAreAnswered) {
    CMNPlayer* player = game->getPlayer(0);
    player->points = 660;
    ASSERT_FALSE(game->series.playerIds.empty()) << "a new game starts a series";
    std::string detail;
    using Kind = qv::ScriptPredicate::Kind;
    struct Case {
        Kind kind;
        std::vector<std::string> args;
        bool holds;
        const char* detail;
    };
    for (const Case& c : {
             Case{Kind::Score, {"0", "660"}, true, "player 0 has 660 points"},
             Case{Kind::Score, {"0", "-660"}, false, "player 0 has 660 points"},
             Case{Kind::Score, {"1", "0"}, false, "no player 1 at the table"},
             Case{Kind::Wins, {"0", "0"}, true, "player 0 has won 0 games"},
             Case{Kind::Wins, {"0", "1"}, false, "player 0 has won 0 games"},
         }) {
        // Cleared per case because every case compares the whole detail text.
        detail.clear();
        EXPECT_EQ(world.evaluate(predicate(c.kind, c.args), detail), c.holds)
            << qv::describePredicate(predicate(c.kind, c.args));
        EXPECT_EQ(detail, c.detail);
    }
    // Emptying the series ids puts the player in no series, which fails even a claim of zero wins.
    game->series.playerIds.clear();
    EXPECT_FALSE(world.evaluate(predicate(Kind::Wins, {"0", "0"}), detail));
    EXPECT_EQ(detail, "player 0 is in no series");
}

// Klondike has no frogs. At a two-player Ruvod Adad table player 0 stays on square 0, while player
// 1 is sent to 5 and then 6; with the second hop still queued its frog stands on 5, so neither 5
// nor 6 holds.
TEST_F(ScriptWorldTableTest, AFrogHoldsOnlyStandingOnItsPlayersSquareWithNothingQueued) {
    using Kind = qv::ScriptPredicate::Kind;
    std::string detail;
    EXPECT_FALSE(world.evaluate(predicate(Kind::Frog, {"0", "0"}), detail));
    EXPECT_EQ(detail, "player 0 has no frog") << "Klondike has none";

    game->clear();
    game->newGame(2, eGameRuvodAdad, 1, 0, false);
    ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
    game->update();
    CMNPlayer* player = game->getPlayer(1);
    player->setProgress(5, 1);
    // Without its animated model the frog keeps its hop queued.
    player->setProgress(6, 0);
    struct Case {
        const char* square;
        bool holds;
        const char* detail;
    };
    for (const Case& c : {
             Case{"0", true, "player 0, square 0, frog on 0 at level 0"},
             Case{"1", false, "player 0, square 0, frog on 0 at level 0"},
         }) {
        EXPECT_EQ(world.evaluate(predicate(Kind::Frog, {"0", c.square}), detail), c.holds);
        EXPECT_EQ(detail, c.detail);
    }
    for (const char* square : {"5", "6"}) {
        EXPECT_FALSE(world.evaluate(predicate(Kind::Frog, {"1", square}), detail)) << square;
        EXPECT_EQ(detail, "player 1, square 6, frog on 5 at level 0, 1 more queued");
    }
}

// Every frog at rest on its player's square, one to a level on its level's point.
TEST_F(ScriptWorldTableTest, AllFrogsHoldOnlyWhenEveryOneStandsAtRestOnItsLevel) {
    using Kind = qv::ScriptPredicate::Kind;
    std::string detail;
    EXPECT_FALSE(world.evaluate(predicate(Kind::Frogs, {}), detail));
    EXPECT_EQ(detail, "no Ruvod Adad table is laid out");

    game->clear();
    game->newGame(3, eGameRuvodAdad, 1, 0, false);
    ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
    game->update();
    EXPECT_TRUE(world.evaluate(predicate(Kind::Frogs, {}), detail)) << detail;
    game->getPlayer(1)->setProgress(5, 1);
    game->getPlayer(2)->setProgress(5, 1);
    EXPECT_TRUE(world.evaluate(predicate(Kind::Frogs, {}), detail)) << detail;

    CLIFrog* frog = static_cast<CLIPlayer*>(game->getPlayer(2))->getFrog();
    // Lifting by 3 and then lowering by the same 3 restores the exact point for the next step.
    frog->position.y += 3;
    EXPECT_FALSE(world.evaluate(predicate(Kind::Frogs, {}), detail));
    EXPECT_EQ(detail, "player 2, square 5, frog on 5 at level 1, off its level's point");
    frog->position.y -= 3;
    // Level and position are changed together, so the frog still stands on a level's point and
    // only the one-to-a-level rule is broken.
    frog->stackIndex = 2;
    frog->position = game->getFrogTrackPoint(5, 2);
    EXPECT_FALSE(world.evaluate(predicate(Kind::Frogs, {}), detail));
    EXPECT_EQ(detail, "the 2 frogs on square 5 do not stand one to a level");
    // Without its animated model the frog keeps its hop queued.
    game->getPlayer(0)->setProgress(1, 0);
    EXPECT_FALSE(world.evaluate(predicate(Kind::Frogs, {}), detail));
    EXPECT_EQ(detail, "player 0, square 1, frog on 0 at level 0, 1 more queued");
}

// The key "mainMenu.exit" is looked up through the opened resource file and matched against
// control text. The pixel is the rect's centre: (10 + 110) / 2 = 60 and (20 + 60) / 2 = 40; the
// dialog's copy gives (500 + 600) / 2 = 550.
TEST(ScriptWorld, ControlsAreFoundByTheirTextModalFirstAndOnlyWhenShownAndEnabled) {
    // Controls are named by language keys.
    openResourceFile(QV_DATA_FOLDER);
    TableHost host;
    FakeScreenManager screens;
    screens.rect = WFRect{0, 0, 1023, 767};
    host.screens = &screens;
    auto* button = new WFMenuButton(2);
    button->text = u"Exit";
    button->rect = WFRect{10, 20, 110, 60};
    screens.addChild(button);
    auto* dialog = new WFControl();
    screens.addChild(dialog);
    auto* second = new WFMenuButton(2);
    second->text = u"Exit";
    second->rect = WFRect{500, 400, 600, 440};
    dialog->addChild(second);
    GameScriptWorld world(host);

    const qv::ScriptTarget exitKey = target(qv::ScriptTarget::Kind::Control, {"mainMenu.exit"});
    int32_t x = 0;
    int32_t y = 0;
    std::string reason;
    ASSERT_TRUE(world.locate(exitKey, x, y, reason)) << reason;
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 40);
    host.modal = dialog;
    ASSERT_TRUE(world.locate(exitKey, x, y, reason));
    EXPECT_EQ(x, 550) << "the modal dialog is searched first";
    // Disabling the dialog passes over its button as well, so the search falls back to the first
    // one.
    dialog->enabled = false;
    ASSERT_TRUE(world.locate(exitKey, x, y, reason));
    EXPECT_EQ(x, 60) << "a disabled control is passed over";
    button->visible = false;
    // With both copies out of reach the reason quotes the looked-up text in brackets.
    EXPECT_FALSE(world.locate(exitKey, x, y, reason));
    EXPECT_NE(reason.find("[Exit]"), std::string::npos) << reason;

    std::string detail;
    using Kind = qv::ScriptPredicate::Kind;
    EXPECT_TRUE(world.evaluate(predicate(Kind::Shows, {"mainMenu.exit"}), detail))
        << "a disabled control still shows its text";
    dialog->visible = false;
    EXPECT_FALSE(world.evaluate(predicate(Kind::Shows, {"mainMenu.exit"}), detail));
    // Modal "none" follows only the host's modal pointer, so hiding the dialog is not enough while
    // it is still host.modal.
    EXPECT_FALSE(world.evaluate(predicate(Kind::Modal, {"none"}), detail));
    host.modal = nullptr;
    EXPECT_TRUE(world.evaluate(predicate(Kind::Modal, {"none"}), detail));
}

// These controls have no text of their own and are matched by labelKey. Centres follow the rect:
// the box gives (100 + 119) / 2 = 109 and (100 + 120) / 2 = 110, and the list gives 375 and 350.
TEST(ScriptWorld, ControlsWithoutTextOfTheirOwnAreFoundByTheirLabelsKey) {
    openResourceFile(QV_DATA_FOLDER);
    TableHost host;
    FakeScreenManager screens;
    screens.rect = WFRect{0, 0, 1023, 767};
    host.screens = &screens;
    auto* dialog = new WFControl();
    screens.addChild(dialog);
    // The full-screen box and the words beside it, which take no mouse.
    auto* box = new WFCheckBox(false);
    box->labelKey = u"optionsDlg.fullscreen";
    box->rect = WFRect{100, 100, 119, 120};
    dialog->addChild(box);
    auto* words = new WFLabel(0);
    words->text = u"Full Screen";
    words->rect = WFRect{129, 100, 200, 115};
    dialog->addChild(words);
    // A slider draws its own caption; it is taken by its thumb or at a place on its track.
    auto* slider = new WFSlider(u"Sound Volume");
    slider->labelKey = u"optionsDlg.soundVolume";
    slider->rect = WFRect{100, 200, 220, 249};
    slider->trackRect = WFRect{110, 230, 220, 240};
    slider->thumbRect = WFRect{159, 221, 170, 249};
    dialog->addChild(slider);
    auto* list = new WFListBox(5);
    list->labelKey = u"netLoginDlg.pleaseChooseLobby";
    list->rect = WFRect{300, 300, 450, 400};
    dialog->addChild(list);
    GameScriptWorld world(host);

    using Kind = qv::ScriptTarget::Kind;
    struct Case {
        qv::ScriptTarget target;
        int32_t x;
        int32_t y;
    };
    for (const Case& c : {
             Case{target(Kind::Control, {"optionsDlg.fullscreen"}), 109, 110},
             Case{target(Kind::Control, {"optionsDlg.soundVolume"}), 164, 235},
             Case{target(Kind::Slider, {"optionsDlg.soundVolume", "0.25"}), 140, 235},
             Case{target(Kind::Slider, {"optionsDlg.soundVolume", "1"}), 214, 235},
             Case{target(Kind::Control, {"netLoginDlg.pleaseChooseLobby"}), 375, 350},
         }) {
        int32_t x = 0;
        int32_t y = 0;
        std::string reason;
        ASSERT_TRUE(world.locate(c.target, x, y, reason)) << qv::describeTarget(c.target) << reason;
        EXPECT_EQ(x, c.x) << qv::describeTarget(c.target);
        EXPECT_EQ(y, c.y) << qv::describeTarget(c.target);
    }

    // Not found: a slider target on what is no slider, and every control once hidden or
    // disabled (the words beside the box do not stand in for it).
    int32_t x = 0;
    int32_t y = 0;
    std::string reason;
    // A slider target on the check box fails with its own reason instead of falling back to a
    // plain control target.
    EXPECT_FALSE(world.locate(target(Kind::Slider, {"optionsDlg.fullscreen", "0"}), x, y, reason));
    EXPECT_NE(reason.find("no slider"), std::string::npos) << reason;
    box->enabled = false;
    slider->visible = false;
    list->enabled = false;
    for (const char* key :
         {"optionsDlg.fullscreen", "optionsDlg.soundVolume", "netLoginDlg.pleaseChooseLobby"}) {
        reason.clear();
        EXPECT_FALSE(world.locate(target(Kind::Control, {key}), x, y, reason)) << key;
        EXPECT_FALSE(reason.empty()) << key;
    }
    // After the loop only the list's reason is left, and that is the one checked for the wording.
    EXPECT_NE(reason.find("labelled by the key"), std::string::npos) << reason;
    box->enabled = true;
    dialog->visible = false;
    // Re-enabling the box is not enough while its dialog is hidden.
    EXPECT_FALSE(world.locate(target(Kind::Control, {"optionsDlg.fullscreen"}), x, y, reason))
        << "a control in a hidden dialog";
}

TEST(ScriptWorld, TheLogIsReadAsItGrows) {
    // Named by process id so runs in parallel do not share a log file.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qv-script-world-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string log = (folder / "log.txt").string();
    std::ofstream(log) << "[1] 2 1 first line\n";
    TableHost host;
    GameScriptWorld world(host);
    world.setLogPath(log);
    std::string detail;
    using Kind = qv::ScriptPredicate::Kind;
    EXPECT_TRUE(world.evaluate(predicate(Kind::Log, {"first line"}), detail));
    // The second line is not there yet, so the check must fail before it is appended.
    EXPECT_FALSE(world.evaluate(predicate(Kind::Log, {"second line"}), detail));
    std::ofstream(log, std::ios::app) << "[2] 2 1 the second line\n";
    // The appended line is seen by the same world without resetting it; "second line" is found
    // inside "the second line", so part of a line is enough.
    EXPECT_TRUE(world.evaluate(predicate(Kind::Log, {"second line"}), detail));
    std::filesystem::remove_all(folder);
}

}  // namespace

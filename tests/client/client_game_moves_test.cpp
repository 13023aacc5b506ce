/*
 * Plays a full client game through its mouse handlers and move calls, and checks where the cards
 * end up, how flights are timed, what the move listener hears, and which sounds, music levels and
 * bonus balls follow. MovesTest starts a game in play, parks the computers and the shot clock far
 * ahead, then moves gCurrentTime on in small frames. After every frame it gathers the cards on all
 * piles and in the live stacks of the render list, and expects each card id once and the total
 * taken at start. Each ray points straight down from 300 above a table point, so a press picks
 * what lies under that point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ai/solver_manager.h"
#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_player.h"
#include "client/player_zone.h"
#include "client/tutorial_hooks.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/resources.h"
#include "model/move_listener.h"
#include "platform/random.h"
#include "scene/bonus_ball.h"
#include "scene/camera_controller.h"
#include "scene/particle_manager.h"
#include "support/client_game_fixture.h"
#include "support/fake_client_host.h"
#include "support/recording_table.h"

namespace {

// Milliseconds waitForLoad may take before a start fails.
constexpr int kLoadTimeoutMs = 20000;

// One onMoveApplied call: the mover, source, target and card count. The last bool is not kept.
struct Report {
    CMNPlayer* player;
    CMNPile* from;
    CMNPile* to;
    int32_t count;
};

// Set as the game's move reporter in start, so a test can count the moves applied and see what
// each one carried.
class RecordingReporter : public CMNMoveListener {
public:
    void onMoveApplied(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t count,
                       bool) override {
        reports.push_back({player, from, to, count});
    }
    std::vector<Report> reports;
};

class MovesTest : public qvtest::ClientGameFixture<> {
protected:
    void SetUp() override { SetUpGame(7); }
    // A game in play with no computer thinking in the way and the solver's reports recorded.
    void start(int32_t players, int32_t type, int32_t difficulty = 2) {
        // Starts the game, waits for it to load, then runs one update before changing anything.
        game->newGame(players, type, difficulty, 0, false);
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        game->update();
        // Stops the solver and skips the countdown. The shot clock is put 1000 s ahead so no turn
        // ends during a test.
        solver.stopGame();
        game->setMoveReporter(&reporter);
        game->setGameState(eGameStatePlay);
        game->shotClockDeadline = gCurrentTime.load() + 1000;
        // Seats 1 and up get a think time of 1e9, so a computer moves only when a test plays for
        // it.
        for (int32_t i = 1; i < players; ++i) {
            player(i)->nextThinkTime = 1e9;
        }
        // The card count right after start is the total that checkConservation holds every frame
        // to.
        total = countCards();
    }
    CLIPlayer* player(int32_t i) { return static_cast<CLIPlayer*>(game->getPlayer(i)); }
    CLICardStack* stack(CMNPile* pile) { return static_cast<CLICardStack*>(pile); }
    // Null when nothing is held or what is held is no card stack.
    CLICardStack* dragged() { return dynamic_cast<CLICardStack*>(game->getDraggedObject()); }
    void frame(double step = 0.02) {
        gCurrentTime = gCurrentTime.load() + step;
        game->update();
        // Every frame is also a conservation check, so a card lost or doubled in mid-flight fails
        // at that frame.
        checkConservation();
    }
    void frames(double seconds, double step = 0.02) {
        // The 1e-9 margin keeps float drift from adding a frame: 0.1 s in 0.02 s steps runs t = 0
        // to 0.08, five frames.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            frame(step);
        }
    }
    // Writes rank and suit straight onto the model card, then turns it.
    static void setCard(CMNCard* c, int32_t rank, int32_t suit, bool up) {
        c->rank = rank;
        c->suit = suit;
        c->setFaceUp(up);
    }
    // Straight down onto a point of the table.
    struct Ray {
        qv::Vec3 origin, direction, cursor;
    };
    // Origin 300 above the point, pointing down, with a zero cursor.
    static Ray down(const qv::Vec3& at) { return {at + qv::Vec3{0, 300, 0}, {0, -1, 0}, {}}; }
    static qv::Vec3 cardAt(CMNCard* c) { return static_cast<CLICard*>(c)->position; }
    void press(const Ray& r) { game->onLeftButtonDown(r.origin, r.direction, r.cursor); }
    void release(const Ray& r) { game->onLeftButtonUp(r.origin, r.direction, r.cursor); }
    void hover(const Ray& r) { game->onMouseMove(r.origin, r.direction, r.cursor); }
    void doubleClick(const Ray& r) { game->onLeftDoubleClick(r.origin, r.direction, r.cursor); }

    // Every playing card of the game: on a pile, in a flying stack or in the hand.
    std::vector<CMNCard*> allCards() {
        std::vector<CMNCard*> cards;
        // A pile that both a player and a game list hold is counted once because of this set.
        std::set<const CMNPile*> seen;
        auto add = [&](const CMNPile* pile) {
            if (pile != nullptr && seen.insert(pile).second) {
                cards.insert(cards.end(), pile->cards.begin(), pile->cards.end());
            }
        };
        for (const auto& p : game->players) {
            for (CMNPile* pile : p->allPiles()) {
                add(pile);
            }
        }
        for (const auto* list : {&game->foundations, &game->middlePiles, &game->sharedDecks}) {
            for (const auto& pile : *list) {
                add(pile.get());
            }
        }
        add(game->frogPile.get());
        // Stacks in flight or in the hand are found through the render list. Dead ones are
        // skipped, since their cards have already moved on.
        for (CLIObject3D* o : game->renderList()) {
            if (auto* s = dynamic_cast<CLICardStack*>(o); s != nullptr && !s->dead) {
                add(s);
            }
        }
        return cards;
    }
    int32_t countCards() { return static_cast<int32_t>(allCards().size()); }
    void checkConservation() {
        const std::vector<CMNCard*> cards = allCards();
        std::set<int32_t> ids;
        for (CMNCard* c : cards) {
            // A card id seen twice fails here with its id.
            EXPECT_TRUE(ids.insert(c->cardId).second) << "card " << c->cardId << " twice";
        }
        EXPECT_EQ(static_cast<int32_t>(cards.size()), total);
    }
    // Counts live bonus balls in the render list. Tests compare it before and after a move to see
    // a wave.
    int32_t balls() {
        int32_t n = 0;
        for (CLIObject3D* o : game->renderList()) {
            n += dynamic_cast<CLIBonusBall*>(o) != nullptr && !o->dead ? 1 : 0;
        }
        return n;
    }

    RecordingReporter reporter;
    int32_t total = 0;
};

TEST_F(MovesTest, DraggedAceDropsOnAFoundationAndTheColumnTurnsUp) {
    start(2, eGameKlondike);
    CMNPile* column = player(0)->getColumn(1);
    // Column 1 holds one face-down card under a face-up one, so this drop uncovers a card.
    ASSERT_EQ(column->getNumCards(), 2);
    setCard(column->topCard(), kRankAce, 1, true);
    CMNPile* home = game->foundations[0].get();
    const int32_t points = player(0)->points;

    press(down(cardAt(column->topCard())));
    // Pressing lifts the top card into a one-card stack that leaves the column at once, and the
    // last sound is 48.
    ASSERT_NE(dragged(), nullptr);
    EXPECT_EQ(dragged()->getNumCards(), 1);
    EXPECT_EQ(column->getNumCards(), 1);
    EXPECT_EQ(host.sounds.back(), 48);
    hover(down(stack(home)->position));
    frame();
    // The stack follows the ray, lifted above the table.
    EXPECT_NEAR(dragged()->position.x, stack(home)->position.x, 40);
    // While held, the stack follows the ray within 40 in x and rides above the target.
    EXPECT_GT(dragged()->position.y, stack(home)->position.y);
    release(down(stack(home)->position));
    frame();
    ASSERT_EQ(home->getNumCards(), 1);
    EXPECT_EQ(home->topCard()->rank, kRankAce);
    // The ace on a foundation scores 500 points and counts one foundation card.
    EXPECT_EQ(player(0)->points, points + 500);
    EXPECT_EQ(player(0)->foundationCards, 1);
    EXPECT_TRUE(column->topCard()->faceUp);  // the card turn landed on the frame after
    EXPECT_EQ(dragged(), nullptr);
    EXPECT_TRUE(game->flights().empty());
    EXPECT_FALSE(stack(home)->busy);
    EXPECT_FALSE(stack(column)->netLocked);
    EXPECT_TRUE(stack(column)->isVisible());
    // The listener hears the drop once: to the foundation, one card.
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].to, home);
    EXPECT_EQ(reporter.reports[0].count, 1);
    EXPECT_NE(std::find(host.sounds.begin(), host.sounds.end(), 6), host.sounds.end());
    EXPECT_EQ(host.music.back(), 21);  // the you-play stinger
}

TEST_F(MovesTest, ClickThenDoubleClickSendsTheCardHome) {
    start(1, eGameKlondike);
    CMNPile* column = player(0)->getColumn(3);
    setCard(column->topCard(), kRankAce, 2, true);
    const Ray on = down(cardAt(column->topCard()));
    const int32_t before = column->getNumCards();
    press(on);
    // Press and release at the same point is a click. The card is back on its column before any
    // frame runs.
    release(on);  // a click: the card is back at once
    EXPECT_EQ(column->getNumCards(), before);
    EXPECT_EQ(dragged(), nullptr);
    frame();
    press(on);
    // The double click comes between the second press and its release. One card goes home and one
    // move is reported.
    doubleClick(on);
    release(on);
    frame();
    EXPECT_EQ(game->foundations[0]->getNumCards(), 1);
    EXPECT_EQ(column->getNumCards(), before - 1);
    EXPECT_EQ(dragged(), nullptr);
    EXPECT_EQ(reporter.reports.size(), 1u);
}

// The waste is no drop target, so a click there lets go over nothing: the card must still be
// back at once, or the double click's second press finds the card under it.
TEST_F(MovesTest, ClickThenDoubleClickOnTheWasteSendsItsTopCardHome) {
    start(1, eGameKlondike);
    CMNPile* waste = player(0)->waste.get();
    // A press just above the stock deals three cards. 0.6 s of frames lets the deal land.
    press(down(stack(player(0)->stock.get())->position + qv::Vec3{0, 10, 0}));
    frames(0.6);
    ASSERT_EQ(waste->getNumCards(), 3);
    setCard(waste->topCard(), kRankAce, 2, true);
    // Counts the deal's reports so that only the home move is checked after.
    const int32_t dealt = static_cast<int32_t>(reporter.reports.size());
    const Ray on = down(cardAt(waste->topCard()));
    press(on);
    release(on);
    EXPECT_EQ(waste->getNumCards(), 3);
    EXPECT_TRUE(game->flights().empty());
    frame();
    press(on);
    doubleClick(on);
    release(on);
    frame();
    EXPECT_EQ(game->foundations[0]->getNumCards(), 1);
    EXPECT_EQ(waste->getNumCards(), 2);
    EXPECT_EQ(static_cast<int32_t>(reporter.reports.size()), dealt + 1);
}

TEST_F(MovesTest, DropOnNothingFliesBackAndScoresNothing) {
    start(1, eGameKlondike);
    CMNPile* column = player(0)->getColumn(6);
    const int32_t before = column->getNumCards();
    press(down(cardAt(column->topCard())));
    ASSERT_NE(dragged(), nullptr);
    // A point with no pile under it. The released card flies back within 0.1 s with no points and
    // no report.
    const Ray away = down({600, 2, 400});
    hover(away);
    frame();
    release(away);
    frames(0.1);
    EXPECT_EQ(column->getNumCards(), before);
    EXPECT_EQ(player(0)->points, 0);
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_TRUE(game->flights().empty());
}

TEST_F(MovesTest, RemoteDealOfThreeCascadesAndLandsInOrder) {
    start(2, eGameKlondike);
    ASSERT_EQ(game->options.drawCount, 3);
    CMNPile* stock = player(1)->stock.get();
    CMNPile* waste = player(1)->waste.get();
    // The stock's top card is dealt first. The waste is checked from index 0, so that card ends at
    // the bottom of the waste.
    std::vector<int32_t> expected;  // the stock's top three, top first, as the deal lays them
    for (int32_t i = 0; i < 3; ++i) {
        expected.push_back(stock->getCard(stock->getNumCards() - 1 - i)->cardId);
    }
    // A remote deal flies one card at a time: the first 0.25 s flight starts now and the other two
    // wait on the stock (24 - 1 = 23).
    game->dealFromStock(player(1), false);
    ASSERT_EQ(game->flights().size(), 1u);
    EXPECT_EQ(game->flights()[0]->duration, 0.25);
    EXPECT_EQ(stock->getNumCards(), 23);  // the others wait on the stock
    frame(0.01);                          // 4 % of the flight: nothing follows yet
    EXPECT_EQ(game->flights().size(), 1u);
    // The next card leaves once 8 % of the flight has passed: 0.02 of 0.25 s.
    frame(0.01);  // 8 %: the second card starts
    ASSERT_EQ(game->flights().size(), 2u);
    EXPECT_EQ(stock->getNumCards(), 22);
    const auto landing = [](const CLIAnimatedMove& f) { return f.startTime + f.duration; };
    // Each later card lands after the one before it, so the waste order is kept.
    EXPECT_GT(landing(*game->flights()[1]), landing(*game->flights()[0]));
    frames(1.0, 0.01);
    ASSERT_EQ(waste->getNumCards(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(waste->getCard(i)->cardId, expected[static_cast<size_t>(i)]);
        EXPECT_TRUE(waste->getCard(i)->faceUp);
    }
    // The deal is reported once for all three cards, and both the stock and the computer are free
    // again.
    ASSERT_EQ(reporter.reports.size(), 1u);  // once, with the whole deal
    EXPECT_EQ(reporter.reports[0].count, 3);
    EXPECT_FALSE(stack(stock)->busy);
    EXPECT_FALSE(player(1)->thinkBusy);
}

TEST_F(MovesTest, LocalDealLandsAtOnceAsOneStack) {
    start(1, eGameKlondike);
    CMNPile* stock = player(0)->stock.get();
    press(down(stack(stock)->position + qv::Vec3{0, 10, 0}));
    // A local deal lands in the same call: three cards on the waste, all fanned, one report and
    // sound 50.
    EXPECT_EQ(player(0)->waste->getNumCards(), 3);
    EXPECT_EQ(stack(player(0)->waste.get())->fannedCount, 3);
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].count, 3);
    EXPECT_NE(std::find(host.sounds.begin(), host.sounds.end(), 50), host.sounds.end());
}

TEST_F(MovesTest, ComputerMoveWaitsForSettledPilesThenArcs) {
    start(2, eGameKlondike);
    CMNPile* from = player(1)->getColumn(6);
    CMNPile* to = player(1)->getColumn(5);
    setCard(to->topCard(), 9, 1, true);
    setCard(from->topCard(), 8, 3, true);
    const int32_t n = from->getNumCards();
    // Touching the source now makes the move wait for the pile to settle. playMove returns false
    // and the taken cards go back, so the column still has n.
    from->lastTouched = gCurrentTime.load();
    EXPECT_FALSE(game->playMove(player(1), from, to, from->takeCards(n - 1), false));
    EXPECT_EQ(from->getNumCards(), n);
    // After 2.5 s the same move is accepted as one 0.5 s flight that leaves upward (start tangent
    // y 40).
    frames(2.5, 0.5);
    ASSERT_TRUE(game->playMove(player(1), from, to, from->takeCards(n - 1), false));
    ASSERT_EQ(game->flights().size(), 1u);
    const CLIAnimatedMove& f = *game->flights()[0];
    EXPECT_EQ(f.duration, 0.5);
    EXPECT_EQ(f.startTangent.y, 40);
    EXPECT_TRUE(player(1)->thinkBusy);
    EXPECT_TRUE(stack(from)->busy);
    frame(0.25);
    // A quarter second in, the stack flies above both piles.
    EXPECT_GT(f.move.stack->position.y, std::max(stack(from)->position.y, stack(to)->position.y));
    frames(0.3);
    EXPECT_EQ(to->topCard()->rank, 8);
    // The card has landed but the computer stays busy until the card it uncovered has turned up.
    EXPECT_TRUE(player(1)->thinkBusy);  // the uncovered card is still turning
    frames(0.3);
    EXPECT_EQ(from->getNumCards(), n - 1);
    EXPECT_TRUE(from->topCard()->faceUp);
    EXPECT_FALSE(player(1)->thinkBusy);
    EXPECT_FALSE(stack(from)->busy);
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].player, player(1));
}

TEST_F(MovesTest, RefusedFlightFliesBackInTheTimeItFlew) {
    start(2, eGameKlondike);
    CMNPile* from = player(1)->getColumn(6);
    CMNPile* to = player(1)->getColumn(5);
    setCard(to->topCard(), 9, 1, true);
    // Both eights and nines here are suit 1, and a column takes no card of the same colour. The
    // flight is refused where it lands.
    setCard(from->topCard(), 8, 1, true);  // same colour: the column refuses it on landing
    const int32_t n = from->getNumCards();
    frames(2.5, 0.5);
    ASSERT_TRUE(game->playMove(player(1), from, to, from->takeCards(n - 1), false));
    frames(0.3, 0.01);
    // 0.3 + 0.24 s after start the 0.5 s flight has landed and turned back. Its return lasts about
    // as long as it flew.
    frames(0.24, 0.01);  // landed and refused at 0.5 s
    ASSERT_EQ(game->flights().size(), 1u);
    EXPECT_TRUE(game->flights()[0]->returning);
    EXPECT_NEAR(game->flights()[0]->duration, 0.5, 0.03);
    frames(0.6, 0.01);
    EXPECT_TRUE(game->flights().empty());
    EXPECT_EQ(from->getNumCards(), n);
    EXPECT_EQ(from->topCard()->rank, 8);
    EXPECT_EQ(player(1)->points, 0);
    // The refused move scores nothing and is never reported.
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(MovesTest, RefusalAfterAnInterruptedFlightReturnsInTheTimeFlown) {
    start(2, eGameKlondike);
    CMNPile* from = player(1)->getColumn(6);
    CMNPile* to = player(1)->getColumn(5);
    frames(2.5, 0.5);
    ASSERT_TRUE(
        game->playMove(player(1), from, to, from->takeCards(from->getNumCards() - 1), false));
    frames(0.3, 0.01);
    CLIAnimatedMove& f = *game->flights()[0];
    // Turned back 0.3 s in, the flight takes about 0.3 s to return and its target becomes the
    // source. Column 6 gets all seven cards back.
    game->reverseAnimatedMove(f, 0);
    EXPECT_NEAR(f.duration, 0.3, 0.011);
    EXPECT_EQ(f.move.target, from);
    frames(0.32, 0.01);
    EXPECT_TRUE(game->flights().empty());
    EXPECT_EQ(from->getNumCards(), 7);
}

TEST_F(MovesTest, TwoFlightsOntoOnePileLandInTurn) {
    start(3, eGameKlondike);
    CMNPile* home = game->foundations[0].get();
    CMNPile* a = player(1)->getColumn(6);
    CMNPile* b = player(2)->getColumn(6);
    setCard(a->topCard(), kRankAce, 1, true);
    setCard(b->topCard(), kRankAce, 3, true);
    // A foundation to a foundation flies for a quarter second: two of them into one target.
    CMNPile* f1 = game->foundations[1].get();
    CMNPile* f2 = game->foundations[2].get();
    f1->pushCard(a->popCard());
    f2->pushCard(b->popCard());
    setCard(f2->topCard(), 2, 1, true);
    // Both in one frame, as queued network moves arrive; a computer's second would wait.
    auto send = [&](CLIPlayer* p, CMNPile* from) {
        CLIMoveRequest r;
        r.player = p;
        r.source = stack(from);
        r.target = stack(home);
        r.stack = game->adoptStack(from->takeCards(0));
        game->requestMove(r);
    };
    send(player(1), f1);
    send(player(2), f2);
    ASSERT_EQ(game->flights().size(), 2u);
    EXPECT_EQ(game->flights()[0]->duration, 0.25);
    // The second flight onto the same target lasts 0.01 s longer, 0.26 s, so the two land in turn.
    // After 0.251 s one card is home, and 0.03 s later the two is on top.
    EXPECT_DOUBLE_EQ(game->flights()[1]->duration, 0.26);
    frames(0.25, 0.01);
    frame(0.001);
    EXPECT_EQ(home->getNumCards(), 1);
    frames(0.03, 0.01);
    ASSERT_EQ(home->getNumCards(), 2);
    EXPECT_EQ(home->topCard()->rank, 2);
}

TEST_F(MovesTest, MenuFreezesFlightsWhereTheyAre) {
    start(2, eGameKlondike);
    CMNPile* from = player(1)->getColumn(6);
    CMNPile* to = player(1)->getColumn(5);
    setCard(to->topCard(), 9, 1, true);
    setCard(from->topCard(), 8, 3, true);
    frames(2.5, 0.5);
    ASSERT_TRUE(
        game->playMove(player(1), from, to, from->takeCards(from->getNumCards() - 1), false));
    frames(0.2);
    // Where the stack is 0.2 s into its flight. Three seconds with the menu open must leave it
    // there.
    const qv::Vec3 at = game->flights()[0]->move.stack->position;
    game->openGameMenu();
    frames(3.0, 0.5);
    game->closeGameMenu();
    ASSERT_EQ(game->flights().size(), 1u);
    EXPECT_EQ(game->flights()[0]->move.stack->position, at);
    frame();
    // Flight time goes on from where it stopped: 0.2 + 0.02 of 0.5 s, still in the air.
    ASSERT_EQ(game->flights().size(), 1u);  // 0.22 s of 0.5 flown
    frames(0.4);
    EXPECT_EQ(to->topCard()->rank, 8);
}

TEST_F(MovesTest, HandlersHoldUnderEveryGuard) {
    start(2, eGameKlondike);
    CMNPile* column = player(0)->getColumn(6);
    const Ray on = down(cardAt(column->topCard()));
    // Each guard flag in turn: while it is set, a press lifts nothing and hovering over another
    // seat highlights no seat.
    bool CLIGameInstance::*guards[] = {&CLIGameInstance::goingOut, &CLIGameInstance::endRunning,
                                       &CLIGameInstance::menuOpen, &CLIGameInstance::undoPromptOpen,
                                       &CLIGameInstance::hintModeOn};
    for (auto guard : guards) {
        game.get()->*guard = true;
        press(on);
        EXPECT_EQ(dragged(), nullptr);
        hover(down(stack(player(1)->getColumn(0))->position));
        EXPECT_EQ(game->highlightSeat, -1);
        game.get()->*guard = false;
    }
    // A drag held while a guard goes up is neither dropped nor lost.
    press(on);
    ASSERT_NE(dragged(), nullptr);
    // A drag held when the menu opens: neither the release nor the double click while the menu is
    // open ends it. The release after the menu closes puts the card back, so all seven are kept.
    game->menuOpen = true;
    release(down({0, 2, 0}));
    doubleClick(on);
    EXPECT_NE(dragged(), nullptr);
    game->menuOpen = false;
    release(on);
    EXPECT_EQ(dragged(), nullptr);
    EXPECT_EQ(column->getNumCards(), 7);
    // Off the table, and before play.
    press(down({5000, 2, 5000}));
    EXPECT_EQ(dragged(), nullptr);
    game->gameState = eGameStateCountDown;
    press(on);
    EXPECT_EQ(dragged(), nullptr);
    checkConservation();
}

// Tutorial hooks that allow everything but zooming in, which follows zoom. Zoom-outs are counted.
class ZoomLesson : public TutorialHooks {
public:
    bool lessonRunning() override { return true; }
    bool allowMove(CMNPlayer*, CMNPile*, CMNPile*, CMNPile*) override { return true; }
    bool allowStockClick(CMNPlayer*) override { return true; }
    bool allowZoomIn(int32_t) override { return zoom; }
    void onZoomOut() override { ++zoomOuts; }
    void onDragStart(CMNPile*) override {}
    void onDragEnd() override {}
    bool allowGameEnd(int32_t) override { return true; }
    bool isGamePaused() override { return false; }
    bool isTimedPlay() override { return false; }
    bool opponentsScripted() override { return true; }
    bool showShotClockCount() override { return false; }
    bool allowBonusBalls() override { return false; }
    void render(qv::gfx::Device*) override {}
    void onBonusBallHit() override {}
    void onBonusBallExpired() override {}
    bool zoom = false;
    int zoomOuts = 0;
};

TEST_F(MovesTest, PressOnAZoneZoomsToThatSeatUnlessTheLessonSaysNo) {
    start(4, eGameKlondike);
    for (int32_t seat = 1; seat < 4; ++seat) {
        SCOPED_TRACE(seat);
        qv::Vec3 lo, hi;
        player(seat)->getZone()->getWorldBounds(lo, hi);
        // A ray down through the middle of the seat's zone, from 300 above its top.
        const Ray on = {{(lo.x + hi.x) / 2, hi.y + 300, (lo.z + hi.z) / 2}, {0, -1, 0}, {}};
        hover(on);
        EXPECT_EQ(game->highlightSeat, seat);
        press(on);
        // Pressing a seat's zone zooms to that seat's view, and the release goes back to view 0.
        EXPECT_TRUE(game->zoomed);
        EXPECT_EQ(camera.currentView, CLIGameInstance::getZoomView(seat));
        release(on);
        EXPECT_FALSE(game->zoomed);
        EXPECT_EQ(camera.currentView, 0);
    }
    // The local seat has no zoom view, -1, and seat 3 uses view 5.
    EXPECT_EQ(CLIGameInstance::getZoomView(0), -1);
    EXPECT_EQ(CLIGameInstance::getZoomView(3), 5);
    ZoomLesson lesson;
    game->setTutorial(&lesson);
    game->tutorialMode = true;
    qv::Vec3 lo, hi;
    player(2)->getZone()->getWorldBounds(lo, hi);
    // With a lesson running that refuses zoom, the press on seat 2 leaves the camera at view 0.
    press({{(lo.x + hi.x) / 2, hi.y + 300, (lo.z + hi.z) / 2}, {0, -1, 0}, {}});
    EXPECT_FALSE(game->zoomed);
    EXPECT_EQ(camera.currentView, 0);
    game->tutorialMode = false;
    game->setTutorial(nullptr);
}

TEST_F(MovesTest, RaysThatMissTheDragPlaneLeaveTheStackInPlace) {
    start(1, eGameKlondike);
    CMNPile* column = player(0)->getColumn(6);
    press(down(cardAt(column->topCard())));
    ASSERT_NE(dragged(), nullptr);
    const qv::Vec3 held = dragged()->position;
    // One ray runs parallel to the table and one points up. Neither meets the drag plane, so the
    // held stack stays put and no NaN enters its position.
    for (const qv::Vec3& direction : {qv::Vec3{1, 0, 0}, qv::Vec3{0, 1, 0}}) {
        game->onMouseMove({0, 300, 0}, direction, {});
        frame();
        EXPECT_EQ(dragged()->position, held);
        EXPECT_FALSE(std::isnan(dragged()->position.x));
    }
    // Cancelling returns the held card, and the column has its seven again.
    game->cancelDrag(true);
    EXPECT_EQ(dragged(), nullptr);
    EXPECT_EQ(column->getNumCards(), 7);
}

TEST_F(MovesTest, RemoteMoveFromTheDraggedPileSendsTheDragHome) {
    start(2, eGameKlondike);
    CMNPile* home = game->foundations[0].get();
    CMNPile* column = player(0)->getColumn(6);
    setCard(column->topCard(), 5, 1, true);
    press(down(cardAt(column->topCard())));
    ASSERT_NE(dragged(), nullptr);
    CMNPile* theirs = player(1)->getColumn(6);
    setCard(theirs->topCard(), kRankAce, 2, true);
    frames(2.5, 0.5);
    // Another seat's move that leaves the dragged card's pile alone keeps the drag.
    ASSERT_TRUE(game->playMove(player(1), theirs, home, theirs->takeCards(6), false));
    // Another player's move onto a pile that leaves the dragged card's pile alone keeps it.
    EXPECT_NE(dragged(), nullptr);
    std::u16string text;
    int32_t points = 0, chain = 0;
    CMNPile* second = game->foundations[1].get();
    setCard(theirs->topCard(), kRankAce, 4, true);
    CLICardStack* k = game->adoptStack(theirs->takeCards(theirs->getNumCards() - 1));
    (void)second;
    // A move that names the dragged card's pile as its source ends the drag, and the held card is
    // back on its column.
    EXPECT_TRUE(game->makeMove(player(1), column, second, k, -1.0, points, chain, text, false, true,
                               false));
    EXPECT_EQ(dragged(), nullptr);
    EXPECT_EQ(column->getNumCards(), 7);
    frames(0.1);
    checkConservation();
}

TEST_F(MovesTest, GolfChainsOfFourNineAndFourteenBringBalls) {
    start(1, eGameGolf);
    CMNPile* discard = player(0)->waste.get();
    CMNPile* column = player(0)->getColumn(0);
    // chainCount before each play. After it the chain is one higher, and five balls come only when
    // that new count is a multiple of five: 4 → 5, 9 → 10, 14 → 15.
    for (int32_t chain : {3, 4, 5, 9, 14}) {
        SCOPED_TRACE(chain);
        const int32_t before = balls();
        setCard(discard->topCard(), 5, 1, true);
        setCard(column->topCard(), 6, 2, true);
        player(0)->chainCount = chain;
        std::u16string text;
        int32_t points = 0, progress = 0;
        CLICardStack* k = game->adoptStack(column->takeCards(column->getNumCards() - 1));
        ASSERT_TRUE(game->makeMove(player(0), column, discard, k, -1.0, points, progress, text,
                                   false, true, false));
        const bool wave = (chain + 1) % 5 == 0;
        EXPECT_EQ(balls() - before, wave ? 5 : 0);
        // Golf columns run out, so play goes on from column 1.
        if (column->isEmpty()) {
            column = player(0)->getColumn(1);
        }
    }
}

TEST_F(MovesTest, GolfMusicStepsWithTheDiscard) {
    start(1, eGameGolf);
    CMNPile* discard = player(0)->waste.get();
    CMNPile* stock = player(0)->stock.get();
    struct Step {
        int32_t cards;
        int32_t level;
    } steps[] = {{13, 1}, {14, 2}, {28, 2}, {29, 3}, {43, 3}, {44, 4}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.cards);
        // Fills the discard to one short of the row's size, from the stock first and then from
        // columns 6 down to 2. Columns 0 and 1 keep a card for the play.
        while (discard->getNumCards() < s.cards - 1 && !stock->isEmpty()) {
            discard->pushCard(stock->popCard());
        }
        for (int32_t c = 6; c > 1 && discard->getNumCards() < s.cards - 1;) {
            if (player(0)->getColumn(c)->isEmpty()) {
                --c;
            } else {
                discard->pushCard(player(0)->getColumn(c)->popCard());
            }
        }
        ASSERT_EQ(discard->getNumCards(), s.cards - 1);
        CMNPile* column =
            player(0)->getColumn(0)->isEmpty() ? player(0)->getColumn(1) : player(0)->getColumn(0);
        setCard(discard->topCard(), 5, 1, true);
        setCard(column->topCard(), 6, 2, true);
        std::u16string text;
        int32_t points = 0, progress = 0;
        CLICardStack* k = game->adoptStack(column->takeCards(column->getNumCards() - 1));
        ASSERT_TRUE(game->makeMove(player(0), column, discard, k, -1.0, points, progress, text,
                                   false, true, false));
        EXPECT_EQ(game->getMusicLevel(), s.level);
    }
}

TEST_F(MovesTest, RuvodBallsFollowTheChainByDifficulty) {
    for (int32_t difficulty : {2, 3}) {
        SCOPED_TRACE(difficulty);
        start(1, eGameRuvodAdad, difficulty);
        CMNPile* middle = game->middlePiles[0].get();
        std::vector<int32_t> waves;
        for (int32_t after = 1; after <= 11; ++after) {
            CMNPile* column = nullptr;
            for (const auto& c : player(0)->columns) {
                if (!c->isEmpty()) {
                    column = c.get();
                    break;
                }
            }
            ASSERT_NE(column, nullptr);
            setCard(middle->topCard(), 5, 1, true);
            setCard(column->topCard(), 6, 2, true);
            // Sets the chain to one below the count wanted and makes the middle pile this player's
            // chain pile, so the play continues that chain.
            player(0)->chainCount = after - 1;
            player(0)->setChainPile(middle);
            middle->setOwner(player(0));
            const int32_t before = balls();
            std::u16string text;
            int32_t points = 0, progress = 0;
            CLICardStack* k = game->adoptStack(column->takeCards(column->getNumCards() - 1));
            ASSERT_TRUE(game->makeMove(player(0), column, middle, k, -1.0, points, progress, text,
                                       false, true, false));
            ASSERT_EQ(player(0)->chainCount, after);
            if (balls() > before) {
                waves.push_back(after);
            }
        }
        // At difficulty 3 waves come at chains 4 and 9. At difficulty 2 they come at 3, 7 and 11.
        EXPECT_EQ(waves, difficulty == 3 ? (std::vector<int32_t>{4, 9})
                                         : (std::vector<int32_t>{3, 7, 11}));
        // Clears the game so that start can run again for the next difficulty.
        game->clear();
    }
}

TEST_F(MovesTest, DropTargetPrefersTheFirstFoundTheChainPileAndSkipsLocked) {
    start(1, eGameKlondike);
    CMNPile* column = player(0)->getColumn(6);
    setCard(column->topCard(), kRankAce, 1, true);
    CLICardStack* first = stack(game->foundations[0].get());
    CLICardStack* second = stack(game->foundations[1].get());
    // Two piles in one place: the same overlap.
    second->setPosition(first->position.x, first->position.y, first->position.z);
    second->layoutCards(false);
    CLICardStack* k = game->adoptStack(column->takeCards(column->getNumCards() - 1));
    k->setPosition(first->position.x, first->position.y + 20, first->position.z);
    const double now = gCurrentTime.load();
    first->lastTouched = second->lastTouched = now - 2.0;
    bool recent = true;
    // Both touched 2 s ago: the first one found wins, and recent comes back false.
    EXPECT_EQ(game->getDropTarget(k, recent), first);
    EXPECT_FALSE(recent);
    second->lastTouched = now - 1.0;
    player(0)->setChainPile(second);
    // Touched 1 s ago and made the chain pile, the second foundation wins and recent is true.
    EXPECT_EQ(game->getDropTarget(k, recent), second);
    EXPECT_TRUE(recent);
    player(0)->setChainPile(nullptr);
    first->netLocked = true;
    // A net-locked pile is skipped by both lookups.
    EXPECT_EQ(game->getDropTarget(k, recent), second);
    EXPECT_EQ(game->findSharedTarget(k), second);
    first->netLocked = false;
    // Puts the cards back and marks the stack dead so the conservation count leaves it out.
    column->moveAllFrom(*k);
    k->dead = true;
}

TEST_F(MovesTest, FlushAndReturnKeepEveryCard) {
    start(2, eGameKlondike);
    CMNPile* from = player(1)->getColumn(6);
    CMNPile* to = player(1)->getColumn(5);
    setCard(to->topCard(), 9, 1, true);
    setCard(from->topCard(), 8, 3, true);
    frames(2.5, 0.5);
    ASSERT_TRUE(
        game->playMove(player(1), from, to, from->takeCards(from->getNumCards() - 1), false));
    game->dealFromStock(player(1), false);
    frames(0.1, 0.01);
    ASSERT_GE(game->flights().size(), 2u);
    // One of them refused on its way: it flies back.
    game->reverseAnimatedMove(*game->flights()[0], 0);
    game->flushAnimatedMoves(false, false, true);
    checkConservation();
    EXPECT_TRUE(game->flights().empty());
    EXPECT_EQ(from->getNumCards(), 7);  // the refused card is home
    EXPECT_EQ(player(1)->waste->getNumCards(), 3);
    EXPECT_EQ(player(1)->stock->getNumCards(), 21);
    frames(0.5);
    EXPECT_FALSE(stack(from)->busy);
    EXPECT_FALSE(stack(player(1)->stock.get())->busy);

    // Taken back: the cards on their way and those that landed before them go home.
    game->dealFromStock(player(1), false);
    frames(0.1, 0.01);
    ASSERT_GE(game->flights().size(), 2u);
    // Taking back a deal sends its cards, those in flight and those already landed, back onto the
    // stock face down, and the counts are as before that deal.
    game->returnAnimatedMoves(false, false);
    checkConservation();
    EXPECT_TRUE(game->flights().empty());
    EXPECT_EQ(player(1)->waste->getNumCards(), 3);
    EXPECT_EQ(player(1)->stock->getNumCards(), 21);
    EXPECT_FALSE(player(1)->stock->topCard()->faceUp);
    frames(0.5);
}

TEST_F(MovesTest, TheLastCardHomeEndsTheGame) {
    start(1, eGameFreecell);
    CMNPile* dump = game->foundations.back().get();
    CMNPile* last = player(0)->getColumn(0);
    // Moves every card but one ace to the last foundation, so dropping that ace home ends the
    // game.
    for (CMNPile* pile : player(0)->allPiles()) {
        while (pile->getNumCards() > (pile == last ? 1 : 0)) {
            dump->pushCard(pile->popCard());
        }
    }
    setCard(last->topCard(), kRankAce, 2, true);
    const Ray on = down(cardAt(last->topCard()));
    press(on);
    ASSERT_NE(dragged(), nullptr);
    const Ray home = down(stack(game->foundations[0].get())->position);
    hover(home);
    frame();
    release(home);
    // The drop ends play in the same call: the game is over because the player went out, and
    // goingOut is cleared.
    EXPECT_EQ(game->getGameState(), eGameStateOver);
    EXPECT_EQ(game->endReason, eEndWentOut);
    EXPECT_FALSE(game->goingOut);
    EXPECT_EQ(game->foundations[0]->getNumCards(), 1);
}

TEST_F(MovesTest, MoveSoundsByTargetAndMover) {
    start(2, eGameKlondike);
    struct Row {
        const char* name;
        int32_t seat;
        bool keep;
        std::vector<int32_t> sounds;
    } rows[] = {
        {"local column move", 0, true, {16, 46}},
        {"local follow-up card", 0, false, {16, 46}},
        {"remote column move", 1, true, {45}},
        {"remote follow-up card", 1, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMNPile* from = player(row.seat)->getColumn(6);
        CMNPile* to = player(row.seat)->getColumn(5);
        setCard(to->topCard(), 9, 1, true);
        setCard(from->topCard(), 8, 3, true);
        CLICardStack* k = game->adoptStack(from->takeCards(from->getNumCards() - 1));
        host.sounds.clear();
        std::u16string text;
        int32_t points = 0, progress = 0;
        ASSERT_TRUE(game->makeMove(player(row.seat), from, to, k, -1.0, points, progress, text,
                                   false, row.keep, false));
        EXPECT_EQ(host.sounds, row.sounds);
        // Puts the card back so the next row finds the same piles.
        from->pushCard(to->popCard());
    }
}

TEST_F(MovesTest, ThirteenPilePlaysStepTheMusicAndBringBallsEveryFifth) {
    start(1, eGameThirteen);
    CMNPile* thirteen = player(0)->thirteenPile.get();
    CMNPile* column = player(0)->getColumn(0);
    ASSERT_EQ(thirteen->getNumCards(), 13);
    // Columns 0 and 1 each need a top card, so an empty one takes a stock card.
    for (int32_t c = 0; c < 2; ++c) {
        if (player(0)->getColumn(c)->isEmpty()) {
            player(0)->getColumn(c)->pushCard(player(0)->stock->popCard());
        }
    }
    std::vector<int32_t> levels, waves;
    for (int32_t k = 1; k <= 11; ++k) {
        setCard(column->topCard(), 9, 1, true);
        setCard(thirteen->topCard(), 8, 3, true);
        const int32_t before = balls();
        host.sounds.clear();
        std::u16string text;
        int32_t points = 0, progress = 0;
        CLICardStack* k1 = game->adoptStack(thirteen->takeCards(thirteen->getNumCards() - 1));
        ASSERT_TRUE(game->makeMove(player(0), thirteen, column, k1, -1.0, points, progress, text,
                                   false, true, false));
        EXPECT_EQ(host.sounds.front(), 18);
        levels.push_back(game->getMusicLevel());
        if (balls() > before) {
            waves.push_back(k);
        }
    }
    // The music level after each of eleven plays from the thirteen pile. Balls come on the 5th and
    // 10th play, and the low mark ends at 13 - 11 = 2.
    EXPECT_EQ(levels, (std::vector<int32_t>{1, 1, 1, 1, 1, 2, 2, 3, 3, 3, 4}));
    EXPECT_EQ(waves, (std::vector<int32_t>{5, 10}));
    EXPECT_EQ(game->thirteenLowMark, 2);
    // A play from elsewhere starts the run again.
    setCard(player(0)->getColumn(1)->topCard(), 9, 1, true);
    setCard(column->topCard(), 8, 3, true);
    std::u16string text;
    int32_t points = 0, progress = 0;
    CLICardStack* k2 = game->adoptStack(column->takeCards(column->getNumCards() - 1));
    ASSERT_TRUE(game->makeMove(player(0), column, player(0)->getColumn(1), k2, -1.0, points,
                               progress, text, false, true, false));
    // A play from a column resets the thirteen-pile run to 0.
    EXPECT_EQ(game->thirteenRun, 0);
}

TEST_F(MovesTest, ARefusalThatLandsAtOnceTakesThePointsBackOnce) {
    start(1, eGameKlondike);
    player(0)->points = 1000;
    CMNPile* column = player(0)->getColumn(6);
    CLIMoveRequest r;
    r.player = player(0);
    r.source = stack(column);
    r.target = stack(game->foundations[0].get());
    r.stack = game->adoptStack(column->takeCards(6));
    r.points = 200;
    // A 0.5 s rule flight worth 200 points, turned back at once.
    game->startAnimatedMove(r, CLIAnimatedMove::kRuleDuration, false, false, true);
    ASSERT_EQ(game->flights().size(), 1u);
    EXPECT_EQ(game->flights()[0]->duration, 0.5);
    game->reverseAnimatedMove(*game->flights()[0], 0);
    EXPECT_EQ(column->getNumCards(), 7);
    // The cards are back in the same call and the player has 1000 - 200 = 800. Later frames take
    // nothing more.
    EXPECT_EQ(player(0)->points, 800);
    frames(0.1);
    EXPECT_TRUE(game->flights().empty());
    EXPECT_EQ(player(0)->points, 800);
}

TEST_F(MovesTest, FoundationCardsAboveEveryoneElsesStepTheMusic) {
    start(2, eGameKlondike);
    struct Row {
        int32_t mine, theirs, levelBefore, levelAfter;
    } rows[] = {{15, 0, 1, 2}, {14, 0, 1, 1},  {30, 0, 2, 3},
                {45, 0, 3, 4}, {15, 20, 1, 1}, {29, 0, 2, 2}};
    CMNPile* column = player(0)->getColumn(6);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mine);
        game->setMusicLevel(row.levelBefore);
        player(0)->foundationCards = row.mine;
        player(1)->foundationCards = row.theirs;
        CMNPile* home = game->foundations[0].get();
        setCard(column->topCard(), kRankAce, 1, true);
        CLICardStack* k = game->adoptStack(column->takeCards(column->getNumCards() - 1));
        std::u16string text;
        int32_t points = 0, progress = 0;
        ASSERT_TRUE(game->makeMove(player(0), column, home, k, -1.0, points, progress, text, false,
                                   true, false));
        EXPECT_EQ(game->getMusicLevel(), row.levelAfter);
        // Returns the ace to the column so the next row plays the same card.
        column->pushCard(home->popCard());
    }
    // All six rows' plays onto a foundation are counted.
    EXPECT_EQ(game->foundationPlays, 6);
}

}  // namespace

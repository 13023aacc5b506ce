// Cards the client holds off the piles for a while, in the player's hand, turning over in a
// flight or flying back from a refused move, still lie on their piles for the game: a move's
// score, the final phase, going out, a move still possible, a computer's plan check, a
// computer's think delay and Freecell's free spaces see them there. Each case is played
// through the client twice: with the card held as the decision is taken, and as its control
// with the card where it lies. Both must decide alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>

#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_player.h"
#include "foundation/app_clock.h"
#include "model/game_types.h"
#include "scene/bonus_ball.h"
#include "support/client_game_fixture.h"
#include "support/mouse_player.h"
#include "support/net_game_fixture.h"
#include "support/table_checks.h"

namespace qvtest {
// Named, so that the unity build's batches keep these names apart from their neighbours'.
namespace held_cards {

constexpr int kLoadTimeoutMs = 20000;
constexpr double kFrameSeconds = 0.05;
constexpr int32_t kDiamonds = 1;
constexpr int32_t kHearts = 2;
constexpr int32_t kClubs = 3;
constexpr int32_t kSpades = 4;

class HeldCardsTest : public ClientGameFixture<>,
                      public testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    void SetUp() override { SetUpGame(7); }

    // The card is held as the decision is taken (the case), or lies on its pile (the control).
    bool held() const { return std::get<1>(GetParam()); }

    // A game in play at normal difficulty, nobody planning for the computer players, which
    // play only the moves a case gives them.
    void begin(int32_t type, int32_t players) {
        game->initDeviceObjects();
        game->restoreDeviceObjects();
        game->newGame(players, type, eDifficultyNormal, 0, false);
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        game->update();
        solver.stopGame();
        for (int32_t i = 1; i < players; ++i) {
            player(i)->nextThinkTime = 1e9;
        }
        game->setGameState(eGameStatePlay);
        local = player(0);
        mouse = std::make_unique<MousePlayer>(*game, [this] { frame(); });
    }
    // Once the layout is staged: the piles settle (a computer's move waits for that) and every
    // input is followed by a census of the cards.
    void staged() {
        relayout();
        runFor(1.5);
        cards = countTableCards(*game);
        mouse->afterInput = [this] { expectCardsKept(*game, cards); };
    }
    CLIPlayer* player(int32_t i) { return static_cast<CLIPlayer*>(game->getPlayer(i)); }
    void frame() {
        gCurrentTime = gCurrentTime.load() + kFrameSeconds;
        game->update();
    }
    void runFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrameSeconds) {
            frame();
        }
    }
    void relayout() {
        auto lay = [](CMNPile* pile) {
            if (pile != nullptr) {
                static_cast<CLICardStack*>(pile)->layoutCards(false);
            }
        };
        for (const auto& p : game->players) {
            for (CMNPile* pile : p->allPiles()) {
                lay(pile);
            }
        }
        for (const auto* list : {&game->foundations, &game->middlePiles}) {
            for (const auto& pile : *list) {
                lay(pile.get());
            }
        }
        lay(game->frogPile.get());
    }
    // Leaves the bottom `keep` cards of the pile; the others go into `into`, off the table.
    static void clearPile(CMNPile* pile, int32_t keep, CMNPile* into) {
        while (pile->getNumCards() > keep) {
            into->pushCard(pile->popCard());
        }
    }
    // Only the player's deck keeps cards, but for the piles listed, which keep theirs.
    static void emptyLayout(CMNPlayer* p, std::initializer_list<const CMNPile*> kept = {}) {
        for (CMNPile* pile : p->allPiles()) {
            if (pile != p->deck.get() && std::find(kept.begin(), kept.end(), pile) == kept.end()) {
                clearPile(pile, 0, p->deck.get());
            }
        }
    }
    // A card of the player's deck (of its stock while the deck is empty) onto the pile, with
    // the value and face given.
    void deal(CMNPlayer* p, CMNPile* pile, int32_t rank, int32_t suit, bool up = true) {
        CMNPile* from = p->deck->isEmpty() ? p->stock.get() : p->deck.get();
        ASSERT_FALSE(from->isEmpty());
        pile->pushCard(from->popCard());
        setTop(pile, rank, suit, up);
    }
    void setTop(CMNPile* pile, int32_t rank, int32_t suit, bool up = true) {
        giveCardValue(*game, pile->topCard(), rank, suit);
        pile->topCard()->setFaceUp(up);
    }
    // Presses on the pile's top card: the card is in the hand.
    void pickUp(CMNPile* pile) {
        qv::Vec3 at;
        ASSERT_TRUE(mouse->pointOn(pile, pile->getNumCards() - 1, at));
        mouse->press(at);
        ASSERT_NE(hand(), nullptr) << "nothing was picked up";
    }
    CLICardStack* hand() {
        auto* stack = dynamic_cast<CLICardStack*>(game->getDraggedObject());
        return stack != nullptr && !stack->finished ? stack : nullptr;
    }
    // A computer player's move, played as its think step plays it.
    void computerMove(CMNPlayer* p, CMNPile* from, CMNPile* to) {
        ASSERT_TRUE(game->playMove(p, from, to, from->takeCards(from->getNumCards() - 1), false))
            << "the computer's move was refused";
    }
    // The shot clock's seconds left, and whether the final phase has begun.
    double clockLeft() const { return game->shotClockDeadline - gCurrentTime.load(); }
    void expectNoFinalPhase() {
        EXPECT_FALSE(game->isAutoFinishing()) << "the final phase began";
        EXPECT_GT(clockLeft(), game->getLaterMoveSeconds() + 1) << "the clock was cut";
    }
    // Computer player 1, far ahead of the person, waits its longest think delay, which shrinks
    // with the share of the person's 52 cards left to play: at normal difficulty 2 s + 5 s x
    // left / 52 (the random share counts whole seconds and is 0 this near the end).
    void expectLongestThinkDelay(int32_t left) {
        const double delay = game->getComputerThinkDelay(player(1), false);
        EXPECT_NEAR(delay, 2.0 + 5.0 * left / 52.0, 1e-5)
            << "the delay counts " << (delay - 2.0) * 52.0 / 5.0 << " cards left";
    }
    CLIBonusBall* ball() {
        for (CLIObject3D* o : game->renderList()) {
            if (auto* b = dynamic_cast<CLIBonusBall*>(o); b != nullptr && !b->dead) {
                return b;
            }
        }
        return nullptr;
    }

public:
    // The cases.
    void draggedThirteenCardScoresAfterItLeft();
    void doubleClickedThirteenCardScoresAfterItLeft();
    void heldWasteCardKeepsTheFinalPhaseOff();
    void turningComputerCardKeepsTheFinalPhaseOff();
    void flyingComputerCardKeepsTheFinalPhaseOff();
    void waitingTurnKeepsTheFinalPhaseOff();
    void turningCardKeepsABonusBallFromEndingTheGame();
    void heldFoundationCardRefusesAComputersPlan();
    void heldPlayableCardKeepsTheClockUncut();
    void turningCardPacesAComputerAhead();
    void heldFreeCellCardPacesAComputerAhead();
    void heldThirteenCardPacesAComputerAhead();

protected:
    CLIPlayer* local = nullptr;
    std::unique_ptr<MousePlayer> mouse;
    int32_t cards = 0;
};

// 13 Do Daz Uzavud: the thirteen pile's top card dragged onto an empty column leaves 12
// cards there: (14 - 12) x 300 + 50. The control plays the same move as a computer's move
// reaches the table.
void HeldCardsTest::draggedThirteenCardScoresAfterItLeft() {
    begin(eGameThirteen, 1);
    CMNPile* thirteen = local->thirteenPile.get();
    CMNPile* column = local->getColumn(0);
    clearPile(column, 0, local->deck.get());
    ASSERT_EQ(thirteen->getNumCards(), 13);
    staged();
    const int32_t before = local->points;
    if (held()) {
        ASSERT_TRUE(mouse->drag(thirteen, 12, column));
    } else {
        computerMove(local, thirteen, column);
    }
    ASSERT_EQ(column->getNumCards(), 1) << "the card did not land";
    EXPECT_EQ(thirteen->getNumCards(), 12);
    EXPECT_EQ(local->points - before, 2 * 300 + 50);
}

// The same with a double click: an ace off a thirteen pile of 12 onto a foundation leaves
// 11: (14 - 11) x 300 + 500.
void HeldCardsTest::doubleClickedThirteenCardScoresAfterItLeft() {
    begin(eGameThirteen, 1);
    CMNPile* thirteen = local->thirteenPile.get();
    clearPile(thirteen, 12, local->deck.get());
    setTop(thirteen, kRankAce, kHearts);
    CMNPile* foundation = game->foundations.at(0).get();
    staged();
    const int32_t before = local->points;
    if (held()) {
        ASSERT_TRUE(mouse->sendHome(thirteen));
    } else {
        computerMove(local, thirteen, foundation);
    }
    ASSERT_EQ(foundation->getNumCards(), 1) << "the ace did not go home";
    EXPECT_EQ(thirteen->getNumCards(), 11);
    EXPECT_EQ(local->points - before, 3 * 300 + 500);
}

// Klondike: the person's stock and columns are empty and the waste holds two cards, the top
// one in the hand, as a computer player scores: two cards are left to turn over, so the
// final phase does not begin.
void HeldCardsTest::heldWasteCardKeepsTheFinalPhaseOff() {
    begin(eGameKlondike, 2);
    CMNPlayer* computer = player(1);
    emptyLayout(local);
    deal(local, local->waste.get(), 9, kClubs);
    deal(local, local->waste.get(), 4, kHearts);
    CMNPile* first = computer->getColumn(0);
    CMNPile* second = computer->getColumn(6);
    setTop(first, kRankAce, kSpades);
    setTop(second, kRankAce, kClubs);
    staged();
    // A first scored move, so that the clock runs on from the one under test.
    computerMove(computer, first, game->foundations.at(0).get());
    if (held()) {
        pickUp(local->waste.get());
    }
    computerMove(computer, second, game->foundations.at(1).get());
    expectNoFinalPhase();
    game->cancelDrag(true);
    EXPECT_EQ(local->waste->getNumCards(), 2);
    expectNoFinalPhase();
}

// Klondike: a computer player's column [down, down, ace] sends its ace home and the card it
// uncovers turns over for a quarter of a second; the person scores meanwhile. With the
// turning card on its column, the computer's layout is not one of ordered runs.
void HeldCardsTest::turningComputerCardKeepsTheFinalPhaseOff() {
    begin(eGameKlondike, 2);
    CMNPlayer* computer = player(1);
    CMNPile* turning = computer->getColumn(2);
    emptyLayout(computer, {turning});
    ASSERT_EQ(turning->getNumCards(), 3);
    ASSERT_FALSE(turning->getCardAt(1)->faceUp);
    setTop(turning, kRankAce, kSpades);
    CMNPile* mine = local->getColumn(6);
    setTop(mine, kRankAce, kHearts);
    staged();
    computerMove(computer, turning, game->foundations.at(0).get());
    frame();  // the turn takes off
    if (!held()) {
        runFor(0.5);  // and lands
    }
    ASSERT_EQ(!game->flights().empty(), held()) << "the card is not turning as staged";
    ASSERT_TRUE(mouse->sendHome(mine));
    ASSERT_EQ(game->foundations.at(1)->getNumCards(), 1) << "the person's ace did not go home";
    expectNoFinalPhase();
}

// Klondike: a computer player's 7 flies from its column [down, 7] onto its 8 for half a
// second, and the person scores meanwhile. Until the move lands the 7 lies on its column,
// over a face-down card: the computer's layout is not one of ordered runs. The control
// scores before the 7 takes off.
void HeldCardsTest::flyingComputerCardKeepsTheFinalPhaseOff() {
    begin(eGameKlondike, 2);
    CMNPlayer* computer = player(1);
    CMNPile* from = computer->getColumn(1);
    CMNPile* onto = computer->getColumn(6);
    emptyLayout(computer, {from});
    ASSERT_EQ(from->getNumCards(), 2);
    setTop(from, 7, kSpades);
    deal(computer, onto, 8, kHearts);
    CMNPile* mine = local->getColumn(6);
    setTop(mine, kRankAce, kHearts);
    staged();
    if (held()) {
        computerMove(computer, from, onto);
        frame();
        ASSERT_EQ(game->flights().size(), 1u) << "the 7 is not in the air as staged";
    }
    ASSERT_TRUE(mouse->sendHome(mine));
    ASSERT_EQ(game->foundations.at(0)->getNumCards(), 1) << "the person's ace did not go home";
    expectNoFinalPhase();
}

// Klondike: the person's own last column [down, down, ace] sends its ace home; the card it
// uncovers turns with the next frame, and a computer player scores before it.
void HeldCardsTest::waitingTurnKeepsTheFinalPhaseOff() {
    begin(eGameKlondike, 2);
    CMNPlayer* computer = player(1);
    CMNPile* mine = local->getColumn(2);
    emptyLayout(local, {mine});
    setTop(mine, kRankAce, kHearts);
    CMNPile* theirs = computer->getColumn(6);
    setTop(theirs, kRankAce, kSpades);
    staged();
    ASSERT_TRUE(mouse->sendHome(mine));
    ASSERT_EQ(game->foundations.at(0)->getNumCards(), 1) << "the person's ace did not go home";
    if (!held()) {
        frame();  // the turn lands
    }
    ASSERT_EQ(game->hasWaitingFlights(), held());
    computerMove(computer, theirs, game->foundations.at(1).get());
    expectNoFinalPhase();
}

// Klondike, one player: the last column [down 7, ace]; the ace goes home and a bonus ball is
// hit before the 7 has turned. The 7 is still the player's: nobody has gone out.
void HeldCardsTest::turningCardKeepsABonusBallFromEndingTheGame() {
    begin(eGameKlondike, 1);
    CMNPile* last = local->getColumn(1);
    emptyLayout(local, {last});
    setTop(last, kRankAce, kHearts);
    giveCardValue(*game, last->getCardAt(0), 7, kClubs);
    staged();
    ASSERT_TRUE(mouse->sendHome(last));
    ASSERT_EQ(game->foundations.at(0)->getNumCards(), 1) << "the ace did not go home";
    if (!held()) {
        frame();  // the 7 turns over
    }
    ASSERT_EQ(game->hasWaitingFlights(), held());
    game->spawnBonusBalls(1);
    CLIBonusBall* hit = ball();
    ASSERT_NE(hit, nullptr);
    const int32_t before = local->points;
    const qv::Vec3 at = hit->position;
    game->onLeftButtonDown(at + qv::Vec3{0, 300, 0}, {0, -1, 0}, {});
    ASSERT_TRUE(hit->dead) << "the ball was not hit";
    EXPECT_EQ(game->getGameState(), eGameStatePlay) << "the game ended";
    EXPECT_GT(local->points, before);
    runFor(0.5);
    EXPECT_EQ(last->getNumCards(), 1);
    EXPECT_TRUE(last->topCard()->faceUp);
    EXPECT_EQ(game->getGameState(), eGameStatePlay);
}

// Klondike, two players: a foundation holds the ace and the 2 of hearts and the person picks
// the 2 up; a computer player's plan puts its own 2 of hearts there. For the game the 2 is
// still on the foundation: the plan is refused, and the person keeps the card in the hand.
void HeldCardsTest::heldFoundationCardRefusesAComputersPlan() {
    begin(eGameKlondike, 2);
    CMNPlayer* computer = player(1);
    CMNPile* foundation = game->foundations.at(0).get();
    deal(local, foundation, kRankAce, kHearts);
    deal(local, foundation, 2, kHearts);
    CMNPile* theirs = computer->getColumn(6);
    setTop(theirs, 2, kHearts);
    const CMNCard* two = theirs->topCard();
    staged();
    if (held()) {
        pickUp(foundation);
    }
    computer->retainedFrom = theirs;
    computer->retainedTo = foundation;
    computer->retainedCount = 1;
    bool noPlan = false;
    bool stockClick = false;
    EXPECT_FALSE(computer->buildMovesList(noPlan, stockClick)) << "the plan was played";
    EXPECT_EQ(theirs->topCard(), two);
    EXPECT_TRUE(game->flights().empty());
    EXPECT_EQ(hand() != nullptr, held()) << "the card jumped out of the hand";
    game->cancelDrag(true);
    runFor(0.2);
    ASSERT_EQ(foundation->getNumCards(), 2);
    EXPECT_EQ(foundation->topCard()->rank, 2);
    EXPECT_EQ(theirs->topCard(), two);
}

// Ruvod Adad, two players, the frog pile empty, the middle piles 5, K, K, K: the person's one
// playable card, a 6, is in the hand as a computer player's queen goes onto a king. A move
// is still possible, so the clock is not cut to 5 seconds.
void HeldCardsTest::heldPlayableCardKeepsTheClockUncut() {
    begin(eGameRuvodAdad, 2);
    CMNPlayer* computer = player(1);
    clearPile(game->frogPile.get(), 0, game->sharedDecks.at(0).get());
    ASSERT_GE(game->middlePiles.size(), 4u);
    setTop(game->middlePiles[0].get(), 5, kClubs);
    for (size_t i = 1; i < 4; ++i) {
        setTop(game->middlePiles[i].get(), kRankKing, kHearts + int32_t(i) % 3);
    }
    emptyLayout(local, {local->waste.get()});
    emptyLayout(computer, {computer->waste.get()});
    deal(local, local->getColumn(0), 6, kHearts);
    deal(local, local->getColumn(1), 9, kClubs);
    CMNPile* theirs = computer->getColumn(0);
    deal(computer, theirs, 10, 1);
    deal(computer, theirs, kRankQueen, kSpades);
    staged();
    if (held()) {
        pickUp(local->getColumn(0));
    }
    computerMove(computer, theirs, game->middlePiles[1].get());
    ASSERT_EQ(game->middlePiles[1]->topCard()->rank, kRankQueen) << "the queen did not land";
    EXPECT_GT(clockLeft(), CMNGameInstance::kNoMoveShotClockSeconds + 1) << "the clock was cut";
    game->cancelDrag(true);
    EXPECT_GT(clockLeft(), CMNGameInstance::kNoMoveShotClockSeconds + 1);
}

// Klondike: the person's last column [down, ace] sends its ace home, and the card it uncovers
// turns with the next frame; a computer player far ahead asks its think delay before that.
// The person has one card left.
void HeldCardsTest::turningCardPacesAComputerAhead() {
    begin(eGameKlondike, 2);
    CMNPile* mine = local->getColumn(1);
    emptyLayout(local, {mine});
    ASSERT_EQ(mine->getNumCards(), 2);
    setTop(mine, kRankAce, kHearts);
    staged();
    ASSERT_TRUE(mouse->sendHome(mine));
    ASSERT_EQ(game->foundations.at(0)->getNumCards(), 1) << "the ace did not go home";
    if (!held()) {
        frame();  // the card turns over
    }
    ASSERT_EQ(game->hasWaitingFlights(), held());
    player(1)->points = local->points + 5000;
    expectLongestThinkDelay(1);
}

// Freecell: the person's layout is two free cells of a card each, one of them in the hand.
void HeldCardsTest::heldFreeCellCardPacesAComputerAhead() {
    begin(eGameFreecell, 2);
    emptyLayout(local);
    deal(local, local->getFreeCell(0), 9, kClubs);
    deal(local, local->getFreeCell(1), 4, kHearts);
    player(1)->points = 5000;
    staged();
    if (held()) {
        pickUp(local->getFreeCell(1));
    }
    expectLongestThinkDelay(2);
}

// 13 Do Daz Uzavud: the person's layout is a thirteen pile of three, its top card in the hand;
// the computer player's thirteen pile holds one, which puts it two cards ahead (its standing
// counts the card in the hand as the pile's label does).
void HeldCardsTest::heldThirteenCardPacesAComputerAhead() {
    begin(eGameThirteen, 2);
    CMNPile* thirteen = local->thirteenPile.get();
    emptyLayout(local, {thirteen});
    clearPile(thirteen, 3, local->deck.get());
    setTop(thirteen, 9, kClubs);
    clearPile(player(1)->thirteenPile.get(), 1, player(1)->deck.get());
    staged();
    if (held()) {
        pickUp(thirteen);
    }
    expectLongestThinkDelay(3);
}

using CaseRun = void (HeldCardsTest::*)();
struct HeldCase {
    const char* name;
    CaseRun run;
};
// Through the client's roads: a drag, a double click, a computer's move, a card turn or flight,
// a bonus ball, a computer's think step.
const HeldCase kCases[] = {
    {"DraggedThirteenCardScoresAfterItLeft", &HeldCardsTest::draggedThirteenCardScoresAfterItLeft},
    {"DoubleClickedThirteenCardScoresAfterItLeft",
     &HeldCardsTest::doubleClickedThirteenCardScoresAfterItLeft},
    {"HeldWasteCardKeepsTheFinalPhaseOff", &HeldCardsTest::heldWasteCardKeepsTheFinalPhaseOff},
    {"TurningComputerCardKeepsTheFinalPhaseOff",
     &HeldCardsTest::turningComputerCardKeepsTheFinalPhaseOff},
    {"FlyingComputerCardKeepsTheFinalPhaseOff",
     &HeldCardsTest::flyingComputerCardKeepsTheFinalPhaseOff},
    {"WaitingTurnKeepsTheFinalPhaseOff", &HeldCardsTest::waitingTurnKeepsTheFinalPhaseOff},
    {"TurningCardKeepsABonusBallFromEndingTheGame",
     &HeldCardsTest::turningCardKeepsABonusBallFromEndingTheGame},
    {"HeldFoundationCardRefusesAComputersPlan",
     &HeldCardsTest::heldFoundationCardRefusesAComputersPlan},
    {"HeldPlayableCardKeepsTheClockUncut", &HeldCardsTest::heldPlayableCardKeepsTheClockUncut},
    {"TurningCardPacesAComputerAhead", &HeldCardsTest::turningCardPacesAComputerAhead},
    {"HeldFreeCellCardPacesAComputerAhead", &HeldCardsTest::heldFreeCellCardPacesAComputerAhead},
    {"HeldThirteenCardPacesAComputerAhead", &HeldCardsTest::heldThirteenCardPacesAComputerAhead},
};

TEST_P(HeldCardsTest, DecidesAsWithTheCardOnItsPile) {
    (this->*kCases[std::get<0>(GetParam())].run)();
    if (mouse && cards > 0) {
        game->cancelDrag(true);
        runFor(0.5);
        expectCardsKept(*game, cards);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldCardsTest,
                         testing::Combine(testing::Range(0, int(std::size(kCases))),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return std::string(kCases[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) ? "_Held" : "_Control");
                         });

// Networked Freecell, two seats, every free cell full and no column empty: one free space, so
// no run of two may move. The player plays a free cell's 5 of clubs onto a 6 of hearts and the
// server refuses it. While the 5 flies back to its cell (half a second) the player drops a run
// of two, the 7 of spades and 6 of diamonds, on an 8 of diamonds: for the game the 5 is in its
// cell, so the run is refused and nothing is sent. The control drops the run once the 5 has
// landed.
class HeldCardsNetTest : public NetGameTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override { startNetGame(7, eGameFreecell, 2); }
    bool held() const { return GetParam(); }

    static qv::Vec3 cardAt(CMNPile* pile, int32_t index) {
        return static_cast<CLICard*>(pile->getCardAt(index))->getPosition();
    }
};

TEST_P(HeldCardsNetTest, ReturningFreeCellCardKeepsARunFromMoving) {
    ASSERT_EQ(local->columns.size(), 8u);
    const size_t cells = local->freeCells.size();
    ASSERT_GE(cells, 1u);
    for (size_t i = 0; i < cells; ++i) {
        moveTopOnBoth(local->getColumn(int32_t(local->columns.size() - 1 - i)),
                      local->getFreeCell(int32_t(i)));
    }
    CMNPile* cell = local->getFreeCell(0);
    CMNPile* six = local->getColumn(0);
    CMNPile* run = local->getColumn(1);
    CMNPile* eight = local->getColumn(2);
    stageTop(cell, 0, 5, kClubs);
    stageTop(six, 0, 6, kHearts);
    stageTop(run, 1, 7, kSpades);
    stageTop(run, 0, 6, kDiamonds);
    stageTop(eight, 0, 8, kDiamonds);
    for (const auto& c : local->columns) {
        ASSERT_GE(c->getNumCards(), 2);
    }
    expectSameTable(*game, server);
    cardsOnTable = countCards();
    const int32_t points = local->points;
    const int32_t runCards = run->getNumCards();
    MousePlayer mouse(*game, [this] { frame(); });
    mouse.afterInput = [this] { expectCardsKept(); };
    mouse.exactPicks = true;

    ASSERT_TRUE(mouse.drag(cell, 0, six));
    auto five = readSent<CMNMoveMsg>(kMsgMove);
    ASSERT_NE(five, nullptr);
    ASSERT_EQ(six->topCard()->rank, 5) << "the 5 was not played";
    refuse(five->sequenceNumber, -1);
    frame();  // the 5 takes off for its cell
    ASSERT_EQ(game->flights().size(), 1u) << "the 5 is not flying back as staged";
    if (!held()) {
        runFor(1.0);  // and lands
    }

    qv::Vec3 at;
    ASSERT_TRUE(mouse.pointOn(run, runCards - 2, at));
    mouse.press(at);
    auto* hand = dynamic_cast<CLICardStack*>(game->getDraggedObject());
    ASSERT_NE(hand, nullptr);
    ASSERT_EQ(hand->getNumCards(), 2) << "the run was not picked up";
    frame();
    const qv::Vec3 to = cardAt(eight, eight->getNumCards() - 1);
    mouse.move((at + to) * 0.5f);
    frame();
    mouse.move(to);
    frame();
    mouse.release(to);
    ASSERT_EQ(cell->isEmpty(), held()) << "the 5 is not in the air as the run drops";
    runFor(1.0);

    EXPECT_TRUE(readSentNone(kMsgMove)) << "the run was sent";
    EXPECT_EQ(eight->topCard()->rank, 8) << "the run was played";
    EXPECT_EQ(run->getNumCards(), runCards);
    ASSERT_EQ(cell->getNumCards(), 1);
    EXPECT_EQ(cell->topCard()->rank, 5);
    EXPECT_EQ(local->points, points);
    expectCardsKept();
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldCardsNetTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Held" : "Control");
                         });

}  // namespace held_cards
}  // namespace qvtest

// Cards that are in the air, or waiting to take off, when the next input of the same frame
// comes: a card a move uncovered, a closing foundation's thirteen cards, a computer player's
// move, another seat's networked move. Undo records, the hint's record, the settling of a
// networked table and a leaving player must each keep every card, once, where the model
// has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "client/animated_move.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_player.h"
#include "model/move_listener.h"
#include "support/client_game_fixture.h"
#include "support/mouse_player.h"
#include "support/net_game_fixture.h"
#include "support/table_checks.h"

namespace qvtest {
namespace {

constexpr int kLoadTimeoutMs = 20000;
constexpr double kFrameSeconds = 0.05;
constexpr int32_t kKing = 13;
// Suits 1 and 2 are one colour class, 3 and 4 the other.
constexpr int32_t kFirstClass = 1;
constexpr int32_t kSecondClass = 3;
constexpr int32_t kOtherSuit = 2;

void setCard(CLIGameInstance& game, CMNCard* card, int32_t rank, int32_t suit) {
    giveCardValue(game, card, rank, suit);
    card->setFaceUp(true);
}

class RecordingListener : public CMNMoveListener {
public:
    void onMoveApplied(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t, bool) override {
        moves.push_back({player, from, to});
    }
    struct Heard {
        CMNPlayer* player;
        CMNPile* from;
        CMNPile* to;
    };
    std::vector<Heard> moves;
};

class CardsInFlightTest : public ClientGameFixture<> {
protected:
    // A game of the type in play, undo on (easy), its table laid out for the mouse.
    void start(int32_t type, int32_t players) {
        SetUpGame(7);
        game->initDeviceObjects();
        game->restoreDeviceObjects();
        game->newGame(players, type, eDifficultyEasy, 0, false);
        settle();
        game->setGameState(eGameStateCountDown);
        for (double t = 0; t < CMNGameInstance::kCountDownSeconds + 0.5; t += 0.1) {
            gCurrentTime = gCurrentTime.load() + 0.1;
            game->update();
        }
        ASSERT_EQ(game->getGameState(), eGameStatePlay);
        local = static_cast<CLIPlayer*>(game->getPlayer(0));
        mouse = std::make_unique<MousePlayer>(*game, [this] { frame(); });
        mouse->afterInput = [this] { expectCardsKept(*game, cards); };
        cards = countTableCards(*game);
        ASSERT_EQ(cards, 52 * players);
    }
    void settle() {
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        game->update();
    }
    void frame(double step = kFrameSeconds) {
        gCurrentTime = gCurrentTime.load() + step;
        game->update();
    }
    void runFor(double seconds) {
        for (double t = 0; t < seconds; t += kFrameSeconds) {
            frame();
        }
    }
    void relayout() {
        for (const auto& p : game->players) {
            for (CMNPile* pile : p->allPiles()) {
                static_cast<CLICardStack*>(pile)->layoutCards(false);
            }
        }
        for (const auto& f : game->foundations) {
            static_cast<CLICardStack*>(f.get())->layoutCards(false);
        }
    }
    // A column of the player whose face-up top card lies on a face-down one.
    static CMNPile* columnOverFaceDown(CMNPlayer* p, CMNPile* not_ = nullptr) {
        for (const auto& c : p->columns) {
            const int32_t n = c->getNumCards();
            if (c.get() != not_ && n >= 2 && c->getCardAt(n - 1)->faceUp &&
                !c->getCardAt(n - 2)->faceUp) {
                return c.get();
            }
        }
        return nullptr;
    }
    static CMNPile* otherColumn(CMNPlayer* p, CMNPile* not_) {
        for (const auto& c : p->columns) {
            if (c.get() != not_ && !c->isEmpty()) {
                return c.get();
            }
        }
        return nullptr;
    }
    // Klondike: the local player drops a seven on an eight of the other colour, which
    // uncovers a face-down card; its turn waits for the next frame.
    void dropUncoveringACard() {
        CMNPile* from = columnOverFaceDown(local);
        ASSERT_NE(from, nullptr);
        CMNPile* onto = otherColumn(local, from);
        ASSERT_NE(onto, nullptr);
        setCard(*game, from->topCard(), 7, kFirstClass);
        setCard(*game, onto->topCard(), 8, kSecondClass);
        uncoveredId = from->id;
        ASSERT_TRUE(mouse->drag(from, from->getNumCards() - 1, onto));
        ASSERT_EQ(onto->topCard()->rank, 7) << "the drop did not land";
        ASSERT_TRUE(game->hasWaitingFlights()) << "the uncovered card turns with the next frame";
    }

    CLIPlayer* local = nullptr;
    std::unique_ptr<MousePlayer> mouse;
    int32_t cards = 0;
    int32_t uncoveredId = -1;  // the piles are made anew when a kept game is read
};

// The undo record taken by a stock press right after the drop keeps the uncovered card.
TEST_F(CardsInFlightTest, UndoAfterADropAndAStockPressInOneFrameKeepsEveryCard) {
    start(eGameKlondike, 1);
    dropUncoveringACard();
    mouse->pressStock(local->stock.get());
    frame();
    ASSERT_TRUE(game->canUndo());
    ASSERT_TRUE(game->undoMove());
    settle();
    expectCardsKept(*game, cards);
    EXPECT_TRUE(game->findPileById(uncoveredId)->topCard()->faceUp)
        << "the drop stands: its card is turned up";
    runFor(0.5);
    expectCardsKept(*game, cards);
}

// The hint's record is taken with every flight, waiting ones too, landed.
TEST_F(CardsInFlightTest, TakingBackAHintAfterADropInOneFrameKeepsEveryCard) {
    start(eGameKlondike, 1);
    dropUncoveringACard();
    game->requestHint();
    EXPECT_FALSE(game->hasWaitingFlights());
    EXPECT_TRUE(game->flights().empty());
    expectCardsKept(*game, cards);
    ASSERT_TRUE(game->takeBackHintMove());
    settle();
    expectCardsKept(*game, cards);
    EXPECT_TRUE(game->findPileById(uncoveredId)->topCard()->faceUp);
}

class ClosingFoundationTest : public CardsInFlightTest {
protected:
    // Freecell: foundation 0 holds ace to queen of one suit and a column the king; another
    // column shows an ace of another suit.
    void SetUp() override {
        start(eGameFreecell, 1);
        closing = game->foundations.at(0).get();
        std::vector<CMNPile*> columns;
        for (const auto& c : local->columns) {
            columns.push_back(c.get());
        }
        for (int32_t rank = 1; rank < kKing; ++rank) {
            CMNPile* from = columns[size_t(rank) % columns.size()];
            CMNCard* card = from->popCard();
            setCard(*game, card, rank, kSecondClass);
            closing->pushCard(card);
        }
        kingColumn = columns[0];
        aceColumn = columns[1];
        setCard(*game, kingColumn->topCard(), kKing, kSecondClass);
        setCard(*game, aceColumn->topCard(), 1, kOtherSuit);
        relayout();
        expectCardsKept(*game, cards);
    }
    // The king goes home, and in the same frame the ace by double click.
    void kingThenAce() {
        const int32_t kingIndex = kingColumn->getNumCards() - 1;
        ASSERT_TRUE(mouse->drag(kingColumn, kingIndex, closing));
        ASSERT_EQ(kingColumn->getNumCards(), kingIndex) << "the king did not land";
        ASSERT_TRUE(mouse->sendHome(aceColumn));
    }

    CMNPile* closing = nullptr;
    CMNPile* kingColumn = nullptr;
    CMNPile* aceColumn = nullptr;
};

// The closing foundation stays locked until its cards have turned: the ace goes elsewhere.
TEST_F(ClosingFoundationTest, AClosingFoundationTakesNoCardBeforeItsCardsHaveTurned) {
    kingThenAce();
    EXPECT_TRUE(closing->isEmpty()) << "the ace went onto the closing foundation";
    runFor(1.0);
    ASSERT_EQ(closing->getNumCards(), 13);
    for (int32_t i = 0; i < 13; ++i) {
        EXPECT_FALSE(closing->getCardAt(i)->faceUp);
        EXPECT_EQ(closing->getCardAt(i)->suit, kSecondClass);
    }
    EXPECT_EQ(game->foundations.at(1)->getNumCards(), 1) << "the ace is on the next foundation";
    expectCardsKept(*game, cards);
    expectNoPileLocked(*game);
}

TEST_F(ClosingFoundationTest, UndoWhileTheFoundationTurnsKeepsItsThirteenCards) {
    kingThenAce();
    ASSERT_TRUE(game->canUndo());
    ASSERT_TRUE(game->undoMove());
    settle();
    expectCardsKept(*game, cards);
    EXPECT_EQ(game->foundations.at(0)->getNumCards(), 13);
    runFor(1.0);
    expectCardsKept(*game, cards);
}

// A computer player's move in the air when the player asks for a hint lands through the
// model: it is applied and the solver hears of it.
TEST_F(CardsInFlightTest, AHintLandsAComputerMoveThroughTheModel) {
    start(eGameKlondike, 2);
    RecordingListener heard;
    game->setMoveReporter(&heard);
    CMNPlayer* computer = game->getPlayer(1);
    ASSERT_TRUE(computer->isComputer);
    CMNPile* from = columnOverFaceDown(computer);
    ASSERT_NE(from, nullptr);
    CMNPile* onto = otherColumn(computer, from);
    setCard(*game, from->topCard(), 7, kFirstClass);
    setCard(*game, onto->topCard(), 8, kSecondClass);
    const int32_t below = from->getNumCards() - 2;
    CLICardStack* moving = game->adoptStack(from->takeCards(from->getNumCards() - 1));
    game->requestMove(computer, static_cast<CLICardStack*>(from), static_cast<CLICardStack*>(onto),
                      moving, false);
    frame(0.1);
    ASSERT_EQ(game->flights().size(), 1u) << "the computer's card flies";
    game->requestHint();
    EXPECT_TRUE(game->flights().empty());
    EXPECT_FALSE(game->hasWaitingFlights());
    EXPECT_EQ(onto->topCard()->rank, 7);
    EXPECT_TRUE(from->getCardAt(below)->faceUp);
    ASSERT_FALSE(heard.moves.empty()) << "the solver never heard of the move";
    EXPECT_EQ(heard.moves.front().player, computer);
    EXPECT_EQ(heard.moves.front().to, onto);
    expectCardsKept(*game, cards);
    game->setMoveReporter(nullptr);
}

// After an undo the computer players wait a second from the first frame that shows the table.
TEST_F(CardsInFlightTest, ComputersWaitAfterAnUndo) {
    start(eGameKlondike, 2);
    mouse->pressStock(local->stock.get());
    frame();
    mouse->pressStock(local->stock.get());
    frame();
    ASSERT_TRUE(game->undoMove());
    ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
    gCurrentTime = gCurrentTime.load() + 0.5;
    game->update();
    EXPECT_DOUBLE_EQ(game->getPlayer(1)->nextThinkTime,
                     gCurrentTime.load() + CLIGameInstance::kComputerDelaySeconds);
}

// A leaving player's flights end first: no flight holds a pile that went with it.
TEST_F(CardsInFlightTest, ALeavingPlayersFlightsEndWithIt) {
    start(eGameKlondike, 2);
    CMNPlayer* computer = game->getPlayer(1);
    CMNPile* from = otherColumn(computer, nullptr);
    CMNPile* onto = otherColumn(computer, from);
    setCard(*game, from->topCard(), 7, kFirstClass);
    setCard(*game, onto->topCard(), 8, kSecondClass);
    CLICardStack* moving = game->adoptStack(from->takeCards(from->getNumCards() - 1));
    game->requestMove(computer, static_cast<CLICardStack*>(from), static_cast<CLICardStack*>(onto),
                      moving, false);
    frame(0.1);
    ASSERT_FALSE(game->flights().empty());
    game->removePlayer(computer->id);
    EXPECT_TRUE(game->flights().empty());
    EXPECT_FALSE(game->hasWaitingFlights());
    runFor(1.0);
    expectCardsKept(*game, 52);
}

class NetSettlingTest : public NetGameTest {
protected:
    void SetUp() override { startNetGame(11, eGameKlondike); }
    CMNPile* column(CMNPlayer* p, size_t i) { return p->columns.at(i).get(); }
    // Another seat's column move that uncovers a face-down card, flying now.
    void remoteMoveFlies(CMNPlayer* p) {
        from = nullptr;
        for (const auto& c : p->columns) {
            const int32_t n = c->getNumCards();
            if (n >= 2 && !c->getCardAt(n - 2)->faceUp) {
                from = c.get();
                break;
            }
        }
        ASSERT_NE(from, nullptr);
        onto = from == column(p, 0) ? column(p, 1) : column(p, 0);
        setTop(from, 7, kFirstClass);
        setTop(onto, 8, kSecondClass);
        belowIndex = from->getNumCards() - 2;
        ontoCards = onto->getNumCards();
        auto m = remoteMove(p, from, from->getNumCards() - 1, onto);
        serve(*m);
        frame(kFrameSeconds);
        ASSERT_FALSE(game->flights().empty());
    }
    // Seat 2's immediate move, which settles the table first.
    void immediateMove() {
        CMNPlayer* p = seat(2);
        setTop(column(p, 0), 5, kFirstClass);
        setTop(column(p, 1), 6, kSecondClass);
        auto m = remoteMove(p, column(p, 0), column(p, 0)->getNumCards() - 1, column(p, 1));
        m->value = 950;
        m->immediate = true;
        serve(*m);
    }
    void expectMoveStands() {
        ASSERT_EQ(onto->getNumCards(), ontoCards + 1) << "the seat's move was taken back";
        EXPECT_EQ(onto->topCard()->rank, 7);
        EXPECT_EQ(from->getNumCards(), belowIndex + 1);
        EXPECT_TRUE(from->topCard()->faceUp) << "the server turned the uncovered card up";
    }

    CMNPile* from = nullptr;
    CMNPile* onto = nullptr;
    int32_t belowIndex = 0;
    int32_t ontoCards = 0;
};

// The server applied the seat's move before the immediate one: it stays made.
TEST_F(NetSettlingTest, AnImmediateMoveLandsAnotherSeatsFlyingMove) {
    remoteMoveFlies(seat(1));
    frame(0.05);  // 0.1 s into its flight
    immediateMove();
    expectMoveStands();
    runFor(1.0);
    expectMoveStands();
    expectCardsKept();
    expectNoPileLocked();
}

// The seat's card has landed and the card it uncovered is turning when the immediate move
// comes: the settled table shows it face up, as the server has it.
TEST_F(NetSettlingTest, AnImmediateMoveTurnsUpACardWhoseTurnWasInTheAir) {
    remoteMoveFlies(seat(1));
    auto turning = [this] {
        return std::any_of(game->flights().begin(), game->flights().end(),
                           [](const auto& f) { return f->cardTurn; });
    };
    for (int i = 0; i < 20 && !turning(); ++i) {
        frame(kFrameSeconds);
    }
    ASSERT_TRUE(turning()) << "no turn in the air";
    immediateMove();
    expectMoveStands();
    runFor(1.0);
    expectMoveStands();
    expectCardsKept();
}

TEST_F(NetSettlingTest, TheEndButtonSendsTheEndGameRequest) {
    game->requestEndGame();
    auto sent = readSent<CMNEndGameRequestMsg>(kMsgEndGameRequest);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(game->getGameState(), eGameStatePlay) << "the server ends the game";
}

// In networked Golf the press that plays a column's card and the draw from the stock reach
// the server like every other move and stock click.
class NetGolfTest : public NetGameTest {
protected:
    void SetUp() override { startNetGame(11, eGameGolf); }
};

TEST_F(NetGolfTest, AColumnPressAndADrawAreSent) {
    CMNPile* discard = local->waste.get();
    ASSERT_FALSE(discard->isEmpty());
    CMNPile* column = local->columns.at(0).get();
    const int32_t rank = discard->topCard()->rank;
    setTop(column, rank == kKing ? rank - 1 : rank + 1, kFirstClass);
    game->autoMoveTopCard(stack(column));
    auto move = readSent<CMNMoveMsg>(kMsgMove);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->sourcePileId, column->id);
    EXPECT_EQ(move->targetPileId, discard->id);

    ASSERT_FALSE(local->stock->isEmpty());
    game->clickStock(local);
    auto click = readSent<CMNStockClickMsg>(kMsgStockClick);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->value, ownId);
    EXPECT_EQ(game->ownStockClicks().size(), 1u);
}

}  // namespace
}  // namespace qvtest

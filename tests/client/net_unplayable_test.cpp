// Only a move a player could have made moves cards: one a player's hand or a computer player
// can make (its piles of kinds the hand picks from and lays on, a seat's own piles its own),
// the dealer's feed from the frog pile onto a middle pile, and an own echo of an own move that
// awaits its answer. Anything else a server sends is dropped before it does anything, on every
// road: no card moves, and an own move that awaits the server keeps its record and its closed
// piles. The controls: every kind of move and stock click a correct server relays still plays
// as the server played it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/net_game_fixture.h"
#include "support/random_moves.h"

namespace qvtest {
// Named, so that the unity build's batches keep these names apart from their neighbours'.
namespace unplayable {

constexpr int32_t kHearts = 1;
constexpr int32_t kDiamonds = 2;
constexpr int32_t kSpades = 3;
constexpr int32_t kClubs = 4;
constexpr int32_t kNoPlayersId = 4242;

class NetMovesTest : public NetGameTest {
public:
    using NetGameTest::acceptOnServer;
    using NetGameTest::buildFoundation;
    using NetGameTest::copyMove;
    using NetGameTest::game;
    using NetGameTest::local;
    using NetGameTest::localMove;
    using NetGameTest::moveTopOnBoth;
    using NetGameTest::readSent;
    using NetGameTest::refuse;
    using NetGameTest::remoteMove;
    using NetGameTest::resendSetup;
    using NetGameTest::runFor;
    using NetGameTest::seat;
    using NetGameTest::serve;
    using NetGameTest::server;
    using NetGameTest::stageTop;

    CMNPile* column(int32_t seatIndex, size_t i) { return seat(seatIndex)->columns.at(i).get(); }
    CMNPile* cell(int32_t seatIndex, size_t i) { return seat(seatIndex)->freeCells.at(i).get(); }
    CMNPile* foundation(size_t i) { return game->foundations.at(i).get(); }
    CMNPile* middle(size_t i) { return game->middlePiles.at(i).get(); }
    // Gives the card `below` cards under the top a rank and suit, face up, on both tables.
    void stage(CMNPile* pile, int32_t rank, int32_t suit, int32_t below = 0) {
        ASSERT_GT(pile->getNumCards(), below) << "pile " << pile->id;
        stageTop(pile, below, rank, suit);
        for (CMNGameInstance* table : bothTables()) {
            CMNPile* p = table->findPileById(pile->id);
            p->getCardAt(p->getNumCards() - 1 - below)->setFaceUp(true);
        }
    }
    // Lays a card from the frog pile on every middle pile that has none, on both tables.
    void fillMiddlePiles() {
        for (const auto& m : game->middlePiles) {
            if (m->isEmpty()) {
                moveTopOnBoth(game->frogPile.get(), m.get());
            }
        }
    }
    // A seat's move of the cards from `index` up (the top card when -1) made on the server's
    // table, as the message it sends.
    std::unique_ptr<CMNMoveMsg> seatMoves(int32_t seatIndex, CMNPile* from, CMNPile* to,
                                          int32_t index = -1) {
        CMNPile* source = server.findPileById(from->id);
        return peerMove(server.getPlayerById(seat(seatIndex)->id), source,
                        index < 0 ? source->getNumCards() - 1 : index, server.findPileById(to->id));
    }
    // The local player's move of the top card, sent and awaiting the server.
    std::unique_ptr<CMNMoveMsg> ownTop(CMNPile* from, CMNPile* to) {
        return localMove(from, from->getNumCards() - 1, to);
    }
    // The local player's move of the top card, sent and echoed by the server that applied it.
    std::unique_ptr<CMNMoveMsg> ownEchoed(CMNPile* from, CMNPile* to) {
        auto sent = ownTop(from, to);
        return sent != nullptr ? acceptOnServer(*sent) : nullptr;
    }
    // A stock click of the seat dealt on the server's table, as the message it sends.
    std::unique_ptr<CMNNetMsg> seatClicks(int32_t seatIndex) {
        CMNPlayer* p = server.getPlayerById(seat(seatIndex)->id);
        server.dealFromStock(p, true);
        auto click = std::make_unique<CMNStockClickMsg>();
        click->value = p->id;
        return click;
    }
    // The local player's stock click, dealt here and sent; the sequence number it went with.
    int32_t ownClickSent() {
        game->dealFromStock(local, false);
        runFor(0.5);
        auto sent = readSent<CMNStockClickMsg>(kMsgStockClick);
        return sent != nullptr ? sent->sequenceNumber : -1;
    }
    // The server deals the local player's click and echoes it.
    std::unique_ptr<CMNNetMsg> ownClickEchoed() {
        server.dealFromStock(server.getPlayerById(ownId), true);
        auto echo = std::make_unique<CMNStockClickMsg>();
        echo->value = ownId;
        return echo;
    }
    // Empties the seat's stock onto its waste on both tables, each card turned, as deals do.
    void emptyStock(int32_t seatIndex) {
        for (CMNGameInstance* table : bothTables()) {
            CMNPlayer* p = table->getPlayerById(seat(seatIndex)->id);
            std::unique_ptr<CMNPile> all = p->stock->takeCards(0);
            all->reverse(true);
            p->waste->moveAllFrom(*all);
            table->deletePile(std::move(all));
        }
    }
    // The server deals the next game of the series and the client loads it.
    void nextGameOfTheSeries(int32_t type, int32_t seats) {
        sendServerResult(eEndShotClock);
        deliverWithoutFrames(1, [this] { return game->resultMessage != nullptr; });
        ASSERT_NE(game->resultMessage, nullptr);
        runFor(0.5);
        server.clear();
        ASSERT_TRUE(server.setupLocalGame(type, 2, seats, 0, false));
        server.setGameState(eGameStateCountDown);
        server.setGameState(eGameStatePlay);
        resendSetup();
    }

    // A seat's move of the top card as a message of a server that played it on neither table.
    std::unique_ptr<CMNMoveMsg> topOf(int32_t seatIndex, CMNPile* from, CMNPile* to) {
        return remoteMove(seat(seatIndex), from, from->getNumCards() - 1, to);
    }

    // The own move the server has not answered yet, when a case made one.
    std::unique_ptr<CMNMoveMsg> own;
};

// The ids and faces of every card, pile by pile.
std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, bool>>>> cardsOf(
    CMNGameInstance& table) {
    std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, bool>>>> piles;
    for (CMNPile* pile : tablePiles(table, false)) {
        std::vector<std::pair<int32_t, bool>> cards;
        for (const CMNCard* card : pile->cards) {
            cards.emplace_back(card->getId(), card->faceUp);
        }
        piles.emplace_back(pile->id, std::move(cards));
    }
    return piles;
}

// A message of a server, staged on both tables (and on the server's as it played it, for a
// message a correct server sends).
struct MessageCase {
    const char* name;
    int32_t type;
    std::function<std::unique_ptr<CMNNetMsg>(NetMovesTest&)> make;
    int32_t seats = 2;
};

std::string caseName(const testing::TestParamInfo<std::tuple<MessageCase, Delivery>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + deliveryName(std::get<1>(info.param));
}

class NetCaseTest : public NetMovesTest,
                    public testing::WithParamInterface<std::tuple<MessageCase, Delivery>> {
protected:
    void SetUp() override {
        startNetGame(11, std::get<0>(GetParam()).type, std::get<0>(GetParam()).seats);
    }
};

// Messages no correct server sends, each with an own move awaiting the server.
using NetUnplayableTest = NetCaseTest;

TEST_P(NetUnplayableTest, IsDroppedBeforeItDoesAnything) {
    const Delivery delivery = std::get<1>(GetParam());
    std::unique_ptr<CMNNetMsg> m = std::get<0>(GetParam()).make(*this);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(own, nullptr);
    runFor(0.5);
    ASSERT_NE(game->findSentMove(own->sequenceNumber), nullptr);
    const auto before = cardsOf(*game);
    ASSERT_NO_FATAL_FAILURE(serveBy(delivery, *m, 0.7));
    if (delivery == Delivery::WithTheResult) {
        // The server never answered the own move: it goes back, and the table is the server's.
        expectSameTable(*game, server);
        expectCardsKept();
        return;
    }
    EXPECT_EQ(cardsOf(*game), before) << "a card moved";
    EXPECT_NE(game->findSentMove(own->sequenceNumber), nullptr) << "the own move went back";
    EXPECT_TRUE(game->takenBackMoves().empty());
    EXPECT_TRUE(game->netQueue().empty());
    for (int32_t id : {own->sourcePileId, own->targetPileId}) {
        CMNPile* pile = game->findPileById(id);
        EXPECT_TRUE(stack(pile)->netLocked) << "pile " << id << " opened";
        EXPECT_EQ(pile->getMoveLockId(), own->sequenceNumber) << "pile " << id;
    }
    auto echo = acceptOnServer(*own);
    ASSERT_NE(echo, nullptr);
    serve(*echo);
    runFor(0.7);
    expectServersTable();
}

// Klondike: the player's ace of spades from its second column onto the first foundation.
std::unique_ptr<CMNMoveMsg> ownAceOnFoundation(NetMovesTest& t) {
    t.stage(t.column(0, 1), 1, kSpades);
    return t.ownTop(t.column(0, 1), t.foundation(0));
}
// Golf: the player's 6 of clubs from its first golf column onto its discard's 5 of hearts.
std::unique_ptr<CMNMoveMsg> ownGolfPlay(NetMovesTest& t) {
    CMNPile* discard = t.local->waste.get();
    t.moveTopOnBoth(t.local->stock.get(), discard);
    t.stage(discard, 5, kHearts);
    t.stage(t.column(0, 0), 6, kClubs);
    return t.ownTop(t.column(0, 0), discard);
}
// Ruvod Adad: the player's 8 of clubs from its first frog column onto the first middle
// pile's 7 of hearts.
std::unique_ptr<CMNMoveMsg> ownFrogOnMiddle(NetMovesTest& t) {
    t.fillMiddlePiles();
    t.stage(t.middle(0), 7, kHearts);
    t.stage(t.column(0, 0), 8, kClubs);
    return t.ownTop(t.column(0, 0), t.middle(0));
}
// The local player's click, as an echo of the server that dealt nothing.
std::unique_ptr<CMNNetMsg> ownClickNotDealt(NetMovesTest& t) {
    auto click = std::make_unique<CMNStockClickMsg>();
    click->value = t.local->id;
    return click;
}

// Each would fit the cards where it lies: only that no player could have made it refuses it.
const MessageCase kUnplayableMoves[] = {
    {"AnotherSeatsCardOntoTheOwnColumn", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.stage(t.column(1, 0), 8, kDiamonds);
         t.stage(t.column(0, 0), 9, kSpades);
         t.own = ownAceOnFoundation(t);
         return t.topOf(1, t.column(1, 0), t.column(0, 0));
     }},
    {"AMoveOfAPlayerNotAtTheTable", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         // The 2 of spades onto the own ace, whose foundation the own move holds.
         t.own = ownAceOnFoundation(t);
         t.stage(t.column(1, 0), 2, kSpades);
         auto m = t.topOf(1, t.column(1, 0), t.foundation(0));
         m->playerId = kNoPlayersId;
         return m;
     }},
    {"TwoWasteCardsBackOntoANonEmptyStock", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         CMNPlayer* p = t.seat(1);
         for (int i = 0; i < 3; ++i) {
             t.moveTopOnBoth(p->stock.get(), p->waste.get());
         }
         t.own = ownAceOnFoundation(t);
         return t.remoteMove(p, p->waste.get(), p->waste->getNumCards() - 2, p->stock.get());
     }},
    {"FiveStockCardsOntoTheWaste", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         CMNPlayer* p = t.seat(1);
         t.own = ownAceOnFoundation(t);
         return t.remoteMove(p, p->stock.get(), p->stock->getNumCards() - 5, p->waste.get());
     }},
    {"AStockCardOntoTheDiscardAsAMove", eGameGolf,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.own = ownGolfPlay(t);
         CMNPlayer* p = t.seat(1);
         return t.topOf(1, p->stock.get(), p->waste.get());
     }},
    // Each card below fits the middle pile it goes to, as it lies once the own card on it
    // has gone back: even a road that takes the own move back first must not play it.
    {"TheDealerTakesAFrogColumnsCard", eGameRuvodAdad,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.own = ownFrogOnMiddle(t);
         t.stage(t.middle(1), 4, kSpades);
         t.stage(t.column(1, 0), 5, kDiamonds);
         auto m = t.topOf(1, t.column(1, 0), t.middle(1));
         m->playerId = kDealerId;
         return m;
     }},
    {"NoPlayersIdTakesAFrogColumnsCard", eGameRuvodAdad,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.own = ownFrogOnMiddle(t);
         t.stage(t.column(1, 0), 6, kDiamonds);
         auto m = t.topOf(1, t.column(1, 0), t.middle(0));
         m->playerId = kNoPlayersId;
         return m;
     }},
    {"AMiddlePilesCardOntoAnotherMiddlePile", eGameRuvodAdad,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.own = ownFrogOnMiddle(t);
         t.stage(t.middle(1), 6, kDiamonds);
         return t.topOf(1, t.middle(1), t.middle(0));
     }},
    {"ASeatsDiscardOntoAMiddlePile", eGameRuvodAdad,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.own = ownFrogOnMiddle(t);
         CMNPlayer* p = t.seat(1);
         t.moveTopOnBoth(p->stock.get(), p->waste.get());
         t.stage(p->waste.get(), 6, kDiamonds);
         return t.topOf(1, p->waste.get(), t.middle(0));
     }},
    {"AFrogColumnCardOntoItsDiscard", eGameRuvodAdad,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.own = ownFrogOnMiddle(t);
         CMNPlayer* p = t.seat(1);
         t.moveTopOnBoth(p->stock.get(), p->waste.get());
         t.stage(p->waste.get(), 5, kHearts);
         t.stage(t.column(1, 0), 6, kClubs);
         return t.topOf(1, t.column(1, 0), p->waste.get());
     }},
    {"AnEchoOfAnOwnMoveTheServerRefused", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         // The 5 of hearts onto the 6 of clubs, refused: it flies home, and its echo would
         // move it again.
         t.stage(t.column(0, 2), 5, kHearts);
         t.stage(t.column(0, 3), 6, kClubs);
         auto refused = t.ownTop(t.column(0, 2), t.column(0, 3));
         if (refused == nullptr) {
             return nullptr;
         }
         t.refuse(refused->sequenceNumber, -1);
         t.runFor(1.0);
         t.own = ownAceOnFoundation(t);
         auto echo = NetMovesTest::copyMove(*refused);
         echo->value = refused->sequenceNumber;
         return echo;
     }},
    {"AnEchoOfANumberThatWasNoMove", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         // The number of an own stock click, below the own move sent after it.
         const int32_t click = t.ownClickSent();
         t.serve(*t.ownClickEchoed());
         t.runFor(0.5);
         t.stage(t.column(0, 4), 5, kHearts);
         t.stage(t.column(0, 5), 6, kSpades);
         t.own = ownAceOnFoundation(t);
         auto m = t.topOf(0, t.column(0, 4), t.column(0, 5));
         m->value = click;
         return m;
     }},
};

const MessageCase kUnplayableClicks[] = {
    {"AnOwnClickNeverClicked", eGameKlondike,
     [](NetMovesTest& t) {
         t.own = ownAceOnFoundation(t);
         return ownClickNotDealt(t);
     }},
    {"AnOwnDrawNeverClicked", eGameGolf,
     [](NetMovesTest& t) {
         t.own = ownGolfPlay(t);
         return ownClickNotDealt(t);
     }},
    {"ASecondEchoOfAnOwnClick", eGameKlondike,
     [](NetMovesTest& t) {
         t.ownClickSent();
         t.serve(*t.ownClickEchoed());
         t.runFor(0.5);
         t.own = ownAceOnFoundation(t);
         return ownClickNotDealt(t);
     }},
};

INSTANTIATE_TEST_SUITE_P(Moves, NetUnplayableTest,
                         testing::Combine(testing::ValuesIn(kUnplayableMoves),
                                          testing::Values(Delivery::Queued, Delivery::Immediate,
                                                          Delivery::WithTheResult)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Clicks, NetUnplayableTest,
                         testing::Combine(testing::ValuesIn(kUnplayableClicks),
                                          testing::Values(Delivery::Queued,
                                                          Delivery::WithTheResult)),
                         caseName);

// The controls: moves and stock clicks a correct server relays, each as the server played it.
using NetPlayableTest = NetCaseTest;

TEST_P(NetPlayableTest, IsPlayedAsTheServerPlayedIt) {
    const Delivery delivery = std::get<1>(GetParam());
    std::unique_ptr<CMNNetMsg> m = std::get<0>(GetParam()).make(*this);
    ASSERT_NE(m, nullptr);
    runFor(0.5);
    // A recycle's cards fly back one by one.
    ASSERT_NO_FATAL_FAILURE(serveBy(delivery, *m, m->type == kMsgStockClick ? 3.0 : 1.0));
    expectServersTable(delivery != Delivery::WithTheResult);
}

const MessageCase kPlayableMoves[] = {
    {"AGolfColumnCardOntoItsDiscard", eGameGolf,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         CMNPlayer* p = t.seat(1);
         t.moveTopOnBoth(p->stock.get(), p->waste.get());
         t.stage(p->waste.get(), 5, kHearts);
         t.stage(t.column(1, 0), 6, kClubs);
         return t.seatMoves(1, t.column(1, 0), p->waste.get());
     }},
    {"AThirteenPileCardOntoAFoundation", eGameThirteen,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         CMNPile* thirteen = t.seat(1)->thirteenPile.get();
         t.stage(thirteen, 1, kSpades);
         return t.seatMoves(1, thirteen, t.foundation(0));
     }},
    {"AThirteenWasteCardOntoAColumn", eGameThirteen,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         CMNPlayer* p = t.seat(1);
         t.moveTopOnBoth(p->stock.get(), p->waste.get());
         t.stage(p->waste.get(), 8, kDiamonds);
         if (!t.column(1, 0)->isEmpty()) {  // an empty one takes any card
             t.stage(t.column(1, 0), 9, kSpades);
         }
         return t.seatMoves(1, p->waste.get(), t.column(1, 0));
     }},
    {"AWasteCardOntoAFoundation", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         CMNPlayer* p = t.seat(1);
         t.moveTopOnBoth(p->stock.get(), p->waste.get());
         t.stage(p->waste.get(), 1, kClubs);
         return t.seatMoves(1, p->waste.get(), t.foundation(1));
     }},
    {"ARunOfThreeCardsOntoAColumn", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         CMNPile* from = t.column(1, 6);
         t.stage(from, 8, kHearts, 2);
         t.stage(from, 7, kSpades, 1);
         t.stage(from, 6, kDiamonds);
         t.stage(t.column(1, 0), 9, kClubs);
         return t.seatMoves(1, from, t.column(1, 0), from->getNumCards() - 3);
     }},
    {"AWholeFrogColumnOntoAnEmptyOne", eGameRuvodAdad,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         while (!t.column(1, 1)->isEmpty()) {
             t.moveTopOnBoth(t.column(1, 1), t.game->frogPile.get());
         }
         return t.seatMoves(1, t.column(1, 2), t.column(1, 1), 0);
     }},
    {"AFreeCellCardOntoAColumn", eGameFreecell,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.moveTopOnBoth(t.column(1, 0), t.cell(1, 0));
         t.stage(t.cell(1, 0), 8, kDiamonds);
         t.stage(t.column(1, 1), 9, kSpades);
         return t.seatMoves(1, t.cell(1, 0), t.column(1, 1));
     }},
    {"AFreeCellCardOntoAFoundation", eGameFreecell,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.moveTopOnBoth(t.column(1, 0), t.cell(1, 0));
         t.stage(t.cell(1, 0), 1, kHearts);
         return t.seatMoves(1, t.cell(1, 0), t.foundation(0));
     }},
    {"AFreeCellCardIntoAnotherFreeCell", eGameFreecell,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.moveTopOnBoth(t.column(1, 0), t.cell(1, 0));
         return t.seatMoves(1, t.cell(1, 0), t.cell(1, 1));
     }},
    {"AFoundationCardOntoAnotherFoundation", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.buildFoundation(t.foundation(0), 5, kHearts);
         t.buildFoundation(t.foundation(1), 4, kHearts);
         return t.seatMoves(1, t.foundation(0), t.foundation(1));
     }},
    {"AKingClosingAFoundation", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.buildFoundation(t.foundation(0), 12, kHearts);
         t.stage(t.column(1, 0), 13, kHearts);
         return t.seatMoves(1, t.column(1, 0), t.foundation(0));
     }},
    {"AThirdSeatsCardOntoItsColumn", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.stage(t.column(2, 0), 8, kDiamonds);
         t.stage(t.column(2, 1), 9, kSpades);
         return t.seatMoves(2, t.column(2, 0), t.column(2, 1));
     },
     3},
    {"AThirdSeatsAceOntoAFoundation", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.stage(t.column(2, 0), 1, kDiamonds);
         return t.seatMoves(2, t.column(2, 0), t.foundation(0));
     },
     3},
    {"ASeatTurnedOverToAComputer", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.server.getPlayer(1)->isComputer = true;
         t.resendSetup();
         EXPECT_TRUE(t.seat(1)->isComputer);
         t.stage(t.column(1, 0), 8, kDiamonds);
         t.stage(t.column(1, 1), 9, kSpades);
         return t.seatMoves(1, t.column(1, 0), t.column(1, 1));
     }},
    {"AMoveInTheSeriesNextGame", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.nextGameOfTheSeries(eGameKlondike, 2);
         t.stage(t.column(1, 0), 1, kSpades);
         return t.seatMoves(1, t.column(1, 0), t.foundation(0));
     }},
    // Own echoes, in every variant.
    {"AnOwnWasteCardOntoAFoundation", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.moveTopOnBoth(t.local->stock.get(), t.local->waste.get());
         t.stage(t.local->waste.get(), 1, kHearts);
         return t.ownEchoed(t.local->waste.get(), t.foundation(0));
     }},
    {"AnOwnCardIntoAFreeCell", eGameFreecell,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         return t.ownEchoed(t.column(0, 0), t.cell(0, 0));
     }},
    {"AnOwnThirteenPileCardOntoAFoundation", eGameThirteen,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.stage(t.local->thirteenPile.get(), 1, kSpades);
         return t.ownEchoed(t.local->thirteenPile.get(), t.foundation(0));
     }},
    {"AnOwnGolfColumnCardOntoTheDiscard", eGameGolf,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         auto sent = ownGolfPlay(t);
         return sent != nullptr ? t.acceptOnServer(*sent) : nullptr;
     }},
    {"AnOwnFrogColumnCardOntoAMiddlePile", eGameRuvodAdad,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         auto sent = ownFrogOnMiddle(t);
         return sent != nullptr ? t.acceptOnServer(*sent) : nullptr;
     }},
    {"AnOwnMoveInTheSeriesNextGame", eGameKlondike,
     [](NetMovesTest& t) -> std::unique_ptr<CMNNetMsg> {
         t.nextGameOfTheSeries(eGameKlondike, 2);
         auto sent = ownAceOnFoundation(t);
         return sent != nullptr ? t.acceptOnServer(*sent) : nullptr;
     }},
};

const MessageCase kPlayableClicks[] = {
    {"AnotherSeatsDeal", eGameKlondike, [](NetMovesTest& t) { return t.seatClicks(1); }},
    {"AnotherSeatsRecycle", eGameKlondike,
     [](NetMovesTest& t) {
         t.emptyStock(1);
         return t.seatClicks(1);
     }},
    {"AnotherSeatsDraw", eGameGolf, [](NetMovesTest& t) { return t.seatClicks(1); }},
    {"AnotherSeatsThirteenDeal", eGameThirteen, [](NetMovesTest& t) { return t.seatClicks(1); }},
    {"AnotherSeatsRuvodDeal", eGameRuvodAdad, [](NetMovesTest& t) { return t.seatClicks(1); }},
    {"AnOwnDeal", eGameKlondike,
     [](NetMovesTest& t) {
         t.ownClickSent();
         return t.ownClickEchoed();
     }},
    {"AnOwnRecycle", eGameKlondike,
     [](NetMovesTest& t) {
         t.emptyStock(0);
         t.ownClickSent();
         return t.ownClickEchoed();
     }},
    {"AnOwnDraw", eGameGolf,
     [](NetMovesTest& t) {
         t.ownClickSent();
         return t.ownClickEchoed();
     }},
    {"AnOwnThirteenDeal", eGameThirteen,
     [](NetMovesTest& t) {
         t.ownClickSent();
         return t.ownClickEchoed();
     }},
    {"AnOwnRuvodDeal", eGameRuvodAdad,
     [](NetMovesTest& t) {
         t.ownClickSent();
         return t.ownClickEchoed();
     }},
    {"AnOwnClickInTheSeriesNextGame", eGameKlondike,
     [](NetMovesTest& t) {
         t.ownClickSent();
         t.serve(*t.ownClickEchoed());
         t.runFor(0.5);
         t.nextGameOfTheSeries(eGameKlondike, 2);
         t.ownClickSent();
         return t.ownClickEchoed();
     }},
};

INSTANTIATE_TEST_SUITE_P(Moves, NetPlayableTest,
                         testing::Combine(testing::ValuesIn(kPlayableMoves),
                                          testing::Values(Delivery::Queued, Delivery::Immediate,
                                                          Delivery::WithTheResult)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Clicks, NetPlayableTest,
                         testing::Combine(testing::ValuesIn(kPlayableClicks),
                                          testing::Values(Delivery::Queued,
                                                          Delivery::WithTheResult)),
                         caseName);

}  // namespace unplayable
}  // namespace qvtest

// Network play at the table: local moves sent and answered, other players' moves and clicks
// in their order, take-backs, the immediate move's settling and the networked result, over a
// real client session talking to the loopback peer, on the settable clock.
#include <gtest/gtest.h>

#include "resources/resource_manager.h"
#include "support/mouse_player.h"
#include "support/net_game_fixture.h"

namespace qvtest {
namespace {

constexpr int32_t kAce = 1;
constexpr int32_t kHearts = 1;
constexpr int32_t kDiamonds = 2;
constexpr int32_t kSpades = 3;
constexpr int32_t kClubs = 4;
constexpr int32_t kRefusedSound = 7;

class NetPlayTest : public NetGameTest {
protected:
    static constexpr int kShortWaitMs = 100;
    void SetUp() override { startNetGame(11, eGameKlondike); }
    CMNPile* column(CMNPlayer* p, size_t i) { return p->columns.at(i).get(); }
    CMNPile* foundation(size_t i) { return game->foundations.at(i).get(); }
    // The local player's first column holds an ace of hearts on top, played to foundation 0.
    std::unique_ptr<CMNMoveMsg> playAceToFoundation() {
        CMNPile* col = column(local, 0);
        setTop(col, kAce, kHearts);
        return localMove(col, col->getNumCards() - 1, foundation(0));
    }
    // The local player clicks the stock; the click as the peer read it.
    std::unique_ptr<CMNStockClickMsg> clickOwnStock() {
        game->dealFromStock(local, false);
        return readSent<CMNStockClickMsg>(kMsgStockClick);
    }
    bool soundPlayed(int32_t id) const {
        return std::find(host.sounds.begin(), host.sounds.end(), id) != host.sounds.end();
    }
    // Every move the client has sent since the last call, in sending order; a short wait
    // where none is due.
    std::vector<std::unique_ptr<CMNMoveMsg>> movesSent(bool due) {
        peer.pump(due ? ScriptedPeer::kWaitMs : kShortWaitMs);
        std::vector<std::unique_ptr<CMNMoveMsg>> out;
        for (auto& m : peer.received) {
            if (m && m->type == kMsgMove) {
                out.emplace_back(static_cast<CMNMoveMsg*>(m.release()));
            }
        }
        std::erase_if(peer.received, [](const auto& m) { return !m; });
        return out;
    }
    // The server applies another seat's move that comes first, as an immediate move: the
    // client settles and keeps its unanswered moves taken back.
    void immediateMoveOfSeat1() {
        CMNPlayer* p = seat(1);
        setTop(column(p, 2), 9, kSpades);
        setTop(column(p, 3), 10, kHearts);
        auto m = remoteMove(p, column(p, 2), column(p, 2)->getNumCards() - 1, column(p, 3));
        m->immediate = true;
        serve(*m);
        runFor(0.7);
    }
};

TEST_F(NetPlayTest, AnEchoFreesThePilesAndTakesTheServersPoints) {
    const int32_t before = local->points;
    auto sent = playAceToFoundation();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->playerId, ownId);
    EXPECT_EQ(sent->stackSize, 1);
    EXPECT_EQ(sent->moverPoints, local->points);
    ASSERT_EQ(game->sentMoves().size(), 1u);
    CLICardStack* target = stack(foundation(0));
    EXPECT_TRUE(target->netLocked);
    EXPECT_EQ(target->getMoveLockId(), sent->sequenceNumber);
    EXPECT_EQ(target->getNumCards(), 1);

    echo(*sent, sent->moverPoints + 7, sent->moverProgress, 20, 3);
    EXPECT_TRUE(game->sentMoves().empty());
    EXPECT_FALSE(target->netLocked);
    EXPECT_EQ(target->getMoveLockId(), -1);
    EXPECT_EQ(local->points, before + sent->movePoints + 7);
    EXPECT_EQ(game->getLateMoveCount(), 3);
    EXPECT_EQ(game->getShotClockSecondsLeft(), 20);
    expectCardsKept();
    expectNoPileLocked();
}

TEST_F(NetPlayTest, ARefusalFliesTheCardsHomeAndTakesThePointsBack) {
    const int32_t before = local->points;
    CMNPile* col = column(local, 0);
    const int32_t cards = col->getNumCards();
    auto sent = playAceToFoundation();
    ASSERT_NE(sent, nullptr);
    ASSERT_NE(local->points, before);  // a foundation play scores
    refuse(sent->sequenceNumber, seat(1)->id);
    EXPECT_TRUE(soundPlayed(kRefusedSound));
    EXPECT_TRUE(game->sentMoves().empty());
    EXPECT_FALSE(game->flights().empty());  // flying home
    runFor(0.6);
    EXPECT_EQ(col->getNumCards(), cards);
    EXPECT_EQ(col->topCard()->rank, kAce);
    EXPECT_TRUE(foundation(0)->isEmpty());
    EXPECT_EQ(local->points, before);
    expectCardsKept();
    expectNoPileLocked();
}

// Another player's move reaches a pile a local move holds: the local move goes back first and
// the other move lands a frame later; the server's later refusal only frees the piles.
TEST_F(NetPlayTest, AnotherPlayersMoveOnAHeldPileTakesTheLocalMoveBack) {
    const int32_t before = local->points;
    auto sent = playAceToFoundation();
    ASSERT_NE(sent, nullptr);
    CMNPile* theirs = column(seat(1), 0);
    setTop(theirs, kAce, kHearts);
    auto m = remoteMove(seat(1), theirs, theirs->getNumCards() - 1, foundation(0), 60);
    serve(*m);
    frame();  // the local move is taken back, kept for the server's answer
    EXPECT_TRUE(game->sentMoves().empty());
    ASSERT_EQ(game->takenBackMoves().size(), 1u);
    EXPECT_EQ(game->netQueue().size(), 1u);
    runFor(0.6);  // home again; then the other player's ace lands
    EXPECT_TRUE(game->netQueue().empty());
    EXPECT_EQ(foundation(0)->getNumCards(), 1);
    EXPECT_EQ(foundation(0)->topCard()->ownerId, seat(1)->id);
    EXPECT_EQ(local->points, before);
    EXPECT_EQ(column(local, 0)->topCard()->rank, kAce);

    host.sounds.clear();
    refuse(sent->sequenceNumber, seat(1)->id);
    EXPECT_TRUE(game->takenBackMoves().empty());
    EXPECT_FALSE(soundPlayed(kRefusedSound));
    expectCardsKept();
    expectNoPileLocked();
}

TEST_F(NetPlayTest, AMoveTakenBackAndThenAcceptedIsPlayedAgain) {
    auto sent = playAceToFoundation();
    ASSERT_NE(sent, nullptr);
    CMNPile* theirs = column(seat(1), 0);
    setTop(theirs, kAce, kSpades);
    serve(*remoteMove(seat(1), theirs, theirs->getNumCards() - 1, foundation(0)));
    runFor(0.7);
    ASSERT_EQ(game->takenBackMoves().size(), 1u);
    // The server took the local ace after all, on the other foundation.
    auto again = copyMove(*sent);
    again->value = sent->sequenceNumber;
    again->targetPileId = foundation(1)->id;
    serve(*again);
    runFor(0.2);
    EXPECT_TRUE(game->takenBackMoves().empty());
    EXPECT_EQ(foundation(1)->getNumCards(), 1);
    EXPECT_EQ(foundation(1)->topCard()->suit, kHearts);
    expectCardsKept();
    expectNoPileLocked();
}

// Moves on shared piles apply in arrival order: one that waits for a flight holds back a
// later one on a pile it shares, even when the later one's piles are free.
TEST_F(NetPlayTest, MovesApplyInArrivalOrderPerPile) {
    CMNPlayer* p = seat(1);
    setTop(column(p, 0), 5, kSpades);
    setTop(column(p, 1), 6, kHearts);
    setTop(column(p, 2), 7, kClubs);
    setTop(column(p, 3), 4, kHearts);
    auto m1 = remoteMove(p, column(p, 0), column(p, 0)->getNumCards() - 1, column(p, 1));
    // After the first, the six and the five move on together.
    auto m2 = remoteMove(p, column(p, 1), column(p, 1)->getNumCards() - 1, column(p, 2));
    m2->stackSize = 2;
    auto m3 = remoteMove(p, column(p, 3), column(p, 3)->getNumCards() - 1, column(p, 2));
    const int32_t onC = column(p, 2)->getNumCards();
    serve(*m1);
    serve(*m2);
    serve(*m3);
    frame();
    EXPECT_EQ(game->netQueue().size(), 2u);  // the first flies, the others wait
    EXPECT_EQ(column(p, 2)->getNumCards(), onC);
    runFor(2.0);
    EXPECT_TRUE(game->netQueue().empty());
    ASSERT_EQ(column(p, 2)->getNumCards(), onC + 3);
    EXPECT_EQ(column(p, 2)->getCardAt(onC)->rank, 6);
    EXPECT_EQ(column(p, 2)->getCardAt(onC + 1)->rank, 5);
    EXPECT_EQ(column(p, 2)->topCard()->rank, 4);
    expectCardsKept();
    expectNoPileLocked();
}

TEST_F(NetPlayTest, OwnStockClicksAreEchoedWithoutDealingAgain) {
    CMNPile* stock = local->stock.get();
    CMNPile* waste = local->waste.get();
    const int32_t inStock = stock->getNumCards();
    auto click = clickOwnStock();
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->value, ownId);
    ASSERT_EQ(game->ownStockClicks().size(), 1u);
    const int32_t dealt = inStock - stock->getNumCards();
    EXPECT_GT(dealt, 0);
    click->sequenceNumber = 0;
    serve(*click);
    EXPECT_TRUE(game->ownStockClicks().empty());
    EXPECT_EQ(waste->getNumCards(), dealt);

    // Another player's click deals on that player's table once its piles are free.
    CMNPlayer* other = seat(2);
    const int32_t theirs = other->stock->getNumCards();
    CMNStockClickMsg their;
    their.value = other->id;
    serve(their);
    runFor(1.0);
    EXPECT_LT(other->stock->getNumCards(), theirs);
    EXPECT_TRUE(game->netQueue().empty());
    expectCardsKept();
    expectNoPileLocked();
}

// An immediate move settles the table first: the last sent move goes back at once. A result
// arriving while its cards fly waits for them to land.
TEST_F(NetPlayTest, AnImmediateMoveSettlesAllAndHoldsTheEnd) {
    const int32_t before = local->points;
    auto sent = playAceToFoundation();
    ASSERT_NE(sent, nullptr);
    CMNPlayer* p = seat(1);
    setTop(column(p, 0), 5, kSpades);
    setTop(column(p, 1), 6, kHearts);
    auto m = remoteMove(p, column(p, 0), column(p, 0)->getNumCards() - 1, column(p, 1));
    m->immediate = true;
    serve(*m);
    EXPECT_TRUE(game->sentMoves().empty());
    EXPECT_EQ(local->points, before);
    EXPECT_TRUE(foundation(0)->isEmpty());
    EXPECT_TRUE(game->isImmediateHeld());

    CMNGameResultMsg result;
    auto first = std::make_unique<CMNPlayerResultRecord>();
    first->playerId = p->id;
    first->points = 321;
    result.playerResults.push_back(std::move(first));
    serve(result);
    EXPECT_EQ(game->getGameState(), eGameStatePlay);  // held for the flight
    runFor(0.7);
    EXPECT_FALSE(game->isImmediateHeld());
    EXPECT_EQ(game->getGameState(), eGameStateOver);
    EXPECT_EQ(game->winner, p);
    EXPECT_EQ(p->points, 321);
    EXPECT_EQ(column(p, 1)->topCard()->rank, 5);
    expectCardsKept();
    expectNoPileLocked();
}

TEST_F(NetPlayTest, TheResultEndsTheGameWithTheServersPoints) {
    CMNGameResultMsg result;
    for (int32_t i : {2, 0, 1}) {
        auto r = std::make_unique<CMNPlayerResultRecord>();
        r->playerId = seat(i)->id;
        r->points = 100 * (3 - i);
        result.playerResults.push_back(std::move(r));
    }
    serve(result);
    EXPECT_EQ(game->getGameState(), eGameStateOver);
    EXPECT_EQ(game->winner, seat(2));
    EXPECT_TRUE(seat(2)->winnerMark);
    EXPECT_EQ(local->points, 300);
    ASSERT_NE(game->resultMessage, nullptr);
    runFor(3.0);
    EXPECT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
    expectCardsKept();
}

TEST_F(NetPlayTest, AResultWithoutPlayerResultsNamesNoWinner) {
    CMNGameResultMsg result;
    serve(result);
    EXPECT_EQ(game->getGameState(), eGameStateOver);
    EXPECT_EQ(game->winner, nullptr);
    runFor(3.0);
    expectCardsKept();
}

// Bad fields from the server are dropped with a log line; nothing moves, nothing stays queued.
TEST_F(NetPlayTest, MalformedMessagesAreDropped) {
    CMNPlayer* p = seat(1);
    CMNPile* col = column(p, 0);
    const int32_t cards = col->getNumCards();
    std::vector<std::unique_ptr<CMNMoveMsg>> bad;
    bad.push_back(remoteMove(p, col, cards - 1, column(p, 1)));
    bad.back()->sourcePileId = 99999;  // unknown pile
    bad.push_back(remoteMove(p, col, 0, column(p, 1)));
    bad.back()->stackStartIndex = 200;  // past the source
    bad.push_back(remoteMove(p, col, cards - 1, column(p, 1)));
    bad.back()->playerId = 4242;                        // no such player
    bad.push_back(remoteMove(p, col, cards - 1, col));  // onto itself
    for (auto& m : bad) {
        serve(*m);
    }
    CMNStockClickMsg click;
    click.value = 4242;
    serve(click);
    refuse(777, -1);  // no such move
    runFor(0.5);
    EXPECT_EQ(col->getNumCards(), cards);
    EXPECT_TRUE(game->netQueue().empty());
    EXPECT_TRUE(stack(col)->netMoveIds.empty());

    // A refusal of a move whose cards are no longer all on its target drops the take-back.
    auto sent = playAceToFoundation();
    ASSERT_NE(sent, nullptr);
    game->findSentMove(sent->sequenceNumber)->message->stackSize = 40;
    refuse(sent->sequenceNumber, -2);
    EXPECT_TRUE(game->sentMoves().empty());
    EXPECT_EQ(foundation(0)->getNumCards(), 1);

    // A set-up the model refuses leaves the table as it is.
    CMNGameSetupMsg broken;
    broken.snapshot.gameState = 5;
    serve(broken);
    EXPECT_EQ(game->getPlayerCount(), 3);
    expectCardsKept();
    expectNoPileLocked();
}

// The server holds an own click that has landed while it sends an immediate move: settling
// leaves the click's cards where they are, once, and its echo deals nothing more.
TEST_F(NetPlayTest, SettlingKeepsAnUnansweredOwnStockClickOnce) {
    CMNPile* stock = local->stock.get();
    CMNPile* waste = local->waste.get();
    const int32_t inStock = stock->getNumCards();
    auto click = clickOwnStock();
    ASSERT_NE(click, nullptr);
    const int32_t dealt = inStock - stock->getNumCards();
    ASSERT_GT(dealt, 1);
    CMNPlayer* p = seat(1);
    setTop(column(p, 0), 5, kSpades);
    setTop(column(p, 1), 6, kHearts);
    for (int i = 0; i < 2; ++i) {
        auto m = remoteMove(p, column(p, i), column(p, i)->getNumCards() - 1, column(p, i + 1));
        m->immediate = true;
        serve(*m);
        runFor(0.7);
        EXPECT_EQ(waste->getNumCards(), dealt) << "after immediate move " << i;
        EXPECT_EQ(stock->getNumCards(), inStock - dealt);
    }
    click->sequenceNumber = 0;
    serve(*click);
    runFor(0.2);
    EXPECT_TRUE(game->ownStockClicks().empty());
    EXPECT_EQ(waste->getNumCards(), dealt);
    expectCardsKept();
    expectNoPileLocked();
}

// Settling takes back a move the server still holds. Whether the server then accepts it or
// refuses it, the table ends as the server's, with no pile left locked.
TEST_F(NetPlayTest, AnOwnMoveHeldOverAnImmediateMoveEndsAsTheServerSaid) {
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        CMNPile* col = column(local, 0);
        auto sent = playAceToFoundation();
        ASSERT_NE(sent, nullptr);
        ASSERT_EQ(foundation(0)->getNumCards(), 1);
        const int32_t ace = foundation(0)->topCard()->getId();
        immediateMoveOfSeat1();
        ASSERT_TRUE(foundation(0)->isEmpty());
        if (accepted) {
            echo(*sent, sent->moverPoints, sent->moverProgress);
        } else {
            refuse(sent->sequenceNumber, -1);
        }
        runFor(0.7);
        EXPECT_TRUE(game->sentMoves().empty());
        EXPECT_TRUE(game->takenBackMoves().empty());
        EXPECT_TRUE(game->netQueue().empty());
        if (accepted) {
            ASSERT_EQ(foundation(0)->getNumCards(), 1);
            EXPECT_EQ(foundation(0)->topCard()->getId(), ace);
        } else {
            EXPECT_TRUE(foundation(0)->isEmpty());
            EXPECT_EQ(col->topCard()->getId(), ace);
        }
        expectCardsKept();
        expectNoPileLocked();
        if (accepted) {
            // The next round starts from an empty foundation.
            std::unique_ptr<CMNPile> back = foundation(0)->takeCards(0);
            col->moveAllFrom(*back);
            game->deletePile(std::move(back));
        }
    }
}

// Klondike, played by mouse: the local 2 of diamonds goes home while the server holds it, and
// another seat's 2 lands there first. The foundation stays closed to the local player while
// any own move awaiting the server names it, whichever flight lands there meanwhile; a
// take-back brings back that move's own cards, never the cards of a later move.
TEST_F(NetPlayTest, APileStaysClosedWhileAnOwnMoveOnItAwaitsTheServer) {
    CMNPile* home = foundation(0);
    CMNPile* twoCol = column(local, 0);
    CMNPile* threeCol = column(local, 1);
    CMNPile* fourCol = column(local, 2);
    CMNPile* aceCol = column(local, 3);
    setTop(aceCol, kAce, kDiamonds);
    auto ace = localMove(aceCol, aceCol->getNumCards() - 1, home);
    ASSERT_NE(ace, nullptr);
    echo(*ace, ace->moverPoints, ace->moverProgress);
    setTop(twoCol, 2, kDiamonds);
    setTop(threeCol, 3, kDiamonds);
    setTop(fourCol, 4, kDiamonds);
    const int32_t two = twoCol->topCard()->getId();
    const int32_t three = threeCol->topCard()->getId();
    const int32_t four = fourCol->topCard()->getId();
    MousePlayer mouse(*game, [this] { frame(); });
    mouse.afterInput = [this] { expectCardsKept(); };

    ASSERT_TRUE(mouse.drag(twoCol, twoCol->getNumCards() - 1, home));
    runFor(0.1);
    std::vector<std::unique_ptr<CMNMoveMsg>> sent = movesSent(true);
    ASSERT_EQ(sent.size(), 1u);
    const int32_t twoSeq = sent[0]->sequenceNumber;
    CMNPile* theirs = column(seat(1), 0);
    setTop(theirs, 2, kDiamonds);
    const int32_t theirTwo = theirs->topCard()->getId();
    serve(*remoteMove(seat(1), theirs, theirs->getNumCards() - 1, home));
    runFor(1.5);  // the local 2 flies home and is kept; the other seat's 2 lands
    ASSERT_EQ(home->topCard()->getId(), theirTwo);
    ASSERT_EQ(twoCol->topCard()->getId(), two);
    ASSERT_EQ(game->takenBackMoves().size(), 1u);
    EXPECT_TRUE(stack(home)->netLocked) << "the kept move still names the foundation";

    // The 3 is played onto the other seat's 2 while the server still holds the local 2.
    mouse.drag(threeCol, threeCol->getNumCards() - 1, home);
    runFor(0.2);
    std::vector<std::unique_ptr<CMNMoveMsg>> more = movesSent(false);
    EXPECT_TRUE(more.empty()) << "a move onto a pile an unanswered move names was sent";
    refuse(twoSeq, seat(1)->id);
    runFor(0.7);
    EXPECT_TRUE(game->takenBackMoves().empty());
    if (more.empty()) {
        // The foundation is free now: the 3 goes, and the 4 cannot follow until it is answered.
        EXPECT_FALSE(stack(home)->netLocked);
        mouse.drag(threeCol, threeCol->getNumCards() - 1, home);
        runFor(0.2);
        more = movesSent(true);
        EXPECT_EQ(more.size(), 1u);
    }
    mouse.drag(fourCol, fourCol->getNumCards() - 1, home);
    runFor(0.2);
    std::vector<std::unique_ptr<CMNMoveMsg>> last = movesSent(false);
    EXPECT_TRUE(last.empty()) << "a second move onto a pile an unanswered move holds was sent";
    for (auto& m : last) {
        more.push_back(std::move(m));
    }
    // The server refuses every move it was sent after the 2: each card ends where it began.
    for (const auto& m : more) {
        refuse(m->sequenceNumber, seat(1)->id);
        runFor(0.7);
    }
    EXPECT_EQ(home->topCard()->getId(), theirTwo);
    EXPECT_EQ(twoCol->topCard()->getId(), two);
    EXPECT_EQ(threeCol->topCard()->getId(), three);
    EXPECT_EQ(fourCol->topCard()->getId(), four);
    EXPECT_TRUE(game->sentMoves().empty());
    expectCardsKept();
    expectNoPileLocked();
}

// Two own moves onto one pile (the second made past the lock, as a script can): the refusal of
// the first takes the second back first, then brings back the first one's own card.
TEST_F(NetPlayTest, ATakeBackTakesALaterOwnMoveOnItsCardsBackFirst) {
    CMNPile* home = foundation(0);
    CMNPile* aceCol = column(local, 0);
    CMNPile* twoCol = column(local, 1);
    setTop(aceCol, kAce, kDiamonds);
    setTop(twoCol, 2, kDiamonds);
    const int32_t ace = aceCol->topCard()->getId();
    const int32_t two = twoCol->topCard()->getId();
    auto first = localMove(aceCol, aceCol->getNumCards() - 1, home);
    auto second = localMove(twoCol, twoCol->getNumCards() - 1, home);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(home->getNumCards(), 2);
    refuse(first->sequenceNumber, -1);
    runFor(0.7);
    EXPECT_EQ(aceCol->topCard()->getId(), ace);
    EXPECT_EQ(twoCol->topCard()->getId(), two);
    EXPECT_TRUE(home->isEmpty());
    EXPECT_TRUE(game->sentMoves().empty());
    ASSERT_EQ(game->takenBackMoves().size(), 1u);  // the second awaits its answer
    EXPECT_TRUE(stack(home)->netLocked);
    refuse(second->sequenceNumber, -1);
    runFor(0.2);
    EXPECT_TRUE(game->takenBackMoves().empty());
    EXPECT_EQ(twoCol->topCard()->getId(), two);
    expectCardsKept();
    expectNoPileLocked();
}

// A server that never answers what it held when it sent an immediate move: its answer to a
// later own message tells that the earlier ones will get none, and their piles are freed.
TEST_F(NetPlayTest, ALaterAnswerFinishesKeptMovesTheServerNeverAnswers) {
    enum Answer { kEcho, kRefusal, kClickEcho };
    for (const Answer answer : {kEcho, kRefusal, kClickEcho}) {
        SCOPED_TRACE(answer);
        CMNPile* col = column(local, 0);
        auto held = playAceToFoundation();
        ASSERT_NE(held, nullptr);
        const int32_t ace = foundation(0)->topCard()->getId();
        immediateMoveOfSeat1();
        ASSERT_EQ(game->takenBackMoves().size(), 1u);
        ASSERT_EQ(col->topCard()->getId(), ace);
        EXPECT_TRUE(stack(foundation(0))->netLocked);
        if (answer == kClickEcho) {
            auto click = clickOwnStock();
            ASSERT_NE(click, nullptr);
            click->sequenceNumber = 0;
            serve(*click);
        } else {
            CMNPile* from = column(local, 4);
            setTop(from, kAce, kClubs);
            auto later = localMove(from, from->getNumCards() - 1, foundation(2));
            ASSERT_NE(later, nullptr);
            if (answer == kEcho) {
                echo(*later, later->moverPoints, later->moverProgress);
            } else {
                refuse(later->sequenceNumber, -1);
            }
        }
        runFor(0.7);
        EXPECT_TRUE(game->takenBackMoves().empty());
        EXPECT_TRUE(game->sentMoves().empty());
        EXPECT_EQ(col->topCard()->getId(), ace);
        EXPECT_TRUE(foundation(0)->isEmpty());
        expectCardsKept();
        expectNoPileLocked();
        if (answer == kEcho) {
            // The next round starts from an empty foundation.
            std::unique_ptr<CMNPile> back = foundation(2)->takeCards(0);
            column(local, 4)->moveAllFrom(*back);
            game->deletePile(std::move(back));
        }
    }
}

// An echo that names a sent move's sequence number with other piles: the move's own piles are
// freed with its record, and no pile keeps a lock that no record holds.
TEST_F(NetPlayTest, AnEchoWithOtherPilesFreesTheMovesOwnPiles) {
    auto sent = playAceToFoundation();
    ASSERT_NE(sent, nullptr);
    auto odd = copyMove(*sent);
    odd->value = sent->sequenceNumber;
    odd->sourcePileId = column(local, 5)->id;
    odd->targetPileId = foundation(3)->id;
    odd->duration = 30;
    serve(*odd);
    runFor(0.7);
    EXPECT_TRUE(game->sentMoves().empty());
    EXPECT_TRUE(game->takenBackMoves().empty());
    EXPECT_EQ(foundation(0)->getNumCards(), 1);
    EXPECT_TRUE(foundation(3)->isEmpty());
    for (CMNPile* pile : {column(local, 0), foundation(0), column(local, 5), foundation(3)}) {
        EXPECT_FALSE(stack(pile)->netLocked) << "pile " << pile->id;
        EXPECT_EQ(pile->getMoveLockId(), -1) << "pile " << pile->id;
    }
    expectCardsKept();
    expectNoPileLocked();
}

TEST_F(NetPlayTest, BeatenByTextsNameWhoCameFirst) {
    const std::u16string someone = gResourceManager.getText(u"cliGame.someoneBeatYou");
    EXPECT_EQ(game->getBeatenByText(-1), someone);
    EXPECT_EQ(game->getBeatenByText(5555), someone);
    EXPECT_EQ(game->getBeatenByText(-2),
              game->getBeatYouText(gResourceManager.getText(u"cliGame.theDealer")));
    EXPECT_EQ(game->getBeatenByText(seat(1)->id), game->getBeatYouText(seat(1)->name));
}

// The result comes in one receive behind a burst of another seat's moves and a click. The
// first move uncovers a face-down card (in the going-out case it also fills a foundation,
// which closes) and the next move of that seat takes from the same column. Every message
// goes, and every card turns, before the end is shown: the table the count-off starts from is
// the server's.
class NetEndTest : public NetPlayTest, public testing::WithParamInterface<bool> {};

TEST_P(NetEndTest, TheResultAppliesEveryQueuedMoveFirst) {
    const bool goingOut = GetParam();
    CMNPlayer* p = server.getPlayer(1);
    CMNPile* col = p->columns.at(1).get();  // a face-down card under a face-up one
    CMNPile* onto = p->columns.at(3).get();
    CMNPile* home = server.foundations.at(0).get();
    ASSERT_EQ(col->getNumCards(), 2);
    ASSERT_FALSE(col->getCardAt(0)->faceUp);
    stageCard(onto->id, onto->getNumCards() - 1, 6, kHearts);
    if (goingOut) {
        // Ace to queen of hearts on the foundation: the king closes it.
        CMNPile* from = server.getPlayer(2)->stock.get();
        for (CMNGameInstance* table : bothTables()) {
            CMNPile* source = table->findPileById(from->id);
            CMNPile* target = table->findPileById(home->id);
            std::unique_ptr<CMNPile> cards = source->takeCards(source->getNumCards() - 12);
            for (CMNCard* card : cards->cards) {
                card->setFaceUp(true);
            }
            target->moveAllFrom(*cards);
            table->deletePile(std::move(cards));
        }
        for (int32_t i = 0; i < 12; ++i) {
            stageCard(home->id, i, i + 1, kHearts);
        }
        stack(game->findPileById(from->id))->layoutCards(false);
        stack(game->findPileById(home->id))->layoutCards(false);
        stageCard(col->id, 1, 13, kHearts);
        stageCard(col->id, 0, 5, kSpades);
    } else {
        stageCard(col->id, 1, 5, kSpades);
        stageCard(col->id, 0, kAce, kHearts);
    }
    std::vector<std::unique_ptr<CMNMoveMsg>> burst;
    burst.push_back(goingOut ? peerMove(p, col, 1, home) : peerMove(p, col, 1, onto));
    burst.push_back(goingOut ? peerMove(p, col, 0, onto) : peerMove(p, col, 0, home));
    for (const auto& m : burst) {
        ASSERT_NE(m, nullptr);
    }
    if (goingOut) {
        ASSERT_FALSE(home->topCard()->faceUp) << "the server's foundation closed";
    }
    for (const auto& m : burst) {
        ASSERT_TRUE(peer.send(*m));
    }
    server.dealFromStock(p, true);
    CMNStockClickMsg click;
    click.value = p->id;
    ASSERT_TRUE(peer.send(click));
    sendServerResult(goingOut ? eEndWentOut : eEndShotClock);
    deliverWithoutFrames(static_cast<int>(burst.size()) + 2,
                         [this] { return game->resultMessage != nullptr; });
    ASSERT_NE(game->resultMessage, nullptr);

    EXPECT_EQ(game->getGameState(), eGameStateOver);
    EXPECT_TRUE(game->netQueue().empty());
    EXPECT_TRUE(game->flights().empty());
    EXPECT_FALSE(game->hasWaitingFlights());
    expectSameTable(*game, server);
    EXPECT_EQ(seat(1)->points, p->points);
    expectCardsKept();
    runFor(3.0);
    EXPECT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
    expectCardsKept();
}

std::string endName(const testing::TestParamInfo<bool>& info) {
    return info.param ? "GoingOut" : "ShotClock";
}

INSTANTIATE_TEST_SUITE_P(Ends, NetEndTest, testing::Values(false, true), endName);

// The result comes while the server has answered neither an own move nor an own stock click
// (a deal, or a recycle of the waste): it applied neither, and both go back before the end
// is shown.
class NetEndUnansweredTest : public NetPlayTest, public testing::WithParamInterface<bool> {};

TEST_P(NetEndUnansweredTest, WhatTheServerNeverAnsweredGoesBack) {
    if (GetParam()) {
        // The whole stock lies on the waste on both tables: the click recycles it.
        for (CMNGameInstance* table : bothTables()) {
            CMNPlayer* p = table->getPlayerById(ownId);
            std::unique_ptr<CMNPile> all = p->stock->takeCards(0);
            all->reverse(true);
            p->waste->moveAllFrom(*all);
            table->deletePile(std::move(all));
        }
        stack(local->stock.get())->layoutCards(false);
        stack(local->waste.get())->layoutCards(false);
    }
    expectSameTable(*game, server);
    auto sent = playAceToFoundation();
    ASSERT_NE(sent, nullptr);
    auto click = clickOwnStock();
    ASSERT_NE(click, nullptr);
    ASSERT_EQ(game->ownStockClicks().size(), 1u);
    sendServerResult(eEndShotClock);
    peer.deliver(session);
    EXPECT_EQ(game->getGameState(), eGameStateOver);
    expectSameTable(*game, server);
    EXPECT_TRUE(game->ownStockClicks().empty());
    expectCardsKept();
    runFor(3.0);
    expectCardsKept();
}

std::string clickName(const testing::TestParamInfo<bool>& info) {
    return info.param ? "Recycle" : "Deal";
}

INSTANTIATE_TEST_SUITE_P(Clicks, NetEndUnansweredTest, testing::Values(false, true), clickName);

// The server holds an own move, deals a new game and then, out of order, echoes the old move:
// it belongs to the table that went and is dropped. A move sent on the new table is still
// confirmed by its echo.
TEST_F(NetPlayTest, AnOwnEchoFromBeforeARedealIsDropped) {
    auto old = playAceToFoundation();
    ASSERT_NE(old, nullptr);
    server.clear();
    ASSERT_TRUE(server.setupLocalGame(eGameKlondike, 2, 3, 0, false));
    server.setGameState(eGameStateCountDown);
    server.setGameState(eGameStatePlay);
    ASSERT_EQ(server.getPlayer(0)->id, ownId);
    // The new first column has the ace of hearts on top too (it changes places with the card
    // there): the old move would go there as well.
    CMNCard* top = server.getPlayer(0)->columns.at(0)->topCard();
    for (CMNPile* pile : tablePiles(server)) {
        for (CMNCard* card : pile->cards) {
            if (card != top && card->rank == kAce && card->suit == kHearts) {
                std::swap(card->rank, top->rank);
                std::swap(card->suit, top->suit);
            }
        }
    }
    ASSERT_EQ(top->rank, kAce);
    resendSetup();
    ASSERT_TRUE(game->sentMoves().empty());
    // A server that numbers each deal's piles afresh gives the new ones the old ids: the
    // late echo names the new first column and foundation.
    old->sourcePileId = local->columns.at(0)->id;
    old->targetPileId = foundation(0)->id;
    echo(*old, old->moverPoints, old->moverProgress);
    runFor(0.5);
    EXPECT_TRUE(foundation(0)->isEmpty());
    expectSameTable(*game, server);
    EXPECT_EQ(local->points, server.getPlayer(0)->points);

    auto sent = playAceToFoundation();
    ASSERT_NE(sent, nullptr);
    echo(*sent, sent->moverPoints, sent->moverProgress);
    runFor(0.5);
    EXPECT_TRUE(game->sentMoves().empty());
    EXPECT_EQ(foundation(0)->getNumCards(), 1);
    expectCardsKept();
    expectNoPileLocked();
}

// An own stock click the server holds while it sends the table again: the set-up forgets the
// click, so its echo after the set-up deals it here as the server dealt it.
class NetStockSnapshotTest : public NetGameTest, public testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override { startNetGame(13, GetParam()); }
};

TEST_P(NetStockSnapshotTest, AClickHeldOverASetupIsDealtByItsEcho) {
    ASSERT_TRUE(local->stock != nullptr && !local->stock->isEmpty());
    game->dealFromStock(local, false);
    runFor(0.2);
    auto click = readSent<CMNStockClickMsg>(kMsgStockClick);
    ASSERT_NE(click, nullptr);
    resendSetup();
    EXPECT_TRUE(game->ownStockClicks().empty());
    expectSameTable(*game, server);
    server.dealFromStock(server.getPlayer(0), true);
    CMNStockClickMsg echoed;
    echoed.value = ownId;
    serve(echoed);
    runFor(0.5);
    expectSameTable(*game, server);
    EXPECT_TRUE(readSentNone(kMsgStockClick)) << "the echo's deal is not sent again";
    expectCardsKept();
    expectNoPileLocked();
}

class NetStockSnapshotKlondikeTest : public NetGameTest {
protected:
    void SetUp() override { startNetGame(13, eGameKlondike); }
    // An own click is sent and held; the waste then holds one card on both tables, and the
    // server sends its table before it echoes the click.
    void holdAClickOverASetup() {
        game->dealFromStock(local, false);
        runFor(0.2);
        ASSERT_NE(readSent<CMNStockClickMsg>(kMsgStockClick), nullptr);
        for (CMNGameInstance* table : bothTables()) {
            CMNPlayer* p = table->getPlayerById(ownId);
            if (p->waste->isEmpty()) {
                std::unique_ptr<CMNPile> one = p->stock->takeCards(p->stock->getNumCards() - 1);
                one->reverse(true);
                p->waste->moveAllFrom(*one);
                table->deletePile(std::move(one));
            }
        }
        resendSetup();
    }
};

// The same in Klondike while a move from the waste, sent after the set-up, awaits the server:
// the server dealt the click first and refuses the move, which named the cards as they lay
// before the deal. The move goes back under the dealt cards, as on the server.
TEST_F(NetStockSnapshotKlondikeTest, AClickHeldOverASetupGoesBeforeALaterWasteMove) {
    holdAClickOverASetup();
    CMNPile* waste = local->waste.get();
    ASSERT_EQ(waste->getNumCards(), 1);
    giveCardValue(*game, waste->topCard(), kAce, kHearts);
    auto sent = localMove(waste, 0, game->foundations.at(0).get());
    ASSERT_NE(sent, nullptr);
    server.dealFromStock(server.getPlayer(0), true);
    CMNStockClickMsg echoed;
    echoed.value = ownId;
    serve(echoed);
    refuse(sent->sequenceNumber, -1);
    runFor(1.0);
    expectSameTable(*game, server);
    EXPECT_TRUE(game->sentMoves().empty());
    EXPECT_TRUE(game->takenBackMoves().empty());
    expectCardsKept();
    expectNoPileLocked();
}

// The echo deals the held click while the player drags the waste's top card: the card goes
// home first, so that the dealt cards lie on it as on the server, and the drop does nothing.
TEST_F(NetStockSnapshotKlondikeTest, AClickDealtByItsEchoSendsADragFromTheWasteHomeFirst) {
    holdAClickOverASetup();
    CMNPile* waste = local->waste.get();
    ASSERT_EQ(waste->getNumCards(), 1);
    ASSERT_FALSE(local->stock->isEmpty());
    MousePlayer mouse(*game, [this] { frame(); });
    mouse.afterInput = [this] { expectCardsKept(); };
    qv::Vec3 at;
    ASSERT_TRUE(mouse.pointOn(waste, waste->getNumCards() - 1, at));
    mouse.press(at);
    mouse.move(at + qv::Vec3{40, 0, 40});
    ASSERT_NE(game->getDraggedObject(), nullptr);
    server.dealFromStock(server.getPlayer(0), true);
    CMNStockClickMsg echoed;
    echoed.value = ownId;
    serve(echoed);
    mouse.release(at);
    runFor(0.5);
    expectSameTable(*game, server);
    EXPECT_TRUE(readSentNone(kMsgMove));
    expectCardsKept();
    expectNoPileLocked();
}

std::string variantName(const testing::TestParamInfo<int32_t>& info) {
    static const char* names[] = {"Klondike", "Freecell", "Thirteen", "Golf"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Variants, NetStockSnapshotTest,
                         testing::Values(eGameKlondike, eGameThirteen, eGameGolf), variantName);

// Ruvod Adad over the network: three seats share the middle piles with the dealer.
class NetRuvodTest : public NetGameTest {
protected:
    void SetUp() override { startNetGame(17, eGameRuvodAdad); }
    CMNPile* column(CMNPlayer* p, size_t i) { return p->columns.at(i).get(); }
    CMNPile* middle(size_t i) { return game->middlePiles.at(i).get(); }
    static std::vector<int32_t> ids(const CMNPile* pile) {
        std::vector<int32_t> out;
        for (const CMNCard* card : pile->cards) {
            out.push_back(card->getId());
        }
        return out;
    }
    static int32_t topId(const CMNPile* pile) { return pile->topCard()->getId(); }
};

// The server applied two other seats' moves onto a middle pile and then this client's move
// there; all three arrive in one receive. The own echo must not be confirmed ahead of them:
// the local card goes back, theirs land, and the local card is played again on top.
TEST_F(NetRuvodTest, AnOwnEchoWaitsBehindEarlierMovesOnItsPile) {
    CMNPile* pile = middle(0);
    setTop(pile, 5, kSpades);
    CMNPile* mine = column(local, 0);
    CMNPile* six = column(seat(1), 0);
    CMNPile* five = column(seat(2), 0);
    setTop(mine, 4, kHearts);
    setTop(six, 6, kClubs);
    setTop(five, 5, kHearts);
    const std::vector<int32_t> expected = {topId(six), topId(five), topId(mine)};
    const int32_t below = pile->getNumCards();
    auto sent = localMove(mine, mine->getNumCards() - 1, pile);
    ASSERT_NE(sent, nullptr);
    auto first = remoteMove(seat(1), six, six->getNumCards() - 1, pile);
    auto second = remoteMove(seat(2), five, five->getNumCards() - 1, pile);
    auto echoed = copyMove(*sent);
    echoed->value = sent->sequenceNumber;
    echoed->duration = 30;
    // No frame passes between them: the table sees them as one receive.
    serve(*first);
    serve(*second);
    serve(*echoed);
    runFor(3.0);
    ASSERT_EQ(pile->getNumCards(), below + 3);
    const std::vector<int32_t> all = ids(pile);
    EXPECT_EQ(std::vector<int32_t>(all.end() - 3, all.end()), expected);
    EXPECT_TRUE(game->sentMoves().empty());
    EXPECT_TRUE(game->takenBackMoves().empty());
    EXPECT_TRUE(game->netQueue().empty());
    expectCardsKept();
    expectNoPileLocked();
}

// The dealer's card is turned up on its way to the middle pile, and the pile then takes
// another seat's card as the server's does.
TEST_F(NetRuvodTest, TheDealersFeedLandsFaceUp) {
    CMNPile* frog = game->frogPile.get();
    ASSERT_FALSE(frog->isEmpty());
    CMNCard* dealt = frog->topCard();
    ASSERT_FALSE(dealt->faceUp);
    dealt->rank = 8;
    CMNPile* pile = middle(1);
    auto feed = std::make_unique<CMNMoveMsg>();
    feed->playerId = -2;
    feed->sourcePileId = frog->id;
    feed->targetPileId = pile->id;
    feed->stackStartIndex = frog->getNumCards() - 1;
    feed->stackSize = 1;
    serve(*feed);
    runFor(1.0);
    ASSERT_EQ(pile->topCard(), dealt);
    EXPECT_TRUE(dealt->faceUp);

    CMNPile* theirs = column(seat(1), 1);
    setTop(theirs, 9, kClubs);
    const int32_t id = topId(theirs);
    serve(*remoteMove(seat(1), theirs, theirs->getNumCards() - 1, pile));
    runFor(1.0);
    EXPECT_EQ(topId(pile), id);
    expectCardsKept();
    expectNoPileLocked();
}

// A stock is not refilled from its discard here: another seat's click on an empty stock does
// nothing on the server's table, and nothing on this one either.
TEST_F(NetRuvodTest, AnotherSeatsRefusedStockClickDoesNothing) {
    CMNPlayer* p = seat(1);
    std::unique_ptr<CMNPile> all = p->stock->takeCards(0);
    for (CMNCard* card : all->cards) {
        card->setFaceUp(true);
    }
    p->waste->moveAllFrom(*all);
    game->deletePile(std::move(all));
    const std::vector<int32_t> discard = ids(p->waste.get());
    ASSERT_GT(discard.size(), 2u);
    CMNStockClickMsg click;
    click.value = p->id;
    serve(click);
    frame();
    EXPECT_TRUE(game->flights().empty());
    runFor(1.0);
    EXPECT_TRUE(p->stock->isEmpty());
    EXPECT_EQ(ids(p->waste.get()), discard);
    EXPECT_TRUE(game->netQueue().empty());
    expectCardsKept();
    expectNoPileLocked();
}

// A cascade whose cards the target refuses on landing brings them home in the order they lay,
// however long the frames between its landings.
TEST_F(NetRuvodTest, ARefusedCascadeLandsBackInItsOrder) {
    for (const double step : {0.01, 0.3}) {
        SCOPED_TRACE(step);
        // A stock takes no cards from a column: each card is refused as it lands.
        CMNPlayer* p = seat(1);
        CLICardStack* from = stack(column(p, 0));
        CLICardStack* stock = stack(p->stock.get());
        ASSERT_GE(from->getNumCards(), 3);
        const std::vector<int32_t> before = ids(from);
        CLIMoveRequest r;
        r.player = p;
        r.source = from;
        r.target = stock;
        r.stack = game->adoptStack(from->takeCards(from->getNumCards() - 1));
        r.turnOver = true;
        r.cascadeCount = 2;
        r.totalCards = 3;
        game->requestMove(r);
        runFor(2.0, step);
        EXPECT_TRUE(game->flights().empty());
        EXPECT_EQ(ids(from), before);
        expectCardsKept();
        expectNoPileLocked();
    }
}

}  // namespace
}  // namespace qvtest

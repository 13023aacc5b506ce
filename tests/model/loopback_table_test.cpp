/*
 * Exercises qvtest::LoopbackTable, which deals a seeded Klondike game for a two-seat lobby and
 * answers client move and stock-click messages the way the session expects. The fixture builds a
 * lobby game with one member per seat, each holding the table's seat id. clientMove turns one of
 * ownMoves' text lines into a seat-0 move message. A table refuses moves until start succeeds.
 * After result ends the game, playSeat returns null.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "foundation/app_clock.h"
#include "support/loopback_table.h"

namespace {

// The loopback lobby server's game, driven as the program's session drives it.
class LoopbackTableTest : public ::testing::Test {
protected:
    // The clock is fixed before any test runs. maxPlayers 2 and one member per seat make the lobby
    // full, which start requires.
    void SetUp() override {
        gCurrentTime = 10.0;
        members_.gameId = 100;
        members_.settings.maxPlayers = 2;
        for (int32_t seat = 0; seat < 2; ++seat) {
            auto member = std::make_unique<CMNLobbyPlayer>();
            // Member ids must be the table's own seat ids so that start can match the lobby to its
            // seats.
            member->playerId = table_.seatId(seat);
            member->name = seat == 0 ? u"ann" : u"bob";
            members_.addMember(std::move(member));
        }
    }

    // Starts the fixture's table with the full two-member lobby and a default setup message, and
    // returns table_.start's answer.
    bool start() {
        CMNGameSetupMsg setup;
        return table_.start(members_, setup);
    }

    // The client's move message for one of ownMoves' lines.
    std::unique_ptr<CMNMoveMsg> clientMove(const std::string& line, int32_t sequence) {
        // A line reads as source pile, start index, target pile, with each pile in pileOf's form.
        std::istringstream in(line);
        std::string from, to;
        int32_t index = 0;
        in >> from >> index >> to;
        CMNPile* source = pileOf(from);
        CMNPile* target = pileOf(to);
        auto move = std::make_unique<CMNMoveMsg>();
        move->sequenceNumber = sequence;
        // Always seat 0, the seat whose lines ownMoves(0) lists.
        move->playerId = table_.seatId(0);
        move->sourcePileId = source->id;
        move->targetPileId = target->id;
        move->stackStartIndex = index;
        // The stack runs from index to the top. For example, a source holding 7 cards with index 4
        // gives a stackSize of 3.
        move->stackSize = source->getNumCards() - index;
        return move;
    }

    // Reads "type:index:seat". For example, "4:2:0" gives type 4, index 2 and seat 0, and both
    // separators land in colon and are ignored. The pile is then looked up through getPile with
    // that seat's player.
    CMNPile* pileOf(const std::string& text) {
        int32_t type = 0, index = 0, seat = 0;
        char colon = 0;
        std::istringstream in(text);
        in >> type >> colon >> index >> colon >> seat;
        return table_.game().getPile(type, index, table_.game().getPlayer(seat));
    }

    // The last argument is the seed. TheSeedFixesTheDeal shows that changing it from 7 to 8
    // changes the listed moves.
    qvtest::LoopbackTable table_{eGameKlondike, eDifficultyEasy, 2, 7};
    CMNLobbyGame members_;
};

// ownMoves is available before start. Equal arguments give equal lines, and another seed gives
// different ones.
TEST_F(LoopbackTableTest, TheSeedFixesTheDeal) {
    qvtest::LoopbackTable same(eGameKlondike, eDifficultyEasy, 2, 7);
    qvtest::LoopbackTable other(eGameKlondike, eDifficultyEasy, 2, 8);
    EXPECT_FALSE(table_.ownMoves(0).empty());
    EXPECT_EQ(same.ownMoves(0), table_.ownMoves(0));
    EXPECT_NE(other.ownMoves(0), table_.ownMoves(0));
}

// A lobby with one member for two seats fails and leaves the table idle. The full lobby then
// starts, and its names reach both the game's players and the series names in seat order.
TEST_F(LoopbackTableTest, StartsOnlyWhenEverySeatIsAMember) {
    CMNLobbyGame one;
    one.settings.maxPlayers = 2;
    auto member = std::make_unique<CMNLobbyPlayer>();
    member->playerId = table_.seatId(0);
    one.addMember(std::move(member));
    CMNGameSetupMsg setup;
    EXPECT_FALSE(table_.start(one, setup));
    EXPECT_FALSE(table_.isPlaying());
    ASSERT_TRUE(start());
    EXPECT_TRUE(table_.isPlaying());
    EXPECT_EQ(table_.game().getPlayer(1)->name, u"bob");
    EXPECT_EQ(table_.game().series.names, (std::vector<std::u16string>{u"ann", u"bob"}));
}

// A legal move is echoed as kMsgMove carrying the client's sequence number (41) in value and the
// mover's new points. Repeating it fails because its cards have already moved, and answeredMoves
// stays at 1.
TEST_F(LoopbackTableTest, ConfirmsALegalMoveAndRefusesItsRepeat) {
    ASSERT_TRUE(start());
    const std::string line = table_.ownMoves(0).front();
    std::unique_ptr<CMNMoveMsg> move = clientMove(line, 41);
    // The second argument comes back in a refusal's second field, as the repeat below shows.
    std::unique_ptr<CMNNetMsg> answer = table_.answerMove(*move, table_.seatId(1));
    ASSERT_EQ(answer->type, kMsgMove);
    const auto& echo = static_cast<const CMNMoveMsg&>(*answer);
    EXPECT_EQ(echo.value, 41);
    EXPECT_EQ(echo.playerId, table_.seatId(0));
    EXPECT_EQ(echo.sourcePileId, move->sourcePileId);
    EXPECT_EQ(echo.stackStartIndex, move->stackStartIndex);
    EXPECT_EQ(echo.moverPoints, table_.game().getPlayer(0)->points);
    EXPECT_EQ(table_.answeredMoves(), 1);

    // The same move again no longer fits the piles: refused, naming who came first.
    move->sequenceNumber = 42;
    answer = table_.answerMove(*move, table_.seatId(1));
    ASSERT_EQ(answer->type, kMsgMoveRejected);
    const auto& refusal = static_cast<const CMNMoveRejectedMsg&>(*answer);
    // first carries the refused message's sequence number, 42 here, not the accepted one's.
    EXPECT_EQ(refusal.first, 42);
    EXPECT_EQ(refusal.second, table_.seatId(1));
    EXPECT_EQ(table_.answeredMoves(), 1);
}

// Moves are refused before start. After start, a move is also refused for an unknown target pile
// id, for an unknown player id, or for a start index of 200, past the pile's cards.
TEST_F(LoopbackTableTest, RefusesMovesOfUnknownPilesOrPlayersAndBeforeThePlay) {
    const std::string line = table_.ownMoves(0).front();
    // answerMove is also callable with the message alone.
    EXPECT_EQ(table_.answerMove(*clientMove(line, 1))->type, kMsgMoveRejected);  // not started
    ASSERT_TRUE(start());
    auto unknownPile = clientMove(line, 2);
    unknownPile->targetPileId = 99999;
    auto unknownPlayer = clientMove(line, 3);
    unknownPlayer->playerId = 99999;
    auto pastTheTop = clientMove(line, 4);
    pastTheTop->stackStartIndex = 200;
    for (const auto* bad : {unknownPile.get(), unknownPlayer.get(), pastTheTop.get()}) {
        // The sequence number in the failure output tells which bad case failed.
        EXPECT_EQ(table_.answerMove(*bad)->type, kMsgMoveRejected) << bad->sequenceNumber;
    }
    CMNStockClickMsg click;
    click.value = 99999;
    // An unknown player's stock click yields no message at all rather than a refusal.
    EXPECT_EQ(table_.answerStockClick(click), nullptr);
}

// playSeat(1) plays bob's seat 40 times. Each answer must be either bob moving onto a foundation
// or bob's stock click, and at least one must be a foundation move.
TEST_F(LoopbackTableTest, ItsSeatPlaysToTheFoundationsOrTheStockUntilTheResult) {
    ASSERT_TRUE(start());
    CMNPlayer* bob = table_.game().getPlayer(1);
    int32_t foundationMoves = 0;
    for (int32_t i = 0; i < 40; ++i) {
        std::unique_ptr<CMNNetMsg> played = table_.playSeat(1);
        ASSERT_NE(played, nullptr);
        if (played->type == kMsgMove) {
            const auto& move = static_cast<const CMNMoveMsg&>(*played);
            EXPECT_EQ(move.playerId, bob->id);
            EXPECT_EQ(table_.game().findPileById(move.targetPileId)->type, ePileFoundation);
            ++foundationMoves;
        } else {
            ASSERT_EQ(played->type, kMsgStockClick);
            EXPECT_EQ(static_cast<const CMNStockClickMsg&>(*played).value, bob->id);
        }
    }
    EXPECT_GT(foundationMoves, 0);

    // result ends the game with the given reason and one result per player. After that isOver
    // holds and the seat plays nothing more.
    std::unique_ptr<CMNGameResultMsg> result = table_.result(eEndShotClock);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->endReason, eEndShotClock);
    EXPECT_EQ(result->playerResults.size(), 2u);
    EXPECT_TRUE(table_.isOver());
    EXPECT_EQ(table_.playSeat(1), nullptr);
}

}  // namespace

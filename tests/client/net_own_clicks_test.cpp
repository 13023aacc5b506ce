// The local player's stock clicks whose echoes come after the table they were dealt on has
// gone: the player leaves the game, or loses the link, before the echo comes, and the next
// game's clicks deal once; or the server sends its table anew before it reads a click, and the
// click's echo, which comes before everything done on the new table since, leaves the stock and
// the waste (Golf's discard) in the server's order, through the result too.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/net_game_fixture.h"

namespace qvtest::own_clicks {
namespace {

constexpr int32_t kHearts = 1;
constexpr int32_t kSpades = 3;
constexpr int32_t kClubs = 4;

// How the server goes on after the echo of the click it read on its old table: it reads
// everything sent since and echoes it, or its result comes in the same receive as the echo.
enum class After { EverythingAnswered, ResultWithTheEcho };

std::string afterName(const testing::TestParamInfo<After>& info) {
    return info.param == After::EverythingAnswered ? "EverythingAnswered" : "ResultWithTheEcho";
}

class NetOwnClicksTest : public NetGameTest {
protected:
    // The server's game `id` starts afresh (a new deal) and its table is sent.
    void nextGameOnServer(int32_t type, int32_t id) {
        ASSERT_NO_FATAL_FAILURE(serverDealsNextGame(type, id));
        ASSERT_NO_FATAL_FAILURE(loadServerTable());
    }
    // The server reads the click it missed on its old table and echoes it: with its result in
    // the same receive (the player's piles are the server's then), or on its own. True when
    // the result came.
    bool serveEarlierEcho(After after) {
        auto echo = serverDeals();
        if (after == After::ResultWithTheEcho) {
            EXPECT_TRUE(peer.send(*echo));
            resultNow();
            expectOwnPilesAsTheServers();
            return true;
        }
        serve(*echo);
        runFor(0.5);
        return false;
    }
    void expectOwnPilesAsTheServers() {
        for (CMNPile* pile : {local->stock.get(), local->waste.get()}) {
            const CMNPile* theirs = server.findPileById(pile->id);
            ASSERT_NE(theirs, nullptr);
            EXPECT_EQ(pile->getNumCards(), theirs->getNumCards()) << "pile " << pile->id;
        }
        expectSameTable(*game, server);
        expectCardsKept();
        expectNoPileLocked();
    }
};

// How the player's first game goes: the click's echo comes before the leave (the control),
// never comes, or comes after the table was cleared; the game screen is left the way the
// player leaves it, or because the link dropped; or the next game's set-up comes with no leave.
enum class Leave { EchoBeforeTheLeave, EchoLost, EchoAfterTheLeave, LinkLost, NextGamesSetUp };

struct LeaveCase {
    int32_t type;
    Leave leave;
};

std::string leaveCaseName(const testing::TestParamInfo<LeaveCase>& info) {
    static const char* const kLeaves[] = {"EchoBeforeTheLeave", "EchoLost", "EchoAfterTheLeave",
                                          "LinkLost", "NextGamesSetUp"};
    return variantName(info.param.type) + kLeaves[static_cast<int>(info.param.leave)];
}

class NetClicksAcrossALeftGameTest : public NetOwnClicksTest,
                                     public testing::WithParamInterface<LeaveCase> {
protected:
    void SetUp() override {
        startNetGame(23, GetParam().type, 2);
        if (HasFatalFailure()) {
            return;
        }
        server.setGameId(kFirstGame);
        resendSetup();
    }
    static constexpr int32_t kFirstGame = 41;
    static constexpr int32_t kSecondGame = 42;
};

TEST_P(NetClicksAcrossALeftGameTest, TheNextGamesOwnClicksDealOnce) {
    const LeaveCase c = GetParam();
    ASSERT_NE(ownClick(), nullptr);
    if (c.leave == Leave::EchoBeforeTheLeave) {
        echoClick();
    }
    int32_t nextGame = kSecondGame;
    switch (c.leave) {
        case Leave::EchoBeforeTheLeave:
        case Leave::EchoLost:
        case Leave::EchoAfterTheLeave:
            // Quit to the lobby: the screen forgets the game, then the table goes.
            game->lobbyGame().clearMembers();
            game->setGameId(-1);
            game->setGameState(eGameStateNone);
            game->clear();
            game->clearRoster();
            if (c.leave == Leave::EchoAfterTheLeave) {
                echoClick();
            }
            game->setGameId(nextGame);  // the next game joined in the lobby
            break;
        case Leave::LinkLost:
            // The game screen goes with the link: the table is cleared as it is. Logged in
            // again, the player joins the same game.
            game->clear();
            nextGame = kFirstGame;
            break;
        case Leave::NextGamesSetUp:
            break;
    }
    ASSERT_NO_FATAL_FAILURE(nextGameOnServer(c.type, nextGame));
    ASSERT_NE(ownClick(), nullptr);
    echoClick();
    expectServersTable();
    ASSERT_NE(ownClick(), nullptr);
    ASSERT_NO_FATAL_FAILURE(resultNow());
    // The result came before the server read the last click: it goes back.
    expectOwnPilesAsTheServers();
}

std::vector<LeaveCase> leaveCases() {
    std::vector<LeaveCase> cases;
    for (int32_t type : {eGameKlondike, eGameThirteen, eGameGolf, eGameRuvodAdad}) {
        for (Leave leave : {Leave::EchoBeforeTheLeave, Leave::EchoLost, Leave::EchoAfterTheLeave,
                            Leave::LinkLost, Leave::NextGamesSetUp}) {
            cases.push_back({type, leave});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Leaves, NetClicksAcrossALeftGameTest, testing::ValuesIn(leaveCases()),
                         leaveCaseName);

// Klondike, two seats, three cards dealt a click: three cards are left on the stock and the
// player clicks it (E); the server sends its table anew before it reads E. On the new table
// the player deals (D: the stock empties) and recycles (R). The server deals E first: at its
// D the stock is empty and it recycles, at its R it deals.
class NetClickBeforeATableSentAnewTest : public NetOwnClicksTest,
                                         public testing::WithParamInterface<After> {
protected:
    void SetUp() override { startNetGame(31, eGameKlondike, 2); }
};

TEST_P(NetClickBeforeATableSentAnewTest, ClicksSinceGoUnderTheEarlierClick) {
    const int32_t deal = game->options.drawCount;
    ASSERT_GT(deal, 1);
    for (CMNGameInstance* table : bothTables()) {
        CMNPlayer* p = table->getPlayerById(ownId);
        while (p->stock->getNumCards() > deal) {
            table->dealFromStock(p, true);
        }
    }
    stack(local->stock.get())->layoutCards(false);
    stack(local->waste.get())->layoutCards(false);
    ASSERT_NO_FATAL_FAILURE(expectSameTable(*game, server));
    ASSERT_NE(ownClick(), nullptr);  // E
    ASSERT_NO_FATAL_FAILURE(resendSetup());
    ASSERT_EQ(local->stock->getNumCards(), deal);
    ASSERT_NE(ownClick(), nullptr);  // D
    ASSERT_TRUE(local->stock->isEmpty());
    ASSERT_NE(ownClick(), nullptr);  // R
    ASSERT_TRUE(local->waste->isEmpty());
    if (serveEarlierEcho(GetParam())) {
        return;
    }
    // D and R lie on the table again, as the server will deal them: D recycles, R deals.
    EXPECT_EQ(local->waste->getNumCards(), deal);
    echoClick();  // D: a recycle on the server's table
    echoClick();  // R: a deal
    expectServersTable();
    EXPECT_EQ(local->stock->getNumCards(), server.getPlayerById(ownId)->stock->getNumCards());
}

INSTANTIATE_TEST_SUITE_P(Answers, NetClickBeforeATableSentAnewTest,
                         testing::Values(After::EverythingAnswered, After::ResultWithTheEcho),
                         afterName);

// Golf, two seats: the player draws (E) and the server sends its table anew before it reads E.
// On the new table the player plays a golf column's 6 of spades onto the discard's 5 of hearts
// (M) and draws the 7 of hearts (D) while M awaits the server. The server draws E's 7 of hearts
// first; the 6 goes on it, and D draws the 9 of clubs.
class NetGolfClickBeforeATableSentAnewTest : public NetOwnClicksTest,
                                             public testing::WithParamInterface<After> {
protected:
    void SetUp() override { startNetGame(37, eGameGolf, 2); }
    // The card at `below` under the pile's top takes that rank and suit on both tables, and
    // the card that had them its old ones, so that the set-up sent anew holds every card once.
    void stageTop(CMNPile* pile, int32_t below, int32_t rank, int32_t suit) {
        stageCardSwapped(pile->id, pile->getNumCards() - 1 - below, rank, suit);
    }
    // E, the table sent anew, M and D as above; M as the client sent it.
    void drawPlayAndDrawAgain(std::unique_ptr<CMNMoveMsg>& m) {
        CMNPile* stock = local->stock.get();
        ASSERT_EQ(local->waste->type, ePileDiscard);
        ASSERT_GE(stock->getNumCards(), 2);
        stageTop(local->waste.get(), 0, 5, kHearts);
        stageTop(local->columns.at(0).get(), 0, 6, kSpades);
        stageTop(stock, 0, 7, kHearts);
        stageTop(stock, 1, 9, kClubs);
        ASSERT_NE(ownClick(), nullptr);  // E
        ASSERT_NO_FATAL_FAILURE(resendSetup());
        // The table sent anew has piles of its own.
        CMNPile* column = local->columns.at(0).get();
        m = localMove(column, column->getNumCards() - 1, local->waste.get());  // M
        ASSERT_NE(m, nullptr);
        // The discard waits for M's answer; the stock's press is a click all the same.
        game->dealFromStock(local, false);  // D
        runFor(0.5);
        ASSERT_NE(readSent<CMNStockClickMsg>(kMsgStockClick), nullptr);
        ASSERT_EQ(local->waste->topCard()->rank, 7);
    }
};

TEST_P(NetGolfClickBeforeATableSentAnewTest, ThePlayAndTheDrawSinceGoOnTheEarlierDraw) {
    std::unique_ptr<CMNMoveMsg> m;
    ASSERT_NO_FATAL_FAILURE(drawPlayAndDrawAgain(m));
    CMNPile* discard = local->waste.get();
    if (serveEarlierEcho(GetParam())) {
        return;
    }
    auto played = acceptOnServer(*m);
    ASSERT_NE(played, nullptr);
    serve(*played);
    runFor(1.0);
    echoClick();
    expectServersTable();
    ASSERT_GE(discard->getNumCards(), 4);
    const int32_t n = discard->getNumCards();
    EXPECT_EQ(discard->getCardAt(n - 3)->rank, 7);
    EXPECT_EQ(discard->getCardAt(n - 2)->rank, 6);
    EXPECT_EQ(discard->getCardAt(n - 1)->rank, 9);
}

// As above, but the server refuses M, which the earlier draw's echo took back and kept: the 6
// stays on its column, and D draws the 9 of clubs onto E's 7 of hearts.
TEST_P(NetGolfClickBeforeATableSentAnewTest, ARefusedPlaySinceLeavesTheDrawsInTheirOrder) {
    std::unique_ptr<CMNMoveMsg> m;
    ASSERT_NO_FATAL_FAILURE(drawPlayAndDrawAgain(m));
    CMNPile* discard = local->waste.get();
    CMNPile* column = local->columns.at(0).get();
    if (serveEarlierEcho(GetParam())) {
        return;
    }
    refuse(m->sequenceNumber, seat(1)->id);
    runFor(1.0);
    echoClick();
    expectServersTable();
    EXPECT_EQ(column->topCard()->rank, 6);
    ASSERT_GE(discard->getNumCards(), 3);
    const int32_t n = discard->getNumCards();
    EXPECT_EQ(discard->getCardAt(n - 2)->rank, 7);
    EXPECT_EQ(discard->getCardAt(n - 1)->rank, 9);
    expectSameScores();
}

INSTANTIATE_TEST_SUITE_P(Answers, NetGolfClickBeforeATableSentAnewTest,
                         testing::Values(After::EverythingAnswered, After::ResultWithTheEcho),
                         afterName);

// Two seats, each variant with a stock, its stock down to two clicks' cards: the player clicks
// the stock and the server sends its table anew before it reads the click, once or twice in a
// row; on the last table the player clicks twice more (C1, C2). The server deals the earlier
// clicks first and empties the stock; then C1 (and, after one table, C2) finds it empty: a
// recycle of the waste in Klondike and 13 Do Daz Uzavud, nothing at all in Golf and Ruvod
// Adad, whose stocks take nothing back. Here the later clicks go under each earlier one and are
// dealt again as the server deals them; a click that deals nothing counts nothing in the
// player's chain. Every message answered, the table, points and chains are the server's.
struct TablesSentAnewCase {
    int32_t type;
    int32_t deal;    // cards a click deals; 0: the variant's own
    int32_t tables;  // tables sent anew in a row, a click before each
};

std::string tablesSentAnewName(const testing::TestParamInfo<TablesSentAnewCase>& info) {
    const TablesSentAnewCase& c = info.param;
    return variantName(c.type) + (c.deal > 0 ? "Deal" + std::to_string(c.deal) : "") + "_" +
           std::to_string(c.tables) + (c.tables == 1 ? "TableSentAnew" : "TablesSentAnew");
}

class NetClicksBeforeTablesSentAnewTest : public NetOwnClicksTest,
                                          public testing::WithParamInterface<TablesSentAnewCase> {
protected:
    void SetUp() override {
        const TablesSentAnewCase& c = GetParam();
        startNetGame(43, c.type, 2);
        if (HasFatalFailure()) {
            return;
        }
        if (c.deal > 0) {
            server.options.drawCount = c.deal;
        }
        const int32_t deal = server.options.drawCount;
        while (mine()->stock->getNumCards() > 2 * deal) {
            server.dealFromStock(mine(), true);
        }
        ASSERT_NO_FATAL_FAILURE(resendSetup());
        ASSERT_EQ(game->options.drawCount, deal);
        ASSERT_EQ(local->stock->getNumCards(), 2 * deal);
    }
};

TEST_P(NetClicksBeforeTablesSentAnewTest, ClicksOnAnEmptiedStockCountWhatTheyDeal) {
    const TablesSentAnewCase& c = GetParam();
    for (int32_t i = 0; i < c.tables; ++i) {
        ASSERT_NE(ownClick(), nullptr);
        ASSERT_NO_FATAL_FAILURE(resendSetup());
    }
    ASSERT_NE(ownClick(), nullptr);  // C1
    ASSERT_NE(ownClick(), nullptr);  // C2
    ASSERT_TRUE(local->stock->isEmpty());
    for (int32_t i = 0; i < c.tables + 2; ++i) {
        echoClick();
    }
    expectServersTable();
    expectSameScores();
}

std::vector<TablesSentAnewCase> tablesSentAnewCases() {
    std::vector<TablesSentAnewCase> cases;
    for (const auto& [type, deal] :
         {std::pair{eGameKlondike, 1}, std::pair{eGameKlondike, 0}, std::pair{eGameThirteen, 0},
          std::pair{eGameGolf, 0}, std::pair{eGameRuvodAdad, 0}}) {
        for (int32_t tables : {1, 2}) {
            cases.push_back({type, deal, tables});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Variants, NetClicksBeforeTablesSentAnewTest,
                         testing::ValuesIn(tablesSentAnewCases()), tablesSentAnewName);

}  // namespace
}  // namespace qvtest::own_clicks

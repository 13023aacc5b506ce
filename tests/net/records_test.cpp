// The records' own operations (ranking, texts, membership, series end, pile edits, look-ups)
// and the limits every count and index read from outside is held to.
#include <gtest/gtest.h>

#include "golden_frames.h"
#include "net/game_messages.h"
#include "net/lobby_messages.h"
#include "net/net_msg_factory.h"

using nettest::Bytes;

namespace {

// Builds an entry with only the three fields that ranking compares; the name is left empty.
CMNHighScoreEntry entry(int32_t points, int32_t endReason, int32_t seconds) {
    CMNHighScoreEntry e;
    e.points = points;
    e.endReason = endReason;
    e.playSeconds = seconds;
    return e;
}

std::unique_ptr<CMNLobbyPlayer> lobbyPlayer(int32_t id) {
    auto player = std::make_unique<CMNLobbyPlayer>();
    player->playerId = id;
    return player;
}

std::unique_ptr<CMNPileRecord> pileRecord(int32_t id) {
    auto pile = std::make_unique<CMNPileRecord>();
    pile->pileId = id;
    return pile;
}

// Runs a whole frame through the factory and also enforces, for every case, that a null message
// goes with a non-kOk status and a message with kOk. It returns the status so cases can name the
// expected one.
int32_t decodeStatus(const Bytes& frame) {
    WFDeserializer in(frame.v.data(), static_cast<int32_t>(frame.v.size()));
    auto message = GetNetMsgFromDeserializer(in);
    EXPECT_EQ(message == nullptr, in.status() != WFDeserializer::kOk);
    return in.status();
}

}  // namespace

// The order of tests is more points first, then the lower end reason, then fewer seconds. For
// example, 500/1/120 beats 500/3/95 although it took longer. A full tie is not better, so the
// comparison is strict.
TEST(HighScoreEntry, RanksByPointsThenEndReasonThenPlayTime) {
    struct Case {
        CMNHighScoreEntry a, b;
        bool better;
    };
    const Case cases[] = {
        {entry(600, 3, 500), entry(500, 1, 10), true},
        {entry(500, 1, 120), entry(500, 3, 95), true},
        {entry(500, 3, 95), entry(500, 1, 120), false},
        {entry(500, 2, 95), entry(500, 2, 120), true},
        {entry(500, 2, 120), entry(500, 2, 95), false},
        {entry(500, 2, 95), entry(500, 2, 95), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.isBetterThan(c.b), c.better)
            << c.a.points << "/" << c.a.endReason << "/" << c.a.playSeconds;
    }
}

TEST(HighScoreEntry, LongNamesAreCutTo127UnitsAndTheRestIsConsumed) {
    const std::u16string longName(200, u'x');
    // A 200-unit name is written whole on the wire, so reading must skip the 73 units it does not
    // keep.
    const Bytes bytes = nettest::entryBytes(7, longName, 900, 60, 1);
    WFDeserializer in(bytes.v.data(), static_cast<int32_t>(bytes.v.size()));
    CMNHighScoreEntry read;
    ASSERT_TRUE(read.read(in));
    // Only 127 units are kept and index 127 holds the terminator. Because the rest of the name is
    // still consumed, points and end reason are read from the right place and nothing is left
    // over.
    EXPECT_EQ(read.nameText(), std::u16string(127, u'x'));
    EXPECT_EQ(read.name[127], 0);
    EXPECT_EQ(read.points, 900);  // the fields after the name are still in place
    EXPECT_EQ(read.endReason, 1);
    EXPECT_EQ(in.remaining(), 0);

    CMNHighScoreEntry copy;
    copy.assign(read);
    EXPECT_EQ(copy.nameText().size(), 127u);
    // The copy keeps the truncated name, and toText gives "<name> won with <points> points.".
    EXPECT_EQ(copy.toText(), std::u16string(127, u'x') + u" won with 900 points.");
}

TEST(HighScoreTable, TextHasTitleEntriesAndClosingDashes) {
    const std::u16string dashes(48, u'-');
    CMNHighScoreTable table;
    table.gameType = 0;
    table.difficulty = 1;
    table.playerCount = 2;
    // The text is a newline, 48 dashes, then "High Scores for <game> <count> players
    // <difficulty>", then each entry on its own line, then 48 dashes with no newline before them.
    // Game type 0 names Klondike and difficulty 1 gives eDifficultyEasy.
    EXPECT_EQ(table.toText(),
              u"\n" + dashes + u"High Scores for Klondike 2 players eDifficultyEasy" + dashes);

    table.gameType = 9;
    table.difficulty = 7;
    table.entryCount = 2;
    table.entries[0].setName(u"Ann");
    table.entries[0].points = 300;
    table.entries[1].setName(u"Bob");
    table.entries[1].points = -5;
    // Game type 9 reads as Unknown and difficulty 7 as an empty text, while negative points print
    // as they are. Only the first entryCount entries appear.
    EXPECT_EQ(table.toText(), u"\n" + dashes + u"High Scores for Unknown 2 players " +
                                  u"\nAnn won with 300 points.\nBob won with -5 points." + dashes);
}

TEST(HighScoreTable, AssignCopiesKeyOffsetAndValidEntries) {
    CMNHighScoreTable source;
    source.gameType = 3;
    source.difficulty = 3;
    source.playerCount = 2;
    source.fileOffset = 4432;
    source.entryCount = 1;
    source.entries[0].setName(u"Ann");
    CMNHighScoreTable copy;
    // assign carries the key (game type, difficulty, player count), the file offset, the entry
    // count and the entries within that count.
    copy.assign(source);
    EXPECT_EQ(copy.gameType, 3);
    EXPECT_EQ(copy.playerCount, 2);
    EXPECT_EQ(copy.fileOffset, 4432);
    EXPECT_EQ(copy.entryCount, 1);
    EXPECT_EQ(copy.entries[0].nameText(), u"Ann");
}

TEST(LobbyGame, AddMemberRefusesAFullGameAndDuplicateIds) {
    CMNLobbyGame game;
    game.settings.maxPlayers = 2;
    auto first = lobbyPlayer(1);
    EXPECT_TRUE(game.addMember(std::move(first)));
    auto duplicate = lobbyPlayer(1);
    // A duplicate id is refused even though a seat is still free; the check runs before the
    // capacity check.
    EXPECT_FALSE(game.addMember(std::move(duplicate)));
    // A refused player is not moved from, so the caller still owns it.
    EXPECT_NE(duplicate, nullptr);  // still the caller's
    EXPECT_TRUE(game.addMember(lobbyPlayer(2)));
    auto third = lobbyPlayer(3);
    // With maxPlayers 2 and two members, a third distinct id is refused, and members keep their
    // order of addition.
    EXPECT_FALSE(game.addMember(std::move(third)));
    EXPECT_NE(third, nullptr);
    ASSERT_EQ(game.members.size(), 2u);
    EXPECT_EQ(game.members[1]->playerId, 2);
}

// A table has four seats: a limit of 0 or above four is read as four, and no game is read, nor
// filled, beyond four; a join stops at the game's limit, a player the server seated at four.
TEST(LobbyGame, ALimitOfNoneOrAboveFourSeatsIsReadAsFour) {
    using nettest::settingsBytes;
    // Each tuple gives the limit sent, the limit read, and sentMaxPlayers. For example, 5 is read
    // as 4 and noted as 5. A limit kept as sent notes -1, so the raw value is kept only when it
    // was replaced.
    for (auto [sent, read, noted] :
         {std::tuple{0, 4, 0}, {1, 1, -1}, {4, 4, -1}, {5, 4, 5}, {255, 4, 255}}) {
        const Bytes frame =
            Bytes().header(kMsgGameAnnounced, 9).i32(501).i32(31).add(settingsBytes(1, sent, 1, 1));
        WFDeserializer in(frame.v.data(), static_cast<int32_t>(frame.v.size()));
        auto message = GetNetMsgFromDeserializer(in);
        ASSERT_NE(message, nullptr) << sent;
        // The factory returns a CMNGameAnnouncedMsg for this type, which the static_cast relies
        // on.
        const auto& settings = static_cast<CMNGameAnnouncedMsg&>(*message).settings;
        EXPECT_EQ(settings.maxPlayers, read) << sent;
        EXPECT_EQ(settings.sentMaxPlayers, noted) << sent;
    }
    // Builds a joined-game frame whose game has the given limit and member count, followed by two
    // trailing 32-bit values.
    auto joined = [](int limit, int members) {
        Bytes b = Bytes().header(kMsgJoinedGame, 1).i32(7).add(settingsBytes(0, limit, 1, 1));
        b.i32(members);
        for (int i = 0; i < members; ++i)
            b.add(nettest::lobbyPlayerBytes(i, u"m"));
        return b.i32(1).i32(1);
    };
    // Limit 255 reads as four, so four members fit.
    EXPECT_EQ(decodeStatus(joined(255, 4)), WFDeserializer::kOk);
    EXPECT_EQ(decodeStatus(joined(2, 2)), WFDeserializer::kOk);
    // Three members under a limit of 2 are still accepted, as a server may seat past the limit;
    // five are refused with kInvalid whatever the limit.
    EXPECT_EQ(decodeStatus(joined(2, 3)), WFDeserializer::kOk);
    EXPECT_EQ(decodeStatus(joined(2, 5)), WFDeserializer::kInvalid);

    CMNLobbyGame game;
    // Assigning maxPlayers directly skips the read-time clamp, yet addMember still stops at four
    // members: ids 5 and 6 are refused.
    game.settings.maxPlayers = 255;  // set in memory, not read
    for (int32_t id = 1; id <= 6; ++id)
        game.addMember(lobbyPlayer(id));
    EXPECT_EQ(game.members.size(), 4u);

    CMNLobbyGame pair;
    pair.settings.maxPlayers = 2;
    for (int32_t id = 1; id <= 2; ++id)
        pair.addMember(lobbyPlayer(id));
    EXPECT_FALSE(pair.addMember(lobbyPlayer(3)));
    // seatMember ignores the game's limit of 2 but refuses a duplicate id and stops at four
    // members. The refused fifth stays with the caller, as with addMember.
    EXPECT_TRUE(pair.seatMember(lobbyPlayer(3)));
    EXPECT_FALSE(pair.seatMember(lobbyPlayer(3)));
    EXPECT_TRUE(pair.seatMember(lobbyPlayer(4)));
    auto fifth = lobbyPlayer(5);
    EXPECT_FALSE(pair.seatMember(std::move(fifth)));
    EXPECT_NE(fifth, nullptr);  // still the caller's
    EXPECT_EQ(pair.members.size(), 4u);
}

// A server may seat more players at a game than its limit says: lobby contents with such a
// game, an open and a running one, are read whole, every game and player with them, and a copy
// of the game keeps all its members. Five members stay refused whatever the limit.
TEST(LobbyGame, LobbyContentsWithAGameOverItsLimitAreReadWhole) {
    using nettest::lobbyPlayerBytes;
    // Encodes one lobby game: id, settings, member count, members with consecutive ids from
    // firstId, then one more 32-bit value equal to firstId.
    auto gameBytes = [](int32_t id, int limit, int32_t firstId, int members) {
        Bytes b = Bytes().i32(id).add(nettest::settingsBytes(0, limit, 1, 1)).i32(members);
        for (int32_t i = 0; i < members; ++i)
            b.add(lobbyPlayerBytes(firstId + i, u"m"));
        return b.i32(firstId);
    };
    // After the header come one 32-bit value, two players, three open games and two active games.
    // Game 11 has three members under a limit of 2, and game 50 has four under a limit of 1.
    const Bytes frame = Bytes()
                            .header(kMsgLobbyContents, 1)
                            .i32(1)
                            .i32(2)
                            .add(lobbyPlayerBytes(1, u"ann"))
                            .add(lobbyPlayerBytes(2, u"bob"))
                            .i32(3)
                            .add(gameBytes(10, 3, 20, 1))
                            .add(gameBytes(11, 2, 30, 3))
                            .add(gameBytes(12, 4, 40, 2))
                            .i32(2)
                            .add(gameBytes(50, 1, 60, 4))
                            .add(gameBytes(51, 2, 70, 2));
    WFDeserializer in(frame.v.data(), static_cast<int32_t>(frame.v.size()));
    auto message = GetNetMsgFromDeserializer(in);
    ASSERT_NE(message, nullptr);
    const auto& contents = static_cast<const CMNLobbyContentsMsg&>(*message);
    EXPECT_EQ(contents.players.size(), 2u);
    std::vector<std::pair<int32_t, size_t>> games;
    // Open games are gathered before active ones, and each list in its wire order, so the expected
    // vector also checks that order.
    for (const CMNLobbyGameList* list : {&contents.openGames, &contents.activeGames}) {
        for (const auto& game : list->records)
            games.emplace_back(game->gameId, game->members.size());
    }
    EXPECT_EQ(games, (std::vector<std::pair<int32_t, size_t>>{
                         {10, 1}, {11, 3}, {12, 2}, {50, 4}, {51, 2}}));

    CMNLobbyGame copy;
    // assign keeps all three members of game 11 though its limit is 2, and copies that limit.
    copy.assign(*contents.openGames.find(11));
    EXPECT_EQ(copy.members.size(), 3u);
    EXPECT_EQ(copy.settings.maxPlayers, 2);
    // With three members against a limit of 2, addMember refuses even an id the game does not
    // hold.
    EXPECT_FALSE(copy.addMember(lobbyPlayer(2)));  // a later join finds it full

    const Bytes five = Bytes()
                           .header(kMsgLobbyContents, 1)
                           .i32(1)
                           .i32(0)
                           .i32(1)
                           .add(gameBytes(11, 2, 30, 5))
                           .i32(0);
    // A game of five members is refused whole, whatever its limit.
    EXPECT_EQ(decodeStatus(five), WFDeserializer::kInvalid);
}

TEST(LobbyGame, RemovingAMemberMovesTheLastIntoItsPlace) {
    CMNLobbyGame game;
    game.settings.maxPlayers = 4;
    for (int32_t id : {1, 2, 3})
        game.addMember(lobbyPlayer(id));
    // Removing id 1 from [1, 2, 3] moves the last member into its slot, giving [3, 2], so member
    // order is not kept. A second removal of the same id returns false.
    EXPECT_TRUE(game.removeMember(1));
    EXPECT_FALSE(game.removeMember(1));
    ASSERT_EQ(game.members.size(), 2u);
    EXPECT_EQ(game.members[0]->playerId, 3);
    EXPECT_EQ(game.members[1]->playerId, 2);
    EXPECT_EQ(game.findMember(2), game.members[1].get());
    EXPECT_EQ(game.findMember(1), nullptr);
}

TEST(LobbyGame, AssignAddsCopiesBesideTheMembersPresent) {
    CMNLobbyGame source;
    source.gameId = 8;
    source.creatorId = 2;
    source.settings.maxPlayers = 3;
    source.addMember(lobbyPlayer(2));
    source.members[0]->name = u"Bo";
    source.members[0]->restartReady = 1;
    source.addMember(lobbyPlayer(3));

    CMNLobbyGame target;
    // This first add is refused while maxPlayers is 0; the add after the limit is raised puts
    // member 3 in place.
    target.addMember(lobbyPlayer(3));  // refused: max players still 0 here
    target.settings.maxPlayers = 3;
    target.addMember(lobbyPlayer(3));
    // assign copies gameId and creatorId and merges the members. It adds a fresh copy of source
    // member 2, with its name and restartReady, and refuses source member 3 as a duplicate of the
    // one already present.
    target.assign(source);
    EXPECT_EQ(target.gameId, 8);
    EXPECT_EQ(target.creatorId, 2);
    ASSERT_EQ(target.members.size(), 2u);  // 3 stayed, 2 was added, the second 3 refused
    EXPECT_EQ(target.members[1]->name, u"Bo");
    EXPECT_EQ(target.members[1]->restartReady, 1);
    // The new member is a copy, not a pointer into the source.
    EXPECT_NE(target.members[1].get(), source.members[0].get());
}

TEST(LobbyLists, AddRefusesDuplicateIdsAndRemoveDetachFind) {
    CMNLobbyPlayerList players;
    EXPECT_TRUE(players.add(lobbyPlayer(5)));
    auto again = lobbyPlayer(5);
    // Like addMember, a refused duplicate is left with the caller.
    EXPECT_FALSE(players.add(std::move(again)));
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(players.size(), 1u);
    EXPECT_TRUE(players.remove(5));
    EXPECT_FALSE(players.remove(5));

    CMNLobbyGameList games;
    for (int32_t id : {1, 2, 3}) {
        auto game = std::make_unique<CMNLobbyGame>();
        game->gameId = id;
        games.add(std::move(game));
    }
    // detach hands back ownership of the removed game and, as with members, moves the last game
    // into its slot: [1, 2, 3] becomes [3, 2]. Detaching an id no longer present gives null.
    auto detached = games.detach(1);
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->gameId, 1);
    EXPECT_EQ(games.records[0]->gameId, 3);
    EXPECT_EQ(games.detach(1), nullptr);
    EXPECT_NE(games.find(2), nullptr);
}

TEST(SeriesRecord, IsOverByModeWithinTheSeatCount) {
    struct Case {
        int32_t mode, seats;
        std::vector<int32_t> wins;
        bool over;
    };
    // Mode 1 ends at a seat's first win and mode 2 at a seat's second, but only among the first
    // seatCount entries. So 3 wins in the third entry of a two-seat series do not count. Mode 3 is
    // not over even at five wins each, and a wins list shorter than the seat count gives false.
    const Case cases[] = {
        {2, 4, {1, 1, 0, 0}, false}, {2, 2, {0, 2}, true},  {1, 2, {0, 0, 3}, false},
        {1, 2, {0, 1}, true},        {3, 2, {5, 5}, false}, {1, 4, {0}, false},  // short list
    };
    for (const Case& c : cases) {
        CMNSeriesRecord series;
        series.seriesMode = c.mode;
        series.seatCount = c.seats;
        series.wins = c.wins;
        EXPECT_EQ(series.isSeriesOver(), c.over) << "mode " << c.mode;
    }
}

TEST(SeriesRecord, AssignIsDeepAndClearKeepsTheMode) {
    CMNSeriesRecord series;
    series.pointsPerSeat[3] = {4, 5};
    series.names = {u"A"};
    series.gamesPlayed = 2;
    series.seatCount = 1;
    series.seriesMode = 2;
    CMNSeriesRecord copy;
    // assign is deep, so clearing the source afterwards leaves the copy's points, names and games
    // played intact.
    copy.assign(series);
    series.clear();
    EXPECT_EQ(copy.pointsPerSeat[3], (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(copy.names, std::vector<std::u16string>{u"A"});
    EXPECT_EQ(copy.gamesPlayed, 2);
    EXPECT_TRUE(series.pointsPerSeat[3].empty());
    EXPECT_EQ(series.gamesPlayed, 0);
    EXPECT_EQ(series.seatCount, 0);
    // clear empties the lists and zeroes the counts but keeps seriesMode.
    EXPECT_EQ(series.seriesMode, 2);
}

TEST(PileRecord, ReverseWithFlipTurnsAndReorders) {
    CMNPileRecord pile;
    for (int32_t id : {1, 2, 3}) {
        auto card = std::make_unique<CMNCardRecord>();
        card->cardId = id;
        pile.cards.push_back(std::move(card));
    }
    // reverse(true) reverses the order and turns every card face up: [1, 2, 3] becomes [3, 2, 1].
    pile.reverse(true);
    ASSERT_EQ(pile.cards.size(), 3u);
    EXPECT_EQ(pile.cards[0]->cardId, 3);
    EXPECT_EQ(pile.cards[2]->cardId, 1);
    for (const auto& card : pile.cards)
        EXPECT_TRUE(card->faceUp);
    // reverse(false) only reverses, so the cards come back as [1, 2, 3] and stay face up.
    pile.reverse(false);
    EXPECT_EQ(pile.cards[0]->cardId, 1);
    EXPECT_TRUE(pile.cards[0]->faceUp);

    CMNPileRecord other;
    // appendFrom moves every card across in order and leaves the source pile empty.
    other.appendFrom(pile);
    EXPECT_TRUE(pile.cards.empty());
    ASSERT_EQ(other.cards.size(), 3u);
    EXPECT_EQ(other.cards[2]->cardId, 3);
}

TEST(GameSnapshot, FindPileRecordPrefersPlayersThenSharedPiles) {
    CMNGameSnapshot snapshot;
    auto player = std::make_unique<CMNPlayerRecord>();
    player->columns.push_back(pileRecord(40));
    player->freeCells.push_back(pileRecord(41));
    player->waste.pileId = 42;
    CMNPileRecord* playersPile = player->columns[0].get();
    snapshot.players.push_back(std::move(player));
    snapshot.foundations.push_back(pileRecord(40));
    snapshot.middlePiles.push_back(pileRecord(50));
    snapshot.frogPile.pileId = 60;

    // Id 40 exists both in the player's columns and in the foundations. The player's column is
    // returned because player piles are searched before shared ones.
    EXPECT_EQ(snapshot.findPileRecord(40), playersPile);
    EXPECT_EQ(snapshot.findPileRecord(41), snapshot.players[0]->freeCells[0].get());
    EXPECT_EQ(snapshot.findPileRecord(42), &snapshot.players[0]->waste);
    EXPECT_EQ(snapshot.findPileRecord(50), snapshot.middlePiles[0].get());
    // After the player piles come the shared piles, the middle piles and then the frog pile. An id
    // found nowhere gives null.
    EXPECT_EQ(snapshot.findPileRecord(60), &snapshot.frogPile);
    EXPECT_EQ(snapshot.findPileRecord(70), nullptr);

    snapshot.gameId = 9;
    snapshot.frogPile.cards.push_back(std::make_unique<CMNCardRecord>());
    // clear empties the players, the shared pile lists and the frog pile's cards. It keeps the
    // frog pile's id and gameId.
    snapshot.clear();
    EXPECT_TRUE(snapshot.players.empty());
    EXPECT_TRUE(snapshot.foundations.empty());
    EXPECT_TRUE(snapshot.frogPile.cards.empty());
    EXPECT_EQ(snapshot.frogPile.pileId, 60);
    EXPECT_EQ(snapshot.gameId, 9);
}

TEST(GameResult, AddPlayerResultOrdersByPointsKeepingTies) {
    CMNGameResultMsg result;
    int32_t id = 0;
    for (int32_t points : {10, 30, 30}) {
        auto record = std::make_unique<CMNPlayerResultRecord>();
        record->playerId = ++id;
        record->points = points;
        // Each insert keeps the list ordered by points from high to low. An equal score goes after
        // those already present, so the two 30s keep their arrival order and the list becomes ids
        // 2, 3, 1.
        result.addPlayerResult(std::move(record));
    }
    ASSERT_EQ(result.playerResults.size(), 3u);
    EXPECT_EQ(result.playerResults[0]->playerId, 2);
    EXPECT_EQ(result.playerResults[1]->playerId, 3);
    EXPECT_EQ(result.playerResults[2]->playerId, 1);
}

// Each frame breaks one limit; the factory must refuse it whole.
TEST(RecordLimits, CountsAndIndexesOutsideTheirLimitsAreRefused) {
    using namespace nettest;
    // Builds a game-set-up frame with a fixed preamble and options for the given type: 1 player, 4
    // foundations, 7 columns and no free cells or middle piles. It then adds the player count and
    // the body as given.
    auto setup = [](int type, int32_t players, const Bytes& body) {
        return Bytes()
            .header(kMsgGameSetup, 1)
            .i32(1)
            .u8(5)
            .f64(0)
            .f64(0)
            .i32(0)
            .add(optionsBytes(type, 1, 4, 7, 0, 0))
            .i32(players)
            .add(body);
    };
    // Builds a game-result frame: a series record, a byte, the result count and records, then a
    // high-score table with a one-byte entry count, its entries and offset 0. Two bytes follow for
    // the made flag and the position.
    auto resultWith = [](int32_t resultCount, const Bytes& results, int entryCount,
                         const Bytes& entries, int made, int position) {
        return Bytes()
            .header(kMsgGameResult, 1)
            .add(seriesBytes())
            .u8(1)
            .i32(resultCount)
            .add(results)
            .i32(0)
            .u8(0)
            .u8(1)
            .u8(1)
            .u8(entryCount)
            .add(entries)
            .i32(0)
            .u8(made)
            .u8(position);
    };
    Bytes elevenEntries;
    for (int i = 0; i < 11; ++i)
        elevenEntries.add(entryBytes(i, u"n", 10, 10, 1));
    Bytes fivePlayers;
    for (int i = 0; i < 5; ++i)
        fivePlayers.add(playerBytes(u"p", i, {}));
    Bytes ninePileColumns;
    for (int i = 0; i < 9; ++i)
        ninePileColumns.add(pileBytes(i, {}));
    Bytes tooManyCards;
    // A raw pile record whose card count is 209. The age and the two ids after the cards are
    // present, so only the count can be at fault.
    tooManyCards.i32(1).u8(1).u8(0).i32(209);
    for (int i = 0; i < 209; ++i)
        tooManyCards.add(cardBytes(i, 1, true, 1, 1));
    tooManyCards.f64(0).i32(-1).i32(-1);
    // A lobby game with a limit of 4 but five members.
    Bytes fiveMembers = Bytes().i32(1).add(settingsBytes(0, 4, 1, 1)).i32(5);
    for (int i = 0; i < 5; ++i)
        fiveMembers.add(lobbyPlayerBytes(i, u"m"));
    fiveMembers.i32(1);
    // The set-up preamble without options; each options variant below is appended to a copy of it.
    Bytes badOptions = Bytes().header(kMsgGameSetup, 1).i32(1).u8(5).f64(0).f64(0).i32(0);
    Bytes optionsType6 = optionsBytes(0, 1, 4, 7, 0, 0);
    // Byte 1 of the options record holds the game type, here set to 6.
    optionsType6.v[1] = 6;
    Bytes optionsColumns9 = optionsBytes(0, 1, 4, 9, 0, 0);
    // A player whose first pile holds a card of rank 17.
    Bytes badCardPlayer = Bytes().str(u"p").i32(1).i32(0).i32(0).u8(0).u8(0).add(
        pileBytes(1, {cardBytes(1, 1, true, 17, 1)}));
    badCardPlayer.zeros(200);  // enough bytes left that only the rank can be at fault
    // Seat 4 lies past the four seats, which are 0 to 3.
    Bytes seat4Player = playerBytes(u"p", 1, {}, 4);

    struct Case {
        const char* name;
        Bytes frame;
        int32_t status;
    };
    // Limits that are broken give kInvalid. These are counts of players, columns, cards,
    // foundations, middle piles, entries, results and members; an out-of-range seat, card rank,
    // game type or position; and a fourth result value of 53. A count larger than the bytes left,
    // as for news or servers, gives kOverrun instead. A position of 1 in a table of one entry, and
    // 0 in an empty table, are both accepted.
    const Case cases[] = {
        {"five players", setup(0, 5, fivePlayers), WFDeserializer::kInvalid},
        {"negative player count", setup(0, -1, Bytes()), WFDeserializer::kInvalid},
        {"nine columns",
         setup(0, 1,
               Bytes().add(Bytes()
                               .str(u"p")
                               .i32(1)
                               .i32(0)
                               .i32(0)
                               .u8(0)
                               .u8(0)
                               .add(missingPileBytes())
                               .add(missingPileBytes())
                               .add(missingPileBytes())
                               .add(missingPileBytes())
                               .i32(9)
                               .add(ninePileColumns))),
         WFDeserializer::kInvalid},
        {"209 cards in a pile",
         setup(0, 1,
               Bytes().add(Bytes().str(u"p").i32(1).i32(0).i32(0).u8(0).u8(0).add(tooManyCards))),
         WFDeserializer::kInvalid},
        {"card rank 17", setup(0, 1, badCardPlayer), WFDeserializer::kInvalid},
        {"seat 4", setup(0, 1, seat4Player), WFDeserializer::kInvalid},
        {"seventeen foundations", setup(0, 1, Bytes().add(playerBytes(u"p", 1, {})).i32(17)),
         WFDeserializer::kInvalid},
        {"five middle piles", setup(4, 1, Bytes().add(playerBytes(u"p", 1, {})).i32(5)),
         WFDeserializer::kInvalid},
        {"options game type 6", Bytes(badOptions).add(optionsType6), WFDeserializer::kInvalid},
        {"options nine columns", Bytes(badOptions).add(optionsColumns9), WFDeserializer::kInvalid},
        {"eleven high-score entries", resultWith(0, Bytes(), 11, elevenEntries, 0, 0),
         WFDeserializer::kInvalid},
        {"position past the table", resultWith(0, Bytes(), 1, entryBytes(1, u"n", 1, 1, 1), 1, 10),
         WFDeserializer::kInvalid},
        // Only asking for the rank leaves the table without the entry: the rank may be the end.
        {"position at the end of a short table",
         resultWith(0, Bytes(), 1, entryBytes(1, u"n", 1, 1, 1), 1, 1), WFDeserializer::kOk},
        {"position in an empty table", resultWith(0, Bytes(), 0, Bytes(), 1, 0),
         WFDeserializer::kOk},
        {"five player results",
         resultWith(5, Bytes().i32(1).i32(0).i32(0).i32(0), 0, Bytes(), 0, 0),
         WFDeserializer::kInvalid},
        {"53 final plays", resultWith(1, Bytes().i32(1).i32(0).i32(0).i32(53), 0, Bytes(), 0, 0),
         WFDeserializer::kInvalid},
        {"five lobby game members", Bytes().header(kMsgJoinedGame, 1).add(fiveMembers).i32(1),
         WFDeserializer::kInvalid},
        {"negative lobby player count",
         Bytes().header(kMsgLobbyContents, 1).i32(1).i32(-1).i32(0).i32(0),
         WFDeserializer::kInvalid},
        {"news count past the data", Bytes().header(kMsgLoginReply, 1).i32(1000000).i32(0),
         WFDeserializer::kOverrun},
        {"server count past the data",
         Bytes().header(kMsgLoginReply, 1).i32(0).i32(0x7fffffff).zeros(40),
         WFDeserializer::kOverrun},
    };
    for (const Case& c : cases) {
        // decodeStatus also checks that a refusal comes with no message.
        EXPECT_EQ(decodeStatus(c.frame), c.status) << c.name;
    }
}

TEST(RecordLimits, SeriesListsAreHeldToFourSeats) {
    // Encodes a series record: four zero values, the id count and ids, three zeros, a 1, the seat
    // count and one byte.
    auto series = [](int32_t ids, int32_t seats) {
        Bytes b;
        b.i32(0).i32(0).i32(0).i32(0).i32(ids);
        for (int i = 0; i < ids; ++i)
            b.i32(i);
        b.i32(0).i32(0).i32(0).i32(1).i32(seats).u8(1);
        return b;
    };
    // Four ids in four seats read; five ids, or five seats with no ids, are refused.
    for (auto [ids, seats, ok] : {std::tuple{4, 4, true}, {5, 4, false}, {0, 5, false}}) {
        const Bytes bytes = series(ids, seats);
        WFDeserializer in(bytes.v.data(), static_cast<int32_t>(bytes.v.size()));
        CMNSeriesRecord record;
        EXPECT_EQ(record.read(in), ok) << ids << " ids, " << seats << " seats";
    }
}

TEST(RecordLists, AListCutInsideItsThirdElementKeepsTheFirstTwo) {
    Bytes bytes;
    bytes.i32(3)
        .add(nettest::lobbyPlayerBytes(1, u"ab"))
        .add(nettest::lobbyPlayerBytes(2, u"cd"))
        .add(nettest::lobbyPlayerBytes(3, u"ef"));
    // Dropping the last byte cuts inside the third player's record.
    bytes.v.pop_back();
    WFDeserializer in(bytes.v.data(), static_cast<int32_t>(bytes.v.size()));
    CMNLobbyPlayerList list;
    EXPECT_FALSE(list.read(in));
    EXPECT_EQ(in.status(), WFDeserializer::kOverrun);
    // A failed read keeps the records it completed, here the first two, so the list is not rolled
    // back.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.records[1]->name, u"cd");
}

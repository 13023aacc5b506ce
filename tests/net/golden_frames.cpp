// Golden frames of every message type, laid out by hand field by field.
#include "golden_frames.h"

#include <gtest/gtest.h>

#include "net/game_messages.h"
#include "net/lobby_messages.h"

namespace nettest {

// Writes eight fields in a fixed order: the card id and pile id as 32-bit values, then six single
// bytes. The three scored flags are always 0, 1, 0, so only the column-scored flag is set; this is
// why the Klondike setup check expects columnScored to be true for the stock card. Rank and suit
// are each narrowed to one byte by u8.
Bytes cardBytes(int32_t cardId, int32_t pileId, bool faceUp, int rank, int suit) {
    // card id, pile id, face up, rank, suit, uncovered / column / foundation scored
    return Bytes().i32(cardId).i32(pileId).u8(faceUp).u8(rank).u8(suit).u8(0).u8(1).u8(0);
}

// Writes the pile's own fields, then a card count, then the card records already built by
// cardBytes, then the age, owner and base card id. Some calls pass only a pile id and cards, so
// the trailing parameters take defaults from the declaration.
Bytes pileBytes(int32_t pileId, const std::vector<Bytes>& cards, double age, int32_t ownerId,
                int32_t baseCardId, bool kingsOnly) {
    Bytes b;
    // The count goes before the cards so a reader knows how many card records to take. An empty
    // vector writes a count of 0 and no card bytes.
    b.i32(pileId).u8(kingsOnly).u8(0).i32(static_cast<int32_t>(cards.size()));
    for (const Bytes& card : cards)
        b.add(card);
    // The age, owner and base card come after the cards, so their offsets move with the number and
    // size of the cards written above.
    return b.f64(age).i32(ownerId).i32(baseCardId);
}

// An absent pile is written as id -1 with no cards. The Klondike check reads the deck written this
// way back as pileId -1.
Bytes missingPileBytes() {
    return pileBytes(-1, {});
}

// Several values here are derived from the arguments rather than passed in. The type is written
// twice, and opponents is players - 1, so two players give 1. The column, free-cell and frog flags
// are each count > 0, so they always agree with their counts. Example: optionsBytes(4, 1, 0, 0, 0,
// 4) writes column and free-cell flags of 0, a frog flag of 1 and a deal time of 10.0. The Ruvod
// Adad check reads that back as middlePileDealSeconds.
Bytes optionsBytes(int type, int32_t players, int32_t foundations, int32_t columns,
                   int32_t freeCells, int32_t middlePiles) {
    Bytes b;
    // Difficulty is fixed at 2 for every options block built here.
    b.u8(2).u8(type).u8(type).u8(0);  // difficulty, type, requested type, spare byte
    b.i32(players).i32(players - 1);  // players, opponents
    // The first two pile flags are always 1. The four trailing zero bytes pad the flag group to
    // eight bytes.
    b.u8(1).u8(1).u8(columns > 0).u8(freeCells > 0).u8(0).u8(0).u8(0).u8(0);  // pile flags
    b.i32(foundations).i32(columns).i32(freeCells).i32(0).i32(3);             // counts, draw count
    b.u8(middlePiles > 0).u8(0).u8(2);  // frog piles, frog columns, series mode
    // Middle pile count, a zero, then the deal time. The deal time is 10.0 only when middle piles
    // exist and 0.0 otherwise.
    b.i32(middlePiles).i32(0).f64(middlePiles > 0 ? 10.0 : 0.0);
    return b;
}

// Pile ids are derived from the player id, as id * 10 + 1 for the stock and id * 10 + 2 for the
// waste. For id 11 that gives stock 111 and waste 112, and the Klondike check expects stock pileId
// 111, age 1.25 and base card 950. Points 120, progress 3, state 1 and character 2 are the same
// for every player. The deck and the thirteen pile are written absent.
Bytes playerBytes(std::u16string_view name, int32_t id, const std::vector<Bytes>& columns,
                  int seat) {
    Bytes b;
    b.str(name).i32(id).i32(120).i32(3).u8(1).u8(0);  // name, id, points, progress, state, cpu
    b.add(missingPileBytes());                        // deck
    // The stock always holds one face-down card of rank 13 with card id 900, whatever the player.
    b.add(pileBytes(id * 10 + 1, {cardBytes(900, id * 10 + 1, false, 13, 1)}, 1.25, id, 950));
    b.add(pileBytes(id * 10 + 2, {}, 0.5, id, 951));  // waste
    b.add(missingPileBytes());                        // thirteen pile
    // Columns are built by the caller; this writes only their count and their bytes. An empty
    // vector writes a count of 0.
    b.i32(static_cast<int32_t>(columns.size()));
    for (const Bytes& column : columns)
        b.add(column);
    // A free-cell count of 0, so no free-cell piles follow.
    b.i32(0);                         // free cells
    // A chain pile of -1 and a chain count of 0. The seat comes from the argument; the Klondike
    // frame passes 1 for its second player and checks seat 1.
    b.u8(2).u8(seat).i32(0).i32(-1);  // character, seat, chain count, chain pile
    return b;
}

// After the six leading values, each list is written as its own 32-bit count followed by its
// items: two ids, two wins, two names and two characters. The checks read these back as wins {1,
// 0}, the two names, gamesPlayed 1, seatCount 2 and seriesMode 2.
Bytes seriesBytes() {
    Bytes b;
    b.i32(1).i32(120).i32(1).i32(80).i32(0).i32(0);  // points of seats 0 to 3
    b.i32(2).i32(11).i32(12);                        // player ids
    b.i32(2).i32(1).i32(0);                          // wins
    b.i32(2).str(u"Ann").str(u"Bob");                // names
    b.i32(2).i32(2).i32(3);                          // characters
    return b.i32(1).i32(2).u8(2);                    // games played, seat count, mode
}

// A table entry: id, name, points, seconds, then a fixed 1 and 0, with the end reason as the last
// byte. The game result frame checks the first entry's playSeconds as 95.
Bytes entryBytes(int32_t id, std::u16string_view name, int32_t points, int32_t seconds,
                 int endReason) {
    return Bytes().i32(id).str(name).i32(points).i32(seconds).i32(1).u8(0).u8(endReason);
}

// Every lobby player written here has a computer flag of 0, state 5 and a third value of 9. The
// lobby contents check expects state 5 and thirdValue 9 for player 44.
Bytes lobbyPlayerBytes(int32_t id, std::u16string_view name) {
    return Bytes().i32(id).str(name).u8(0).u8(5).u8(9);  // computer, state, third value
}

// Six single bytes. Type, max players, difficulty and match length sit at offsets 0, 2, 4 and 5,
// with zero bytes at offsets 1 and 3. The publish frame reads them back as 4, 3, 3 and 2.
Bytes settingsBytes(int type, int maxPlayers, int difficulty, int matchLength) {
    return Bytes().u8(type).u8(0).u8(maxPlayers).u8(0).u8(difficulty).u8(matchLength);
}

namespace {

// A message of the wrong class throws std::bad_cast, which fails the test that checks it.
template <typename T>
const T& as(const CMNNetMsg& message) {
    return dynamic_cast<const T&>(message);
}

// Every frame built by this helper uses sequence number 77. The lambda captures the value by copy,
// so each frame checks its own value even though all of them share this helper.
GoldenFrame intFrame(const std::string& name, uint8_t type, int32_t value) {
    return {name, type, Bytes().header(type, 77).i32(value),
            [value](const CMNNetMsg& m) { EXPECT_EQ(as<CMNIntMsg>(m).value, value); }};
}

// Sequence number 78, and the code is sent as a single byte. Passing a code above 255 would be
// narrowed.
GoldenFrame codeFrame(const std::string& name, uint8_t type, int code) {
    return {name, type, Bytes().header(type, 78).u8(code),
            [code](const CMNNetMsg& m) { EXPECT_EQ(as<CMNCodeMsg>(m).code, code); }};
}

// The frame is only a header with sequence number 79. The sequence number is the one field left to
// check, which confirms that the header was parsed and that a zero-length body was accepted.
GoldenFrame emptyFrame(const std::string& name, uint8_t type) {
    return {name, type, Bytes().header(type, 79),
            [](const CMNNetMsg& m) { EXPECT_EQ(m.sequenceNumber, 79); }};
}

// The settings are always type 0, four players, difficulty 2 and match length 1. The trailing
// creator id is -1 when there are no members and 31 otherwise. The lobby contents and joined game
// checks read creatorId 31 and maxPlayers 4 from this.
Bytes lobbyGameBytes(int32_t id, const std::vector<Bytes>& members) {
    Bytes b;
    b.i32(id).add(settingsBytes(0, 4, 2, 1)).i32(static_cast<int32_t>(members.size()));
    for (const Bytes& member : members)
        b.add(member);
    return b.i32(members.empty() ? -1 : 31);
}

// Each entry holds a display name, the message type, the exact expected bytes and a lambda that
// checks the decoded fields. The lambdas cast with as<>, so a frame decoded into the wrong class
// fails through bad_cast instead of passing with default fields.
std::vector<GoldenFrame> buildFrames() {
    std::vector<GoldenFrame> frames;

    // The lobby chat ends at the channel byte and sends no target, yet the check expects
    // targetPlayerId -1. The decoder therefore has to supply -1 itself. The direct chat below adds
    // target 44 after channel 2.
    frames.push_back({"chat lobby", kMsgChat,
                      Bytes().header(kMsgChat, 5).i32(31).str(u"hi all").u8(0),
                      [](const CMNNetMsg& m) {
                          const auto& chat = as<CMNChatMsg>(m);
                          EXPECT_EQ(chat.playerId, 31);
                          EXPECT_EQ(chat.text, u"hi all");
                          EXPECT_EQ(chat.channel, 0);
                          EXPECT_EQ(chat.targetPlayerId, -1);
                      }});
    frames.push_back({"chat direct", kMsgChat,
                      Bytes().header(kMsgChat, 6).i32(31).str(u"psst").u8(2).i32(44),
                      [](const CMNNetMsg& m) {
                          EXPECT_EQ(as<CMNChatMsg>(m).channel, 2);
                          EXPECT_EQ(as<CMNChatMsg>(m).targetPlayerId, 44);
                      }});
    frames.push_back(intFrame("player id", kMsgPlayerId, 1234));
    // Field widths are mixed: the start index, stack size, duration, late-move count and immediate
    // flag are single bytes, and the rest are 32-bit. The check reads the first body value as
    // move.value, so one wrong width would shift every later field.
    frames.push_back({"move", kMsgMove,
                      Bytes()
                          .header(kMsgMove, 900)
                          .i32(17)    // confirmed sequence number
                          .i32(11)    // player
                          .i32(111)   // source pile
                          .i32(1001)  // target pile
                          .i32(2001)  // target card
                          .u8(4)      // stack start index
                          .i32(25)    // move points
                          .i32(2)     // chain factor
                          .i32(345)   // mover's points
                          .i32(12)    // mover's progress
                          .u8(3)      // stack size
                          .u8(1)      // duration
                          .u8(6)      // late moves
                          .u8(1),     // immediate
                      [](const CMNNetMsg& m) {
                          const auto& move = as<CMNMoveMsg>(m);
                          EXPECT_EQ(move.sequenceNumber, 900);
                          EXPECT_EQ(move.value, 17);
                          EXPECT_EQ(move.playerId, 11);
                          EXPECT_EQ(move.sourcePileId, 111);
                          EXPECT_EQ(move.targetPileId, 1001);
                          EXPECT_EQ(move.targetCardId, 2001);
                          EXPECT_EQ(move.stackStartIndex, 4);
                          EXPECT_EQ(move.movePoints, 25);
                          EXPECT_EQ(move.chainFactor, 2);
                          EXPECT_EQ(move.moverPoints, 345);
                          EXPECT_EQ(move.moverProgress, 12);
                          EXPECT_EQ(move.stackSize, 3);
                          EXPECT_EQ(move.duration, 1);
                          EXPECT_EQ(move.lateMoveCount, 6);
                          EXPECT_TRUE(move.immediate);
                      }});
    frames.push_back(intFrame("stock click", kMsgStockClick, 12));
    frames.push_back(codeFrame("leave game", kMsgLeaveGame, 2));
    frames.push_back(intFrame("game removed", kMsgGameRemoved, 501));
    // The two 32-bit values decode to the generic first and second fields of the message.
    frames.push_back({"move rejected", kMsgMoveRejected,
                      Bytes().header(kMsgMoveRejected, 3).i32(17).i32(11), [](const CMNNetMsg& m) {
                          EXPECT_EQ(as<CMNMoveRejectedMsg>(m).first, 17);
                          EXPECT_EQ(as<CMNMoveRejectedMsg>(m).second, 11);
                      }});
    // The settings block is followed by a single character byte, which is checked as character 4.
    frames.push_back({"publish game", kMsgPublishGame,
                      Bytes().header(kMsgPublishGame, 8).add(settingsBytes(4, 3, 3, 2)).u8(4),
                      [](const CMNNetMsg& m) {
                          const auto& publish = as<CMNPublishGameMsg>(m);
                          EXPECT_EQ(publish.settings.gameType, 4);
                          EXPECT_EQ(publish.settings.maxPlayers, 3);
                          EXPECT_EQ(publish.settings.difficulty, 3);
                          EXPECT_EQ(publish.settings.matchLength, 2);
                          EXPECT_EQ(publish.character, 4);
                      }});
    // The game id and creator id come before the settings block. That is the reverse of publish,
    // where the settings come first.
    frames.push_back(
        {"game announced", kMsgGameAnnounced,
         Bytes().header(kMsgGameAnnounced, 9).i32(501).i32(31).add(settingsBytes(1, 2, 1, 1)),
         [](const CMNNetMsg& m) {
             const auto& announced = as<CMNGameAnnouncedMsg>(m);
             EXPECT_EQ(announced.gameId, 501);
             EXPECT_EQ(announced.creatorId, 31);
             EXPECT_EQ(announced.settings.gameType, 1);
         }});
    frames.push_back(intFrame("start game", kMsgStartGame, 501));
    // The game id is 32-bit and the character is a single byte.
    frames.push_back({"join game", kMsgJoinGame, Bytes().header(kMsgJoinGame, 10).i32(501).u8(3),
                      [](const CMNNetMsg& m) {
                          EXPECT_EQ(as<CMNJoinGameMsg>(m).gameId, 501);
                          EXPECT_EQ(as<CMNJoinGameMsg>(m).character, 3);
                      }});
    frames.push_back({"game joined", kMsgGameJoined,
                      Bytes().header(kMsgGameJoined, 11).i32(501).i32(44), [](const CMNNetMsg& m) {
                          EXPECT_EQ(as<CMNGameJoinedMsg>(m).first, 501);
                          EXPECT_EQ(as<CMNGameJoinedMsg>(m).second, 44);
                      }});

    // Klondike, two players: the foundation list follows the players.
    frames.push_back(
        {"game setup klondike", kMsgGameSetup,
         Bytes()
             .header(kMsgGameSetup, 12)
             .i32(501)   // game id
             .u8(5)      // state: play
             .f64(0.0)   // count-down left
             .f64(12.5)  // shot clock left
             .i32(1)     // late moves
             .add(optionsBytes(0, 2, 4, 7, 0, 0))
             .i32(2)
             .add(playerBytes(u"Ann", 11, {pileBytes(113, {cardBytes(901, 113, true, 1, 3)})}))
             .add(playerBytes(u"Bob", 12, {}, 1))
             .i32(1)
             .add(pileBytes(1001, {cardBytes(902, 1001, true, 1, 1)}, 2.0, -1, 952, false))
             .add(seriesBytes()),
         [](const CMNNetMsg& m) {
             // The body is read in this order: game id, state byte, count-down time left,
             // shot-clock time left, late-move count, options, player count and records,
             // foundation count and piles, then the series. These checks touch each stage, so a
             // size error anywhere upstream shows up in a later field.
             const auto& snapshot = as<CMNGameSetupMsg>(m).snapshot;
             EXPECT_EQ(snapshot.gameId, 501);
             EXPECT_EQ(snapshot.gameState, 5);
             EXPECT_EQ(snapshot.shotClockLeft, 12.5);
             EXPECT_EQ(snapshot.lateMoveCount, 1);
             EXPECT_EQ(snapshot.options.type, 0);
             EXPECT_EQ(snapshot.options.columnCount, 7);
             ASSERT_EQ(snapshot.players.size(), 2u);
             const CMNPlayerRecord& ann = *snapshot.players[0];
             EXPECT_EQ(ann.name, u"Ann");
             EXPECT_EQ(ann.playerId, 11);
             EXPECT_EQ(ann.state, 1);
             EXPECT_EQ(ann.deck.pileId, -1);
             // 111 comes from 11 * 10 + 1 in playerBytes.
             EXPECT_EQ(ann.stock.pileId, 111);
             EXPECT_EQ(ann.stock.age, 1.25);
             EXPECT_EQ(ann.stock.baseCardId, 950);
             ASSERT_EQ(ann.stock.cards.size(), 1u);
             EXPECT_EQ(ann.stock.cards[0]->rank, 13);
             EXPECT_FALSE(ann.stock.cards[0]->faceUp);
             // This flag is true because cardBytes always sets the middle one of its three scored
             // bytes.
             EXPECT_TRUE(ann.stock.cards[0]->columnScored);
             ASSERT_EQ(ann.columns.size(), 1u);
             EXPECT_EQ(ann.columns[0]->cards[0]->cardId, 901);
             EXPECT_EQ(ann.character, 2);
             EXPECT_EQ(snapshot.players[1]->seat, 1);
             // One foundation was sent, with owner -1 and kingsOnly false. The check confirms that
             // the list is read after both players.
             ASSERT_EQ(snapshot.foundations.size(), 1u);
             EXPECT_FALSE(snapshot.foundations[0]->kingsOnly);
             // The Klondike body contains no middle-pile section.
             EXPECT_TRUE(snapshot.middlePiles.empty());
             EXPECT_EQ(snapshot.series.names, (std::vector<std::u16string>{u"Ann", u"Bob"}));
             EXPECT_EQ(snapshot.series.wins, (std::vector<int32_t>{1, 0}));
             EXPECT_EQ(snapshot.series.seriesMode, 2);
         }});
    // Ruvod Adad: the middle piles, then the frog pile, follow the players.
    frames.push_back({"game setup ruvod adad", kMsgGameSetup,
                      Bytes()
                          .header(kMsgGameSetup, 13)
                          .i32(502)
                          .u8(4)
                          .f64(3.0)
                          .f64(0.0)
                          .i32(0)
                          .add(optionsBytes(4, 1, 0, 0, 0, 4))
                          .i32(1)
                          .add(playerBytes(u"Cy", 13, {}))
                          .i32(2)
                          .add(pileBytes(1101, {}))
                          .add(pileBytes(1102, {cardBytes(903, 1102, true, 7, 4)}))
                          .add(pileBytes(1200, {cardBytes(904, 1200, false, 2, 2)}))
                          .add(seriesBytes()),
                      [](const CMNNetMsg& m) {
                          // After the single player, a count of 2 introduces the middle piles, and
                          // the frog pile follows with no count of its own. The options declare 4
                          // middle piles, yet the check expects 2, so the size comes from the
                          // count in the body.
                          const auto& snapshot = as<CMNGameSetupMsg>(m).snapshot;
                          // With state 4 the first double is 3.0, which is read as countDownLeft.
                          EXPECT_EQ(snapshot.countDownLeft, 3.0);
                          // optionsBytes writes 10.0 here because the middle pile count passed to
                          // it is above 0.
                          EXPECT_EQ(snapshot.options.middlePileDealSeconds, 10.0);
                          EXPECT_TRUE(snapshot.foundations.empty());
                          ASSERT_EQ(snapshot.middlePiles.size(), 2u);
                          EXPECT_EQ(snapshot.middlePiles[1]->pileId, 1102);
                          EXPECT_EQ(snapshot.frogPile.pileId, 1200);
                          EXPECT_EQ(snapshot.frogPile.cards.size(), 1u);
                      }});
    // Golf carries nothing between the players and the series.
    frames.push_back({"game setup golf", kMsgGameSetup,
                      Bytes()
                          .header(kMsgGameSetup, 14)
                          .i32(503)
                          .u8(0)
                          .f64(0.0)
                          .f64(0.0)
                          .i32(0)
                          .add(optionsBytes(3, 1, 0, 0, 0, 0))
                          .i32(1)
                          .add(playerBytes(u"Di", 14, {}))
                          .add(seriesBytes()),
                      [](const CMNNetMsg& m) {
                          // The series follows the player record directly. With no frog pile bytes
                          // sent, the decoded frog pile still has id -1.
                          const auto& snapshot = as<CMNGameSetupMsg>(m).snapshot;
                          EXPECT_TRUE(snapshot.foundations.empty());
                          EXPECT_TRUE(snapshot.middlePiles.empty());
                          EXPECT_EQ(snapshot.frogPile.pileId, -1);
                          EXPECT_EQ(snapshot.series.gamesPlayed, 1);
                      }});
    // An unresolved random type (5) carries no shared piles either, as Golf.
    frames.push_back({"game setup random", kMsgGameSetup,
                      Bytes()
                          .header(kMsgGameSetup, 15)
                          .i32(504)
                          .u8(0)
                          .f64(0.0)
                          .f64(0.0)
                          .i32(0)
                          .add(optionsBytes(5, 1, 4, 7, 0, 0))
                          .i32(1)
                          .add(playerBytes(u"Ed", 15, {}))
                          .add(seriesBytes()),
                      [](const CMNNetMsg& m) {
                          // The options carry 4 foundations and 7 columns, but no foundation list
                          // is sent and the check expects none. The shared piles therefore follow
                          // from the type and not from the foundation count in the options.
                          const auto& snapshot = as<CMNGameSetupMsg>(m).snapshot;
                          EXPECT_EQ(snapshot.options.type, 5);
                          EXPECT_TRUE(snapshot.foundations.empty());
                          EXPECT_TRUE(snapshot.middlePiles.empty());
                          EXPECT_EQ(snapshot.frogPile.pileId, -1);
                          EXPECT_EQ(snapshot.series.seatCount, 2);
                      }});
    frames.push_back(emptyFrame("game loaded", kMsgGameLoaded));
    frames.push_back(intFrame("game started", kMsgGameStarted, 501));
    // Each player result is a 32-bit id, an unnamed value, the progress, a final-play count and
    // that many pairs of 32-bit values. The first result has one pair (901, 500); the second has
    // progress 4 and no pairs. The pot, four table bytes, two entries, a file offset, a made-table
    // byte and a position byte follow.
    frames.push_back({"game result", kMsgGameResult,
                      Bytes()
                          .header(kMsgGameResult, 15)
                          .add(seriesBytes())
                          .u8(2)   // end reason
                          .i32(2)  // player results
                          .i32(11)
                          .i32(120)
                          .i32(0)
                          .i32(1)
                          .i32(901)
                          .i32(500)
                          .i32(12)
                          .i32(80)
                          .i32(4)
                          .i32(0)
                          .i32(0)  // pot
                          .u8(0)
                          .u8(2)
                          .u8(2)
                          .u8(2)  // table key and entry count
                          .add(entryBytes(11, u"Ann", 120, 95, 2))
                          .add(entryBytes(-1, u"Nikki", 100, 300, 1))
                          .i32(1612)  // file offset
                          .u8(1)
                          .u8(0),  // made table, position
                      [](const CMNNetMsg& m) {
                          const auto& result = as<CMNGameResultMsg>(m);
                          EXPECT_EQ(result.endReason, 2);
                          ASSERT_EQ(result.playerResults.size(), 2u);
                          EXPECT_EQ(result.playerResults[0]->playerId, 11);
                          ASSERT_EQ(result.playerResults[0]->finalPlays.size(), 1u);
                          EXPECT_EQ(result.playerResults[0]->finalPlays[0]->first, 901);
                          EXPECT_EQ(result.playerResults[0]->finalPlays[0]->second, 500);
                          EXPECT_EQ(result.playerResults[1]->progress, 4);
                          // Difficulty and entry count both come from the table bytes, whose last
                          // byte gives the number of entries that follow.
                          EXPECT_EQ(result.highScores.difficulty, 2);
                          EXPECT_EQ(result.highScores.entryCount, 2);
                          // The second entry was written with id -1 and still decodes its name.
                          EXPECT_EQ(result.highScores.entries[1].nameText(), u"Nikki");
                          EXPECT_EQ(result.highScores.entries[0].playSeconds, 95);
                          EXPECT_EQ(result.highScores.fileOffset, 1612);
                          EXPECT_EQ(result.madeTable, 1);
                          EXPECT_EQ(result.series.seatCount, 2);
                      }});
    frames.push_back(emptyFrame("new game request", kMsgNewGameRequest));
    // Server id, address text, port, name and one further 32-bit value, each of which the check
    // reads back.
    frames.push_back(
        {"lobby server", kMsgLobbyServer,
         Bytes().header(kMsgLobbyServer, 16).i32(3).str(u"10.0.0.7").i32(25942).str(u"East").i32(8),
         [](const CMNNetMsg& m) {
             const auto& server = as<CMNLobbyServerMsg>(m).server;
             EXPECT_EQ(server.serverId, 3);
             EXPECT_EQ(server.address, u"10.0.0.7");
             EXPECT_EQ(server.port, 25942);
             EXPECT_EQ(server.name, u"East");
             EXPECT_EQ(server.furtherValue, 8);
         }});
    // The body holds a news count of 1, one item of six 32-bit values and a text, then a server
    // count of 2 with five fields per server. It ends with the keep-alive interval, the receive
    // timeout and the timeout factor.
    frames.push_back({"login reply", kMsgLoginReply,
                      Bytes()
                          .header(kMsgLoginReply, 17)
                          .i32(1)
                          .i32(40)
                          .i32(12)
                          .i32(24)
                          .i32(2026)
                          .i32(18)
                          .i32(5)
                          .str(u"Welcome")
                          .i32(2)
                          .i32(3)
                          .str(u"10.0.0.7")
                          .i32(25942)
                          .str(u"East")
                          .i32(0)
                          .i32(4)
                          .str(u"10.0.0.8")
                          .i32(25943)
                          .str(u"West")
                          .i32(0)
                          .i32(30)
                          .i32(20)
                          .i32(3),
                      [](const CMNNetMsg& m) {
                          const auto& reply = as<CMNLoginReplyMsg>(m);
                          ASSERT_EQ(reply.newsItems.size(), 1u);
                          EXPECT_EQ(reply.newsItems[0]->itemId, 40);
                          EXPECT_EQ(reply.newsItems[0]->year, 2026);
                          EXPECT_EQ(reply.newsItems[0]->text, u"Welcome");
                          ASSERT_EQ(reply.lobbyServers.size(), 2u);
                          // The lookup is by server id. Ids 3 and 4 were sent, so 4 is found and 5
                          // returns nullptr.
                          ASSERT_NE(reply.findLobbyServer(4), nullptr);
                          EXPECT_EQ(reply.findLobbyServer(4)->name, u"West");
                          EXPECT_EQ(reply.findLobbyServer(5), nullptr);
                          EXPECT_EQ(reply.keepAliveInterval, 30);
                          EXPECT_EQ(reply.receiveTimeout, 20);
                          EXPECT_EQ(reply.timeoutFactor, 3);
                      }});
    frames.push_back(codeFrame("connect result", kMsgConnectResult, 0));
    // The body holds the own id, then two players, then one open game with a single member, then
    // an active game count of 0.
    frames.push_back({"lobby contents", kMsgLobbyContents,
                      Bytes()
                          .header(kMsgLobbyContents, 18)
                          .i32(31)
                          .i32(2)
                          .add(lobbyPlayerBytes(31, u"Me"))
                          .add(lobbyPlayerBytes(44, u"You"))
                          .i32(1)
                          .add(lobbyGameBytes(501, {lobbyPlayerBytes(44, u"You")}))
                          .i32(0),
                      [](const CMNNetMsg& m) {
                          const auto& contents = as<CMNLobbyContentsMsg>(m);
                          EXPECT_EQ(contents.ownPlayerId, 31);
                          ASSERT_EQ(contents.players.size(), 2u);
                          // find looks up by player id and returns a pointer that the assert
                          // checks for null before it is used.
                          ASSERT_NE(contents.players.find(44), nullptr);
                          EXPECT_EQ(contents.players.find(44)->state, 5);
                          EXPECT_EQ(contents.players.find(44)->thirdValue, 9);
                          ASSERT_NE(contents.openGames.find(501), nullptr);
                          EXPECT_EQ(contents.openGames.find(501)->members.size(), 1u);
                          // 31 comes from lobbyGameBytes, because this game has one member.
                          EXPECT_EQ(contents.openGames.find(501)->creatorId, 31);
                          EXPECT_EQ(contents.activeGames.size(), 0u);
                      }});
    frames.push_back({"player entered lobby", kMsgPlayerEnteredLobby,
                      Bytes().header(kMsgPlayerEnteredLobby, 19).add(lobbyPlayerBytes(45, u"Al")),
                      [](const CMNNetMsg& m) {
                          EXPECT_EQ(as<CMNPlayerEnteredLobbyMsg>(m).player.playerId, 45);
                          EXPECT_EQ(as<CMNPlayerEnteredLobbyMsg>(m).player.name, u"Al");
                      }});
    frames.push_back(intFrame("player left lobby", kMsgPlayerLeftLobby, 45));
    frames.push_back(codeFrame("create account result", kMsgCreateAccountResult, 5));
    frames.push_back(emptyFrame("end game request", kMsgEndGameRequest));
    frames.push_back({"player state", kMsgPlayerState,
                      Bytes().header(kMsgPlayerState, 20).i32(501).i32(44).u8(7),
                      [](const CMNNetMsg& m) {
                          const auto& state = as<CMNPlayerStateMsg>(m);
                          EXPECT_EQ(state.gameId, 501);
                          EXPECT_EQ(state.playerId, 44);
                          EXPECT_EQ(state.state, 7);
                      }});
    // A sequence number of -1 in the header, two single bytes, five strings and the newest news
    // id. The check confirms that the negative sequence number survives decoding.
    frames.push_back({"login", kMsgLogin,
                      Bytes()
                          .header(kMsgLogin, -1)
                          .u8(1)
                          .u8(2)
                          .str(u"ann")
                          .str(u"pw")
                          .str(u"")
                          .str(u"1.42")
                          .str(u"")
                          .i32(40),
                      [](const CMNNetMsg& m) {
                          const auto& login = as<CMNLoginMsg>(m);
                          EXPECT_EQ(login.sequenceNumber, -1);
                          EXPECT_EQ(login.clientKind, 1);
                          EXPECT_EQ(login.connectMode, 2);
                          EXPECT_EQ(login.userName, u"ann");
                          EXPECT_EQ(login.password, u"pw");
                          EXPECT_EQ(login.email, u"");
                          EXPECT_EQ(login.version, u"1.42");
                          EXPECT_EQ(login.newestNewsId, 40);
                      }});
    frames.push_back(emptyFrame("account creation done", kMsgAccountCreationDone));
    frames.push_back(emptyFrame("start game failed", kMsgStartGameFailed));
    frames.push_back(emptyFrame("join game failed", kMsgJoinGameFailed));
    frames.push_back(codeFrame("password reminder result", kMsgPasswordReminderResult, 3));
    frames.push_back(intFrame("player wants restart", kMsgPlayerWantsRestart, 44));
    frames.push_back(codeFrame("login refused", kMsgLoginRefused, 7));
    frames.push_back(intFrame("player restart ready", kMsgPlayerRestartReady, 44));
    frames.push_back(emptyFrame("game received", kMsgGameReceived));
    frames.push_back(intFrame("player restart loading", kMsgPlayerRestartLoading, 44));
    // This message has no named class, so the only thing checked is that the header decodes.
    frames.push_back(emptyFrame("type 58", kMsg58));
    // A full lobby game record followed by the own player id. With two members the creator id is
    // written as 31.
    frames.push_back(
        {"joined game", kMsgJoinedGame,
         Bytes()
             .header(kMsgJoinedGame, 21)
             .add(lobbyGameBytes(501, {lobbyPlayerBytes(31, u"Me"), lobbyPlayerBytes(44, u"You")}))
             .i32(44),
         [](const CMNNetMsg& m) {
             const auto& joined = as<CMNJoinedGameMsg>(m);
             EXPECT_EQ(joined.game.gameId, 501);
             EXPECT_EQ(joined.game.settings.maxPlayers, 4);
             ASSERT_EQ(joined.game.members.size(), 2u);
             EXPECT_EQ(joined.game.members[1]->name, u"You");
             EXPECT_EQ(joined.ownPlayerId, 44);
         }});
    frames.push_back(emptyFrame("keep-alive", kMsgKeepAlive));
    // Six 32-bit values. The last one is -6, which shows that the values are decoded as signed.
    frames.push_back({"type 62", kMsg62,
                      Bytes().header(kMsg62, 22).i32(1).i32(2).i32(3).i32(4).i32(5).i32(-6),
                      [](const CMNNetMsg& m) {
                          EXPECT_EQ(as<CMNNetMsg62>(m).values[0], 1);
                          EXPECT_EQ(as<CMNNetMsg62>(m).values[5], -6);
                      }});
    frames.push_back(codeFrame("disconnect reason", kMsgDisconnectReason, 1));
    return frames;
}

}  // namespace

// The function-local static is built by buildFrames on the first call only. Later calls get a
// reference to that same vector, so every frame name and check stays fixed for the whole test run.
const std::vector<GoldenFrame>& goldenFrames() {
    static const std::vector<GoldenFrame> frames = buildFrames();
    return frames;
}

}  // namespace nettest

/*
 * Checks how games end: endGame fills the result message with one result per player in ranking
 * order, sets the winner and the game-over state, and applies the variant's final scoring, such as
 * Klondike's count-off or the pot paid to a player who went out. The fixture opens the seeded
 * high-score file before each test and publishes it through gHighScoreFile, which endGame and
 * writeHighScores depend on, then withdraws it before the base tear-down. start deals a seeded
 * game, moves it through the count-down at 100 s into play at 104 s, and only then sets each
 * player's points. The series tests follow one series record across several endGame calls, one per
 * game.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/app_clock.h"
#include "high_score_fixture.h"
#include "model/basic_game_instance.h"
#include "model_fixture.h"
#include "platform/random.h"

namespace {

// A seeded high-score file published as gHighScoreFile, and small hand-laid games.
class EndGameTest : public hstest::HighScoreTest {
protected:
    // The base set-up comes first so the seeded file is in place before it is opened and
    // published.
    void SetUp() override {
        HighScoreTest::SetUp();
        file_.open();
        gHighScoreFile = &file_;
    }
    // The global is withdrawn before the base tear-down, so no later game can reach a file that is
    // being torn down.
    void TearDown() override {
        gHighScoreFile = nullptr;
        HighScoreTest::TearDown();
    }

    // A dealt game in play (set up at 100 s, play from 104 s) with the given points.
    void start(CMNBasicGameInstance& game, int32_t type, std::vector<int32_t> points,
               int32_t difficulty = eDifficultyNormal) {
        // Seed 7 fixes the deal. The clock is at 100 s for the set-up and at 104 s when play
        // starts, and it is not moved again here, so a game ended at once has an end time of 104
        // s. Points are written after the state changes, so they are the points the game ends
        // with.
        qv::wfSrand(7);
        gCurrentTime = 100.0;
        ASSERT_TRUE(game.setupLocalGame(type, difficulty, int32_t(points.size())));
        game.setGameState(eGameStateCountDown);
        gCurrentTime = 104.0;
        game.setGameState(eGameStatePlay);
        for (size_t i = 0; i < points.size(); ++i) {
            game.players[i]->points = points[i];
        }
    }

    // Moves the card of that value from the player's deck onto the pile.
    static CMNCard* place(CMNPlayer& p, CMNPile& pile, int32_t rank, int32_t suit, bool up) {
        // Takes the card of that rank and suit out of the player's deck, sets its face and pushes
        // it onto the pile; tests call collectCards first so every card is back in the deck. The
        // card is returned so its id can be matched against the results.
        auto& deck = p.deck->cards;
        const auto it = std::find_if(deck.begin(), deck.end(), [&](CMNCard* c) {
            return c->rank == rank && c->suit == suit;
        });
        EXPECT_NE(it, deck.end());
        CMNCard* card = *it;
        deck.erase(it);
        card->setFaceUp(up);
        pile.pushCard(card);
        return card;
    }

    // Points in the order of the result message, which is the ranking order.
    static std::vector<int32_t> resultPoints(const CMNGameInstance& game) {
        std::vector<int32_t> out;
        for (const auto& r : game.resultMessage->playerResults) {
            out.push_back(r->points);
        }
        return out;
    }

    // Player ids in ranking order, so ties and their order can be checked.
    static std::vector<int32_t> resultIds(const CMNGameInstance& game) {
        std::vector<int32_t> out;
        for (const auto& r : game.resultMessage->playerResults) {
            out.push_back(r->playerId);
        }
        return out;
    }

    HighScoreFile file_;
};

}  // namespace

// Player 1 holds no cards outside its deck and has gone out, so it takes the 900 pot on top of its
// 300, 1200 in all. Everyone else drops to 0, including player 2's 800. The two zeros keep seat
// order, 0 before 2, no count-off plays are listed, and the new points are written back to the
// players.
TEST_F(EndGameTest, GoingOutPaysThePotAndZeroesEveryoneElse) {
    CMNBasicGameInstance game;
    start(game, eGameKlondike, {500, 300, 800});
    game.players[0]->isComputer = false;
    game.players[1]->isComputer = false;
    game.players[1]->collectCards();  // nothing left outside the deck: gone out
    ASSERT_TRUE(game.players[1]->hasGoneOut());
    game.pot = 900;
    game.endGame(eEndWentOut);

    EXPECT_EQ(game.gameState, eGameStateOver);
    EXPECT_DOUBLE_EQ(game.endTime, 104.0);
    EXPECT_EQ(resultPoints(game), (std::vector<int32_t>{1200, 0, 0}));
    EXPECT_EQ(resultIds(game), (std::vector<int32_t>{1, 0, 2}));  // the tie keeps its order
    EXPECT_EQ(game.winner, game.players[1].get());
    EXPECT_EQ(game.resultMessage->pot, 900);
    EXPECT_EQ(game.resultMessage->endReason, eEndWentOut);
    for (const auto& r : game.resultMessage->playerResults) {
        EXPECT_TRUE(r->finalPlays.empty());
    }
    EXPECT_EQ(game.players[0]->points, 0);
    EXPECT_EQ(game.players[1]->points, 1200);
    EXPECT_EQ(game.players[2]->points, 0);
}

// For every ending other than going out, Klondike plays off each card that could still reach the
// foundations and takes 500 per card from the points. Here that is the waste ace, then the 2 of
// the same suit from column 0, so 3000 − 2 × 500 = 2000. The 5 then on the waste, the face-down
// king and the queen stay where they are, and the pot is reported as 0.
TEST_F(EndGameTest, KlondikeCountsOffPlayableCardsAndLeavesTheTableAsItWas) {
    for (int32_t reason : {eEndShotClock, eEndVote, eEndAllQuit, eEndRequested}) {
        SCOPED_TRACE(reason);
        CMNBasicGameInstance game;
        start(game, eGameKlondike, {3000});
        CMNPlayer& p = *game.players[0];
        p.collectCards();
        place(p, *p.waste, 5, 3, true);
        const CMNCard* ace = place(p, *p.waste, 1, 1, true);
        place(p, *p.columns[0], 13, 3, false);
        const CMNCard* two = place(p, *p.columns[0], 2, 1, true);
        place(p, *p.columns[1], 12, 2, true);
        game.pot = 400;
        const std::string before = modeltest::fingerprint(game);

        game.endGame(reason);
        ASSERT_EQ(game.resultMessage->playerResults.size(), 1u);
        const auto& result = *game.resultMessage->playerResults[0];
        EXPECT_EQ(result.points, 2000);
        ASSERT_EQ(result.finalPlays.size(), 2u);
        EXPECT_EQ(result.finalPlays[0]->first, ace->cardId);
        EXPECT_EQ(result.finalPlays[0]->second, 500);
        EXPECT_EQ(result.finalPlays[1]->first, two->cardId);
        EXPECT_EQ(result.finalPlays[1]->second, 500);
        EXPECT_EQ(game.resultMessage->pot, 0);
        EXPECT_EQ(p.points, 2000);

        // Apart from the points and the state, nothing moved.
        p.points = 3000;
        // The count-off is only worked out, not carried out: once the points and the state are put
        // back, the fingerprint matches, and the king under the 2 is still face down.
        game.gameState = eGameStatePlay;
        EXPECT_EQ(modeltest::fingerprint(game), before);
        EXPECT_FALSE(p.columns[0]->getCardAt(0)->faceUp);
    }
}

// The other four variants end a shot-clock game with the points shown during play and no count-off
// plays.
TEST_F(EndGameTest, OtherVariantsKeepThePointsShownDuringPlay) {
    for (int32_t type : {eGameGolf, eGameFreecell, eGameThirteen, eGameRuvodAdad}) {
        SCOPED_TRACE(type);
        CMNBasicGameInstance game;
        start(game, type, {700, 400});
        game.endGame(eEndShotClock);
        EXPECT_EQ(resultPoints(game), (std::vector<int32_t>{700, 400}));
        for (const auto& r : game.resultMessage->playerResults) {
            EXPECT_TRUE(r->finalPlays.empty());
        }
    }
}

TEST_F(EndGameTest, GolfPlayerWhoClearsTheLayoutGoesOutWithThePot) {
    // The same last column card played with the stock empty and with one card left in it:
    // only the first ends the game, and it pays the pot on top of the move's own points.
    int32_t pointsWithoutEnd = 0;
    // The run with stock left must come first, since it records the move's points, which the run
    // without stock then expects plus the 300 pot. Both runs start from 1000 and play the same 4
    // onto the same 5.
    for (const bool stockLeft : {true, false}) {
        SCOPED_TRACE(stockLeft);
        CMNBasicGameInstance game;
        start(game, eGameGolf, {1000});
        CMNPlayer& p = *game.players[0];
        p.collectCards();
        place(p, *p.waste, 9, 2, true);
        place(p, *p.waste, 5, 1, true);
        place(p, *p.columns[0], 4, 3, true);
        if (stockLeft) {
            place(p, *p.stock, 12, 4, false);
        }
        game.pot = 300;
        CMNPile* column = p.columns[0].get();
        // playMove is called directly and must succeed in both runs; only what is left in the
        // stock decides whether the game ends.
        ASSERT_TRUE(game.playMove(&p, column, p.waste.get(), column->takeCards(0), false));
        if (stockLeft) {
            EXPECT_EQ(game.gameState, eGameStatePlay);
            EXPECT_FALSE(p.hasGoneOut());
            pointsWithoutEnd = p.points;
            continue;
        }
        ASSERT_EQ(game.gameState, eGameStateOver);
        EXPECT_EQ(game.endReason, eEndWentOut);
        ASSERT_NE(game.resultMessage, nullptr);
        EXPECT_EQ(game.resultMessage->pot, 300);
        EXPECT_EQ(resultPoints(game), (std::vector<int32_t>{pointsWithoutEnd + 300}));
        EXPECT_EQ(game.winner, &p);
        EXPECT_EQ(p.waste->getNumCards(), 3);  // the discard keeps its cards
    }
}

// Players 1 and 2 tie on 200, so they keep seat order and player 1, the earlier, wins. Player 2's
// progress of 9 goes with it into its result at index 1.
TEST_F(EndGameTest, TiesKeepThePlayerOrderAndTheEarlierOneWins) {
    CMNBasicGameInstance game;
    start(game, eGameFreecell, {100, 200, 200});
    game.players[2]->progress = 9;
    game.endGame(eEndRequested);
    EXPECT_EQ(resultIds(game), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(game.winner, game.players[1].get());
    EXPECT_EQ(game.resultMessage->playerResults[1]->progress, 9);
}

// The name is cut from 200 to 127 characters in the entry, and 61.7 s of play counted from 104 s
// is stored as 61 whole seconds. The winner tops the table at position 0, and a second file object
// opened afterwards reads the entry back, so it was written to disk.
TEST_F(EndGameTest, HumanWinnerEntryIsInsertedIntoTheFile) {
    CMNBasicGameInstance game;
    start(game, eGameKlondike, {40000, 100});
    game.players[0]->setName(std::u16string(200, u'w'));
    gCurrentTime = 104.0 + 61.7;
    game.endGame(eEndShotClock);  // any count-off still leaves it on top

    const CMNHighScoreEntry& e = game.highScoreEntry;
    EXPECT_EQ(e.entryId, game.players[0]->id);
    EXPECT_EQ(e.nameText(), std::u16string(127, u'w'));
    EXPECT_EQ(e.points, game.players[0]->points);
    EXPECT_EQ(e.playSeconds, 61);
    EXPECT_EQ(e.playerIndex, 0);
    EXPECT_EQ(e.endReason, eEndShotClock);

    const CMNGameResultMsg& msg = *game.resultMessage;
    EXPECT_EQ(msg.madeTable, 1);
    EXPECT_EQ(msg.tablePosition, 0);
    EXPECT_EQ(msg.highScores.gameType, eGameKlondike);
    EXPECT_EQ(msg.highScores.difficulty, eDifficultyNormal);
    EXPECT_EQ(msg.highScores.playerCount, 2);
    EXPECT_EQ(msg.highScores.entries[0].nameText(), e.nameText());

    HighScoreFile reread;
    reread.open();
    CMNHighScoreTable t;
    reread.getTable(t, hstest::key(eGameKlondike, eDifficultyNormal, 2));
    EXPECT_EQ(t.entries[0].points, e.points);
    EXPECT_EQ(t.entries[0].entryId, e.entryId);
}

// With insertHighScore off, endGame only looks up the position; the file on disk stays unchanged
// until writeHighScores places 30000 at that same position, 6, and writes it.
TEST_F(EndGameTest, WithoutImmediateInsertOnlyThePositionIsAskedUntilWriteHighScores) {
    CMNBasicGameInstance game;
    start(game, eGameGolf, {30000}, eDifficultyHard);
    game.insertHighScore = false;
    const std::string before = readDisk();
    game.endGame(eEndRequested);
    // Golf, hard, one player: 30000 lies between rank 6 (37321) and rank 7 (3358).
    EXPECT_EQ(game.resultMessage->madeTable, 1);
    EXPECT_EQ(game.resultMessage->tablePosition, 6);
    EXPECT_EQ(readDisk(), before);

    EXPECT_TRUE(game.writeHighScores());
    EXPECT_EQ(game.resultMessage->tablePosition, 6);
    EXPECT_EQ(game.resultMessage->highScores.entries[6].points, 30000);
    EXPECT_NE(readDisk(), before);
}

// The computer, player 1, wins with 99999, but no entry is built: the −42 left in highScoreEntry
// stays and no table is made. The result still carries the stored table for its key, all 10
// entries with the same file offset, points and names, and the file on disk is not touched.
TEST_F(EndGameTest, ComputerWinnerLeavesTheEntryAndGetsTheStoredTable) {
    CMNBasicGameInstance game;
    start(game, eGameThirteen, {10, 99999});
    ASSERT_TRUE(game.players[1]->isComputer);
    game.highScoreEntry.points = -42;
    const std::string before = readDisk();
    game.endGame(eEndShotClock);
    EXPECT_EQ(game.winner, game.players[1].get());
    EXPECT_EQ(game.highScoreEntry.points, -42);
    EXPECT_EQ(game.resultMessage->madeTable, 0);
    CMNHighScoreTable stored;
    file_.getTable(stored, hstest::key(eGameThirteen, eDifficultyNormal, 2));
    const CMNHighScoreTable& t = game.resultMessage->highScores;
    ASSERT_EQ(t.entryCount, 10);
    EXPECT_EQ(t.fileOffset, stored.fileOffset);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(t.entries[i].points, stored.entries[i].points);
        EXPECT_EQ(t.entries[i].nameText(), stored.entries[i].nameText());
    }
    EXPECT_EQ(readDisk(), before);
}

// Seat 1 wins the first game, 900 to 300, and seat 0 the second, 1500 to 200, so each has one win.
// pointsPerSeat keeps each seat's points game by game, and the result message carries a copy of
// the series. The state is set back to play before the second endGame.
TEST_F(EndGameTest, SeriesCollectsPointsAndWinsPerSeat) {
    CMNBasicGameInstance game;
    start(game, eGameGolf, {300, 900});
    game.startSeries(2, 2);
    EXPECT_EQ(game.series.playerIds, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(game.series.wins, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(game.series.seatCount, 2);
    EXPECT_EQ(game.series.seriesMode, 2);
    game.endGame(eEndShotClock);

    game.players[0]->points = 1500;
    game.players[1]->points = 200;
    game.setGameState(eGameStatePlay);
    game.endGame(eEndRequested);

    const CMNSeriesRecord& s = game.series;
    EXPECT_EQ(s.pointsPerSeat[0], (std::vector<int32_t>{300, 1500}));
    EXPECT_EQ(s.pointsPerSeat[1], (std::vector<int32_t>{900, 200}));
    EXPECT_EQ(s.wins, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(s.gamesPlayed, 2);
    EXPECT_EQ(game.resultMessage->series.pointsPerSeat[0], s.pointsPerSeat[0]);
    EXPECT_EQ(game.resultMessage->series.wins, s.wins);
    EXPECT_EQ(game.resultMessage->series.gamesPlayed, 2);
    EXPECT_EQ(game.resultMessage->series.names, s.names);
}

// The local set-up starts the series with the first game only; the games after it, set up on
// the cleared game, add to it until a seat has its second win.
TEST_F(EndGameTest, SeriesOfThreeGamesRecordsItsWinsAndEndsAtTheSecondWin) {
    CMNBasicGameInstance game;
    qv::wfSrand(7);
    const std::vector<std::vector<int32_t>> points = {{100, 400}, {700, 200}, {50, 900}};
    for (size_t g = 0; g < points.size(); ++g) {
        if (g > 0) {
            game.clear();
        }
        gCurrentTime = 100.0 + 1000.0 * static_cast<double>(g);
        ASSERT_TRUE(game.setupLocalGame(eGameGolf, eDifficultyNormal, 2,
                                        CMNSeriesRecord::kModeTwoWins, g == 0));
        EXPECT_EQ(game.series.gamesPlayed, static_cast<int32_t>(g));
        game.setGameState(eGameStateCountDown);
        game.setGameState(eGameStatePlay);
        for (size_t i = 0; i < 2; ++i) {
            game.players[i]->points = points[g][i];
        }
        game.endGame(eEndRequested);
        EXPECT_EQ(game.series.isSeriesOver(), g == 2) << "after game " << g + 1;
        EXPECT_EQ(game.resultMessage->series.gamesPlayed, static_cast<int32_t>(g + 1));
    }
    const CMNSeriesRecord& s = game.series;
    EXPECT_EQ(s.playerIds, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(s.seatCount, 2);
    EXPECT_EQ(s.seriesMode, CMNSeriesRecord::kModeTwoWins);
    EXPECT_EQ(s.wins, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(s.pointsPerSeat[0], (std::vector<int32_t>{100, 700, 50}));
    EXPECT_EQ(s.pointsPerSeat[1], (std::vector<int32_t>{400, 200, 900}));
    EXPECT_EQ(s.gamesPlayed, 3);
    EXPECT_EQ(game.resultMessage->series.wins, s.wins);

    // The next first game starts a new series.
    game.clear();
    // Without the last argument, the set-up starts a new series and empties the wins and points.
    ASSERT_TRUE(
        game.setupLocalGame(eGameGolf, eDifficultyNormal, 2, CMNSeriesRecord::kModeTwoWins));
    EXPECT_EQ(game.series.gamesPlayed, 0);
    EXPECT_EQ(game.series.wins, (std::vector<int32_t>{0, 0}));
    EXPECT_TRUE(game.series.pointsPerSeat[0].empty());
}

// Once playerIds holds only player 1, player 0 has no seat and is skipped. Player 1's 900 and its
// win go to seat 0, and seats 1 to 3 stay empty.
TEST_F(EndGameTest, PlayerMissingFromTheSeriesIsSkipped) {
    CMNBasicGameInstance game;
    start(game, eGameGolf, {300, 900});
    game.startSeries(0, 2);
    game.series.playerIds = {1};  // only the second player is known, at seat 0
    game.series.wins = {0};
    game.endGame(eEndShotClock);
    EXPECT_EQ(game.series.pointsPerSeat[0], (std::vector<int32_t>{900}));
    for (size_t seat = 1; seat < 4; ++seat) {
        EXPECT_TRUE(game.series.pointsPerSeat[seat].empty());
    }
    EXPECT_EQ(game.series.wins, (std::vector<int32_t>{1}));
    EXPECT_EQ(game.series.gamesPlayed, 1);
}

// With no high-score file published, no table is made and writeHighScores reports failure.
TEST_F(EndGameTest, NoHighScoreFileMeansNoTableMade) {
    gHighScoreFile = nullptr;
    CMNBasicGameInstance game;
    start(game, eGameKlondike, {5000});
    game.endGame(eEndRequested);
    EXPECT_EQ(game.resultMessage->madeTable, 0);
    EXPECT_FALSE(game.writeHighScores());
}

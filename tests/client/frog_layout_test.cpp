// Ruvod Adad's frogs when the table is laid out again for a game in progress: after an undo,
// a hint taken back, the same game's table sent anew and the table of a game joined in play,
// every frog stands on its player's square at its level of the pile there, placed at once,
// and the next progress hops one square on from there.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "client/client_game.h"
#include "client/client_player.h"
#include "foundation/app_clock.h"
#include "scene/frog.h"
#include "support/client_game_fixture.h"
#include "support/frog_table_fixture.h"
#include "support/net_game_fixture.h"
#include "support/table_checks.h"

namespace {

// Where the two seats stand when the table goes, and where the game had them since.
struct FrogSquares {
    const char* name;
    int32_t first;
    int32_t second;
};

void PrintTo(const FrogSquares& squares, std::ostream* out) {
    *out << squares.name << " (" << squares.first << ", " << squares.second << ")";
}

const FrogSquares kFrogSquares[] = {
    {"TwoSquares", 12, 25},
    {"OneSquare", 20, 20},
    {"FirstOnTheStart", 0, 30},
};

CLIPlayer* frogSeat(CLIGameInstance& game, int32_t index) {
    return static_cast<CLIPlayer*>(game.getPlayer(index));
}

// The first seat moves on one square: its frog hops there from where it was laid out, in one
// short flight, and a frog that stood above it on its square drops to the level it leaves.
// `frame` advances the clock by a frame and updates the game.
template <class Frame>
void expectOneSquareHop(CLIGameInstance& game, Frame frame) {
    CLIPlayer* first = frogSeat(game, 0);
    CLIPlayer* second = frogSeat(game, 1);
    const int32_t from = first->progress;
    const int32_t level = first->getFrog()->stackIndex;
    const bool shared = from > 0 && second->progress == from;
    const int32_t music = game.getMusicLevel();
    first->setProgress(from + 1, 0);
    frame();
    const CLIFrog* frog = first->getFrog();
    ASSERT_EQ(frog->state, kFrogHopping);
    EXPECT_EQ(frog->flightStart, game.getFrogTrackPoint(from, level)) << "it leaves its square";
    for (int i = 0; i < 40; ++i) {
        frame();
    }
    EXPECT_EQ(frog->state, kFrogStanding);
    EXPECT_EQ(frog->trackPosition, from + 1);
    EXPECT_EQ(frog->stackIndex, 0);
    EXPECT_EQ(frog->position, game.getFrogTrackPoint(from + 1, 0));
    const CLIFrog* other = second->getFrog();
    EXPECT_EQ(other->state, kFrogStanding);
    EXPECT_EQ(other->trackPosition, second->progress);
    EXPECT_EQ(other->stackIndex, 0) << (shared ? "dropped a level" : "stayed where it was");
    EXPECT_EQ(other->position, game.getFrogTrackPoint(second->progress, 0));
    EXPECT_GE(game.getMusicLevel(), music);
}

// A game of two seats.
class FrogLayoutTest : public qvtest::FrogTableTest {
protected:
    void SetUp() override { startInPlay(21, 2); }
    // The seats hop to their squares, one after the other, as in play.
    void hopTo(int32_t first, int32_t second) {
        seat(0)->setProgress(first, 0);
        advance(1.0);
        seat(1)->setProgress(second, 0);
        advance(1.0);
    }
};

enum class LayoutRoad { Undo, HintTakenBack };

class FrogLayoutRoadTest
    : public FrogLayoutTest,
      public ::testing::WithParamInterface<std::tuple<LayoutRoad, FrogSquares>> {};

TEST_P(FrogLayoutRoadTest, EveryFrogStandsOnItsSquareAndHopsOnFromThere) {
    const auto& [road, squares] = GetParam();
    hopTo(squares.first, squares.second);
    if (road == LayoutRoad::Undo) {
        game->saveUndoSnapshot(nullptr);
    } else {
        game->requestHint();
    }
    const int32_t levelKept = game->getMusicLevel();
    // The game goes on before the table is taken back.
    seat(0)->setProgress(squares.first + 3, 0);
    seat(1)->setProgress(squares.second + 2, 0);
    advance(1.0);
    host.music.clear();
    if (road == LayoutRoad::Undo) {
        ASSERT_TRUE(game->undoMove());
    } else {
        ASSERT_TRUE(game->takeBackHintMove());
    }
    settle();
    ASSERT_EQ(seat(0)->progress, squares.first);
    ASSERT_EQ(seat(1)->progress, squares.second);
    qvtest::expectFrogsOnTheirSquares(*game);
    if (road == LayoutRoad::Undo) {
        // Read back without the prompt open, as a new table: the level starts again.
        EXPECT_EQ(game->getMusicLevel(), 1) << "placing raises no music level";
        EXPECT_TRUE(host.music.empty());
    } else {
        // The groove plays on at the level the game had when the hint was asked.
        EXPECT_EQ(game->getMusicLevel(), levelKept) << "placing raises no music level";
        for (int32_t played : host.music) {
            EXPECT_EQ(played, host.getGrooveId(levelKept));
        }
    }
    expectOneSquareHop(*game, [this] { frame(); });
}

INSTANTIATE_TEST_SUITE_P(
    Roads, FrogLayoutRoadTest,
    ::testing::Combine(::testing::Values(LayoutRoad::Undo, LayoutRoad::HintTakenBack),
                       ::testing::ValuesIn(kFrogSquares)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == LayoutRoad::Undo ? "Undo" : "HintTakenBack") +
               std::get<1>(info.param).name;
    });

TEST_F(FrogLayoutTest, ANewGameStartsEveryFrogOnTheStartPoint) {
    hopTo(12, 12);
    game->restartGame(true);
    settle();
    for (int32_t i = 0; i < 2; ++i) {
        const CLIFrog* frog = seat(i)->getFrog();
        ASSERT_NE(frog, nullptr);
        EXPECT_EQ(frog->trackPosition, 0);
        EXPECT_EQ(frog->stackIndex, 0);
        EXPECT_EQ(frog->position, game->getFrogTrackPoint(0, 0));
        EXPECT_EQ(frog->rotation.yaw, 0.0f);
    }
}

// A networked game of two seats whose server has them on their squares sends its table.
enum class SentTable { SentAnew, OfAGameJoinedInPlay };

class NetFrogLayoutTest : public qvtest::NetGameTest,
                          public ::testing::WithParamInterface<std::tuple<SentTable, FrogSquares>> {
protected:
    void TearDown() override {
        qvtest::NetGameTest::TearDown();
        qvtest::dropFrogModels();
    }
};

TEST_P(NetFrogLayoutTest, EveryFrogStandsOnItsSquareAndHopsOnFromThere) {
    const auto& [table, squares] = GetParam();
    qvtest::useFrogModels();
    startNetGame(31, eGameRuvodAdad, 2);
    server.getPlayer(0)->progress = squares.first;
    server.getPlayer(1)->progress = squares.second;
    if (table == SentTable::OfAGameJoinedInPlay) {
        server.setGameId(server.getGameId() + 1);
    }
    resendSetup();
    ASSERT_EQ(seat(0)->id, ownId);
    qvtest::expectFrogsOnTheirSquares(*game);
    expectOneSquareHop(*game, [this] { frame(); });
}

INSTANTIATE_TEST_SUITE_P(Tables, NetFrogLayoutTest,
                         ::testing::Combine(::testing::Values(SentTable::SentAnew,
                                                              SentTable::OfAGameJoinedInPlay),
                                            ::testing::ValuesIn(kFrogSquares)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == SentTable::SentAnew
                                                    ? "SentAnew"
                                                    : "OfAGameJoinedInPlay") +
                                    std::get<1>(info.param).name;
                         });

}  // namespace

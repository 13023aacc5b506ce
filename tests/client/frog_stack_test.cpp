// Ruvod Adad's piles of frogs when frogs leave and arrive close together: whatever the order of
// hops, drops and placings, once every frog has landed the frogs of each square stand one to a
// level, at levels 0 to k - 1, each on its level's point. The frogs have their animated models
// and hop and drop frame by frame. A resize of the window, which drops and restores the table's
// device objects, lets a frog in the air land where it was going.
//
// CI runs a few seeded runs of four seats hopping and placed at once, with and without resizes;
// QV_FROG_STACK_RUNS and QV_FROG_STACK_FIRST_SEED run more, from a seed of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "client/client_game.h"
#include "client/client_player.h"
#include "foundation/app_clock.h"
#include "net/game_messages.h"
#include "scene/frog.h"
#include "support/client_game_fixture.h"
#include "support/frog_table_fixture.h"
#include "support/net_game_fixture.h"
#include "support/random_moves.h"
#include "support/table_checks.h"

namespace {

constexpr int kMaxFramesToRest = 100;
constexpr int32_t kShared = 12;  // the square the named cases pile frogs on
constexpr int32_t kRedSuit = 1;
constexpr int32_t kBlackSuit = 3;

int frogStackEnv(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// A game of four seats.
class FrogStackTest : public qvtest::FrogTableTest {
protected:
    void SetUp() override { startInPlay(41, 4); }
    const CLIFrog* frog(int32_t index) { return seat(index)->getFrog(); }
    void hop(int32_t index, int32_t square) { seat(index)->setProgress(square, 0); }
    void place(int32_t index, int32_t square) { seat(index)->setProgress(square, 1); }
    // Frames until every frog has landed, then the piles.
    void toRest(const std::string& when = {}) {
        for (int i = 0; i < kMaxFramesToRest && !qvtest::frogsAtRest(*game); ++i) {
            frame();
        }
        ASSERT_TRUE(qvtest::frogsAtRest(*game)) << when;
        qvtest::expectFrogPilesAtRest(*game, when);
    }
    // The seats placed on the shared square in this order, at levels 0 up.
    void pile(std::initializer_list<int32_t> seats) {
        for (int32_t index : seats) {
            place(index, kShared);
        }
        toRest();
        int32_t level = 0;
        for (int32_t index : seats) {
            ASSERT_EQ(frog(index)->stackIndex, level++) << "seat " << index;
        }
    }
    int32_t levelOf(int32_t index) { return frog(index)->stackIndex; }
    // What the game screen does to the table when the window changes size.
    void resize() {
        game->invalidateDeviceObjects();
        game->restoreDeviceObjects();
    }
};

// Seats 0 and 1 stand on the square; seat 2 hops there from three squares back and is in the
// air when seat 0, the bottom frog, leaves: it lands on level 1, on seat 1, now at level 0.
TEST_F(FrogStackTest, TheFrogBelowLeavesBeforeAnArrivalLands) {
    place(2, kShared - 3);
    pile({0, 1});
    hop(2, kShared);
    frame();
    ASSERT_EQ(frog(2)->state, kFrogHopping);
    ASSERT_EQ(frog(2)->currentCommand.stackIndex, 2);
    hop(0, kShared + 1);
    frame();
    ASSERT_EQ(frog(2)->state, kFrogHopping) << "still in the air when the bottom frog left";
    toRest();
    EXPECT_EQ(levelOf(1), 0);
    EXPECT_EQ(levelOf(2), 1);
}

// Seats 0 and 1 stand on the square; seat 2 is in the air towards it when both leave in one
// frame: it lands on the track point itself.
TEST_F(FrogStackTest, TwoBelowLeaveWhileAThirdIsInTheAir) {
    place(2, kShared - 3);
    pile({0, 1});
    hop(2, kShared);
    frame();
    ASSERT_EQ(frog(2)->state, kFrogHopping);
    hop(0, kShared + 2);
    hop(1, kShared + 3);
    frame();
    ASSERT_EQ(frog(2)->state, kFrogHopping) << "still in the air when the two left";
    toRest();
    EXPECT_EQ(levelOf(2), 0);
    EXPECT_EQ(frog(2)->position, game->getFrogTrackPoint(kShared, 0));
}

// Three frogs on the square (bottom, middle, top); the bottom one hops off, and then in one
// frame the middle one hops off and a newcomer hops on from two squares back: the top frog
// ends at level 0 and the newcomer at level 1. Each seat order of leaver and newcomer, and all
// three in one frame.
struct LeaveAndArrive {
    const char* name;
    int32_t bottom, middle, top, newcomer;
    bool bottomInTheSameFrame;
};

void PrintTo(const LeaveAndArrive& c, std::ostream* out) {
    *out << c.name;
}

class FrogLeaveAndArriveTest : public FrogStackTest,
                               public ::testing::WithParamInterface<LeaveAndArrive> {};

TEST_P(FrogLeaveAndArriveTest, OneLeavesAndOneArrivesInOneFrame) {
    const LeaveAndArrive& c = GetParam();
    place(c.newcomer, kShared - 2);
    pile({c.bottom, c.middle, c.top});
    hop(c.bottom, kShared + 1);
    if (!c.bottomInTheSameFrame) {
        frame();
    }
    hop(c.middle, kShared + 2);
    hop(c.newcomer, kShared);
    frame();
    ASSERT_EQ(frog(c.newcomer)->state, kFrogHopping);
    toRest();
    EXPECT_EQ(levelOf(c.top), 0);
    EXPECT_EQ(levelOf(c.newcomer), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, FrogLeaveAndArriveTest,
    ::testing::Values(LeaveAndArrive{"LeaverBeforeNewcomer", 0, 1, 2, 3, false},
                      LeaveAndArrive{"NewcomerBeforeLeaver", 1, 2, 3, 0, false},
                      LeaveAndArrive{"AllInOneFrame", 1, 2, 3, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Placed at once: off the square (those above drop), onto it (on top, at once, even while a
// frog below is still dropping), onto the square it stands on (it keeps its level), and back
// from the air onto the square it left.
TEST_F(FrogStackTest, PlacedAtOnceOnAndOffASharedSquare) {
    pile({0, 1, 2});
    place(1, 30);
    EXPECT_EQ(levelOf(2), 1) << "the frog above takes the level below at once";
    place(3, kShared);
    EXPECT_EQ(frog(3)->state, kFrogStanding);
    EXPECT_EQ(levelOf(3), 2);
    EXPECT_EQ(frog(3)->position, game->getFrogTrackPoint(kShared, 2));
    place(0, kShared);
    EXPECT_EQ(levelOf(0), 0) << "placed on its own square it keeps its level";
    EXPECT_EQ(frog(0)->position, game->getFrogTrackPoint(kShared, 0));
    toRest("after the placings");
    EXPECT_EQ(levelOf(2), 1);
    EXPECT_EQ(levelOf(3), 2);

    hop(2, kShared + 1);
    frame();
    ASSERT_EQ(frog(2)->state, kFrogHopping);
    place(2, kShared);
    EXPECT_EQ(levelOf(2), 2) << "back on top of the pile it left";
    toRest("after the placing from the air");
    EXPECT_EQ(levelOf(3), 1);
}

// At the last square a hop goes nowhere: the frog keeps its level and those above stay.
TEST_F(FrogStackTest, AHopOntoItsOwnLastSquareKeepsThePile) {
    const int32_t last = CMNPlayer::kMaxProgress;
    for (int32_t index : {0, 1, 2}) {
        place(index, last);
    }
    toRest();
    hop(0, last + 1);
    hop(1, last);
    frame();
    toRest();
    EXPECT_EQ(levelOf(0), 0);
    EXPECT_EQ(levelOf(1), 1);
    EXPECT_EQ(levelOf(2), 2);
}

// The table restored while a frog climbs onto another: it goes on climbing and lands on top.
TEST_F(FrogStackTest, ARestoreLetsAClimbingFrogLand) {
    place(1, kShared - 2);
    pile({0});
    hop(1, kShared);
    frame();
    frame();
    ASSERT_EQ(frog(1)->state, kFrogHopping);
    const float landing = game->getFrogTrackPoint(kShared, 1).y;
    ASSERT_LT(frog(1)->position.y, landing) << "still climbing";
    ASSERT_GT(frog(1)->position.y, game->getFrogTrackPoint(kShared - 2, 0).y) << "off the ground";
    resize();
    toRest("after the restore");
    EXPECT_EQ(levelOf(0), 0);
    EXPECT_EQ(levelOf(1), 1);
}

// The bottom frog leaves; the table is restored while the two above drop a level: they land on
// the levels below.
TEST_F(FrogStackTest, ARestoreLetsDroppingFrogsLand) {
    pile({0, 1, 2});
    hop(0, kShared + 1);
    for (int i = 0; i < 3 && !(frog(1)->state == kFrogBouncing && frog(2)->state == kFrogBouncing);
         ++i) {
        frame();
    }
    ASSERT_EQ(frog(1)->state, kFrogBouncing);
    ASSERT_EQ(frog(2)->state, kFrogBouncing);
    frame(0.03);
    ASSERT_EQ(frog(2)->state, kFrogBouncing) << "still dropping";
    resize();
    toRest("after the restore");
    EXPECT_EQ(levelOf(1), 0);
    EXPECT_EQ(levelOf(2), 1);
}

// Restored while a frog climbs onto another with two more hops queued behind: it lands, and the
// queued hops follow from there.
TEST_F(FrogStackTest, ARestoreLetsTheHopsQueuedBehindAFlightFollow) {
    place(1, kShared + 1);
    place(0, kShared);
    toRest();
    hop(0, kShared + 1);
    hop(0, kShared + 2);
    hop(0, kShared + 3);
    frame();
    frame();
    ASSERT_EQ(frog(0)->state, kFrogHopping);
    ASSERT_EQ(frog(0)->currentCommand.trackPosition, kShared + 1);
    ASSERT_EQ(frog(0)->commandQueue.size(), 2u);
    resize();
    frame(0.01);
    resize();
    toRest("after the restores");
    EXPECT_EQ(frog(0)->trackPosition, kShared + 3);
    EXPECT_EQ(levelOf(0), 0);
    EXPECT_EQ(levelOf(1), 0);
}

// Seeded runs: four seats hop one or two squares or are placed at once (often onto another
// seat's square), with zero to three frames between; whenever every frog has landed, every
// square's pile is whole. The resize runs also restore the table now and then before a frame,
// whatever the frogs are doing.
class FrogStackRunTest : public FrogStackTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void play(uint32_t seed, bool withResizes) {
        std::mt19937 rng(seed);
        std::mt19937 resizes(seed ^ 0x5eedu);
        constexpr int kActions = 300;
        int restChecks = 0;
        int restores = 0;
        for (int action = 0; action < kActions && !HasFailure(); ++action) {
            const int32_t index = int32_t(rng() % 4);
            const int32_t from = seat(index)->progress;
            const uint32_t kind = rng() % 20;
            std::string what;
            if (kind < 9) {
                hop(index, from + 1);
                what = "hop one";
            } else if (kind < 14) {
                hop(index, from + 2);
                what = "hop two";
            } else if (kind < 18) {
                place(index, seat(int32_t(rng() % 4))->progress);
                what = "placed on a seat's square";
            } else {
                place(index, int32_t(rng() % (CMNPlayer::kMaxProgress + 1)));
                what = "placed anywhere";
            }
            const std::string when = " (seed " + std::to_string(seed) + ", action " +
                                     std::to_string(action) + ": seat " + std::to_string(index) +
                                     " " + what + " from " + std::to_string(from) + ")";
            const uint32_t frames = rng() % 4;
            for (uint32_t f = 0; f < frames && !HasFailure(); ++f) {
                if (withResizes && resizes() % 3 == 0) {
                    resize();
                    ++restores;
                }
                frame();
                if (qvtest::frogsAtRest(*game)) {
                    qvtest::expectFrogPilesAtRest(*game, when);
                    ++restChecks;
                }
            }
        }
        toRest(" at the end (seed " + std::to_string(seed) + ")");
        EXPECT_GT(restChecks, kActions / 20) << "the frogs came to rest too seldom to check";
        if (withResizes) {
            EXPECT_GT(restores, kActions / 10);
        }
    }
};

TEST_P(FrogStackRunTest, EverySquareStaysOneFrogALevel) {
    play(GetParam(), false);
}

TEST_P(FrogStackRunTest, EverySquareStaysOneFrogALevelThroughResizes) {
    play(GetParam(), true);
}

std::vector<uint32_t> runSeeds() {
    const int runs = frogStackEnv("QV_FROG_STACK_RUNS", 4);
    const uint32_t first = uint32_t(frogStackEnv("QV_FROG_STACK_FIRST_SEED", 1));
    std::vector<uint32_t> seeds;
    for (int i = 0; i < runs; ++i) {
        seeds.push_back(first + uint32_t(i));
    }
    return seeds;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FrogStackRunTest, ::testing::ValuesIn(runSeeds()));

// Networked: the server's table has both seats on one square, the local frog below the other.
// The local player's move takes it a square on; its hop is queued, and before the next frame
// the server refuses the move with an immediate move in the same receive, so it goes back at
// once: the frog is placed on the square it never left, keeping its level under the other.
class NetFrogStackTest : public qvtest::NetGameTest {
protected:
    void TearDown() override {
        qvtest::NetGameTest::TearDown();
        qvtest::dropFrogModels();
    }
};

TEST_F(NetFrogStackTest, AMoveUndoneAtOnceAfterATableKeepsThePile) {
    qvtest::useFrogModels();
    startNetGame(13, eGameRuvodAdad, 2);
    server.getPlayer(0)->progress = 20;
    server.getPlayer(1)->progress = 20;
    ASSERT_NO_FATAL_FAILURE(resendSetup());
    ASSERT_EQ(local->getFrog()->stackIndex, 0);
    ASSERT_EQ(seat(1)->getFrog()->stackIndex, 1);

    CMNPile* middle = game->middlePiles.at(0).get();
    auto feed = qvtest::dealerFeed(server, server.findPileById(middle->id));
    ASSERT_NE(feed, nullptr);
    serve(*feed);
    runFor(1.0);
    CMNPile* from = local->columns.at(0).get();
    stageTop(middle, 0, 7, kRedSuit);
    stageTop(from, 0, 8, kBlackSuit);
    auto sent = localMove(from, from->getNumCards() - 1, middle);
    ASSERT_NE(sent, nullptr);
    for (int i = 0; i < 40 && local->progress == 20; ++i) {
        frame();
    }
    ASSERT_EQ(local->progress, 21);
    const CLIFrog* mine = local->getFrog();
    ASSERT_EQ(mine->state, kFrogStanding);
    ASSERT_EQ(mine->commandQueue.size(), 1u) << "the hop is queued, not started";

    auto immediate = qvtest::dealerFeed(server, server.findPileById(game->middlePiles.at(1)->id));
    ASSERT_NE(immediate, nullptr);
    immediate->immediate = true;
    CMNMoveRejectedMsg refusal;
    refusal.first = sent->sequenceNumber;
    refusal.second = seat(1)->id;
    ASSERT_TRUE(peer.send(refusal));
    ASSERT_TRUE(peer.send(*immediate));
    deliverWithoutFrames(2, [&] { return local->progress == 20; });
    ASSERT_EQ(local->progress, 20);
    for (int i = 0; i < kMaxFramesToRest && !qvtest::frogsAtRest(*game); ++i) {
        frame();
    }
    ASSERT_TRUE(qvtest::frogsAtRest(*game));
    qvtest::expectFrogPilesAtRest(*game);
    EXPECT_EQ(mine->stackIndex, 0);
    EXPECT_EQ(seat(1)->getFrog()->stackIndex, 1);
}

}  // namespace

// The searches' results held against recorded ones: for seeded games of every variant and
// difficulty played by computer players alone, every search's planned moves, expansions, nodes
// and positions; a few searches far beyond the game's budgets on dealt Freecell positions; and
// the profiler's names, in their order, with their call counts after a seeded game. Making the
// search or the profiler cheaper must leave all of these as they were.
//
// The recorded files live in tests/ai/golden/. To record them afresh (only ever from code whose
// results are known good), run the test with QV_WRITE_GOLDENS=1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ai/ai_trace.h"
#include "ai/game_planner.h"
#include "ai/game_snap_shot_freecell.h"
#include "ai/game_snap_shot_golf.h"
#include "ai/game_snap_shot_klondike.h"
#include "ai/game_snap_shot_ruvod.h"
#include "ai/game_snap_shot_thirteen.h"
#include "ai/headless_table.h"
#include "ai/solver.h"
#include "ai/solver_manager.h"
#include "foundation/app_clock.h"
#include "foundation/trace.h"
#include "model/basic_game_instance.h"
#include "platform/random.h"
#include "support/temp_home.h"

namespace {

constexpr double kFrameSeconds = 0.25;
constexpr int kMaxBatchesPerFrame = 20;

std::string goldenPath(const std::string& name) {
    return std::string(QV_GOLDEN_DIR) + "/" + name;
}

bool writingGoldens() {
    const char* value = std::getenv("QV_WRITE_GOLDENS");
    return value != nullptr && std::string(value) == "1";
}

// Compares the text with the recorded file line by line, naming the first line that differs;
// writes the file instead when goldens are being recorded.
void expectMatchesGolden(const std::string& actual, const std::string& name) {
    const std::string path = goldenPath(name);
    if (writingGoldens()) {
        qvtest::writeFile(path, actual);
        return;
    }
    const std::string expected = qvtest::readFile(path);
    ASSERT_FALSE(expected.empty()) << "no recorded file " << path;
    std::istringstream a(actual), e(expected);
    std::string lineA, lineE;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreE = static_cast<bool>(std::getline(e, lineE));
        if (!moreA && !moreE) {
            return;
        }
        ASSERT_EQ(moreA ? lineA : "<end>", moreE ? lineE : "<end>") << name << ", line " << line;
    }
}

void describeMove(std::ostream& out, const AIMove& m) {
    out << ' ' << int(m.source) << '>' << int(m.target) << 'x' << int(m.count);
}

// The moves a search has just appended to a player's queue, in the order they are played;
// the queue is left as it was.
void describeNewMoves(std::ostream& out, AIMoveQueues& queues, uint8_t player, size_t before) {
    const size_t after = queues.queuedMoveCount(player);
    AIMoveList taken;
    for (size_t i = before; i < after; ++i) {
        const AIMove m = queues.getNextMove(player);
        describeMove(out, m);
        taken.push_front(m);
    }
    queues.pushMoves(taken, player);
}

// The variant's solver, writing one line per search: player, expansions, nodes and positions
// held at the end, and the moves it queued.
template <typename Position>
class RecordingPlanner final : public AIGamePlanner {
public:
    RecordingPlanner(AISolverHost& host, const CMNGameInstance& game, std::ostream& out)
        : host_(host), solver_(host), out_(out) {
        solver_.initForGame(game);
    }
    void buildSnapShots(const CMNGameInstance& game) override { solver_.buildSnapShots(game); }
    void applyPendingMoves() override { solver_.applyPendingMoves(); }
    void getNextMovesForPlayer(uint8_t player) override {
        const size_t before = host_.queues.queuedMoveCount(player);
        solver_.getNextMovesForPlayer(player);
        out_ << 'p' << int(player) << " e" << solver_.lastSearchExpansions() << " n"
             << solver_.lastSearchNodes() << " s" << solver_.lastSearchPositions() << ':';
        describeNewMoves(out_, host_.queues, player, before);
        out_ << '\n';
    }
    void reset() override { solver_.reset(); }

private:
    AISolverHost& host_;
    AISolver<Position> solver_;
    std::ostream& out_;
};

std::unique_ptr<AIGamePlanner> makeRecordingPlanner(AISolverHost& host, const CMNGameInstance& game,
                                                    std::ostream& out) {
    switch (game.options.type) {
        case eGameKlondike:
            return std::make_unique<RecordingPlanner<AIGameSnapShotKlondike>>(host, game, out);
        case eGameFreecell:
            return std::make_unique<RecordingPlanner<AIGameSnapShotFreecell>>(host, game, out);
        case eGameThirteen:
            return std::make_unique<RecordingPlanner<AIGameSnapShot13InMiddle>>(host, game, out);
        case eGameGolf:
            return std::make_unique<RecordingPlanner<AIGameSnapShotGolf>>(host, game, out);
        case eGameRuvodAdad:
            return std::make_unique<RecordingPlanner<AIGameSnapShotSpeedFrog>>(host, game, out);
        default:
            return nullptr;
    }
}

// Deals a seeded game and plays it between computer players on the virtual clock, with the
// manager planning on this thread; returns the frames played.
int playSeededGame(CMNBasicGameInstance& game, AISolverManager& manager, int type, int players,
                   int difficulty, uint32_t seed, int maxFrames) {
    qv::wfSrand(seed);
    gCurrentTime = 1000.0;
    EXPECT_TRUE(game.setupLocalGame(type, difficulty, players));
    manager.setSleepFunction(nullptr);
    game.setMoveListener(&manager.moveReporter());
    game.setComputerMoveSource(&manager);
    AIHeadlessTable table(game, manager, kFrameSeconds, kMaxBatchesPerFrame);
    table.start();
    const int frames = table.runToEnd(maxFrames);
    manager.stopGame();
    game.setMoveListener(nullptr);
    game.setComputerMoveSource(nullptr);
    return frames;
}

class GoldenPlans : public ::testing::Test {
protected:
    void SetUp() override { gAIHotPathSamples = false; }
    void TearDown() override { gAIHotPathSamples = true; }

    qvtest::TempHome home_;
};

// Every variant at every difficulty, the player count varying with them; each game is played
// to its end (or 10 minutes of game time).
TEST_F(GoldenPlans, SeededGamesOfEveryVariantAndDifficultyPlanAsRecorded) {
    const int types[] = {eGameKlondike, eGameFreecell, eGameThirteen, eGameGolf, eGameRuvodAdad};
    std::ostringstream out;
    for (int type : types) {
        for (int difficulty = eDifficultyEasy; difficulty <= eDifficultyHard; ++difficulty) {
            const int players = 1 + (type + difficulty) % 4;
            const uint32_t seed =
                3000u + 10u * static_cast<uint32_t>(type) + static_cast<uint32_t>(difficulty);
            out << "game type " << type << " difficulty " << difficulty << " players " << players
                << " seed " << seed << '\n';
            CMNBasicGameInstance game;
            AISolverManager manager;
            manager.setPlannerFactory([&out](AISolverHost& host, const CMNGameInstance& g) {
                return makeRecordingPlanner(host, g, out);
            });
            const int frames = playSeededGame(game, manager, type, players, difficulty, seed, 2400);
            out << "frames " << frames << " end " << game.endReason << '\n';
        }
    }
    expectMatchesGolden(out.str(), "plans.txt");
}

// With the samples on, the Klondike generator still finds its moves from its table of the
// piles and counts the rule checks all at once: the plans are those of the samples off, in a
// four-player game (sixteen foundations) too.
TEST_F(GoldenPlans, KlondikePlansWithTheSamplesOnAreThoseWithThemOff) {
    auto transcript = [](bool samples) {
        gAIHotPathSamples = samples;
        gTrace.init();
        std::ostringstream out;
        CMNBasicGameInstance game;
        AISolverManager manager;
        manager.setPlannerFactory([&out](AISolverHost& host, const CMNGameInstance& g) {
            return makeRecordingPlanner(host, g, out);
        });
        const int frames =
            playSeededGame(game, manager, eGameKlondike, 4, eDifficultyNormal, 64u, 1200);
        out << "frames " << frames << " end " << game.endReason << '\n';
        gTrace.clear();
        return out.str();
    };
    const std::string off = transcript(false);
    EXPECT_GT(off.size(), 1000u);  // many searches
    EXPECT_EQ(transcript(true), off);
}

// Searches with budgets far beyond the game's on dealt Freecell positions, where the open
// queue grows to thousands of nodes and known positions are often reached more cheaply.
TEST_F(GoldenPlans, LargeFreecellSearchesPlanAsRecorded) {
    struct Case {
        int players;
        int difficulty;
        uint32_t seed;
        uint32_t expansions;
    };
    // The hint searches of seeds 44 and 53 spend their whole budget; seed 47 has two long
    // computer searches.
    const Case cases[] = {{1, eDifficultyHard, 44, 20000},
                          {4, eDifficultyHard, 47, 20000},
                          {3, eDifficultyHard, 50, 20000},
                          {2, eDifficultyHard, 53, 20000}};
    std::ostringstream out;
    for (const Case& c : cases) {
        qv::wfSrand(c.seed);
        gCurrentTime = 500.0;
        CMNBasicGameInstance game;
        ASSERT_TRUE(game.setupLocalGame(eGameFreecell, c.difficulty, c.players));
        game.setGameState(eGameStatePlay);
        AISolverHost host;
        host.startGame(game);
        host.budget.expansionsPerPass = c.expansions;
        host.budget.searchPasses = 1;
        AISolver<AIGameSnapShotFreecell> solver(host);
        solver.initForGame(game);
        solver.buildSnapShots(game);
        out << "freecell players " << c.players << " difficulty " << c.difficulty << " seed "
            << c.seed << '\n';
        for (uint8_t player = 0; player < c.players; ++player) {
            host.requestLocalPlayerMoves(player == 0);
            solver.getNextMovesForPlayer(player);
            out << 'p' << int(player) << " e" << solver.lastSearchExpansions() << " n"
                << solver.lastSearchNodes() << " s" << solver.lastSearchPositions() << ':';
            describeNewMoves(out, host.queues, player, 0);
            out << '\n';
            host.queues.clearPlayerMoves(player);
        }
        host.requestLocalPlayerMoves(false);
        solver.reset();
        host.stopGame();
    }
    expectMatchesGolden(out.str(), "large_freecell.txt");
}

// The profiler's records after seeded games with the samples on: names in the order of their
// first use and the call count of each (times vary from run to run and are not compared).
TEST_F(GoldenPlans, ProfilerNamesAndCallCountsOfSeededGamesAreAsRecorded) {
    gAIHotPathSamples = true;
    gTrace.init();
    const int types[] = {eGameKlondike, eGameFreecell, eGameGolf};
    for (int type : types) {
        CMNBasicGameInstance game;
        AISolverManager manager;
        playSeededGame(game, manager, type, 2, eDifficultyNormal, 77u + type, 400);
    }
    const std::string path = home_.file("trace.xml");
    ASSERT_TRUE(gTrace.dumpTo(path));
    gTrace.clear();

    // The interning tables grow when a chain grows long, and chains follow the hashes of
    // addresses: when a table grows, and so the re-filing inserts it makes, vary from run to
    // run. The growth's record is therefore only required to exist, and the inserts' count
    // is not compared.
    const std::string growth = "WFHashTable::rehash";
    const std::string inserts = "WFHashTable::insertItem";
    std::istringstream xml(qvtest::readFile(path));
    std::ostringstream out;
    std::string line, name;
    bool grew = false;
    while (std::getline(xml, line)) {
        const std::string nameTag = "<sample name=\"";
        const std::string callsTag = "\t<NumTimesCalled>";
        if (line.rfind(nameTag, 0) == 0) {
            name = line.substr(nameTag.size(), line.size() - nameTag.size() - 2);
        } else if (line.rfind(callsTag, 0) == 0) {
            const std::string calls =
                line.substr(callsTag.size(), line.find('<', callsTag.size()) - callsTag.size());
            if (name == growth) {
                grew = true;
            } else {
                out << name << ' ' << (name == inserts ? "-" : calls) << '\n';
            }
        }
    }
    EXPECT_TRUE(grew);
    expectMatchesGolden(out.str(), "profiler_calls.txt");
}

}  // namespace

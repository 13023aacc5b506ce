// The solver manager's batches, hints, budgets and game life cycle, driven one batch at a time
// on the test's thread with a scripted planner; and the real solver thread started, given
// work, asked for a hint and stopped, with no timing assertions.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ai/ai_move.h"
#include "ai/solver_manager.h"
#include "model/basic_game_instance.h"
#include "platform/random.h"

namespace {

constexpr AIMove kPlanned{aiMakePileByte(ePileColumn, 0), aiMakePileByte(ePileColumn, 1), 1};
constexpr std::chrono::seconds kGenerous{60};  // a wait that only a hang exceeds

// What the scripted planner saw, shared with the test. The solver thread writes it while the
// test reads it, hence the lock.
struct PlannerLog {
    std::mutex lock;
    std::vector<int> searched;       // player per search, in order
    std::vector<int> appliedBefore;  // reported moves applied before each search
    int builds = 0;
    int resets = 0;
    int alive = 0;
    // Called inside a search before it queues; may stand in for the window thread.
    std::function<void(uint8_t)> duringSearch;

    std::vector<int> searches() {
        std::lock_guard guard(lock);
        return searched;
    }
};

// Queues one move per search, or nothing when the hint flag says the search was aborted.
class ScriptedPlanner : public AIGamePlanner {
public:
    ScriptedPlanner(AISolverHost& host, PlannerLog& log) : host_(host), log_(log) {
        std::lock_guard guard(log_.lock);
        ++log_.alive;
    }
    ~ScriptedPlanner() override {
        std::lock_guard guard(log_.lock);
        --log_.alive;
    }
    void buildSnapShots(const CMNGameInstance&) override {
        std::lock_guard guard(log_.lock);
        ++log_.builds;
    }
    void applyPendingMoves() override {
        std::deque<AIPendingMove> moves;
        host_.queues.takePendingMoves(moves);
        applied_ += static_cast<int>(moves.size());
    }
    void getNextMovesForPlayer(uint8_t player) override {
        std::function<void(uint8_t)> hook;
        {
            std::lock_guard guard(log_.lock);
            log_.searched.push_back(player);
            log_.appliedBefore.push_back(applied_);
            hook = log_.duringSearch;
        }
        if (hook) {
            hook(player);
        }
        const bool aborted = host_.isLocalPlayerRequested() != (player == 0);
        if (aborted || host_.queues.isStopping()) {
            host_.queues.pushNoMove(player, true);
            return;
        }
        AIMoveList plan{kPlanned};
        host_.queues.pushMoves(plan, player);
    }
    void reset() override {
        std::lock_guard guard(log_.lock);
        ++log_.resets;
    }

private:
    AISolverHost& host_;
    PlannerLog& log_;
    int applied_ = 0;
};

class SolverManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager_.setSleepFunction(nullptr);
        manager_.setPlannerFactory([this](AISolverHost& host, const CMNGameInstance&) {
            return std::make_unique<ScriptedPlanner>(host, log_);
        });
    }

    // A dealt local game of the variant; player 0 is the local player.
    std::unique_ptr<CMNBasicGameInstance> makeGame(int type, int players) {
        qv::wfSrand(7);
        auto game = std::make_unique<CMNBasicGameInstance>();
        EXPECT_TRUE(game->setupLocalGame(type, eDifficultyNormal, players));
        return game;
    }

    void runBatches() {
        for (int i = 0; i < 10 && manager_.runBatch(); ++i) {
        }
    }

    PlannerLog log_;
    AISolverManager manager_;
};

TEST_F(SolverManagerTest, BudgetsByVariantAndOpponents) {
    struct Case {
        int type;
        int players;
        uint32_t computer;
        uint32_t local;
    };
    const Case cases[] = {
        {eGameKlondike, 1, 100, 200}, {eGameKlondike, 2, 100, 200}, {eGameKlondike, 3, 50, 100},
        {eGameKlondike, 4, 33, 66},   {eGameFreecell, 4, 33, 66},   {eGameGolf, 4, 10, 20},
        {eGameGolf, 2, 30, 60},       {eGameRuvodAdad, 3, 15, 30},  {eGameThirteen, 3, 50, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " players " << c.players);
        auto game = makeGame(c.type, c.players);
        manager_.startGame(*game);
        EXPECT_EQ(manager_.getExpansionsPerRound(1), c.computer);
        EXPECT_EQ(manager_.getExpansionsPerRound(0), c.local);
        EXPECT_EQ(manager_.host().budget.searchPasses, 10u);
        EXPECT_EQ(manager_.host().budget.keptMoves, 10);
        manager_.stopGame();
    }
}

TEST_F(SolverManagerTest, BatchPlansForEveryComputerPlayerWithAnEmptyQueue) {
    auto game = makeGame(eGameKlondike, 4);
    manager_.startGame(*game);
    EXPECT_EQ(log_.builds, 1);
    EXPECT_TRUE(manager_.hasWork());
    EXPECT_TRUE(manager_.runBatch());
    // Player 0 is searched only for a hint, even though its queue is empty.
    EXPECT_EQ(log_.searches(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(manager_.hasWork());
    EXPECT_FALSE(manager_.runBatch());
    EXPECT_EQ(manager_.getNextMove(2), kPlanned);

    // Player 2's queue is empty again but nobody asked: no batch. A request plans for 2 only.
    EXPECT_FALSE(manager_.runBatch());
    manager_.replanForPlayer(3);  // also drops player 3's plan
    EXPECT_TRUE(manager_.runBatch());
    EXPECT_EQ(log_.searches(), (std::vector<int>{1, 2, 3, 2, 3}));
    EXPECT_EQ(manager_.isIdle(), true);
}

TEST_F(SolverManagerTest, ReportedMovesAreAppliedBeforeEachSearch) {
    auto game = makeGame(eGameKlondike, 3);
    manager_.startGame(*game);
    AIMoveQueues& queues = manager_.host().queues;
    queues.onMakeMove(1, ePileColumn, 0, ePileColumn, 2, 1);
    queues.onMakeMove(2, ePileWaste, 0, ePileColumn, 1, 1);
    // The second report arrives while player 1 is searched: it is applied before player 2's.
    log_.duringSearch = [&](uint8_t player) {
        if (player == 1) {
            log_.duringSearch = nullptr;
            queues.onMakeMove(1, ePileColumn, 3, ePileColumn, 4, 2);
        }
    };
    EXPECT_TRUE(manager_.runBatch());
    EXPECT_EQ(log_.searched, (std::vector<int>{1, 2}));
    EXPECT_EQ(log_.appliedBefore, (std::vector<int>{2, 3}));
    // The report during the batch keeps the work event set: another batch follows at once,
    // finds every queue full and ends, resetting it.
    EXPECT_TRUE(manager_.hasWork());
    EXPECT_TRUE(manager_.runBatch());
    EXPECT_EQ(log_.searched.size(), 2u);
    EXPECT_FALSE(manager_.hasWork());
}

TEST_F(SolverManagerTest, HintDuringAComputerSearchIsServedFirstInTheSameBatch) {
    auto game = makeGame(eGameKlondike, 4);
    manager_.startGame(*game);
    log_.duringSearch = [&](uint8_t player) {
        if (player == 2) {
            log_.duringSearch = nullptr;
            manager_.requestHint();  // the window thread's hint button
        }
    };
    EXPECT_TRUE(manager_.runBatch());
    // Player 2's search gave up and queued nothing; player 0 was served and the flag cleared;
    // then players 2 and 3, whose queues were empty, were searched.
    EXPECT_EQ(log_.searches(), (std::vector<int>{1, 2, 0, 2, 3}));
    EXPECT_FALSE(manager_.isLocalPlayerRequested());
    for (uint8_t p = 0; p < 4; ++p) {
        EXPECT_EQ(manager_.getNextMove(p), kPlanned) << int(p);
        EXPECT_TRUE(manager_.getNextMove(p).isNothingPlanned()) << int(p);
    }
}

TEST_F(SolverManagerTest, HintReplacesTheLocalPlayersStalePlan) {
    auto game = makeGame(eGameKlondike, 3);
    manager_.startGame(*game);
    runBatches();
    AIMoveList stale{kPlanned, kPlanned};
    manager_.host().queues.pushMoves(stale, 0);
    manager_.clearPlayerMoves(2);
    manager_.requestHint();
    EXPECT_EQ(manager_.host().queues.queuedMoveCount(0), 0u);
    EXPECT_TRUE(manager_.isLocalPlayerRequested());
    EXPECT_TRUE(manager_.runBatch());
    // The hint first, then the computer player whose queue is empty, in the same batch.
    EXPECT_EQ(log_.searches(), (std::vector<int>{1, 2, 0, 2}));
    EXPECT_FALSE(manager_.isLocalPlayerRequested());
    EXPECT_EQ(manager_.host().queues.queuedMoveCount(0), 1u);
    // Clearing the flag signalled work once more: a batch that finds nothing to do.
    EXPECT_TRUE(manager_.runBatch());
    EXPECT_EQ(log_.searches().size(), 4u);
    EXPECT_FALSE(manager_.hasWork());
}

// A second hint request while the first is searched: the first plan is dropped and the
// second request gets a search of its own; the flag is cleared only once that one is done.
TEST_F(SolverManagerTest, HintAskedAgainDuringItsSearchIsNotLost) {
    auto game = makeGame(eGameKlondike, 2);
    manager_.startGame(*game);
    runBatches();
    int hints = 0;
    log_.duringSearch = [&](uint8_t player) {
        if (player == 0 && ++hints == 1) {
            manager_.requestHint();
        }
    };
    manager_.requestHint();
    EXPECT_TRUE(manager_.runBatch());
    EXPECT_EQ(log_.searches(), (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(manager_.isLocalPlayerRequested());
    EXPECT_EQ(manager_.host().queues.queuedMoveCount(0), 1u);
}

TEST_F(SolverManagerTest, StopRightAfterStartEmptiesEverythingAndIgnoresLaterReports) {
    auto game = makeGame(eGameKlondike, 2);
    manager_.startGame(*game);
    AIMoveList plan{kPlanned};
    manager_.pushMoves(plan, 1);
    manager_.onMakeMove(1, ePileColumn, 0, ePileColumn, 1, 1);
    ASSERT_EQ(manager_.host().queues.pendingMoveCount(), 1u);
    manager_.stopGame();
    EXPECT_FALSE(manager_.isStarted());
    EXPECT_EQ(log_.resets, 1);
    EXPECT_EQ(log_.alive, 0);
    EXPECT_EQ(manager_.host().queues.queuedMoveCount(1), 0u);
    EXPECT_EQ(manager_.host().queues.pendingMoveCount(), 0u);
    EXPECT_TRUE(log_.searches().empty());

    manager_.onMakeMove(1, ePileColumn, 0, ePileColumn, 1, 1);
    manager_.onMakeMove(ePileFoundation, 0, aiMakeCard(2, 1, true));
    manager_.requestMovesForPlayer(1);
    EXPECT_EQ(manager_.host().queues.pendingMoveCount(), 0u);
    EXPECT_FALSE(manager_.hasWork());
    EXPECT_FALSE(manager_.runBatch());
    manager_.stopGame();  // a second stop does nothing
    EXPECT_EQ(log_.resets, 1);
}

// The new top card a player's own move uncovers on a foundation keeps that player's plan (its
// re-plan would take the card straight back); everyone else's is dropped, as by the plain
// report, which still drops every plan, the mover's included.
TEST_F(SolverManagerTest, NewTopCardOfTheMoversOwnMoveKeepsOnlyItsPlan) {
    struct Case {
        const char* name;
        int32_t lastMover;  // player of the move reported just before; -1 for none
        int32_t reporter;   // -1: the plain report
        std::array<size_t, 4> left;
    };
    const Case cases[] = {
        {"after the mover's own move", 1, 1, {0, 1, 0, 0}},
        {"plain report after a move", 1, -1, {0, 0, 0, 0}},
        {"the last move was another player's", 2, 1, {0, 0, 0, 0}},
        {"no move reported yet", -1, 1, {0, 0, 0, 0}},
    };
    const AICardByte card = aiMakeCard(4, 2, true);
    for (const Case& c : cases) {
        auto game = makeGame(eGameKlondike, 4);
        manager_.startGame(*game);
        if (c.lastMover >= 0) {
            // Off a foundation onto the mover's own column.
            manager_.onMakeMove(c.lastMover, ePileFoundation, 5, ePileColumn, 2, 1);
        }
        for (uint8_t p = 0; p < 4; ++p) {
            AIMoveList plan{kPlanned};
            manager_.pushMoves(plan, p);
        }
        if (c.reporter >= 0) {
            manager_.onOwnMoveNewTopCard(c.reporter, ePileFoundation, 5, card);
        } else {
            manager_.onMakeMove(ePileFoundation, 5, card);
        }
        for (uint8_t p = 0; p < 4; ++p) {
            EXPECT_EQ(manager_.host().queues.queuedMoveCount(p), c.left[p])
                << c.name << ", player " << int(p);
        }
        std::deque<AIPendingMove> reported;
        manager_.host().queues.takePendingMoves(reported);
        ASSERT_FALSE(reported.empty()) << c.name;
        EXPECT_EQ(reported.back(), (AIPendingMove{254, 0x53, card, 255})) << c.name;
        manager_.stopGame();
    }
}

TEST_F(SolverManagerTest, MoveOfAPlayerFourOrAboveIsDroppedWhenReported) {
    auto game = makeGame(eGameKlondike, 4);
    manager_.startGame(*game);
    runBatches();
    for (int32_t player : {4, 7, 255, 260}) {
        manager_.onMakeMove(player, ePileColumn, 1, ePileFoundation, 3, 1);
    }
    for (uint8_t p = 1; p < 4; ++p) {
        EXPECT_EQ(manager_.host().queues.queuedMoveCount(p), 1u) << int(p);
    }
    EXPECT_EQ(manager_.host().queues.pendingMoveCount(), 0u);
    EXPECT_FALSE(manager_.hasWork());
}

TEST_F(SolverManagerTest, StoppedGameForgetsItsHintRequest) {
    auto game = makeGame(eGameKlondike, 2);
    manager_.startGame(*game);
    manager_.requestHint();
    manager_.stopGame();
    EXPECT_FALSE(manager_.isLocalPlayerRequested());
    manager_.startGame(*game);
    runBatches();
    EXPECT_EQ(log_.searches(), (std::vector<int>{1}));
    EXPECT_EQ(manager_.host().queues.queuedMoveCount(0), 0u);
    manager_.stopGame();
}

TEST_F(SolverManagerTest, SecondStartKeepsTheFirstGame) {
    auto klondike = makeGame(eGameKlondike, 4);
    auto golf = makeGame(eGameGolf, 2);
    manager_.startGame(*klondike);
    manager_.startGame(*golf);
    EXPECT_EQ(log_.builds, 1);
    EXPECT_EQ(log_.alive, 1);
    EXPECT_EQ(manager_.host().gameOptions.type, eGameKlondike);
    EXPECT_EQ(manager_.getExpansionsPerRound(1), 33u);
    manager_.stopGame();
    // A new game after the stop is taken.
    manager_.startGame(*golf);
    EXPECT_EQ(manager_.host().gameOptions.type, eGameGolf);
    EXPECT_TRUE(manager_.runBatch());
    EXPECT_EQ(log_.searches(), (std::vector<int>{1}));
    manager_.stopGame();
}

TEST_F(SolverManagerTest, PlannedMovesThroughTheModelSeam) {
    auto game = makeGame(eGameKlondike, 2);
    manager_.startGame(*game);
    runBatches();
    CMNComputerMoveSource& source = manager_;
    const CMNPlannedMove move = source.nextPlannedMove(1);
    EXPECT_EQ(move.source, kPlanned.source);
    EXPECT_EQ(move.target, kPlanned.target);
    EXPECT_EQ(move.count, kPlanned.count);
    EXPECT_TRUE(source.nextPlannedMove(1).isNothingPlanned());
    EXPECT_TRUE(source.nextPlannedMove(-1).isNothingPlanned());
    EXPECT_TRUE(source.nextPlannedMove(4).isNothingPlanned());
    source.replanForPlayer(9);  // refused, nothing signalled
    EXPECT_FALSE(manager_.hasWork());
    source.replanForPlayer(1);
    EXPECT_TRUE(manager_.runBatch());
    EXPECT_EQ(source.nextPlannedMove(1).count, kPlanned.count);
}

TEST_F(SolverManagerTest, AVariantWithoutAPlannerRunsNoBatch) {
    manager_.setPlannerFactory([](AISolverHost&, const CMNGameInstance&) { return nullptr; });
    auto game = makeGame(eGameFreecell, 2);
    manager_.startGame(*game);
    EXPECT_TRUE(manager_.isStarted());
    EXPECT_FALSE(manager_.runBatch());
    EXPECT_FALSE(manager_.hasWork());
    manager_.stopGame();
}

// The real thread: started explicitly, serves computer players and a hint, stops.
TEST_F(SolverManagerTest, ThreadPlansServesAHintAndStops) {
    EXPECT_FALSE(manager_.isThreadRunning());
    ASSERT_TRUE(manager_.startThread());
    EXPECT_FALSE(manager_.startThread());
    auto game = makeGame(eGameKlondike, 3);
    qv::ManualResetEvent served;
    log_.duringSearch = [&](uint8_t player) {
        if (player == 0) {
            served.set();
        }
    };
    manager_.startGame(*game);
    manager_.requestHint();
    ASSERT_TRUE(served.wait(kGenerous));
    manager_.stopGame();
    EXPECT_TRUE(manager_.isIdle());
    EXPECT_EQ(log_.alive, 0);
    EXPECT_TRUE(manager_.stopThread());
    EXPECT_FALSE(manager_.isThreadRunning());
    // The thread can be started again, and a stop with no game is immediate.
    ASSERT_TRUE(manager_.startThread());
    manager_.shutdown();
    EXPECT_FALSE(manager_.isThreadRunning());
}

// A search that only ends when asked: stopping the game ends it at its next check.
TEST_F(SolverManagerTest, StopGameEndsARunningSearch) {
    qv::ManualResetEvent searching;
    log_.duringSearch = [&](uint8_t) {
        searching.set();
        while (!manager_.host().queues.isStopping()) {
            std::this_thread::yield();
        }
    };
    ASSERT_TRUE(manager_.startThread());
    auto game = makeGame(eGameKlondike, 2);
    manager_.startGame(*game);
    ASSERT_TRUE(searching.wait(kGenerous));
    EXPECT_FALSE(manager_.isIdle());
    manager_.stopGame();
    EXPECT_TRUE(manager_.isIdle());
    EXPECT_EQ(log_.alive, 0);
    EXPECT_EQ(manager_.host().queues.queuedMoveCount(1), 0u);
    EXPECT_TRUE(manager_.stopThread());
}

// Stopping the thread while a search runs stops the game first, which ends the search.
TEST_F(SolverManagerTest, StopThreadDuringASearchEndsItAndTheGame) {
    qv::ManualResetEvent searching;
    log_.duringSearch = [&](uint8_t) {
        searching.set();
        while (!manager_.host().queues.isStopping()) {
            std::this_thread::yield();
        }
    };
    ASSERT_TRUE(manager_.startThread());
    auto game = makeGame(eGameKlondike, 2);
    manager_.startGame(*game);
    ASSERT_TRUE(searching.wait(kGenerous));
    EXPECT_TRUE(manager_.stopThread());
    EXPECT_FALSE(manager_.isStarted());
    EXPECT_EQ(log_.alive, 0);
}

// Games started and stopped over and over while another thread keeps reporting moves and
// asking for plans: no batch may use a planner after stopGame has returned (the planner is
// destroyed then, which the sanitizers would catch) or run while no game is started.
TEST_F(SolverManagerTest, NoBatchOutlivesStopGame) {
    std::atomic<bool> stopped{true};
    std::atomic<int> violations{0};
    log_.duringSearch = [&](uint8_t) {
        if (stopped.load()) {
            violations.fetch_add(1);
        }
    };
    ASSERT_TRUE(manager_.startThread());
    std::atomic<bool> done{false};
    std::thread reporter([&] {
        while (!done.load()) {
            manager_.host().queues.onMakeMove(1, ePileColumn, 0, ePileFoundation, 0, 1);
            manager_.requestMovesForPlayer(2);
            (void)manager_.getNextMove(1);
            std::this_thread::yield();
        }
    });
    auto game = makeGame(eGameKlondike, 3);
    for (int round = 0; round < 200; ++round) {
        stopped.store(false);
        manager_.startGame(*game);
        if (round % 3 == 0) {
            manager_.requestHint();
        }
        manager_.stopGame();
        stopped.store(true);
    }
    done.store(true);
    reporter.join();
    EXPECT_EQ(violations.load(), 0);
    EXPECT_EQ(log_.alive, 0);
    EXPECT_TRUE(manager_.stopThread());
}

}  // namespace

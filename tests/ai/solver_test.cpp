// The best-first search over Klondike positions: plans on hand-made layouts, the budget and
// pacing of computer and hint searches, aborts by the hint flag, the planned path's trimming,
// the set-up's step-keeping with reported moves, and determinism on dealt games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "klondike_fixture.h"

namespace {

using aitest::down;
using aitest::KlondikeTable;
using aitest::up;

constexpr int kRed = 1;
constexpr int kBlack = 3;

std::string describe(const std::vector<AIMove>& plan) {
    std::string s;
    for (const AIMove& m : plan) {
        s += std::to_string(m.source) + ">" + std::to_string(m.target) + "x" +
             std::to_string(m.count) + " ";
    }
    return s;
}

TEST(SolverPlanTest, HandMadeLayoutsGiveTheExpectedPlans) {
    struct Case {
        const char* name;
        int player;  // 1: a computer player of a two-player game; 0: the local player's hint
        std::vector<aitest::CardSpec> stock, waste, column0, column1;
        std::vector<AIMove> plan;
    };
    const Case cases[] = {
        {"lone ace goes out", 1, {}, {}, {up(1, kRed)}, {}, {{0x02, 0x03, 1}}},
        {"lone ace as a hint", 0, {}, {}, {up(1, kRed)}, {}, {{0x02, 0x03, 1}}},
        // The king moves to the first empty column (game index 1), uncovering the ace, which
        // then leaves game column 0.
        {"king uncovers an ace",
         1,
         {},
         {},
         {down(1, kBlack), up(13, kRed)},
         {},
         {{0x02, 0x12, 1}, {0x02, 0x03, 1}}},
        // A queen cannot take an empty column: nothing beats the root.
        {"queen has nowhere to go", 1, {}, {}, {down(1, kBlack), up(12, kRed)}, {}, {{0, 0, 0}}},
        // The five left on the waste cannot take an empty column.
        {"waste ace", 1, {}, {up(5, kBlack), up(1, kRed)}, {}, {}, {{0x04, 0x03, 1}}},
        // The ace leaves its column, then the two follows it from the waste: solved.
        {"waste two then ace",
         1,
         {},
         {up(2, kRed)},
         {up(1, kRed)},
         {},
         {{0x02, 0x03, 1}, {0x04, 0x03, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KlondikeTable table(2);
        table.clearLayout(c.player);
        CMNPlayer& p = table.player(c.player);
        table.fill(*p.stock, c.stock);
        table.fill(*p.waste, c.waste);
        table.fill(*p.getColumn(0), c.column0);
        table.fill(*p.getColumn(1), c.column1);
        table.rebuild();
        const std::vector<AIMove> plan = table.plan(c.player);
        EXPECT_EQ(plan, c.plan) << describe(plan);
        EXPECT_EQ(table.solver->nodeTable().itemCount(), 0u);  // nodes cleared
        EXPECT_EQ(table.solver->openQueue().size(), 0u);
    }
}

TEST(SolverPlanTest, SolvedRootQueuesNoMoveWithoutNodes) {
    KlondikeTable table(2);
    table.clearLayout(1);
    table.rebuild();
    EXPECT_EQ(table.plan(1), std::vector<AIMove>{AIMove::noMoveFound()});
    EXPECT_EQ(table.solver->nodePool().idleCount(), 200u);
    EXPECT_EQ(table.solver->lastSearchExpansions(), 0u);
}

// A second path to a known position: an equal or dearer one changes nothing (even when the
// position is solved); a cheaper one takes over the node, which moves up in the open queue or,
// when already expanded, is opened and queued again.
TEST(SolverPlanTest, CheaperPathsTakeOverKnownPositions) {
    KlondikeTable table(2);
    table.clearLayout(1);
    table.fill(*table.player(1).getColumn(0), {up(1, kRed)});
    table.rebuild();
    ASSERT_TRUE(table.solver->prepareSearchForPlayer(1));
    AINode* root = table.solver->openQueue().at(0);
    const auto& position = *static_cast<const AIGameSnapShotKlondike*>(root->snapshot);
    AISnapShotPile* ace = position.groupPiles(position.columnGroup())[0];
    AISnapShotPile* foundation = position.groupPiles(position.foundationGroup())[0];
    // A parent standing for the root's position, reached at the given cost.
    auto parentAt = [&](int32_t g) {
        AINode* node = table.solver->takeNode();
        *node = *root;
        node->g = g;
        return node;
    };

    ASSERT_TRUE(table.solver->makeMove(root, ace, foundation, 1, 1, nullptr));  // solved
    ASSERT_EQ(table.solver->nodeTable().itemCount(), 2u);
    AINode* child = table.solver->openQueue().at(0);  // below the root's f
    ASSERT_EQ(child->parent, root);
    const size_t queued = table.solver->openQueue().size();

    AINode* same = parentAt(0);
    EXPECT_FALSE(table.solver->makeMove(same, ace, foundation, 1, 1, nullptr));
    EXPECT_EQ(child->parent, root);
    EXPECT_EQ(child->g, 1);

    AINode* cheaper = parentAt(-5);
    EXPECT_TRUE(table.solver->makeMove(cheaper, ace, foundation, 1, 1, nullptr));
    EXPECT_EQ(child->parent, cheaper);
    EXPECT_EQ(child->g, -4);
    EXPECT_EQ(table.solver->openQueue().at(0), child);
    EXPECT_EQ(table.solver->openQueue().size(), queued);

    child->setOpen(false);  // as if expanded
    AINode* cheapest = parentAt(-9);
    EXPECT_TRUE(table.solver->makeMove(cheapest, ace, foundation, 1, 1, nullptr));
    EXPECT_EQ(child->parent, cheapest);
    EXPECT_EQ(child->closed, 0);
    EXPECT_EQ(table.solver->openQueue().size(), queued + 1);  // queued again
    EXPECT_EQ(table.solver->nodeTable().itemCount(), 2u);
    table.solver->loadMovesForPlayer(1, false);
    for (AINode* node : {same, cheaper, cheapest}) {
        table.solver->releaseNode(node);
    }
}

// Records the pacing instead of sleeping.
struct PacingLog {
    std::vector<uint32_t> sleeps;
    std::function<void()> onSleep;
};

TEST(SolverPacingTest, BudgetIsDividedByOpponentsAndHintsGetTwice) {
    PacingLog log;
    KlondikeTable table(4, 3, [&log](uint32_t ms) { log.sleeps.push_back(ms); });
    EXPECT_EQ(table.host.budget.expansionsPerPass, 33u);
    EXPECT_EQ(table.host.getExpansionsPerRound(2), 33u);
    EXPECT_EQ(table.host.getExpansionsPerRound(0), 66u);
    EXPECT_EQ(table.host.getSearchPasses(0), 20u);

    // A dealt game improves on its root within the first pass, which runs to its budget.
    table.plan(2);
    EXPECT_EQ(table.solver->lastSearchExpansions(), 33u);
    EXPECT_EQ(log.sleeps, std::vector<uint32_t>(33, AISolverHost::kComputerSleepMs));

    log.sleeps.clear();
    table.plan(0);
    EXPECT_EQ(table.solver->lastSearchExpansions(), 66u);
    EXPECT_EQ(log.sleeps, std::vector<uint32_t>(66 / 7, AISolverHost::kHintSleepMs));
}

TEST(SolverPacingTest, BudgetTable) {
    struct Case {
        int type;
        int opponents;
        uint32_t expansions;
    };
    const Case cases[] = {{eGameKlondike, 0, 100},
                          {eGameKlondike, 2, 50},
                          {eGameFreecell, 3, 33},
                          {eGameGolf, 3, 10},
                          {eGameRuvodAdad, 1, 30}};
    for (const Case& c : cases) {
        CMNGameOptions options;
        options.type = c.type;
        options.opponents = c.opponents;
        const AISearchBudget budget = aiSearchBudgetFor(options);
        EXPECT_EQ(budget.expansionsPerPass, c.expansions) << c.type << "/" << c.opponents;
        EXPECT_EQ(budget.searchPasses, 10u);
        EXPECT_EQ(budget.keptMoves, 10);
    }
}

TEST(SolverPacingTest, HintRequestAbortsAComputerSearch) {
    KlondikeTable table(3);
    int sleeps = 0;
    table.host.setSleepFunction([&](uint32_t) {
        if (++sleeps == 5) {
            table.host.requestLocalPlayerMoves(true);
        }
    });
    table.solver->getNextMovesForPlayer(1);
    EXPECT_EQ(table.takePlan(1), std::vector<AIMove>{});  // aborted: nothing queued
    EXPECT_EQ(table.solver->lastSearchExpansions(), 4u);
    EXPECT_EQ(table.solver->nodeTable().itemCount(), 0u);
    EXPECT_EQ(table.solver->snapShotTable().itemCount(), 0u);

    // With the flag set, a computer search does not even start.
    table.solver->getNextMovesForPlayer(2);
    EXPECT_EQ(table.takePlan(2), std::vector<AIMove>{});
    EXPECT_EQ(table.solver->lastSearchExpansions(), 0u);
}

TEST(SolverPacingTest, WithdrawnHintAbortsTheLocalSearch) {
    KlondikeTable table(2);
    table.solver->getNextMovesForPlayer(0);  // no hint requested
    EXPECT_EQ(table.takePlan(0), std::vector<AIMove>{});

    table.host.requestLocalPlayerMoves(true);
    table.host.setSleepFunction([&](uint32_t) { table.host.requestLocalPlayerMoves(false); });
    table.solver->getNextMovesForPlayer(0);
    EXPECT_EQ(table.takePlan(0), std::vector<AIMove>{});
    EXPECT_EQ(table.solver->lastSearchExpansions(), 6u);  // the seventh pop slept, then stopped
}

// A chain of nodes from a root through the given moves; returns the deepest.
const AINode* chain(std::deque<AINode>& nodes, const std::vector<AIMove>& moves) {
    nodes.emplace_back();
    for (const AIMove& m : moves) {
        AINode n;
        n.parent = &nodes.back();
        n.move = m;
        nodes.push_back(n);
    }
    return &nodes.back();
}

TEST(SolverPathTest, PathsAreTrimmedForComputersAndStockOnlyHintsDropped) {
    const AIMove stockClick{0x01, 0x04, 3};
    const AIMove other{0x02, 0x03, 1};
    AIMoveQueues queues;
    struct Case {
        const char* name;
        uint8_t player;
        std::vector<AIMove> path;  // root first
        size_t kept;
    };
    std::vector<AIMove> fifteen;
    for (uint8_t i = 0; i < 15; ++i) {
        fifteen.push_back({static_cast<uint8_t>(0x02 + 16 * (i % 7)), 0x03, i});
    }
    const Case cases[] = {
        {"computer keeps the first ten", 1, fifteen, 10},
        {"hint keeps the whole path", 0, fifteen, 15},
        {"hint of stock clicks only", 0, {stockClick, stockClick, stockClick}, 0},
        {"hint with one real move", 0, {stockClick, stockClick, stockClick, other}, 4},
        {"computer stock clicks are kept", 2, {stockClick, stockClick}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::deque<AINode> nodes;
        AIMoveList list;
        EXPECT_TRUE(aiExtractPlannedPath(chain(nodes, c.path), c.player, 10, queues, list));
        ASSERT_EQ(list.size(), c.kept);
        // The list's back is the path's first move, and so on towards the front.
        for (size_t i = 0; i < c.kept; ++i) {
            EXPECT_EQ(list[list.size() - 1 - i], c.path[i]) << i;
        }
    }
}

// Plays a few rounds of a dealt game: every player in turn is planned for (player 0 through
// a hint) and plays its whole plan on the game model, which must accept every move; after
// every reported move the solver's positions must equal a fresh build from the game. Returns
// every plan in order.
std::vector<std::vector<AIMove>> playRounds(int players, uint32_t seed, int rounds) {
    KlondikeTable table(players, seed);
    std::vector<std::vector<AIMove>> plans;
    for (int round = 0; round < rounds; ++round) {
        for (int p = 0; p < players; ++p) {
            const std::vector<AIMove> plan = table.plan(p);
            plans.push_back(plan);
            for (size_t i = 0; i < plan.size(); ++i) {
                const AIMove& move = plan[i];
                if (move.isNoMoveFound()) {
                    continue;
                }
                const std::string where = "seed " + std::to_string(seed) + " round " +
                                          std::to_string(round) + " player " + std::to_string(p) +
                                          " move " + std::to_string(i) + " of " + describe(plan);
                EXPECT_TRUE(table.play(p, move)) << where;
                table.solver->applyPendingMoves();
                aitest::expectInStepWithGame(table, where);
                if (::testing::Test::HasFailure()) {
                    return plans;
                }
            }
        }
    }
    return plans;
}

TEST(SolverGameTest, PlannedMovesAreLegalAndPositionsStayInStep) {
    for (int players : {1, 2, 4}) {
        for (uint32_t seed : {11u, 12u, 13u}) {
            const auto plans = playRounds(players, seed, 15);
            ASSERT_FALSE(::testing::Test::HasFailure()) << players << " players, seed " << seed;
            size_t moves = 0;
            for (const auto& plan : plans) {
                moves += plan.size();
            }
            EXPECT_GT(moves, plans.size());  // real plans, not only no-move records
        }
    }
}

TEST(SolverGameTest, SameSeedGivesTheSamePlans) {
    const auto first = playRounds(3, 42, 4);
    const auto second = playRounds(3, 42, 4);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, playRounds(3, 43, 4));
}

TEST(SolverGameTest, ReportsNamingNoPileAreSkipped) {
    KlondikeTable table(2);
    table.solver->applyPendingMove(AIPendingMove::gameMove(0x02, 0x12, 1, 3));  // no player 3
    table.solver->applyPendingMove(AIPendingMove::gameMove(0x05, 0x12, 1, 1));  // no free cell
    table.solver->applyPendingMove(AIPendingMove::newTopCard(0x05, aiMakeCard(3, 1, true)));
    // Indexes beyond the groups (two players hold 8 foundations, a player 7 columns).
    table.solver->applyPendingMove(AIPendingMove::newTopCard(0x93, aiMakeCard(3, 1, true)));
    table.solver->applyPendingMove(AIPendingMove::gameMove(0x72, 0x03, 1, 1));
    table.solver->applyPendingMove(AIPendingMove::gameMove(0x02, 0x82, 1, 1));
    aitest::expectInStepWithGame(table, "after bad reports");
}

TEST(SolverGameTest, FoundationsClosedOrTakenFromStayInStep) {
    KlondikeTable table(2);
    table.clearLayout(1);
    CMNPlayer& p = table.player(1);
    std::vector<aitest::CardSpec> hearts;
    for (int rank = 1; rank <= 12; ++rank) {
        hearts.push_back(up(rank, kRed));
    }
    table.fill(*table.game.foundations[5], hearts);
    table.fill(*table.game.foundations[2], {up(1, kBlack), up(2, kBlack), up(3, kBlack)});
    table.fill(*p.waste, {up(13, kRed)});
    table.fill(*p.getColumn(0), {up(4, kRed)});
    table.rebuild();

    ASSERT_TRUE(table.play(1, {0x04, 0x53, 1}));  // the king closes foundation 5
    table.solver->applyPendingMoves();
    aitest::expectInStepWithGame(table, "closed");
    const AISnapShotPile* closed =
        table.solver->basePosition(0).getPile(ePileFoundation, 5, table.solver->baseOrderTuple(0));
    EXPECT_EQ(closed->top(), aiMakeCard(1, kRed, false));

    ASSERT_TRUE(table.play(1, {0x23, 0x02, 1}));  // the black three onto the red four
    table.solver->applyPendingMoves();
    aitest::expectInStepWithGame(table, "taken from");

    // The search sees the two left under the three, and plans nothing onto a closed pile.
    for (const AIMove& m : table.plan(1)) {
        EXPECT_NE(m.target, 0x53);
        EXPECT_NE(m.source, 0x53);
    }
}

TEST(SolverGameTest, StockClicksAndTurnsBackStayInStep) {
    KlondikeTable table(2);
    CMNPlayer& p = table.player(1);
    for (int i = 0; i < 10; ++i) {  // 24 cards: 8 deals, then a turn back, then a deal
        table.game.clickStock(&p);
        table.solver->applyPendingMoves();
        aitest::expectInStepWithGame(table, "click " + std::to_string(i));
    }
    EXPECT_EQ(p.waste->getNumCards(), 3);
}

}  // namespace

// The Freecell position: the estimate, the free-space limit of the move generator (E cards into
// an empty column, E + 1 onto a card), the generator's order, the solved test and a hand-made
// plan.
#include <gtest/gtest.h>

#include "ai/card_byte.h"
#include "ai/game_snap_shot_freecell.h"
#include "position_fixture.h"

namespace {

using postest::down;
using postest::up;
using FreecellTable = postest::PositionTable<AIGameSnapShotFreecell>;
using Recorder = postest::MoveRecorder<AIGameSnapShotFreecell>;
using Interned = postest::InternedPosition<AIGameSnapShotFreecell>;
using Cards = std::vector<postest::CardSpec>;

struct Layout {
    std::vector<Cards> columns;
    std::vector<Cards> cells;
    std::vector<Cards> foundations;
};

// One player at the hard difficulty: four free cells, eight columns.
void layOut(FreecellTable& table, int i, const Layout& layout) {
    table.clearLayout(i);
    CMNPlayer& p = table.player(i);
    for (size_t c = 0; c < layout.columns.size(); ++c) {
        table.fill(*p.getColumn(static_cast<int>(c)), layout.columns[c]);
    }
    for (size_t c = 0; c < layout.cells.size(); ++c) {
        table.fill(*p.freeCells[c], layout.cells[c]);
    }
    for (size_t f = 0; f < layout.foundations.size(); ++f) {
        table.fill(*table.game.foundations[f], layout.foundations[f]);
    }
    table.rebuild();
}

TEST(FreecellPositionTest, EstimateTable) {
    // Six single cards that are whole runs: 6 x (3 - 1) = 12.
    const std::vector<Cards> singles = {{up(13, 1)}, {up(13, 3)}, {up(13, 2)},
                                        {up(13, 4)}, {up(11, 1)}, {up(11, 3)}};
    const std::vector<Cards> fullCells = {{up(5, 1)}, {up(5, 2)}, {up(5, 3)}, {up(5, 4)}};
    auto with = [&singles](Cards first) {
        std::vector<Cards> columns = {std::move(first)};
        columns.insert(columns.end(), singles.begin(), singles.end());
        return columns;  // the eighth column stays empty: E = 1 with the cells full
    };
    struct Case {
        const char* name;
        Layout layout;
        int32_t expected;
    };
    const Case cases[] = {
        // A run of two (A = 5) and a two on a king (B = 1, R = 1), six empty columns and four
        // empty cells (E = 10, so Z = 4 x 1).
        {"worked example", {{{up(7, 3), up(6, 1)}, {up(13, 1), up(2, 3)}}, {}, {}}, 30 * 18},
        {"run within the free space",
         {with({up(13, 1), up(2, 3)}), fullCells, {}},
         30 * (12 + 9 + 4 + 4)},
        {"run one beyond the free space",
         {with({up(13, 1), up(3, 3), up(2, 1)}), fullCells, {}},
         30 * (12 + 9 + 9 + 4)},
        {"closed foundation",
         {{{up(7, 3)}}, {}, {{down(1, 2)}, {up(3, 4)}}},
         30 * (2 - 84 - 6 * 4)},
        {"king foundation", {{{up(7, 3)}}, {}, {{up(13, 2)}}}, 30 * (2 - 84)},
    };
    for (const Case& c : cases) {
        FreecellTable table(1, eDifficultyHard);
        ASSERT_EQ(table.game.options.freeCellCount, 4);
        layOut(table, 0, c.layout);
        EXPECT_EQ(table.solver->basePosition(0).calculateCostToEnd(AINode{}), c.expected) << c.name;
    }
}

// The offers that take cards from the pile at canonical column position 0.
std::vector<Recorder::Offer> offersFrom(const Recorder& recorder, const AISnapShotPile* pile) {
    std::vector<Recorder::Offer> out;
    for (const auto& offer : recorder.offers) {
        if (offer.source == pile) {
            out.push_back(offer);
        }
    }
    return out;
}

TEST(FreecellPositionTest, FreeSpaceLimitsMovesIntoEmptyColumnsAndOntoCards) {
    // A red 9, black 8, red 7, black 6 and red 5 run; a black 10 wants the whole run.
    const Cards run = {up(9, 1), up(8, 3), up(7, 2), up(6, 4), up(5, 1)};
    struct Case {
        int emptyCells;
        std::vector<int> intoEmpty;  // counts offered into the empty column, in order
        bool ontoTen;                // the five cards onto the 10 (allowed up to E + 1)
    };
    const Case cases[] = {
        {0, {1}, false},        // E = 1
        {2, {3, 2, 1}, false},  // E = 3: a stack of E + 2 is refused
        {3, {4, 3, 2, 1}, true},
    };
    for (const Case& c : cases) {
        FreecellTable table(1, eDifficultyHard);
        Layout layout;
        layout.columns = {run,         {up(10, 4)}, {up(13, 2)},         {up(13, 3)},
                          {up(12, 2)}, {up(11, 2)}, {up(1, 3), up(4, 2)}};
        for (int cell = 0; cell < 4 - c.emptyCells; ++cell) {
            layout.cells.push_back({up(13, 1 + cell)});
        }
        layOut(table, 0, layout);
        Interned root(*table.solver, 0);
        ASSERT_EQ(root.position.countFreeSpaces(), c.emptyCells + 1);
        Recorder recorder(*table.solver);
        root.position.evaluateChildren(recorder, &root.node);

        const auto& columns = root.position.columnGroup();
        const AISnapShotPile* runPile =
            table.solver->basePosition(0).getPile(ePileColumn, 0, table.solver->baseOrderTuple(0));
        const AISnapShotPile* source = nullptr;
        const AISnapShotPile* ten = nullptr;
        for (uint8_t i = 0; i < columns.count; ++i) {
            if (root.at(columns, i)->equals(*runPile)) {
                source = root.at(columns, i);
            }
            if (!root.at(columns, i)->empty() &&
                root.at(columns, i)->top() == aiMakeCard(10, 4, true)) {
                ten = root.at(columns, i);
            }
        }
        ASSERT_NE(source, nullptr);
        std::vector<int> intoEmpty;
        bool ontoTen = false;
        for (const auto& offer : offersFrom(recorder, source)) {
            if (offer.target->type == ePileColumn && offer.target->empty()) {
                intoEmpty.push_back(offer.count);
            }
            if (offer.target == ten) {
                ontoTen = true;
                EXPECT_EQ(offer.count, 5);
            }
        }
        EXPECT_EQ(intoEmpty, c.intoEmpty) << c.emptyCells << " empty cells";
        EXPECT_EQ(ontoTen, c.ontoTen) << c.emptyCells << " empty cells";
    }
}

TEST(FreecellPositionTest, GeneratorOrderOffersEachDistinctPileOnce) {
    FreecellTable table(1, eDifficultyHard);
    // Two empty columns and four empty free cells: each is one interned pile.
    layOut(table, 0,
           {{{up(13, 3), up(12, 1)}, {up(1, 2)}, {up(4, 4)}, {up(9, 3)}, {up(9, 1)}, {up(5, 2)}},
            {},
            {}});
    Interned root(*table.solver, 0);
    Recorder recorder(*table.solver);
    EXPECT_FALSE(root.position.evaluateChildren(recorder, &root.node));

    // The ace to one foundation first; then, per destination column, the other columns; then
    // each column to one free cell; nothing from a free cell or foundation (all empty).
    ASSERT_FALSE(recorder.offers.empty());
    EXPECT_EQ(recorder.offers[0].source->top(), aiMakeCard(1, 2, true));
    EXPECT_EQ(recorder.offers[0].target->type, ePileFoundation);
    int toCells = 0;
    int toEmptyColumns = 0;
    bool cellsLast = true;
    for (size_t i = 0; i < recorder.offers.size(); ++i) {
        const auto& offer = recorder.offers[i];
        EXPECT_NE(offer.source->type, ePileFreeCell);
        if (offer.target->type == ePileFreeCell) {
            ++toCells;
        } else if (toCells > 0) {
            cellsLast = false;
        }
        if (offer.target->type == ePileColumn && offer.target->empty()) {
            ++toEmptyColumns;
        }
    }
    EXPECT_EQ(toCells, 6);  // one per non-empty column
    EXPECT_TRUE(cellsLast);
    // Into the first empty column: the six columns' runs, one child per count (the king and
    // queen run gives two).
    EXPECT_EQ(toEmptyColumns, 7);

    // A move onto a free cell is examined for a solved child; a move between columns is not.
    Recorder solvedCell(*table.solver);
    solvedCell.solvedAt = static_cast<int>(recorder.offers.size()) - 1;
    EXPECT_TRUE(root.position.evaluateChildren(solvedCell, &root.node));
    Recorder solvedColumn(*table.solver);
    solvedColumn.solvedAt = 1;  // the 4 onto the 5
    ASSERT_EQ(recorder.offers[1].target->type, ePileColumn);
    EXPECT_FALSE(root.position.evaluateChildren(solvedColumn, &root.node));
}

TEST(FreecellPositionTest, SolvedWhenColumnsAndFreeCellsAreEmpty) {
    FreecellTable table(2, eDifficultyHard);
    layOut(table, 0, {{}, {}, {{up(13, 1)}, {down(1, 2)}}});
    EXPECT_TRUE(table.solver->basePosition(0).isSolved());
    layOut(table, 0, {{}, {{}, {}, {up(4, 3)}}, {}});
    EXPECT_FALSE(table.solver->basePosition(0).isSolved());
}

TEST(FreecellPositionTest, HandMadeLayoutGivesThePlanThatClearsTheColumns) {
    FreecellTable table(2);
    layOut(table, 1, {{{up(2, 1)}, {up(1, 1)}}, {}, {}});
    const std::vector<AIMove> plan = table.plan(1);
    const std::vector<AIMove> expected = {{0x12, 0x03, 1}, {0x02, 0x03, 1}};
    EXPECT_EQ(plan, expected);
    for (const AIMove& move : plan) {
        EXPECT_TRUE(table.play(1, move));
        table.solver->applyPendingMoves();
    }
    postest::expectInStepWithGame(table, "after the plan");
}

}  // namespace

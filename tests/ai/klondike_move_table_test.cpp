// The Klondike move generator's table of a position's piles gives the rule book's answer, and
// on acceptance its count and cost, for every pair the generator asks about.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "ai/card_byte.h"
#include "ai/game_snap_shot_klondike.h"
#include "ai/move_rules.h"
#include "ai/snap_shot_pile.h"
#include "model/game_types.h"

namespace {

// Rank 1 to 13 and suit 1 to 4 come from the generator's output by remainder; the face is the
// caller's choice.
AICardByte randomCard(std::mt19937& random, bool faceUp) {
    return aiMakeCard(static_cast<uint8_t>(1 + random() % 13),
                      static_cast<uint8_t>(1 + random() % 4), faceUp);
}

// A column: some face-down cards, then often a run descending in alternating colours (which
// may start with a king), sometimes a face-down top or stray cards.
std::unique_ptr<AISnapShotPile> randomColumn(std::mt19937& random) {
    auto pile = std::make_unique<AISnapShotPile>(ePileColumn);
    // Zero to three cards lie under the run, each face up only one time in eight.
    const int hidden = static_cast<int>(random() % 4);
    for (int i = 0; i < hidden; ++i) {
        pile->cards[pile->length++] = randomCard(random, random() % 8 == 0);
    }
    // Five times in six a run follows, starting at a king one time in three.
    if (random() % 6 != 0) {
        uint8_t rank = static_cast<uint8_t>(random() % 3 == 0 ? 13 : 1 + random() % 13);
        uint8_t suit = static_cast<uint8_t>(1 + random() % 4);
        const int run = static_cast<int>(random() % 5);
        // The rank check ends the run at the ace: starting at 2 with a run of 4, only the 2 and
        // the ace are placed, as the uint8_t rank then reaches 0.
        for (int i = 0; i < run && rank >= 1; ++i) {
            pile->cards[pile->length++] = aiMakeCard(rank, suit, true);
            --rank;
            // Suits 1 and 2 are followed by 3 or 4 and the others by 1 or 2, so colours alternate
            // down the run.
            suit = static_cast<uint8_t>(suit <= 2 ? 3 + random() % 2 : 1 + random() % 2);
        }
    }
    if (random() % 10 == 0) {
        pile->cards[pile->length++] = randomCard(random, random() % 2 == 0);
    }
    if (random() % 2 == 0) {
        // Half the columns are summarised, so the table is checked against both kinds of pile.
        pile->summarise();  // as an interned pile is
    }
    return pile;
}

std::unique_ptr<AISnapShotPile> singleCardPile(std::mt19937& random, int32_t type) {
    auto pile = std::make_unique<AISnapShotPile>(static_cast<uint8_t>(type));
    // Five equally likely cases: empty, a face-down ace, a face-up ace, or, twice as often as each
    // of these, any face-up card.
    switch (random() % 5) {
        case 0:
            break;  // empty
        case 1:
            pile->cards[pile->length++] = aiMakeCard(kAIRankAce, 1 + random() % 4, false);
            break;  // a closed foundation
        case 2:
            pile->cards[pile->length++] = aiMakeCard(kAIRankAce, 1 + random() % 4, true);
            break;
        default:
            pile->cards[pile->length++] = randomCard(random, true);
            break;
    }
    return pile;
}

TEST(AIKlondikeMoveTable, AnswersAsTheRuleBookForEveryPair) {
    // A fixed seed makes all 300 rounds the same from run to run, so a failing round number can be
    // replayed.
    std::mt19937 random(11);
    int accepted = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::unique_ptr<AISnapShotPile>> columns, foundations;
        for (int c = 0; c < 7; ++c) {
            columns.push_back(randomColumn(random));
        }
        for (int f = 0; f < 8; ++f) {
            foundations.push_back(singleCardPile(random, ePileFoundation));
        }
        auto waste = std::make_unique<AISnapShotPile>(ePileWaste);
        // Zero to two waste cards, each face up five times in six, and one time in eight a face-up
        // ace on top.
        const int wasteCards = static_cast<int>(random() % 3);
        for (int i = 0; i < wasteCards; ++i) {
            waste->cards[waste->length++] = randomCard(random, random() % 6 != 0);
        }
        if (random() % 8 == 0) {
            waste->cards[waste->length++] = aiMakeCard(kAIRankAce, 1 + random() % 4, true);
        }

        // Sources are numbered 0 for the waste, 1 to 7 for the columns and 8 to 15 for the
        // foundations, while targets take the column's or foundation's own index; every pile is
        // noted before any question is asked.
        AIKlondikeMoveTable table;
        table.noteSource(0, *waste);
        for (uint8_t c = 0; c < 7; ++c) {
            table.noteSource(static_cast<uint8_t>(1 + c), *columns[c]);
            table.noteColumnTarget(c, *columns[c]);
        }
        for (uint8_t f = 0; f < 8; ++f) {
            table.noteSource(static_cast<uint8_t>(8 + f), *foundations[f]);
            table.noteFoundationTarget(f, *foundations[f]);
        }
        // A failed ASSERT_EQ returns from this lambda only, so the remaining pairs of the round
        // are still checked.
        auto expectSame = [&](const AISnapShotPile& source, const AISnapShotPile& target, bool fast,
                              const AIMoveCheck& fastCheck, const char* what) {
            AIMoveCheck want;
            const bool rules = aiCheckMove(eGameKlondike, source, target, want, -1);
            ASSERT_EQ(fast, rules) << what << " in round " << round;
            // Count, cost and the empty-column flag are compared only on acceptance, since a
            // refusal gives the rules no values to match.
            if (rules) {
                ++accepted;
                EXPECT_EQ(fastCheck.count, want.count) << what << " in round " << round;
                EXPECT_EQ(fastCheck.cost, want.cost) << what << " in round " << round;
                EXPECT_EQ(fastCheck.toEmptyColumn, want.toEmptyColumn) << what;
            }
        };
        // One check is reused: each table call writes it before expectSame reads it through the
        // reference.
        AIMoveCheck check;
        for (uint8_t f = 0; f < 8; ++f) {
            expectSame(*waste, *foundations[f], table.toFoundation(0, f, 1, check), check,
                       "waste to foundation");
            for (uint8_t c = 0; c < 7; ++c) {
                expectSame(*columns[c], *foundations[f],
                           table.toFoundation(static_cast<uint8_t>(1 + c), f, 1, check), check,
                           "column to foundation");
            }
        }
        for (uint8_t c = 0; c < 7; ++c) {
            expectSame(*waste, *columns[c], table.cardToColumn(0, c, 1, check), check,
                       "waste to column");
            for (uint8_t o = 0; o < 7; ++o) {
                // A column is never moved onto itself.
                if (o != c) {
                    expectSame(*columns[o], *columns[c],
                               table.runToColumn(static_cast<uint8_t>(1 + o), c, check), check,
                               "column to column");
                }
            }
            for (uint8_t f = 0; f < 8; ++f) {
                expectSame(*foundations[f], *columns[c],
                           table.cardToColumn(static_cast<uint8_t>(8 + f), c, 2, check), check,
                           "foundation to column");
            }
        }
    }
    EXPECT_GT(accepted, 1000);  // the positions offer many legal moves, not only refusals
}

}  // namespace

/*
 * Tests how a solitaire game is written to a snapshot record, checked, and read back into a game
 * instance, across the variants. The helpers drive a game to a mid-play position with random move
 * attempts. They compare snapshots by their serialized bytes once pile ages are zeroed, and they
 * build bad or borderline snapshots by editing a deep copy of a good one. The global clock
 * gCurrentTime is set by hand before each write and read, because deadlines, count-downs and pile
 * ages are stored as time left or time passed and are re-based on the clock at restore. Refused
 * snapshots must leave the reading game unchanged, including its object-id counter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "model/snapshot_check.h"
#include "model_fixture.h"
#include "net/wire/serializer.h"
#include "platform/random.h"

namespace {

// A dealt game in play, advanced by a number of random move attempts and stock clicks, with
// the clock moving between them. Refused attempts change nothing, so any legal mid-play
// position of the variant can come out of it.
void setUpInPlay(CMNBasicGameInstance& game, int32_t type, int32_t difficulty, int32_t players,
                 uint32_t seed, int32_t attempts) {
    // Seeding here fixes which players, piles and counts the loop below picks for a given seed.
    qv::wfSrand(seed);
    gCurrentTime = 100.0;
    ASSERT_TRUE(game.setupLocalGame(type, difficulty, players));
    game.setGameId(77);
    // The count-down starts at 100 and play at 104, so the clock shows 104 when the first attempt
    // runs; each attempt then adds 0.25 seconds, so 400 attempts end at 204.
    game.setGameState(eGameStateCountDown);
    gCurrentTime = 104.0;
    game.setGameState(eGameStatePlay);
    for (int32_t i = 0; i < attempts; ++i) {
        gCurrentTime = gCurrentTime + 0.25;
        // The player is chosen by the modulo of its index, so with 3 players a draw of 7 picks
        // player 1.
        CMNPlayer* p = game.players[qv::wfRand() % game.players.size()].get();
        // About one attempt in six clicks the stock instead of moving, and only when the player
        // has a stock; variants without one always fall through to a move.
        if (qv::wfRand() % 6 == 0 && p->stock) {
            game.clickStock(p);
            continue;
        }
        std::vector<CMNPile*> sources;
        for (CMNPile* pile : p->allPiles()) {
            // Deck piles are never a source, and empty piles are left out, so the count below
            // never takes a modulo by zero.
            if (pile->type != ePileDeck && !pile->isEmpty()) {
                sources.push_back(pile);
            }
        }
        // Targets are the player's own piles plus the shared foundations and middle piles; the
        // target may be the source itself or an illegal pile, which the game then refuses.
        std::vector<CMNPile*> targets = p->allPiles();
        for (const auto* list : {&game.foundations, &game.middlePiles}) {
            for (const auto& pile : *list) {
                targets.push_back(pile.get());
            }
        }
        if (sources.empty()) {
            continue;
        }
        CMNPile* from = sources[qv::wfRand() % sources.size()];
        CMNPile* to = targets[qv::wfRand() % targets.size()];
        // The count runs from 1 to at most 3 and never past the source's size: with 2 cards, rand
        // % 2 gives 0 or 1, so 1 or 2 cards are tried.
        const int32_t count = 1 + qv::wfRand() % std::min(3, from->getNumCards());
        int32_t points = 0;
        int32_t chain = 0;
        std::u16string text;
        // Whether the move was accepted is not checked; a refused move leaves the game as it was,
        // which is all the loop needs.
        game.moveTopCards(p, from, to, count, -1.0, points, chain, text, false, true);
    }
}

// The ages say when each pile was last touched, which a restore re-bases on the moment of
// restoring; everything else must come back as it was.
void zeroAges(CMNGameSnapshot& s) {
    // Zeroing is done in place on the snapshot, so callers must zero both sides before comparing
    // bytes.
    auto zero = [](CMNPileRecord& p) { p.age = 0.0; };
    for (auto& player : s.players) {
        for (CMNPileRecord* p :
             {&player->deck, &player->stock, &player->waste, &player->thirteenPile}) {
            zero(*p);
        }
        for (auto& c : player->columns) {
            zero(*c);
        }
        for (auto& c : player->freeCells) {
            zero(*c);
        }
    }
    for (auto& p : s.foundations) {
        zero(*p);
    }
    for (auto& p : s.middlePiles) {
        zero(*p);
    }
    // The frog pile is a plain record, not a pointer, and is zeroed even in variants that have
    // none.
    zero(s.frogPile);
}

// Serializing gives a byte-for-byte comparison of every field of two snapshots, without a
// field-wise equality operator.
std::vector<uint8_t> bytesOf(const CMNGameSnapshot& s) {
    WFSerializer out;
    s.write(out);
    return out.bytes();
}

// A deep copy through the wire form.
std::unique_ptr<CMNGameSnapshot> copyOf(const CMNGameSnapshot& s) {
    const std::vector<uint8_t> bytes = bytesOf(s);
    auto copy = std::make_unique<CMNGameSnapshot>();
    WFDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
    // EXPECT rather than ASSERT, because gtest ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(copy->read(in));
    return copy;
}

// The walk order is fixed (players in order, then each player's deck, stock, waste, thirteen pile,
// columns and free cells, then foundations, middle piles and the frog pile), so two snapshots of
// one layout pair their cards by position.
std::vector<const CMNCardRecord*> cardsOf(const CMNGameSnapshot& s) {
    std::vector<const CMNCardRecord*> out;
    auto add = [&out](const CMNPileRecord& p) {
        for (const auto& c : p.cards) {
            out.push_back(c.get());
        }
    };
    for (const auto& player : s.players) {
        for (const CMNPileRecord* p :
             {&player->deck, &player->stock, &player->waste, &player->thirteenPile}) {
            add(*p);
        }
        for (const auto& c : player->columns) {
            add(*c);
        }
        for (const auto& c : player->freeCells) {
            add(*c);
        }
    }
    for (const auto& p : s.foundations) {
        add(*p);
    }
    for (const auto& p : s.middlePiles) {
        add(*p);
    }
    add(s.frogPile);
    return out;
}

// Restoring a Freecell game marks the runs of its columns as a fresh deal does; those marks
// may only be added, never removed. The marks of both snapshots are made equal afterwards.
void expectOnlyRunMarksAdded(CMNGameSnapshot& before, const CMNGameSnapshot& after) {
    const auto a = cardsOf(before);
    const auto b = cardsOf(after);
    // The pairing by position only holds if both walks yield the same number of cards.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Reads as an implication: a mark set before must still be set after, while a mark may
        // appear that was absent.
        EXPECT_TRUE(!a[i]->columnScored || b[i]->columnScored) << i;
        EXPECT_TRUE(!a[i]->uncoveredScored || b[i]->uncoveredScored) << i;
        // cardsOf hands out const pointers, but the records belong to the non-const before, so
        // writing through them copies the restored marks into it and the later byte comparison
        // ignores added marks.
        auto* mutableCard = const_cast<CMNCardRecord*>(a[i]);
        mutableCard->columnScored = b[i]->columnScored;
        mutableCard->uncoveredScored = b[i]->uncoveredScored;
    }
}

int32_t highestId(const CMNGameSnapshot& s) {
    // Starts at -1 so an absent pile, whose ids are -1, never raises the result.
    int32_t highest = -1;
    auto pile = [&highest](const CMNPileRecord& p) {
        // Pile ids and base-card ids come from the same counter as card ids, so all three are
        // taken.
        highest = std::max({highest, p.pileId, p.baseCardId});
        for (const auto& c : p.cards) {
            highest = std::max(highest, c->cardId);
        }
    };
    for (const auto& player : s.players) {
        for (const CMNPileRecord* p :
             {&player->deck, &player->stock, &player->waste, &player->thirteenPile}) {
            pile(*p);
        }
        for (const auto& c : player->columns) {
            pile(*c);
        }
        for (const auto& c : player->freeCells) {
            pile(*c);
        }
    }
    for (const auto& p : s.foundations) {
        pile(*p);
    }
    for (const auto& p : s.middlePiles) {
        pile(*p);
    }
    pile(s.frogPile);
    return highest;
}

// A refused snapshot is refused whole: the check names a fault and a game in play reading it
// stays exactly as it was.
void expectRefusedWhole(const CMNGameSnapshot& bad) {
    std::u16string fault;
    EXPECT_FALSE(checkGameSnapshot(bad, fault));
    EXPECT_FALSE(fault.empty());

    CMNBasicGameInstance game;
    // The reader is a three-player Freecell game in play, while the bad snapshots are two-player
    // Klondike ones, so a partly applied read would show in the type, the player count or the
    // fingerprint.
    setUpInPlay(game, eGameFreecell, 1, 3, 6, 60);
    const std::string before = modeltest::fingerprint(game);
    // The id counter is compared too, so a refused read must not even hand out new ids.
    const int32_t counter = game.objectCounter;
    EXPECT_FALSE(game.readSnapshot(bad));
    EXPECT_EQ(modeltest::fingerprint(game), before);
    EXPECT_EQ(game.objectCounter, counter);
    EXPECT_EQ(game.options.type, eGameFreecell);
    EXPECT_EQ(game.getPlayerCount(), 3);
}

}  // namespace

TEST(GameSnapshotTest, SnapshotRestoreSnapshotGivesEqualRecordsForEveryVariant) {
    struct Case {
        int32_t type, difficulty, players, attempts;
    };
    // Each row is variant, difficulty, players and random move attempts, covering one to four
    // players.
    const Case cases[] = {
        {eGameKlondike, 1, 2, 400}, {eGameKlondike, 3, 4, 300},  {eGameFreecell, 1, 1, 400},
        {eGameFreecell, 3, 3, 400}, {eGameThirteen, 2, 2, 400},  {eGameGolf, 2, 1, 200},
        {eGameGolf, 3, 3, 300},     {eGameRuvodAdad, 1, 2, 300}, {eGameRuvodAdad, 3, 4, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " players " << c.players);
        CMNBasicGameInstance game;
        // The seed differs per variant (31 plus the type), so each row plays a different game.
        setUpInPlay(game, c.type, c.difficulty, c.players, 31 + c.type, c.attempts);
        // The series, a player's state and the last player's seat of -1 are set to values a deal
        // does not give, so the round trip must carry them as well.
        game.startSeries(2, c.players);
        game.series.pointsPerSeat[0] = {120, 40};
        game.series.gamesPlayed = 2;
        game.players[0]->state = 3;
        game.players.back()->seat = -1;
        CMNGameSnapshot first;
        game.writeSnapshot(first, false);
        ASSERT_EQ(game.gameState, eGameStatePlay);
        // A positive pot or first-player score shows the random attempts really moved cards.
        ASSERT_GT(game.pot + game.players[0]->points, 0);  // really mid-play

        // Restored three seconds later on another machine, whose ids started elsewhere.
        gCurrentTime = gCurrentTime + 3.0;
        CMNBasicGameInstance other;
        // The second instance hands out 40 ids first, so restored ids must be taken from the
        // snapshot and not renumbered from its counter.
        for (int i = 0; i < 40; ++i) {
            other.nextObjectId();
        }
        ASSERT_TRUE(other.readSnapshot(first));
        // The deadline is rebuilt from the time left: the clock at reading plus the stored
        // seconds.
        EXPECT_DOUBLE_EQ(other.shotClockDeadline, gCurrentTime + first.shotClockLeft);
        CMNGameSnapshot second;
        other.writeSnapshot(second, false);
        zeroAges(first);
        zeroAges(second);
        // Only Freecell recomputes run marks on restore, so only there may the second snapshot
        // carry more marks than the first.
        if (c.type == eGameFreecell) {
            expectOnlyRunMarksAdded(first, second);
        }
        EXPECT_EQ(bytesOf(first), bytesOf(second));
        // The reader's counter must pass every restored id, so new objects cannot collide with
        // them.
        EXPECT_GT(other.objectCounter, highestId(first));
        EXPECT_EQ(other.getPlayerCount(), c.players);
        // Ruvod Adad passes one more than its player count; the other variants pass the player
        // count.
        modeltest::expectEveryCardOnce(other, c.players + (c.type == eGameRuvodAdad ? 1 : 0));

        // Undo: the same game put back to its own earlier snapshot.
        setUpInPlay(game, c.type, c.difficulty, c.players, 99, 50);
        ASSERT_TRUE(game.readSnapshot(first));
        CMNGameSnapshot third;
        game.writeSnapshot(third, false);
        // first was already zeroed (and, for Freecell, given the restored marks), so only third
        // needs zeroing here.
        zeroAges(third);
        EXPECT_EQ(bytesOf(first), bytesOf(third));
    }
}

TEST(GameSnapshotTest, ShotClockAndCountDownContinueFromTheRestore) {
    CMNBasicGameInstance game;
    setUpInPlay(game, eGameKlondike, 2, 1, 5, 0);
    // The deadline is 12.5 seconds past the clock, so the snapshot stores 12.5 seconds left.
    game.shotClockDeadline = gCurrentTime + 12.5;
    CMNGameSnapshot play;
    game.writeSnapshot(play, false);
    EXPECT_DOUBLE_EQ(play.shotClockLeft, 12.5);

    gCurrentTime = 500.0;
    CMNBasicGameInstance other;
    ASSERT_TRUE(other.readSnapshot(play));
    EXPECT_EQ(other.gameState, eGameStatePlay);
    // Reading at 500 puts the deadline at 500 + 12.5 = 512.5.
    EXPECT_DOUBLE_EQ(other.shotClockDeadline, 512.5);
    EXPECT_DOUBLE_EQ(other.restoredShotClockLeft, 12.5);
    int32_t left = 0;
    other.getShotClockSecondsLeft(left);
    // The 12.5 seconds left are reported as 12 whole seconds.
    EXPECT_EQ(left, 12);

    gCurrentTime = 600.0;
    // The count-down starts at 600; written 1.5 seconds later it has 2.5 left, a four-second
    // count-down, as in setUpInPlay from 100 to 104.
    other.setGameState(eGameStateCountDown);
    gCurrentTime = 601.5;
    CMNGameSnapshot countDown;
    other.writeSnapshot(countDown, false);
    EXPECT_DOUBLE_EQ(countDown.countDownLeft, 2.5);
    // Outside play no shot clock runs, so nothing is left on it.
    EXPECT_DOUBLE_EQ(countDown.shotClockLeft, 0.0);
    gCurrentTime = 700.0;
    CMNBasicGameInstance third;
    ASSERT_TRUE(third.readSnapshot(countDown));
    EXPECT_EQ(third.gameState, eGameStateCountDown);
    // Reading at 700 puts the count-down's end at 700 + 2.5 = 702.5.
    EXPECT_DOUBLE_EQ(third.countDownEnd, 702.5);
    EXPECT_DOUBLE_EQ(third.restoredCountDownLeft, 2.5);
}

TEST(GameSnapshotTest, PileKindsFollowTheVariant) {
    struct Case {
        int32_t type;
        CMNPileType waste;
        CMNPileType column;
        size_t foundations;
    };
    // Each row gives the discard pile kind, column kind and foundation count for a two-player game
    // of that variant.
    const Case cases[] = {
        {eGameKlondike, ePileWaste, ePileColumn, 8},
        {eGameGolf, ePileDiscard, ePileGolfColumn, 0},
        {eGameRuvodAdad, ePileDiscard, ePileFrogColumn, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CMNBasicGameInstance game;
        setUpInPlay(game, c.type, 2, 2, 8, 0);
        CMNGameSnapshot s;
        game.writeSnapshot(s, false);
        EXPECT_EQ(s.foundations.size(), c.foundations);
        // A pile id of -1 marks the thirteen pile as absent, which must come back as a null
        // pointer.
        EXPECT_EQ(s.players[0]->thirteenPile.pileId, -1);
        CMNBasicGameInstance other;
        ASSERT_TRUE(other.readSnapshot(s));
        CMNPlayer* p = other.players[1].get();
        EXPECT_EQ(p->waste->type, c.waste);
        // Back pointers from piles to their player are rebuilt on restore, as are pile indices and
        // the player's index.
        EXPECT_EQ(p->waste->player, p);
        EXPECT_EQ(p->thirteenPile, nullptr);
        EXPECT_EQ(p->columns[3]->type, c.column);
        EXPECT_EQ(p->columns[3]->pileIndex, 3);
        EXPECT_EQ(p->index, 1);
        ASSERT_EQ(other.foundations.size(), c.foundations);
        for (size_t i = 0; i < c.foundations; ++i) {
            // Networked computer moves name a foundation by its index among the foundations.
            EXPECT_EQ(other.foundations[i]->pileIndex, i);
        }
        if (c.type == eGameRuvodAdad) {
            ASSERT_TRUE(other.frogPile);
            EXPECT_EQ(other.frogPile->type, ePileFrog);
            // These are the counts for a freshly dealt two-player Ruvod Adad game with no move
            // tried.
            EXPECT_EQ(other.frogPile->getNumCards(), 48);
            ASSERT_EQ(other.middlePiles.size(), 4u);
            EXPECT_EQ(other.middlePiles[2]->type, ePileFrogMiddle);
            EXPECT_EQ(other.middlePiles[2]->pileIndex, 2);
        }
    }
}

TEST(GameSnapshotTest, CardsPilesAndPlayersKeepTheirFields) {
    CMNBasicGameInstance game;
    setUpInPlay(game, eGameKlondike, 2, 2, 12, 0);
    CMNPlayer* p = game.players[1].get();
    // In a fresh Klondike deal the third card of the seventh column is face down; setting its
    // markers tests that they survive on a buried card.
    CMNCard* buried = p->columns[6]->getCardAt(2);
    buried->uncoveredScored = true;  // face down with its marker set
    buried->foundationScored = true;
    p->points = 1234;
    p->progress = 17;
    p->character = 3;
    p->chainCount = 2;
    // The chain pile and the foundation owner are pointers in the game and ids in the record, so
    // both must be relinked to the reader's objects.
    p->setChainPile(game.foundations[5].get());
    game.foundations[5]->setOwner(p);
    game.lateMoveCount = 3;
    // The clock moves 7 seconds past the foundation's last touch, so its written age is 7 rather
    // than 0.
    gCurrentTime = gCurrentTime + 7.0;
    CMNGameSnapshot s;
    game.writeSnapshot(s, false);
    EXPECT_DOUBLE_EQ(s.foundations[5]->age, 7.0);

    gCurrentTime = 900.0;
    CMNBasicGameInstance other;
    ASSERT_TRUE(other.readSnapshot(s));
    CMNPlayer* q = other.players[1].get();
    const CMNCard* back = q->columns[6]->getCardAt(2);
    // Compared by id and value, since the reader holds new objects.
    EXPECT_EQ(back->cardId, buried->cardId);
    EXPECT_EQ(back->rank, buried->rank);
    EXPECT_EQ(back->suit, buried->suit);
    EXPECT_FALSE(back->faceUp);
    EXPECT_TRUE(back->uncoveredScored);
    EXPECT_TRUE(back->foundationScored);
    // columnScored was never set on this card, so the restore must not set it either.
    EXPECT_FALSE(back->columnScored);
    EXPECT_EQ(back->holder, q->columns[6].get());
    EXPECT_EQ(q->columns[6]->baseCard->cardId, p->columns[6]->baseCard->cardId);
    EXPECT_EQ(q->points, 1234);
    EXPECT_EQ(q->progress, 17);
    EXPECT_EQ(q->character, 3);
    EXPECT_EQ(q->chainCount, 2);
    EXPECT_EQ(q->getChainPile(), other.foundations[5].get());
    EXPECT_EQ(other.foundations[5]->getOwner(), q);
    EXPECT_DOUBLE_EQ(other.foundations[5]->restoredAge, 7.0);
    // The stored age is kept as restoredAge, while the last touch is re-based on the reading time
    // of 900.
    EXPECT_DOUBLE_EQ(other.foundations[5]->lastTouched, 900.0);
    EXPECT_EQ(other.lateMoveCount, 3);
    EXPECT_EQ(other.getGameId(), 77);
    EXPECT_EQ(other.options.type, eGameKlondike);
    // The second player's seat comes back as its index, 1.
    EXPECT_EQ(q->seat, 1);
}

TEST(GameSnapshotTest, FreecellRestoreMarksTheRunsOfItsColumns) {
    CMNBasicGameInstance game;
    setUpInPlay(game, eGameFreecell, 2, 1, 3, 0);
    CMNGameSnapshot s;
    game.writeSnapshot(s, false);
    // Forget every mark, as a snapshot from another writer might.
    for (const CMNCardRecord* c : cardsOf(s)) {
        const_cast<CMNCardRecord*>(c)->columnScored = false;
        const_cast<CMNCardRecord*>(c)->uncoveredScored = false;
    }
    CMNBasicGameInstance other;
    ASSERT_TRUE(other.readSnapshot(s));
    for (const auto& column : other.players[0]->columns) {
        // The top card of every column must get its uncovered mark again; a freshly dealt Freecell
        // column is not empty, so topCard has a card to give.
        EXPECT_TRUE(column->topCard()->uncoveredScored);
        for (int32_t i = 1; i < column->getNumCards(); ++i) {
            bool flag = false;
            // A card carries the run mark exactly when the column would accept it on the card
            // below, so the restore's marks are checked against the column's own rule.
            const bool run =
                column->acceptsCardOn(column->getCardAt(i - 1), column->getCardAt(i), flag);
            EXPECT_EQ(column->getCardAt(i)->columnScored, run);
        }
    }
}

TEST(GameSnapshotTest, RestoredIdsAreNeverHandedOutAgain) {
    CMNBasicGameInstance writer;
    // Advancing the writer's counter by 5000 makes every id in the snapshot exceed what a fresh
    // reader's counter would give.
    for (int i = 0; i < 5000; ++i) {
        writer.nextObjectId();
    }
    setUpInPlay(writer, eGameGolf, 1, 1, 4, 10);
    CMNGameSnapshot s;
    writer.writeSnapshot(s, false);
    const int32_t highest = highestId(s);
    ASSERT_GT(highest, 5000);

    CMNBasicGameInstance reader;
    ASSERT_TRUE(reader.readSnapshot(s));
    // A pile created after the restore takes ids for itself and its base card, both of which must
    // lie past the highest restored id.
    std::unique_ptr<CMNPile> fresh = reader.createPile();
    EXPECT_GT(fresh->getId(), highest);
    EXPECT_GT(fresh->baseCard->getId(), highest);
    reader.deletePile(std::move(fresh));
}

TEST(GameSnapshotTest, BadSnapshotIsRefusedAndTheGameIsUnchanged) {
    CMNBasicGameInstance source;
    setUpInPlay(source, eGameKlondike, 2, 2, 21, 0);
    CMNGameSnapshot good;
    source.writeSnapshot(good, false);

    using Mutation = std::function<void(CMNGameSnapshot&)>;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case breaks one rule the check must catch; the name is printed by SCOPED_TRACE when a
    // case fails.
    const std::pair<const char*, Mutation> cases[] = {
        {"random game type", [](auto& s) { s.options.type = eGameRandom; }},
        {"game type out of range", [](auto& s) { s.options.type = 9; }},
        {"layout flags of another variant", [](auto& s) { s.options.hasFreeCells = true; }},
        {"column count off", [](auto& s) { s.options.columnCount = 8; }},
        {"unknown state", [](auto& s) { s.gameState = 3; }},
        {"difficulty 0", [](auto& s) { s.options.difficulty = 0; }},
        {"NaN shot clock", [nan](auto& s) { s.shotClockLeft = nan; }},
        {"endless count-down", [](auto& s) { s.countDownLeft = 1e300; }},
        {"negative late moves", [](auto& s) { s.lateMoveCount = -1; }},
        {"five players",
         [](auto& s) {
             // Three more records make five players, one past the four the first test uses.
             for (int i = 0; i < 3; ++i) {
                 s.players.push_back(std::make_unique<CMNPlayerRecord>());
             }
         }},
        {"no players in play", [](auto& s) { s.players.clear(); }},
        {"duplicate player id", [](auto& s) { s.players[1]->playerId = s.players[0]->playerId; }},
        {"progress past the end", [](auto& s) { s.players[0]->progress = 46; }},
        {"rank 0", [](auto& s) { s.players[0]->stock.cards[0]->rank = 0; }},
        {"base-card rank in a pile", [](auto& s) { s.players[0]->stock.cards[0]->rank = 14; }},
        {"suit 6", [](auto& s) { s.players[0]->columns[2]->cards[0]->suit = 6; }},
        {"wild joker",
         [](auto& s) {
             s.players[1]->columns[2]->cards[0]->rank = 16;
             s.players[1]->columns[2]->cards[0]->suit = 5;
         }},
        {"duplicate card id",
         [](auto& s) {
             s.players[1]->columns[3]->cards[0]->cardId = s.players[0]->stock.cards[1]->cardId;
         }},
        {"card id of a pile",
         [](auto& s) { s.players[0]->columns[0]->cards[0]->cardId = s.foundations[0]->pileId; }},
        {"negative card id", [](auto& s) { s.players[0]->columns[0]->cards[0]->cardId = -7; }},
        // A card left out (one in flight when the game was written) would be lost for good.
        {"a card missing", [](auto& s) { s.players[1]->stock.cards.pop_back(); }},
        // As many cards as the decks hold, but three of one in a game of two decks.
        {"a card held more often than the decks hold it",
         [](auto& s) {
             // Three cards across two stocks become the same value, keeping the total card count,
             // so only the per-value count in a game of two decks can catch it.
             for (CMNCardRecord* c :
                  {s.players[0]->stock.cards[0].get(), s.players[0]->stock.cards[1].get(),
                   s.players[1]->stock.cards[0].get()}) {
                 c->rank = 7;
                 c->suit = 3;
             }
         }},
        {"huge card id",
         [](auto& s) { s.players[0]->columns[0]->cards[0]->cardId = kMaxRestoredObjectId; }},
        {"duplicate pile id",
         [](auto& s) { s.players[1]->columns[0]->pileId = s.players[0]->columns[0]->pileId; }},
        {"missing stock", [](auto& s) { s.players[0]->stock = CMNPileRecord(); }},
        {"thirteen pile in Klondike",
         [](auto& s) {
             s.players[0]->thirteenPile.pileId = 99999;
             s.players[0]->thirteenPile.baseCardId = 99998;
         }},
        {"extra column",
         [](auto& s) {
             s.players[0]->columns.push_back(std::make_unique<CMNPileRecord>());
             s.players[0]->columns.back()->pileId = 99999;
         }},
        {"missing column", [](auto& s) { s.players[0]->columns.pop_back(); }},
        {"free cell in Klondike",
         [](auto& s) {
             s.players[1]->freeCells.push_back(std::make_unique<CMNPileRecord>());
             s.players[1]->freeCells.back()->pileId = 99999;
         }},
        {"seventeen foundations",
         [](auto& s) {
             // Empty foundation records are added until there are seventeen, each with its own id
             // so that only the count is wrong.
             while (s.foundations.size() < 17) {
                 s.foundations.push_back(std::make_unique<CMNPileRecord>());
                 s.foundations.back()->pileId = 90000 + int32_t(s.foundations.size());
             }
         }},
        {"frog pile in Klondike", [](auto& s) { s.frogPile.pileId = 99999; }},
        {"NaN pile age", [nan](auto& s) { s.foundations[0]->age = nan; }},
        {"a second deck in one layout",
         [](auto& s) {
             // 53 cards with new ids and spread values are added to one deck, so the check must
             // count cards per layout and not only ids.
             for (int i = 0; i < 53; ++i) {
                 auto c = std::make_unique<CMNCardRecord>();
                 c->rank = 1 + i % 13;
                 c->suit = 1 + i % 4;
                 c->cardId = 50000 + i;
                 s.players[0]->deck.cards.push_back(std::move(c));
             }
         }},
    };

    // Each case mutates a fresh deep copy, so one case's change never leaks into the next.
    for (const auto& [what, mutate] : cases) {
        SCOPED_TRACE(what);
        std::unique_ptr<CMNGameSnapshot> bad = copyOf(good);
        mutate(*bad);
        expectRefusedWhole(*bad);
    }
    std::u16string fault;
    // The unmutated snapshot must pass, so every refusal above comes from its mutation alone.
    EXPECT_TRUE(checkGameSnapshot(good, fault)) << std::string(fault.begin(), fault.end());
}

namespace {

// A snapshot the check passes: the clock, the scores and the chains of a whole game built
// on its fields stay within their types and the rules go on working.
struct SnapshotCase {
    const char* what;
    int32_t type;
    std::function<void(CMNGameSnapshot&)> mutate;
};

// Good snapshots of freshly dealt Klondike and Ruvod Adad games of two players in play.
const CMNGameSnapshot& goodSnapshot(int32_t type) {
    // Snapshots are built once per type and kept for the whole test program; callers copy them
    // before mutating, since a change here would reach every later case.
    static std::map<int32_t, std::unique_ptr<CMNGameSnapshot>> made;
    auto& slot = made[type];
    if (!slot) {
        CMNBasicGameInstance source;
        setUpInPlay(source, type, 2, 2, 21, 0);
        slot = std::make_unique<CMNGameSnapshot>();
        source.writeSnapshot(*slot, false);
    }
    return *slot;
}

// Moves the first player's cards of suit 3 of the ranks listed, bottom first, from wherever
// they lie in that player's layout onto the first foundation, with the faces given.
void foundationOf(CMNGameSnapshot& s, std::initializer_list<std::pair<int32_t, bool>> cards) {
    CMNPlayerRecord& player = *s.players[0];
    // Only the deck, stock, waste and columns are searched, so a card in a free cell is never
    // moved.
    std::vector<CMNPileRecord*> piles = {&player.deck, &player.stock, &player.waste};
    for (const auto& column : player.columns) {
        piles.push_back(column.get());
    }
    for (const auto& [rank, up] : cards) {
        std::unique_ptr<CMNCardRecord> card;
        for (CMNPileRecord* pile : piles) {
            auto& list = pile->cards;
            // The first card of suit 3 with the rank is taken, so in a game of two decks only one
            // of its copies moves.
            const auto found = std::find_if(list.begin(), list.end(), [rank](const auto& c) {
                return c->rank == rank && c->suit == 3;
            });
            if (found != list.end()) {
                card = std::move(*found);
                list.erase(found);
                break;
            }
        }
        // In a void helper ASSERT_NE returns from this helper only; the calling test goes on with
        // the cards moved so far.
        ASSERT_NE(card, nullptr) << rank;
        card->faceUp = up;
        // Cards are pushed in the order given, so the first listed ends at the bottom.
        s.foundations[0]->cards.push_back(std::move(card));
    }
}

int32_t columnId(const CMNGameSnapshot& s, size_t player, size_t column) {
    return s.players[player]->columns[column]->pileId;
}

}  // namespace

TEST(GameSnapshotTest, HostileFieldsAreRefusedWhole) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int32_t big = std::numeric_limits<int32_t>::max();
    // Each case names the variant whose good snapshot it edits; Ruvod Adad is used where middle
    // piles, the frog pile or the feed interval matter.
    const SnapshotCase cases[] = {
        {"points near the limit", eGameKlondike,
         [big](auto& s) { s.players[0]->points = big - 5; }},
        {"points far below zero", eGameKlondike, [big](auto& s) { s.players[1]->points = -big; }},
        {"chain count past every card", eGameRuvodAdad,
         [](auto& s) { s.players[0]->chainCount = 20'000'001; }},
        {"negative chain count", eGameRuvodAdad, [](auto& s) { s.players[0]->chainCount = -1; }},
        {"late moves near the limit", eGameKlondike, [big](auto& s) { s.lateMoveCount = big; }},
        {"negative draw count", eGameKlondike, [](auto& s) { s.options.drawCount = -3; }},
        {"no cards drawn from a stock", eGameRuvodAdad, [](auto& s) { s.options.drawCount = 0; }},
        {"NaN feed interval", eGameRuvodAdad,
         [nan](auto& s) { s.options.middlePileDealSeconds = nan; }},
        {"infinite feed interval", eGameRuvodAdad,
         [inf](auto& s) { s.options.middlePileDealSeconds = inf; }},
        {"no feed interval", eGameRuvodAdad,
         [](auto& s) { s.options.middlePileDealSeconds = 0.0; }},
        {"NaN feed interval in Klondike", eGameKlondike,
         [nan](auto& s) { s.options.middlePileDealSeconds = nan; }},
        {"foundation skips a rank", eGameKlondike,
         [](auto& s) {
             // Ace then three of one suit: the two is missing from the run.
             foundationOf(s, {{1, true}, {3, true}});
         }},
        {"foundation not starting at the ace", eGameKlondike,
         [](auto& s) {
             foundationOf(s, {{2, true}});
         }},
        {"foundation of mixed suits", eGameKlondike,
         [](auto& s) {
             foundationOf(s, {{1, true}, {2, true}});
             s.foundations[0]->cards[1]->suit = 4;
         }},
        {"face-down card on an open foundation", eGameKlondike,
         [](auto& s) {
             // An open foundation is built face up, so a face-down card on one is refused; a
             // closed one is all face down, as accepted below.
             foundationOf(s, {{1, true}, {2, false}});
         }},
        {"chain pile naming no pile", eGameKlondike,
         [](auto& s) { s.players[0]->chainPileId = 99999; }},
        {"chain pile naming a card", eGameKlondike,
         [](auto& s) { s.players[0]->chainPileId = s.players[0]->stock.cards[0]->cardId; }},
        {"chain pile on a deck", eGameKlondike,
         [](auto& s) { s.players[0]->chainPileId = s.players[1]->deck.pileId; }},
        {"Ruvod Adad chain pile on another player's column", eGameRuvodAdad,
         [](auto& s) { s.players[0]->chainPileId = columnId(s, 1, 0); }},
        {"Ruvod Adad chain pile on another player's discard", eGameRuvodAdad,
         [](auto& s) { s.players[0]->chainPileId = s.players[1]->waste.pileId; }},
        {"Ruvod Adad chain pile on the frog pile", eGameRuvodAdad,
         [](auto& s) { s.players[1]->chainPileId = s.frogPile.pileId; }},
    };
    for (const SnapshotCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CMNGameSnapshot> bad = copyOf(goodSnapshot(c.type));
        c.mutate(*bad);
        expectRefusedWhole(*bad);
    }
}

TEST(GameSnapshotTest, FieldsAGameCanReachAreAccepted) {
    // Each case is a position real play can reach; it must pass the check and also be read by a
    // game.
    const SnapshotCase cases[] = {
        {"a closed foundation", eGameKlondike,
         [](auto& s) {
             // A closed foundation runs from king down to ace, all face down, the order opposite
             // to an open one.
             foundationOf(s, {{13, false},
                              {12, false},
                              {11, false},
                              {10, false},
                              {9, false},
                              {8, false},
                              {7, false},
                              {6, false},
                              {5, false},
                              {4, false},
                              {3, false},
                              {2, false},
                              {1, false}});
         }},
        {"a closed foundation with its top cards taken", eGameKlondike,
         [](auto& s) {
             // A closed foundation whose top cards have been taken still runs down from the king.
             foundationOf(s, {{13, false}, {12, false}});
         }},
        {"an open foundation", eGameKlondike,
         [](auto& s) {
             foundationOf(s, {{1, true}, {2, true}, {3, true}});
         }},
        {"chain pile on another player's column", eGameKlondike,
         [](auto& s) { s.players[0]->chainPileId = columnId(s, 1, 3); }},
        {"chain pile on a foundation", eGameKlondike,
         [](auto& s) { s.players[1]->chainPileId = s.foundations[6]->pileId; }},
        {"Ruvod Adad chain pile on a middle pile", eGameRuvodAdad,
         [](auto& s) { s.players[1]->chainPileId = s.middlePiles[2]->pileId; }},
        {"Ruvod Adad chain pile on the own discard (a stock click)", eGameRuvodAdad,
         [](auto& s) { s.players[1]->chainPileId = s.players[1]->waste.pileId; }},
        {"Ruvod Adad chain pile on an own frog column (a whole-column move)", eGameRuvodAdad,
         [](auto& s) { s.players[0]->chainPileId = columnId(s, 0, 6); }},
        {"a long chain and many late moves", eGameRuvodAdad,
         [](auto& s) {
             // A chain of 48 and 500 late moves lie within what a game can reach, unlike the
             // refused values above.
             s.players[0]->chainCount = 48;
             s.lateMoveCount = 500;
         }},
    };
    for (const SnapshotCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CMNGameSnapshot> s = copyOf(goodSnapshot(c.type));
        c.mutate(*s);
        std::u16string fault;
        EXPECT_TRUE(checkGameSnapshot(*s, fault)) << std::string(fault.begin(), fault.end());
        CMNBasicGameInstance game;
        // The check passing is not enough: the read itself must succeed on the same record.
        EXPECT_TRUE(game.readSnapshot(*s));
    }
}

namespace {

// Moves the card of that value from wherever it lies onto the top of a pile, face up.
void moveCardOnto(CMNGameInstance& game, int32_t rank, int32_t suit, int32_t playerIndex,
                  CMNPile& target) {
    // The card is found by value for the given player; the move skips the game's rules and writes
    // the holder's list directly.
    CMNCard* card = game.findCard(rank, suit, playerIndex);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->holder, nullptr);
    auto& list = card->holder->cards;
    list.erase(std::find(list.begin(), list.end(), card));
    card->faceUp = true;
    // pushCard adds the card to its new pile; the old list was already cleared of it above.
    target.pushCard(card);
}

}  // namespace

TEST(GameSnapshotTest, PilesUntouchedForMonthsAreRestored) {
    // A program that has run for months: piles untouched since the deal are that old.
    CMNBasicGameInstance game;
    setUpInPlay(game, eGameKlondike, 2, 2, 17, 0);
    // 200 days of seconds after the deal, so the deck's age is about 17,280,000 seconds.
    gCurrentTime = 104.0 + 200.0 * 86400.0;
    // The shot clock is put 10 seconds ahead, so only the pile ages are out of the ordinary.
    game.shotClockDeadline = gCurrentTime + 10.0;
    CMNGameSnapshot s;
    game.writeSnapshot(s, false);
    CMNBasicGameInstance other;
    ASSERT_TRUE(other.readSnapshot(s));
    // The deck's written age equals the full clock reading and comes back unchanged as its
    // restored age.
    EXPECT_DOUBLE_EQ(other.players[0]->deck->restoredAge, gCurrentTime);
}

TEST(GameSnapshotTest, WildCardIsRestored) {
    CMNBasicGameInstance game;
    setUpInPlay(game, eGameKlondike, 2, 2, 17, 0);
    CMNGameSnapshot s;
    game.writeSnapshot(s, false);
    CMNCardRecord& wild = *s.players[1]->columns[2]->cards[0];
    // A card of the wild suit must be accepted and kept, unlike the rank and suit pair refused as
    // a wild joker.
    wild.suit = kSuitWild;
    CMNBasicGameInstance other;
    ASSERT_TRUE(other.readSnapshot(s));
    EXPECT_EQ(other.players[1]->columns[2]->getCardAt(0)->suit, kSuitWild);
}

TEST(GameSnapshotTest, LayoutHoldingAnotherPlayersCardIsRestored) {
    // A Klondike player who has played nothing takes another player's card off a shared
    // foundation: the layout then holds 53 cards, a position the rules allow.
    CMNBasicGameInstance game;
    setUpInPlay(game, eGameKlondike, 2, 2, 17, 0);
    CMNPile& foundation = *game.foundations[0];
    // The first player's ace and two of suit 3 go onto a shared foundation.
    moveCardOnto(game, 1, 3, 0, foundation);
    moveCardOnto(game, 2, 3, 0, foundation);
    CMNPlayer& taker = *game.players[1];
    // A face-up card of rank 3 and suit 1 is put on the second player's first column, so the rule
    // move below has a card to go on.
    moveCardOnto(game, 3, 1, 1, *taker.columns[0]);
    int32_t points = 0;
    int32_t chain = 0;
    std::u16string text;
    // This move goes through the rules, taking the two off the foundation onto the second player's
    // column.
    ASSERT_TRUE(game.moveTopCards(&taker, &foundation, taker.columns[0].get(), 1, -1.0, points,
                                  chain, text, false, true));
    size_t held = 0;
    for (const CMNPile* pile : taker.allPiles()) {
        held += pile->cards.size();
    }
    // The taker started with 52 cards and gained one, so 53 shows the extra card is held.
    ASSERT_EQ(held, 53u);
    CMNGameSnapshot s;
    game.writeSnapshot(s, false);
    CMNBasicGameInstance other;
    ASSERT_TRUE(other.readSnapshot(s));
    // The two must come back on top of that column, and the card counts must still balance across
    // both players.
    EXPECT_EQ(other.players[1]->columns[0]->topCard()->rank, 2);
    modeltest::expectEveryCardOnce(other, 2);
}

// Game set-up: the deal and layout of every variant for one to four players at every
// difficulty, the factory, ids, look-ups and the deal-time player operations.
#include <gtest/gtest.h>

#include "model/basic_game_instance.h"
#include "model_fixture.h"
#include "platform/random.h"

namespace {

using modeltest::expectEveryCardOnce;
using modeltest::HandBuilt;

bool allFaces(const CMNPile* p, bool up) {
    for (CMNCard* c : p->cards) {
        if (c->faceUp != up) {
            return false;
        }
    }
    return true;
}

// Checks a freshly set-up game against the deal each variant should make, and stops at the first
// failed ASSERT because gtest's ASSERT returns only from this helper. Ruvod Adad (frog) has one
// shared deck beside the players' decks, so expectEveryCardOnce counts players + 1 decks there.
void checkLayout(const CMNGameInstance& game, int type, int difficulty, int players) {
    // The caller runs every variant, difficulty and player count through here, so the scoped trace
    // tags each failure with the combination that produced it.
    const std::string where = "type " + std::to_string(type) + " difficulty " +
                              std::to_string(difficulty) + " players " + std::to_string(players);
    SCOPED_TRACE(where);
    ASSERT_EQ(game.getPlayerCount(), players);
    const bool frog = type == eGameRuvodAdad;
    expectEveryCardOnce(game, players + (frog ? 1 : 0));
    // How long a computer move's piles must rest: shorter the harder the game.
    const double settle = difficulty == 1 ? 2.0 : difficulty == 2 ? 1.0 : frog ? 0.25 : 0.5;
    EXPECT_EQ(game.settleInterval, settle);
    // Variants whose value is at most eGameThirteen get four foundations per player, held by the
    // game rather than a seat. For example, three players give 12 foundations with pileIndex 0 to
    // 11, all empty and with a null player.
    const bool hasFoundations = type <= eGameThirteen;
    ASSERT_EQ(game.foundations.size(), size_t(hasFoundations ? 4 * players : 0));
    for (size_t i = 0; i < game.foundations.size(); ++i) {
        EXPECT_EQ(game.foundations[i]->pileIndex, i);
        EXPECT_EQ(game.foundations[i]->player, nullptr);
        EXPECT_TRUE(game.foundations[i]->isEmpty());
    }
    // Each seat keeps its join order in both index and seat, and only seat 0 is local. Its deck is
    // empty because everything was dealt, and every pile allPiles returns must point back at this
    // player.
    for (int i = 0; i < players; ++i) {
        const CMNPlayer* p = game.getPlayer(i);
        EXPECT_EQ(p->index, i);
        EXPECT_EQ(p->seat, i);
        EXPECT_EQ(p->isComputer, i != 0);
        EXPECT_TRUE(p->deck->isEmpty());
        for (CMNPile* pile : p->allPiles()) {
            EXPECT_EQ(pile->player, p);
        }
        switch (type) {
            // Klondike deals a triangle: column k holds k+1 cards with only the top one face up,
            // so 1+2+...+7 = 28 cards are dealt and 52-28 = 24 stay face down in the stock.
            case eGameKlondike:
                ASSERT_EQ(p->getColumnCount(), 7);
                for (int k = 0; k < 7; ++k) {
                    const CMNPile* col = p->getColumn(k);
                    ASSERT_EQ(col->getNumCards(), k + 1);
                    EXPECT_TRUE(col->topCard()->faceUp);
                    for (int c = 0; c < k; ++c) {
                        EXPECT_FALSE(col->getCardAt(c)->faceUp);
                    }
                    EXPECT_TRUE(col->kingsOnly);
                }
                EXPECT_EQ(p->stock->getNumCards(), 24);
                EXPECT_TRUE(allFaces(p->stock.get(), false));
                EXPECT_EQ(p->waste->type, ePileWaste);
                EXPECT_TRUE(p->waste->isEmpty());
                break;
            // Freecell deals all 52 cards face up over 8 columns, giving 7,7,7,7,6,6,6,6 (4*7 +
            // 4*6 = 52). The cells table is indexed by difficulty 1 to 3 and gives 6, 5 or 4 free
            // cells; entry 0 is never read. There is no stock.
            case eGameFreecell: {
                ASSERT_EQ(p->getColumnCount(), 8);
                for (int k = 0; k < 8; ++k) {
                    EXPECT_EQ(p->getColumn(k)->getNumCards(), k < 4 ? 7 : 6);
                    EXPECT_TRUE(allFaces(p->getColumn(k), true));
                    EXPECT_FALSE(p->getColumn(k)->kingsOnly);
                }
                const int cells[] = {0, 6, 5, 4};
                EXPECT_EQ(p->getFreeCellCount(), cells[difficulty]);
                EXPECT_EQ(p->stock, nullptr);
                break;
            }
            // Thirteen starts with empty columns and 13 face-up cards on the thirteen pile. The
            // other 39 cards lie face down in the stock.
            case eGameThirteen:
                ASSERT_EQ(p->getColumnCount(), 4);
                for (const auto& c : p->columns) {
                    EXPECT_TRUE(c->isEmpty());
                    EXPECT_FALSE(c->kingsOnly);
                }
                EXPECT_EQ(p->thirteenPile->getNumCards(), 13);
                EXPECT_TRUE(allFaces(p->thirteenPile.get(), true));
                EXPECT_EQ(p->stock->getNumCards(), 39);
                EXPECT_TRUE(allFaces(p->stock.get(), false));
                break;
            // Golf deals 7 columns of 5 face-up cards (35) and puts one face-up card on the waste,
            // which has the discard type. That leaves 52-35-1 = 16 cards in the stock.
            case eGameGolf:
                ASSERT_EQ(p->getColumnCount(), 7);
                for (const auto& c : p->columns) {
                    EXPECT_EQ(c->type, ePileGolfColumn);
                    EXPECT_EQ(c->getNumCards(), 5);
                    EXPECT_TRUE(allFaces(c.get(), true));
                }
                EXPECT_EQ(p->waste->type, ePileDiscard);
                EXPECT_EQ(p->waste->getNumCards(), 1);
                EXPECT_TRUE(p->waste->topCard()->faceUp);
                EXPECT_EQ(p->stock->getNumCards(), 16);
                break;
            case eGameRuvodAdad: {
                // Ruvod Adad deals 6 cards per column at hard and 7 otherwise, plus one waste
                // card. The stock therefore holds 52-42-1 = 9 cards at hard and 52-49-1 = 2 at the
                // other difficulties.
                const int perColumn = difficulty == eDifficultyHard ? 6 : 7;
                ASSERT_EQ(p->getColumnCount(), 7);
                for (const auto& c : p->columns) {
                    EXPECT_EQ(c->type, ePileFrogColumn);
                    EXPECT_TRUE(c->frogColumn);
                    EXPECT_EQ(c->getNumCards(), perColumn);
                    EXPECT_TRUE(allFaces(c.get(), true));
                }
                EXPECT_EQ(p->waste->getNumCards(), 1);
                EXPECT_EQ(p->stock->getNumCards(), 52 - 7 * perColumn - 1);
                break;
            }
        }
    }
    // The shared deck lays one face-up card on each of the four middle piles and the other 48
    // cards face down on the frog pile. No other variant has middle piles or a frog pile.
    if (frog) {
        ASSERT_EQ(game.middlePiles.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(game.middlePiles[i]->pileIndex, i);
            ASSERT_EQ(game.middlePiles[i]->getNumCards(), 1);
            EXPECT_TRUE(game.middlePiles[i]->topCard()->faceUp);
        }
        EXPECT_EQ(game.frogPile->getNumCards(), 48);
        EXPECT_TRUE(allFaces(game.frogPile.get(), false));
        EXPECT_EQ(game.sharedDecks.size(), 1u);
    } else {
        EXPECT_TRUE(game.middlePiles.empty());
        EXPECT_EQ(game.frogPile, nullptr);
    }
}

// Each combination is reseeded from its own number before the deal. For example, type 2 at
// difficulty 3 with 4 players uses seed 234, so any failing deal can be replayed on its own.
TEST(GameSetup, DealAndLayoutOfEveryVariantPlayerCountAndDifficulty) {
    for (int type = 0; type < kGameTypeCount; ++type) {
        for (int difficulty = 1; difficulty <= 3; ++difficulty) {
            for (int players = 1; players <= 4; ++players) {
                qv::wfSrand(static_cast<uint32_t>(type * 100 + difficulty * 10 + players));
                CMNBasicGameInstance game;
                ASSERT_TRUE(game.setupLocalGame(type, difficulty, players));
                checkLayout(game, type, difficulty, players);
            }
        }
    }
}

TEST(GameSetup, SeededDealIsReproducibleAndSeedsDiffer) {
    // Deals a three-player easy game from the given seed and returns its fingerprint. The same
    // seed must give the same layout, and seeds 77 and 78 must give different layouts, which shows
    // the deal draws from qv::wfRand.
    auto deal = [](uint32_t seed, int type) {
        qv::wfSrand(seed);
        CMNBasicGameInstance game;
        game.setupLocalGame(type, eDifficultyEasy, 3);
        return modeltest::fingerprint(game);
    };
    for (int type = 0; type < kGameTypeCount; ++type) {
        EXPECT_EQ(deal(77, type), deal(77, type)) << type;
        EXPECT_NE(deal(77, type), deal(78, type)) << type;
    }
}

// Deals taken card by card from the top of decks shuffled by the reference generator, the
// players in join order and then the shared deck; hard difficulty, so nothing is scattered.
TEST(GameSetup, DealsFollowTheDrawOrderAndTakeFromTheTop) {
    // Lists a pile's card codes from the bottom card to the top card, the same order the expected
    // vectors are built in.
    auto codes = [](const CMNPile* p) {
        std::vector<int> v;
        for (const CMNCard* c : p->cards) {
            v.push_back(modeltest::cardCode(c));
        }
        return v;
    };
    // Each variant gets its own seed, 500 + type, and two players. The ReferenceRandom built from
    // that seed must reproduce every draw the set-up makes, so one shuffled deck is drawn per
    // seat, in seat order.
    for (int type : {eGameKlondike, eGameFreecell, eGameThirteen, eGameGolf, eGameRuvodAdad}) {
        const uint32_t seed = 500 + static_cast<uint32_t>(type);
        qv::wfSrand(seed);
        CMNBasicGameInstance game;
        ASSERT_TRUE(game.setupLocalGame(type, eDifficultyHard, 2));
        modeltest::ReferenceRandom rng(seed);
        for (int seat = 0; seat < 2; ++seat) {
            std::vector<int> source = modeltest::referenceShuffledDeck(rng);
            // The back of the vector stands for the top of the deck, so pop takes cards in the
            // same order the game deals them off its deck.
            auto pop = [&source]() {
                const int v = source.back();
                source.pop_back();
                return v;
            };
            const CMNPlayer* p = game.getPlayer(seat);
            std::vector<std::vector<int>> columns(p->columns.size());
            std::vector<int> other;  // thirteen pile or discard
            switch (type) {
                // Klondike fills column 0 with one card, then column 1 with two, and so on. Each
                // column is completed before the next one starts.
                case eGameKlondike:
                    for (size_t k = 0; k < columns.size(); ++k) {
                        for (size_t c = 0; c <= k; ++c) {
                            columns[k].push_back(pop());
                        }
                    }
                    break;
                // Freecell deals round-robin until the deck is empty: card i goes to column i % 8,
                // so the first four columns end up with the extra card.
                case eGameFreecell:
                    for (size_t i = 0; !source.empty(); ++i) {
                        columns[i % columns.size()].push_back(pop());
                    }
                    break;
                // Thirteen deals only the 13 cards of the thirteen pile. Its columns stay empty
                // and everything left in source is the stock.
                case eGameThirteen:
                    for (int i = 0; i < 13; ++i) {
                        other.push_back(pop());
                    }
                    break;
                // Golf deals 5 cards and Ruvod Adad at hard deals 6, filling one whole column
                // before the next. A single card then goes to the waste.
                default:
                    for (auto& column : columns) {
                        for (int c = 0; c < (type == eGameGolf ? 5 : 6); ++c) {
                            column.push_back(pop());
                        }
                    }
                    other.push_back(pop());
                    break;
            }
            // Whatever was not popped stays in source, bottom first, and must match the stock
            // exactly. Freecell has no stock pointer, so its stock check is skipped.
            for (size_t k = 0; k < columns.size(); ++k) {
                EXPECT_EQ(codes(p->columns[k].get()), columns[k]) << type << " column " << k;
            }
            if (type == eGameThirteen) {
                EXPECT_EQ(codes(p->thirteenPile.get()), other) << type;
            } else if (type == eGameGolf || type == eGameRuvodAdad) {
                EXPECT_EQ(codes(p->waste.get()), other) << type;
            }
            if (p->stock) {
                EXPECT_EQ(codes(p->stock.get()), source) << type;
            }
        }
        // The shared deck is shuffled only after both seats' decks. Each middle pile takes one
        // card off its top in pile order, and the frog pile keeps the rest in order.
        if (type == eGameRuvodAdad) {
            std::vector<int> shared = modeltest::referenceShuffledDeck(rng);
            for (const auto& middle : game.middlePiles) {
                EXPECT_EQ(codes(middle.get()), std::vector<int>{shared.back()});
                shared.pop_back();
            }
            EXPECT_EQ(codes(game.frogPile.get()), shared);
        }
        // Once set-up is done, both generators must be at the same point. A set-up that drew one
        // number more or fewer than the reference would misalign every later draw.
        EXPECT_EQ(qv::wfRand(), rng.next()) << type << ": the set-up drew more or less";
    }
}

// A type of 6, zero players and five players are each refused, and no refused call leaves a player
// behind.
TEST(GameSetup, RejectsBadRequests) {
    CMNBasicGameInstance game;
    EXPECT_FALSE(game.setupLocalGame(6, 2, 1));
    EXPECT_FALSE(game.setupLocalGame(0, 2, 0));
    EXPECT_FALSE(game.setupLocalGame(0, 2, 5));
    EXPECT_EQ(game.getPlayerCount(), 0);
}

TEST(GameSetup, RandomRequestGetsTheLayoutOfTheVariantPlayed) {
    for (uint32_t seed = 1; seed < 30; ++seed) {
        qv::wfSrand(seed);
        CMNBasicGameInstance game;
        ASSERT_TRUE(game.setupLocalGame(eGameRandom, eDifficultyNormal, 2));
        EXPECT_EQ(game.options.requestedType, eGameRandom);
        // A random request keeps eGameRandom in requestedType and writes the variant it drew to
        // type. Across these 29 seeds with two players, the drawn variant is never Golf, and the
        // layout is checked against that drawn variant.
        EXPECT_NE(game.options.type, eGameGolf);
        checkLayout(game, game.options.type, eDifficultyNormal, 2);
    }
}

// Counts written straight into the options are clamped when the player is added. The huge
// free-cell count and the foundation count of 1000 both stop at kMaxPilesOfAKind, and the negative
// column count gives no columns.
TEST(GameSetup, PileCountsFromOutsideAreBounded) {
    CMNBasicGameInstance game;
    initGameOptions(eGameFreecell, game.options);
    game.options.freeCellCount = 0x7fffffff;
    game.options.columnCount = -5;
    game.options.foundationCount = 1000;
    ASSERT_TRUE(game.addPlayer(1, u"P", 0, false));
    EXPECT_EQ(game.getPlayer(0)->getFreeCellCount(), CMNGameOptions::kMaxPilesOfAKind);
    EXPECT_EQ(game.getPlayer(0)->getColumnCount(), 0);
    EXPECT_EQ(game.foundations.size(), size_t(CMNGameOptions::kMaxPilesOfAKind));
}

TEST(GameSetup, DuplicatePlayerIdRefused) {
    CMNBasicGameInstance game;
    initGameOptions(eGameKlondike, game.options);
    ASSERT_TRUE(game.addPlayer(7, u"A", 1, false));
    const std::string before = modeltest::fingerprint(game);
    const int32_t counter = game.objectCounter;
    // A second player with id 7 is refused without side effects: the fingerprint and objectCounter
    // are unchanged, so no object ids were used, and the first player keeps its name.
    EXPECT_FALSE(game.addPlayer(7, u"B", 2, true));
    EXPECT_EQ(modeltest::fingerprint(game), before);
    EXPECT_EQ(game.objectCounter, counter);
    EXPECT_EQ(game.getPlayerCount(), 1);
    EXPECT_EQ(game.getPlayerById(7)->name, u"A");
}

// On a fresh game the first pile takes id 0. clear() empties the players and foundations but keeps
// objectCounter, so the next pile gets last + 1 and ids from an earlier game are never handed out
// again.
TEST(GameSetup, IdsComeFromOneCounterThatIsNeverReset) {
    CMNBasicGameInstance game;
    auto first = game.createPile();
    EXPECT_EQ(first->id, 0);
    EXPECT_EQ(first->baseCard->cardId, 2);  // the base card takes two ids: made, then renamed
    game.deletePile(std::move(first));
    game.setupLocalGame(eGameFreecell, eDifficultyNormal, 2);
    const int32_t last = game.objectCounter;
    game.clear();
    EXPECT_EQ(game.getPlayerCount(), 0);
    EXPECT_TRUE(game.foundations.empty());
    auto next = game.createPile();
    EXPECT_EQ(next->id, last + 1);
    game.deletePile(std::move(next));
}

// A client stand-in: its own card, pile and player classes, and a deferred pile release.
struct ClientCard : CMNCard {
    // Counts onValueChanged calls. The factory test expects exactly one call for each dealt card.
    int valueChanges = 0;
    void onValueChanged() override { ++valueChanges; }
};
struct ClientPile : CMNPile {};
struct ClientPlayer : CMNPlayer {
    using CMNPlayer::CMNPlayer;
};

// Replaces the game's factory methods. Cards come from a pool of released cards or are newly made
// and kept alive in owned. Deleted piles are queued in deferred and destroyed only by update() or
// the destructor.
class ClientGame : public CMNGameInstance {
public:
    // clear() hands every pile to deletePile, which only queues it, so releaseDeferred must follow
    // for the piles to be destroyed within this destructor.
    ~ClientGame() override {
        clear();
        releaseDeferred();
    }
    void update() override { releaseDeferred(); }
    // cardsMade counts every request, pooled or new. Pooled cards are reused last-in first-out,
    // and only a new card adds to owned.
    CMNCard* createCard() override {
        ++cardsMade;
        if (!pool.empty()) {
            CMNCard* c = pool.back();
            pool.pop_back();
            return c;
        }
        owned.push_back(std::make_unique<ClientCard>());
        return owned.back().get();
    }
    // The card is reset before it goes back into the pool, so a reused card starts blank when
    // createCard hands it out again.
    void releaseCard(CMNCard* card) override {
        card->reset();
        pool.push_back(card);
    }
    // Gives the pile the next id from the shared counter and links it to this game. getBaseCard is
    // called at creation, and the factory test then expects every base card to be a ClientCard.
    std::unique_ptr<CMNPile> createPile() override {
        auto pile = std::make_unique<ClientPile>();
        pile->setId(nextObjectId());
        pile->setGame(this);
        pile->getBaseCard();
        return pile;
    }
    std::unique_ptr<CMNPlayer> createPlayer() override {
        return std::make_unique<ClientPlayer>(this);
    }
    // A null pile is ignored. Any other pile is kept alive in deferred instead of being destroyed
    // at once.
    void deletePile(std::unique_ptr<CMNPile> pile) override {
        if (pile) {
            deferred.push_back(std::move(pile));
        }
    }
    // Records every call, whether or not the id belongs to a player, so the test can see the
    // notification for an unknown id.
    void onPlayerStateChanged(int32_t id, int32_t state) override {
        stateCalls.push_back({id, state});
    }
    void releaseDeferred() { deferred.clear(); }

    int cardsMade = 0;
    std::vector<std::unique_ptr<ClientCard>> owned;
    std::vector<CMNCard*> pool;
    std::vector<std::unique_ptr<CMNPile>> deferred;
    std::vector<std::pair<int, int>> stateCalls;
};

TEST(GameSetup, ClientFactoryReplacesCardsPilesAndPlayers) {
    qv::wfSrand(5);
    ClientGame game;
    ASSERT_TRUE(game.setupLocalGame(eGameRuvodAdad, eDifficultyNormal, 2));
    for (const auto& p : game.players) {
        EXPECT_NE(dynamic_cast<ClientPlayer*>(p.get()), nullptr);
    }
    for (CMNPile* pile : modeltest::allGamePiles(game)) {
        EXPECT_NE(dynamic_cast<ClientPile*>(pile), nullptr);
        EXPECT_NE(dynamic_cast<ClientCard*>(pile->getBaseCard()), nullptr);
        for (CMNCard* c : pile->cards) {
            auto* cc = dynamic_cast<ClientCard*>(c);
            ASSERT_NE(cc, nullptr);
            // Each dealt card had its value set exactly once during the deal and is linked to this
            // game.
            EXPECT_EQ(cc->valueChanges, 1);
            EXPECT_EQ(c->getGame(), &game);
        }
    }
    // clear hands every pile to the client, which releases them on its next update.
    game.clear();
    // Right after clear() the piles are only queued and no card has been released. Destroying the
    // queued piles in update() is what returns their cards, base cards included, until the pool
    // holds every card ever made.
    EXPECT_FALSE(game.deferred.empty());
    EXPECT_TRUE(game.pool.empty());
    game.update();
    EXPECT_EQ(game.pool.size(), game.owned.size());
    // A second game reuses the pooled cards.
    const size_t made = game.owned.size();
    // A one-player Klondike game needs no more cards than the two-player Ruvod Adad game released,
    // so it is served from the pool and owned does not grow.
    game.setupLocalGame(eGameKlondike, eDifficultyHard, 1);
    EXPECT_EQ(game.owned.size(), made);
    // setPlayerState tells the client even about an unknown player.
    game.setPlayerState(0, 3);
    // Id 99 belongs to no player, yet it still produces the second recorded call. Player 0's state
    // is set to 3.
    game.setPlayerState(99, 4);
    EXPECT_EQ(game.getPlayerById(0)->state, 3);
    ASSERT_EQ(game.stateCalls.size(), 2u);
    EXPECT_EQ(game.stateCalls[1], std::make_pair(99, 4));
}

// Klondike at normal difficulty with two players; p is the computer at seat 1. Each look-up must
// return null for any index, type or player outside the piles this layout has.
TEST(GameInstance, LookupsAnswerNoneOutsideTheirLists) {
    qv::wfSrand(9);
    CMNBasicGameInstance game;
    ASSERT_TRUE(game.setupLocalGame(eGameKlondike, eDifficultyNormal, 2));
    CMNPlayer* p = game.getPlayer(1);
    // Column indices run 0 to 6, so 7, -1 and 255 all miss.
    EXPECT_EQ(game.getPile(ePileColumn, 6, p), p->getColumn(6));
    EXPECT_EQ(game.getPile(ePileColumn, 7, p), nullptr);
    EXPECT_EQ(game.getPile(ePileColumn, -1, p), nullptr);
    EXPECT_EQ(game.getPile(ePileColumn, 255, p), nullptr);
    // Two players give 4*2 = 8 foundations, so index 7 is the last valid one and 8 misses.
    EXPECT_EQ(game.getPile(ePileFoundation, 7, nullptr), game.foundations[7].get());
    EXPECT_EQ(game.getPile(ePileFoundation, 8, nullptr), nullptr);
    // Klondike has no free cells, frog pile or middle piles, a deck is not looked up this way, the
    // stock needs a player, and 42 is no pile type; all of these give null.
    EXPECT_EQ(game.getPile(ePileFreeCell, 0, p), nullptr);
    EXPECT_EQ(game.getPile(ePileFrog, 0, p), nullptr);
    EXPECT_EQ(game.getPile(ePileDeck, 0, p), nullptr);
    EXPECT_EQ(game.getPile(ePileStock, 0, nullptr), nullptr);
    EXPECT_EQ(game.getPile(42, 0, p), nullptr);
    EXPECT_EQ(game.getPile(ePileFrogMiddle, 0, p), nullptr);
    EXPECT_EQ(game.getPlayer(2), nullptr);
    EXPECT_EQ(game.getPlayer(-1), nullptr);
    // The arguments are pile type, pile index, card index and player index. Column 3 of player 1
    // holds 4 cards, so card index 3 is its top card and 4 is past the end; player indices 5 and
    // -1 do not exist.
    EXPECT_EQ(game.getCardInPile(ePileColumn, 3, 3, 1), p->getColumn(3)->topCard());
    EXPECT_EQ(game.getCardInPile(ePileColumn, 3, 4, 1), nullptr);
    EXPECT_EQ(game.getCardInPile(ePileColumn, 3, 0, 5), nullptr);
    EXPECT_EQ(game.getCardInPile(ePileColumn, 3, 0, -1), nullptr);
    // findPileById finds column and foundation piles by id and returns null for -5 and for 1 <<
    // 30.
    EXPECT_EQ(game.findPileById(p->getColumn(2)->id), p->getColumn(2));
    EXPECT_EQ(game.findPileById(game.foundations[3]->id), game.foundations[3].get());
    EXPECT_EQ(game.findPileById(-5), nullptr);
    EXPECT_EQ(game.findPileById(1 << 30), nullptr);
    // findPileOfCard maps a card id to the player's pile that holds it, and gives null for an id
    // it does not know.
    EXPECT_EQ(p->findPileOfCard(p->getColumn(4)->getCardAt(2)->cardId), p->getColumn(4));
    EXPECT_EQ(p->findPileOfCard(-7), nullptr);
    // findCard takes rank, suit and a player index. A suit of 9 matches no card, while the 5 of
    // suit 3 for player 1 is found in one of p's piles.
    EXPECT_EQ(game.findCard(13, 9, 0), nullptr);
    CMNCard* found = game.findCard(5, 3, 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->holder->player, p);
    // An id no player has is ignored, and both players remain.
    game.removePlayer(1234);
    EXPECT_EQ(game.getPlayerCount(), 2);
    // A player who leaves leaves no link behind on the piles it played onto.
    CMNPlayer* leaving = game.getPlayer(0);
    // A foundation owned by the leaving player loses its owner pointer, and getOwnerId then reads
    // 0, so the pile is not left pointing at a destroyed player.
    game.foundations[0]->setOwner(leaving);
    game.removePlayer(0);
    EXPECT_EQ(game.getPlayerCount(), 1);
    EXPECT_EQ(game.foundations[0]->getOwnerId(), 0);
    EXPECT_EQ(game.foundations[0]->getOwner(), nullptr);
    // After a removal, renumberPlayers closes the gap, and the former seat 1 becomes index 0.
    game.renumberPlayers();
    EXPECT_EQ(p->index, 0);
}

TEST(GameInstance, MiddlePilesAreFoundByIdInRuvodAdadOnly) {
    qv::wfSrand(3);
    CMNBasicGameInstance game;
    ASSERT_TRUE(game.setupLocalGame(eGameRuvodAdad, eDifficultyHard, 1));
    CMNPile* middle = game.middlePiles[2].get();
    EXPECT_EQ(game.findPileById(middle->id), middle);
    EXPECT_EQ(game.findPileById(game.frogPile->id), game.frogPile.get());
    EXPECT_EQ(game.getPile(ePileFrogMiddle, 3, nullptr), game.middlePiles[3].get());
    EXPECT_EQ(game.getPile(ePileFrogMiddle, 4, nullptr), nullptr);
    CMNCard* top = middle->topCard();
    // A player index of -1 searches the shared piles, so the top card of a middle pile is found by
    // its rank and suit.
    EXPECT_EQ(game.findCard(top->rank, top->suit, -1), top);
    // findPileById checks the middle and frog piles only while options.type is Ruvod Adad, so the
    // variant is restored afterwards for teardown.
    game.options.type = eGameKlondike;  // the same piles are not searched in other variants
    EXPECT_EQ(game.findPileById(middle->id), nullptr);
    game.options.type = eGameRuvodAdad;
}

TEST(PlayerSetup, ScatterWithIndexZeroLeavesTheDealAlone) {
    for (int type : {eGameKlondike, eGameFreecell}) {
        qv::wfSrand(21);
        CMNBasicGameInstance game;
        ASSERT_TRUE(game.setupLocalGame(type, eDifficultyHard, 2));  // no scatter at hard
        const std::string before = modeltest::fingerprint(game);
        // At hard the deal scatters nothing. A scatter with index 0 (the local seat) must also
        // leave the fingerprint unchanged, while scattering for seat 1 may move cards but must
        // keep each card exactly once.
        game.getPlayer(0)->scatterLowCards(0);
        EXPECT_EQ(modeltest::fingerprint(game), before);
        game.getPlayer(1)->scatterLowCards(1);
        expectEveryCardOnce(game, 2);
    }
}

TEST(PlayerSetup, ScatterMovesComputerLowCardsTowardTheTop) {
    // Over many seeded deals, a computer's aces end nearer the top of its columns than the
    // local player's: the scatter moved them there.
    int computerTopAces = 0;
    int localTopAces = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        qv::wfSrand(seed);
        CMNBasicGameInstance game;
        game.setupLocalGame(eGameKlondike, eDifficultyEasy, 2);
        // Counts ranks 1 and 2 among the top two cards of each column. A column with a single card
        // contributes only that card, because i starts at max(0, n - 2).
        auto topAces = [](const CMNPlayer* p) {
            int n = 0;
            for (const auto& c : p->columns) {
                for (int i = std::max(0, c->getNumCards() - 2); i < c->getNumCards(); ++i) {
                    n += c->getCardAt(i)->rank <= 2 ? 1 : 0;
                }
            }
            return n;
        };
        localTopAces += topAces(game.getPlayer(0));
        computerTopAces += topAces(game.getPlayer(1));
        expectEveryCardOnce(game, 2);
    }
    // Over 60 easy two-player deals the computer's tally must be higher. Only a comparison is
    // checked, because any single deal can go either way.
    EXPECT_GT(computerTopAces, localTopAces);
}

// The scatter written out from its rules on a reference copy of the computer player's deal:
// Klondike and Freecell at easy difficulty, the local player first (index 0, never touched).
TEST(PlayerSetup, ScatterFollowsItsDrawOrderOnTheComputersDeal) {
    // Lists a pile's card codes from the bottom card to the top card. In these codes, rank * 10 +
    // suit gives the card, so code / 10 is its rank.
    auto codes = [](const CMNPile* p) {
        std::vector<int> v;
        for (const CMNCard* c : p->cards) {
            v.push_back(modeltest::cardCode(c));
        }
        return v;
    };
    for (int type : {eGameKlondike, eGameFreecell}) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            const bool freecell = type == eGameFreecell;
            qv::wfSrand(seed);
            CMNBasicGameInstance game;
            ASSERT_TRUE(game.setupLocalGame(type, eDifficultyEasy, 2));
            // The reference generator must match the game's draws: the local player's shuffle
            // comes first and is discarded, and the second shuffle is the computer's deck before
            // the scatter.
            modeltest::ReferenceRandom rng(seed);
            modeltest::referenceShuffledDeck(rng);  // the local player's deck
            std::vector<int> stock = modeltest::referenceShuffledDeck(rng);
            std::vector<std::vector<int>> columns(freecell ? 8 : 7);
            // The computer's deal is rebuilt here: a triangle for Klondike, leaving 24 cards in
            // stock, or round-robin over 8 columns for Freecell, which empties the stock.
            for (size_t k = 0; !freecell && k < columns.size(); ++k) {
                for (size_t c = 0; c <= k; ++c) {
                    columns[k].push_back(stock.back());
                    stock.pop_back();
                }
            }
            for (size_t i = 0; freecell && !stock.empty(); ++i) {
                columns[i % 8].push_back(stock.back());
                stock.pop_back();
            }
            // Turns one reference draw into a float by dividing it by 32767. Products of it are
            // truncated to pick among small counts.
            auto unit = [&rng]() { return static_cast<float>(rng.next()) / 32767.0f; };
            int swaps = 0;
            // Each of the eight low cards, suits 1 to 4 and ranks 1 and 2, is considered in that
            // order. Freecell spends one extra draw before each card.
            for (int suit = 1; suit <= 4; ++suit) {
                for (int rank = 1; rank <= 2; ++rank) {
                    if (freecell) {
                        rng.next();
                    }
                    // x = trunc(unit * (rank + 1)) and the card is moved only when x is 1. For
                    // example, a two with unit 0.6 gives 1.8, so 1, and moves; unit 0.3 gives 0.9,
                    // so 0, and it stays. A suit-4 card always moves in Freecell, and in Klondike
                    // when no swap has happened yet.
                    const int x = static_cast<int>(unit() * static_cast<float>(rank + 1));
                    if (x != 1 && !(suit == 4 && (freecell || swaps == 0))) {
                        continue;
                    }
                    int* target = nullptr;
                    // The target column is trunc(unit * 7). In Klondike a result of 7 picks stock
                    // position 3 * trunc(unit * 7) instead. Within a column the target is one of
                    // the top two cards: with 5 cards, k is 2 and unit 0.7 gives back 1, so index
                    // 3. Picking repeats until the target's rank is above the low card's rank.
                    do {
                        const int p = static_cast<int>(unit() * 7.0f);
                        if (p == 7 && !freecell) {
                            target = &stock[size_t(3 * static_cast<int>(unit() * 7.0f))];
                        } else {
                            std::vector<int>& col = columns[size_t(p)];
                            const int count = static_cast<int>(col.size());
                            const int k = count > 2 ? 2 : count - 1;
                            const int back = static_cast<int>(unit() * static_cast<float>(k));
                            target = &col[size_t(count - 1 - back)];
                        }
                    } while (*target / 10 <= rank);
                    // The low card is found by its code, searching the stock first and then the
                    // columns in order. It is swapped with the chosen target, which moves it
                    // toward a column top.
                    int* low = nullptr;
                    for (int& v : stock) {  // empty in Freecell
                        if (low == nullptr && v == rank * 10 + suit) {
                            low = &v;
                        }
                    }
                    for (auto& col : columns) {
                        for (int& v : col) {
                            if (low == nullptr && v == rank * 10 + suit) {
                                low = &v;
                            }
                        }
                    }
                    ASSERT_NE(low, nullptr);
                    std::swap(*target, *low);
                    ++swaps;
                }
            }
            const CMNPlayer* computer = game.getPlayer(1);
            for (size_t k = 0; k < columns.size(); ++k) {
                EXPECT_EQ(codes(computer->columns[k].get()), columns[k]) << type << "/" << seed;
            }
            if (!freecell) {
                EXPECT_EQ(codes(computer->stock.get()), stock) << seed;
            }
            // Any draw the scatter made beyond this rebuild, or failed to make, would show up here
            // as a mismatched next number.
            EXPECT_EQ(qv::wfRand(), rng.next()) << type << "/" << seed;
        }
    }
}

// Builds a one-player Freecell game at hard by hand. Every dealt column card is moved to a scratch
// pile, so column 0 holds only the 9, 7 and 6 added below.
TEST(PlayerSetup, MarkRunCardsMarksDealtRunsAndTops) {
    CMNBasicGameInstance game;
    initGameOptions(eGameFreecell, game.options);
    game.options.players = 1;
    game.options.difficulty = eDifficultyHard;
    ASSERT_TRUE(game.addPlayer(0, u"P", 0, false));
    CMNPlayer* p = game.getPlayer(0);
    HandBuilt hb(game);
    CMNPile* scratch = hb.pile(ePileDeck);
    for (const auto& c : p->columns) {
        scratch->moveAllFrom(*c);
    }
    CMNPile* col = p->getColumn(0);
    CMNCard* nine = hb.add(col, 9, 1);
    CMNCard* seven = hb.add(col, 7, 3);
    CMNCard* six = hb.add(col, 6, 2);  // a deal-made run 7-6
    // Only the 6, the top card lying on the 7, is marked in both flags. The 7 beneath it and the 9
    // under that stay unmarked.
    p->markRunCards();
    EXPECT_FALSE(nine->columnScored);
    EXPECT_FALSE(seven->columnScored);
    EXPECT_TRUE(six->columnScored);
    EXPECT_TRUE(six->uncoveredScored);
    EXPECT_FALSE(seven->uncoveredScored);
    // The hand-built cards go back to the scratch pile, so every card sits in a pile again before
    // the game is destroyed.
    scratch->moveAllFrom(*col);
}

TEST(Player, LayoutQuestions) {
    CMNBasicGameInstance game;
    game.setupLocalGame(eGameRuvodAdad, eDifficultyNormal, 1);
    CMNPlayer* p = game.getPlayer(0);
    // Progress is capped at 45. At 45 a Ruvod Adad player counts as gone out, and its completion
    // is 1.
    p->setProgress(50);
    EXPECT_EQ(p->progress, 45);
    EXPECT_TRUE(p->hasGoneOut());
    EXPECT_EQ(p->getCompletion(), 1.0f);

    CMNBasicGameInstance thirteen;
    thirteen.setupLocalGame(eGameThirteen, eDifficultyNormal, 1);
    CMNPlayer* t = thirteen.getPlayer(0);
    EXPECT_FALSE(t->hasGoneOut());
    HandBuilt hb(thirteen);
    CMNPile* scratch = hb.pile(ePileDeck);
    // Emptying the thirteen pile is enough to go out in Thirteen, even with 39 cards still in the
    // stock. Completion then reads 39/52.
    scratch->moveAllFrom(*t->thirteenPile);
    EXPECT_TRUE(t->hasGoneOut());  // whatever else is left
    EXPECT_FLOAT_EQ(t->getCompletion(), 39.0f / 52.0f);
    // collectCards gathers the player's 39 remaining cards into its deck, face up and with ownerId
    // -1.
    t->collectCards();
    EXPECT_EQ(t->deck->getNumCards(), 39);
    for (CMNCard* c : t->deck->cards) {
        EXPECT_TRUE(c->faceUp);
        EXPECT_EQ(c->ownerId, -1);
    }
    // The 13 cards parked on the scratch pile go back to the deck, so each card is again held by a
    // pile of this game.
    t->deck->moveAllFrom(*scratch);
}

TEST(Player, GoingOutMoveOutsideRuvodAdad) {
    enum Target { Foundation, Column, ThirteenPile, Discard };
    struct Case {
        int type;
        Target to;
        bool whenOut;  // the answer once the layout is empty; never true before
    };
    // After every pile of the player is emptied, the answer depends only on the target. Klondike
    // and Freecell count only a move to a foundation, Thirteen counts a foundation or a column but
    // not the thirteen pile, and Golf counts the discard or a column.
    const Case cases[] = {
        {eGameKlondike, Foundation, true},
        {eGameKlondike, Column, false},
        {eGameFreecell, Foundation, true},
        {eGameFreecell, Column, false},
        {eGameThirteen, Foundation, true},
        {eGameThirteen, Column, true},
        {eGameThirteen, ThirteenPile, false},
        {eGameGolf, Discard, true},
        {eGameGolf, Column, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " target " << c.to);
        qv::wfSrand(5);
        CMNBasicGameInstance game;
        ASSERT_TRUE(game.setupLocalGame(c.type, eDifficultyNormal, 1));
        CMNPlayer* p = game.getPlayer(0);
        CMNPile* to = c.to == Foundation     ? game.foundations[0].get()
                      : c.to == Column       ? p->getColumn(1)
                      : c.to == ThirteenPile ? p->thirteenPile.get()
                                             : p->waste.get();
        CMNPile* from = p->getColumn(0);
        // On the dealt layout no move counts as going out, whatever the target.
        EXPECT_FALSE(p->isGoingOutMove(from, to));
        HandBuilt hb(game);
        CMNPile* scratch = hb.pile(ePileDeck);
        for (CMNPile* pile : p->allPiles()) {
            scratch->moveAllFrom(*pile);
        }
        ASSERT_TRUE(p->hasGoneOut());
        EXPECT_EQ(p->isGoingOutMove(from, to), c.whenOut);
    }
}

TEST(Player, GolfGoesOutOnceTheStockAndEveryColumnAreEmptyWhateverTheDiscardHolds) {
    struct Case {
        bool stockCard;
        int column;  // the golf column left holding a card; -1 none
        bool discardCards;
        bool out;
    };
    const Case cases[] = {
        {false, -1, true, true},   // the discard always holds a card in play
        {false, -1, false, true},  // and is not looked at either way
        {true, -1, true, false},   // a card still in the stock
        {false, 0, true, false},   // a card still in the first column
        {false, 6, true, false},   // or in the last
        {true, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stock " << c.stockCard << " column " << c.column
                                        << " discard " << c.discardCards);
        qv::wfSrand(5);
        CMNBasicGameInstance game;
        ASSERT_TRUE(game.setupLocalGame(eGameGolf, eDifficultyNormal, 1));
        CMNPlayer* p = game.getPlayer(0);
        ASSERT_EQ(p->columns.size(), 7u);
        HandBuilt hb(game);
        CMNPile* scratch = hb.pile(ePileDeck);
        // The waste is kept only in the cases that want discard cards; every other pile of the
        // player is emptied into scratch.
        for (CMNPile* pile : p->allPiles()) {
            if (pile != p->waste.get() || !c.discardCards) {
                scratch->moveAllFrom(*pile);
            }
        }
        ASSERT_EQ(p->waste->isEmpty(), !c.discardCards);
        if (c.stockCard) {
            // Adds a single face-down card to the stock, or one card to a chosen column below.
            // Either one is enough to keep the player from going out.
            hb.add(p->stock.get(), 8, 1, false);
        }
        if (c.column >= 0) {
            hb.add(p->getColumn(c.column), 9, 2);
        }
        // Both going-out checks must agree with hasGoneOut, whether the move comes from column 0
        // or from the stock.
        EXPECT_EQ(p->hasGoneOut(), c.out);
        EXPECT_EQ(p->isGoingOutMove(p->getColumn(0), p->waste.get()), c.out);
        EXPECT_EQ(p->isGoingOutMove(p->stock.get(), p->waste.get()), c.out);
    }
}

TEST(Player, TouchTopCardLooksAtTheTopsTheVariantPlaysFrom) {
    enum Where { ColumnTop, UnderColumnTop, WasteTop, CellTop, ThirteenTop };
    struct Case {
        int type;
        Where where;
        bool touched;
    };
    const Case cases[] = {
        {eGameKlondike, ColumnTop, true},   {eGameKlondike, UnderColumnTop, false},
        {eGameKlondike, WasteTop, true},    {eGameGolf, ColumnTop, true},
        {eGameGolf, WasteTop, false},  // the Golf discard is not looked at
        {eGameRuvodAdad, WasteTop, true},   {eGameFreecell, CellTop, true},
        {eGameThirteen, ThirteenTop, true}, {eGameThirteen, WasteTop, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " where " << c.where);
        qv::wfSrand(5);
        CMNBasicGameInstance game;
        ASSERT_TRUE(game.setupLocalGame(c.type, eDifficultyNormal, 1));
        CMNPlayer* p = game.getPlayer(0);
        HandBuilt hb(game);
        CMNPile* pile = c.where == WasteTop      ? p->waste.get()
                        : c.where == CellTop     ? p->getFreeCell(2)
                        : c.where == ThirteenTop ? p->thirteenPile.get()
                                                 : p->getColumn(3);
        // A 7 of kSuitWild is placed on the pile the case selects. touchTopCard is given the card
        // found by its value, and it sets touchTime to gCurrentTime only if that card is a top it
        // looks at. Otherwise touchTime stays 0.
        CMNCard* placed = hb.add(pile, 7, kSuitWild);  // a value no deal makes
        // Covering the 7 with a 2 means it is no longer a top card, so it must not be touched.
        if (c.where == UnderColumnTop) {
            hb.add(pile, 2, 1);
        }
        gCurrentTime = 50.0;
        EXPECT_EQ(p->touchTopCard(hb.card(7, kSuitWild)), c.touched);
        EXPECT_EQ(placed->touchTime, c.touched ? 50.0 : 0.0);
    }
    // The columns come first: of two matching tops only the column's is touched.
    qv::wfSrand(5);
    CMNBasicGameInstance game;
    ASSERT_TRUE(game.setupLocalGame(eGameKlondike, eDifficultyNormal, 1));
    CMNPlayer* p = game.getPlayer(0);
    HandBuilt hb(game);
    CMNCard* onWaste = hb.add(p->waste.get(), 7, kSuitWild);
    CMNCard* onColumn = hb.add(p->getColumn(6), 7, kSuitWild);
    gCurrentTime = 60.0;
    // Touching the waste card touches the column card with the same value instead, which shows the
    // search matches cards by value and not by identity.
    EXPECT_TRUE(p->touchTopCard(onWaste));
    EXPECT_EQ(onColumn->touchTime, 60.0);
    EXPECT_EQ(onWaste->touchTime, 0.0);
}

TEST(Player, KlondikeCompletionCountsTheWaste) {
    qv::wfSrand(5);
    CMNBasicGameInstance game;
    ASSERT_TRUE(game.setupLocalGame(eGameKlondike, eDifficultyNormal, 1));
    CMNPlayer* p = game.getPlayer(0);
    // With the whole stock turned onto the waste and every card still in a column, completion is
    // 52/52. Moving one column card to a separate pile lowers it to 51/52.
    p->waste->moveAllFrom(*p->stock);
    EXPECT_FLOAT_EQ(p->getCompletion(), 1.0f);
    HandBuilt hb(game);
    hb.pile(ePileDeck)->pushCard(p->getColumn(6)->popCard(true));
    EXPECT_FLOAT_EQ(p->getCompletion(), 51.0f / 52.0f);
}

TEST(Player, RuvodAdadGoingOutMoveCountsTheChainFactor) {
    CMNBasicGameInstance game;
    game.setupLocalGame(eGameRuvodAdad, eDifficultyNormal, 1);
    CMNPlayer* p = game.getPlayer(0);
    CMNPile* middle = game.middlePiles[0].get();
    CMNPile* column = p->getColumn(0);
    p->progress = 43;
    p->chainCount = 1;
    p->setChainPile(middle);
    middle->setOwner(p);
    // Progress 43 plus a chain factor of 2 on the player's own chain pile reaches the cap of 45.
    // Any other middle pile adds 1 and reaches only 44.
    EXPECT_TRUE(p->isGoingOutMove(column, middle));                      // factor 2 reaches 45
    EXPECT_FALSE(p->isGoingOutMove(column, game.middlePiles[1].get()));  // factor 1
    EXPECT_FALSE(p->isGoingOutMove(column, column));
    EXPECT_EQ(p->chainCount, 1);  // asking changes nothing
}

TEST(Player, EvaluateFinalPlaysCountsAndRestores) {
    CMNBasicGameInstance game;
    game.setupLocalGame(eGameKlondike, eDifficultyHard, 1);
    CMNPlayer* p = game.getPlayer(0);
    HandBuilt hb(game);
    CMNPile* scratch = hb.pile(ePileDeck);
    scratch->moveAllFrom(*p->stock);
    for (const auto& c : p->columns) {
        scratch->moveAllFrom(*c);
    }
    // The layout is reduced to an ace of suit 3 on the waste, a face-down 9 with a face-down 2 of
    // suit 3 on column 0, and a face-up 5 on column 1.
    CMNCard* ace = hb.add(p->waste.get(), 1, 3, true);
    hb.add(p->getColumn(0), 9, 1, false);
    CMNCard* two = hb.add(p->getColumn(0), 2, 3, false);  // face down: tried face up
    hb.add(p->getColumn(1), 5, 2, true);
    const std::string before = modeltest::fingerprint(game);
    std::vector<CMNFinalPlayRecord> plays;
    int32_t deduction = -1;
    // The deduction starts at -1 so the test can see that it is overwritten, here with 1000. Two
    // plays are found in order, first the ace and then the 2, and the second scores 500.
    // Afterwards the fingerprint is unchanged and the 2 is face down again, so the trial plays are
    // undone.
    p->evaluateFinalPlays(plays, deduction);
    EXPECT_EQ(deduction, 1000);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].first, ace->cardId);
    EXPECT_EQ(plays[1].first, two->cardId);
    EXPECT_EQ(plays[1].second, 500);
    EXPECT_EQ(modeltest::fingerprint(game), before);
    EXPECT_FALSE(two->faceUp);
    for (const auto& c : p->columns) {
        scratch->moveAllFrom(*c);
    }
    scratch->moveAllFrom(*p->waste);
}

TEST(Player, EvaluateFinalPlaysRepeatsUntilAPassPlaysNothing) {
    // The waste's 2 fits only after the column's ace has gone up in the same evaluation.
    CMNBasicGameInstance game;
    game.setupLocalGame(eGameKlondike, eDifficultyHard, 1);
    CMNPlayer* p = game.getPlayer(0);
    HandBuilt hb(game);
    CMNPile* scratch = hb.pile(ePileDeck);
    scratch->moveAllFrom(*p->stock);
    for (const auto& c : p->columns) {
        scratch->moveAllFrom(*c);
    }
    // Only a 2 of suit 4 on the waste and an ace of suit 4 on column 3 remain. The ace must be
    // played before the 2 can follow, so two passes are needed, and the layout is restored
    // afterwards.
    CMNCard* two = hb.add(p->waste.get(), 2, 4);
    CMNCard* ace = hb.add(p->getColumn(3), 1, 4);
    const std::string before = modeltest::fingerprint(game);
    std::vector<CMNFinalPlayRecord> plays;
    int32_t deduction = 0;
    p->evaluateFinalPlays(plays, deduction);
    EXPECT_EQ(deduction, 1000);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].first, ace->cardId);
    EXPECT_EQ(plays[1].first, two->cardId);
    EXPECT_EQ(modeltest::fingerprint(game), before);
}

}  // namespace

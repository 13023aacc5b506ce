// Seeding of the default high-score tables: the ladder of fixed scores per variant and rank
// and the random assignment of the ten computer players to the ranks.
#include "model/high_score_store.h"

#include <array>

#include "model/game_types.h"
#include "platform/random.h"

namespace {

constexpr int32_t kRanks = 10;
constexpr int32_t kMaxPlayersPerTable = 4;
static_assert(HighScoreStore::kTableCount ==
              kGameTypeCount * kMaxPlayersPerTable * (eDifficultyHard - eDifficultyEasy + 1));

// Points of rank 1 to 10 before the player-count and difficulty terms, per game type. Every
// column falls strictly with the rank, so sorted insertion keeps the rank order.
constexpr std::array<std::array<int32_t, kRanks>, kGameTypeCount> kLadder = {{
    {34821, 31250, 29212, 24323, 20938, 18720, 8799, 4232, 1534, 534},    // Klondike
    {34698, 31127, 29089, 24200, 20815, 18597, 8676, 4109, 1411, 411},    // Freecell
    {45149, 42981, 39092, 36903, 30124, 27983, 17997, 2034, 1534, 578},   // 13 Do Daz Uzavud
    {66382, 60323, 52287, 48411, 43227, 37011, 3048, 2654, 1493, 798},    // Golf
    {34839, 31384, 29487, 27894, 26394, 24983, 21787, 19384, 1883, 991},  // Ruvod Adad
}};

// The lowest ranks whose default entries went out; the others ran out of time.
constexpr std::array<int32_t, kGameTypeCount> kWentOutRanks = {3, 3, 4, 2, 7};

constexpr std::array<std::u16string_view, HighScoreStore::kDefaultIdentityCount> kIdentities = {
    u"\u0001qv-default-01", u"\u0001qv-default-02", u"\u0001qv-default-03", u"\u0001qv-default-04",
    u"\u0001qv-default-05", u"\u0001qv-default-06", u"\u0001qv-default-07", u"\u0001qv-default-08",
    u"\u0001qv-default-09", u"\u0001qv-default-10",
};

}  // namespace

std::u16string_view HighScoreStore::defaultIdentity(int32_t n) {
    if (n < 1 || n > kDefaultIdentityCount) {
        return {};
    }
    return kIdentities[n - 1];
}

void HighScoreStore::createDefaultTables() {
    for (int32_t type = 0; type < kGameTypeCount; ++type) {
        for (int32_t players = 1; players <= kMaxPlayersPerTable; ++players) {
            for (int32_t difficulty = eDifficultyEasy; difficulty <= eDifficultyHard;
                 ++difficulty) {
                CMNHighScoreTable key;
                key.gameType = type;
                key.difficulty = difficulty;
                key.playerCount = static_cast<uint8_t>(players);
                createDefaultTable(key);
            }
        }
    }
}

int32_t HighScoreStore::orderIndex(const CMNHighScoreTable& key) {
    if (key.gameType < 0 || key.gameType >= kGameTypeCount || key.playerCount < 1 ||
        key.playerCount > kMaxPlayersPerTable || key.difficulty < eDifficultyEasy ||
        key.difficulty > eDifficultyHard) {
        return -1;
    }
    constexpr int32_t kDifficulties = eDifficultyHard - eDifficultyEasy + 1;
    return (key.gameType * kMaxPlayersPerTable + key.playerCount - 1) * kDifficulties +
           key.difficulty - eDifficultyEasy;
}

HighScoreStore::Order HighScoreStore::drawOrder() {
    // A random order of the ten identities: draw until every one is placed.
    Order order{};
    std::array<bool, kDefaultIdentityCount> placed{};
    for (int32_t filled = 0; filled < kDefaultIdentityCount;) {
        const int32_t n = qv::wfRand() % kDefaultIdentityCount;
        if (!placed[n]) {
            placed[n] = true;
            order[filled++] = n;
        }
    }
    return order;
}

void HighScoreStore::drawDefaultOrders() {
    if (ordersDrawn_) {
        return;
    }
    ordersDrawn_ = true;
    for (Order& order : orders_) {
        order = drawOrder();
    }
}

void HighScoreStore::createDefaultTable(const CMNHighScoreTable& key) {
    drawDefaultOrders();
    const int32_t index = orderIndex(key);
    const Order order = index >= 0 ? orders_[static_cast<size_t>(index)] : drawOrder();
    for (int32_t rank = 1; rank <= kRanks; ++rank) {
        CMNHighScoreEntry entry;
        std::u16string name;
        int32_t id = -1;
        localizeName(kIdentities[order[rank - 1]], name, id);
        entry.setName(name);
        entry.entryId = id;
        defaultScore(entry, rank, key);
        CMNHighScoreTable table;
        table.copyKey(key);
        uint8_t position = 0;
        insertEntry(table, entry, position);
    }
}

CMNHighScoreEntry& HighScoreStore::defaultScore(CMNHighScoreEntry& entry, int32_t rank,
                                                const CMNHighScoreTable& key) {
    entry.playSeconds = 1;
    entry.extraValue = 1;
    entry.playerIndex = 1;
    const bool known =
        key.gameType >= 0 && key.gameType < kGameTypeCount && rank >= 1 && rank <= kRanks;
    const int32_t ladder = known ? kLadder[key.gameType][rank - 1] : 0;
    entry.points = ladder + key.playerCount * 10 + key.difficulty * 100;
    entry.endReason = known && rank <= kWentOutRanks[key.gameType] ? eEndWentOut : eEndShotClock;
    return entry;
}

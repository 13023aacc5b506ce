// The abstract store of the 60 high-score tables (one of ten entries per game type, difficulty
// and player count) and its seeding with made-up entries that a human has to beat. The file
// that keeps the tables derives from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/high_score_table.h"

class HighScoreStore {
public:
    static constexpr int32_t kDefaultIdentityCount = 10;

    HighScoreStore() = default;
    HighScoreStore(const HighScoreStore&) = delete;
    HighScoreStore& operator=(const HighScoreStore&) = delete;
    virtual ~HighScoreStore() = default;

    // out receives a copy of the stored table of key's game type, difficulty and player count.
    virtual void getTable(CMNHighScoreTable& out, const CMNHighScoreTable& key) = 0;
    // Inserts the entry at its rank and stores the table; table receives a copy of the stored
    // table. False (position untouched) when the entry does not make a full table.
    virtual bool insertEntry(CMNHighScoreTable& table, const CMNHighScoreEntry& entry,
                             uint8_t& position) = 0;
    // The rank the entry would take; table receives a copy of the stored table.
    virtual bool findPosition(CMNHighScoreTable& table, const CMNHighScoreEntry& entry,
                              uint8_t& position) = 0;
    // The display name of a default identity; any other text leaves name unchanged. id is -1.
    virtual void localizeName(std::u16string_view identity, std::u16string& name, int32_t& id) = 0;
    // Removes the store's file; 0 on success.
    virtual int deleteFile() = 0;

    static constexpr int32_t kTableCount = 60;

    // Draws the order of the identities for every table once, the first time it is asked.
    // Tables made later in the run, a whole new file or one damaged table, take the order
    // drawn for their key, so opening the store draws the same random numbers whether it
    // finds its file whole, missing or damaged: what is drawn after it (a seeded start's
    // first deal) does not depend on the file.
    void drawDefaultOrders();
    // Seeds every table: game types 0 to 4, player counts 1 to 4, difficulties 1 to 3.
    void createDefaultTables();
    // Seeds the table of one key with ten entries, the identities in the order drawn for it.
    void createDefaultTable(const CMNHighScoreTable& key);
    // Fills the numbers of a default entry of rank 1 to 10 for the key's table.
    static CMNHighScoreEntry& defaultScore(CMNHighScoreEntry& entry, int32_t rank,
                                           const CMNHighScoreTable& key);
    // The identity text of default player n, 1 to 10; empty outside that range. No player can
    // take one of these as a name: they begin with a control character.
    static std::u16string_view defaultIdentity(int32_t n);

private:
    using Order = std::array<int32_t, kDefaultIdentityCount>;
    static Order drawOrder();
    // The place of a key among the tables, in the order createDefaultTables seeds them; -1
    // for a key outside them.
    static int32_t orderIndex(const CMNHighScoreTable& key);

    bool ordersDrawn_ = false;
    std::array<Order, kTableCount> orders_{};
};

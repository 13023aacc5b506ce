// The frame that every solver position shares: one player's view of the game as an array of
// compact piles (single piles such as the stock, then groups of interchangeable piles such as
// the tableau columns), each group held in canonical order with an order key that maps sorted
// positions back to game pile indices. The variant positions (Klondike and the others) derive
// from it, adding their move generator, estimate and solved test; none of it is virtual, the
// solver being a template over the position class. A position owns its pointer array, never
// its piles: a base position's piles come from the pools, a search position's are interned.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ai/ai_trace.h"
#include "ai/move_rules.h"

class AIOrderKey;
class AIOrderTuple;
class AISnapShotPile;
class AISolverHost;
class AISolverStore;
class CMNPile;
class CMNPlayer;

// Where a position's pile stands in the game: a pile of the player's layout or a shared list.
enum class AIPileSource : uint8_t {
    eStock,
    eWaste,  // also the discard of Golf
    eThirteenPile,
    eColumns,  // tableau, golf or frog columns
    eFreeCells,
    eFoundations,  // shared by every player
    eMiddlePiles,  // shared by every player
};

// The solver's records of the profiler sites its estimates pass once a child (see
// AIHotPathRecord): the estimates' own and the rule book's. The solver refreshes them as each
// of its searches starts and releases them as it ends.
struct AIEstimateSamples {
    static inline WFTraceSite freecellSite{u"AIGameSnapShotFreecell::calculateCostToEnd"};
    static inline WFTraceSite thirteen1Site{u"AIGameSnapShot13InMiddle::calculateCostToEnd1"};
    static inline WFTraceSite thirteen2Site{u"AIGameSnapShot13InMiddle::calculateCostToEnd2"};

    void take() {
        freecell.take();
        thirteen1.take();
        thirteen2.take();
        ruleChecks.take();
    }
    void release() {
        freecell.release();
        thirteen1.release();
        thirteen2.release();
        ruleChecks.release();
    }

    AIHotPathRecord freecell{freecellSite};
    AIHotPathRecord thirteen1{thirteen1Site};
    AIHotPathRecord thirteen2{thirteen2Site};
    AIHotPathRecord ruleChecks{gAICanMakeMoveSite};
};

// The piles of a variant's position, in storage order, which is also the order the position's
// hash runs over: the single piles first, then the groups. Made once per solver from the
// started game's options.
struct AIPositionLayout {
    static constexpr int kMaxSingles = 3;
    static constexpr int kMaxGroups = 3;

    struct Single {
        uint8_t type = 0;  // CMNPileType
        AIPileSource source = AIPileSource::eStock;
    };
    struct Group {
        uint8_t type = 0;    // CMNPileType of every pile of the group
        uint8_t offset = 0;  // first pile of the group in the position's array
        uint8_t count = 0;   // piles, which is also the length of the group's order key
        uint8_t key = 0;     // the key's place in the order tuple
        AIPileSource source = AIPileSource::eColumns;

        bool shared() const {
            return source == AIPileSource::eFoundations || source == AIPileSource::eMiddlePiles;
        }
    };

    void addSingle(uint8_t type, AIPileSource source);
    // Groups are added in storage order; `key` is the group's place in the order tuple.
    void addGroup(uint8_t type, uint8_t count, uint8_t key, AIPileSource source);
    // The group of a pile type, or null.
    const Group* groupOfType(int32_t type) const;
    // The group whose order key stands at place k of the tuple.
    const Group& groupOfKey(uint8_t k) const;

    std::array<Single, kMaxSingles> singles{};
    std::array<Group, kMaxGroups> groups{};
    uint8_t singleCount = 0;
    uint8_t groupCount = 0;
    uint8_t pileCount = 0;
    // The host of the solver that owns the layout (set by the solver), for the estimates that
    // depend on the searched seat. Null in a layout no solver owns.
    const AISolverHost* host = nullptr;
    // The owning solver's records of the estimates' samples; null in a layout no solver owns.
    AIEstimateSamples* samples = nullptr;
};

class AIGameSnapShotFrame {
public:
    explicit AIGameSnapShotFrame(const AIPositionLayout& layout);
    AIGameSnapShotFrame(const AIGameSnapShotFrame&) = delete;
    AIGameSnapShotFrame& operator=(const AIGameSnapShotFrame&) = delete;

    // Fills every slot with an empty pile of its type from the pools and returns a new tuple
    // holding an identity key per group (base positions).
    AIOrderTuple* takePiles(AISolverStore& store);
    // Gives the piles, the tuple's keys and the tuple back to their pools (base positions).
    void releasePiles(AIOrderTuple*& tuple, AISolverStore& store);
    // Encodes the player's piles and the game's shared piles into this base position, then
    // sorts every group with its key reset to the identity first. A pile the game lacks stays
    // empty.
    void buildFromGame(const CMNPlayer& player, AIOrderTuple& tuple);
    // Copies the pile pointers of another position of the same layout.
    void copy(const AIGameSnapShotFrame& other);
    // Fills this search position with interned copies of the base position's piles.
    void internPiles(const AIGameSnapShotFrame& base, AISolverStore& store);
    // An interned copy of a base tuple, its keys interned too.
    void internOrder(AIOrderTuple*& out, const AIOrderTuple& base, AISolverStore& store);
    // After a move replaced one or two piles: sorts every group again, starting from the
    // parent's orders, and returns the interned tuple of this position. The groups of the
    // parent's position are sorted and their keys interned, so a group whose piles the move
    // left alone keeps the parent's key as it is: only the groups of the two pile types are
    // sorted, and only a group whose piles the sort moved gets a new interned key. `parent`
    // is the parent's interned tuple, returned itself when every key stays. `moved`, when
    // given, tells whether the sort moved any pile. `replaced`, when given, names the two
    // slots the move replaced (pileCount() for none): the others stand as in the parent, so a
    // group whose replaced piles are in order with their neighbours is sorted already.
    AIOrderTuple* canonicalizeOrder(AIOrderTuple* parent, AISolverStore& store, int32_t sourceType,
                                    int32_t targetType, bool* moved = nullptr,
                                    const uint8_t* replaced = nullptr);
    // Puts `replacement` in place of `old`: a single pile (returns 0), or the first group
    // position holding `old` whose key byte is not `skip` (returns that key byte, the game
    // index of the replaced pile). A pile the position does not hold changes nothing (0).
    uint8_t replacePile(const AISnapShotPile* old, AISnapShotPile* replacement,
                        const AIOrderTuple& tuple, uint8_t skip);
    // The same, `slot` receiving the slot replaced (pileCount() when none was).
    uint8_t replacePile(const AISnapShotPile* old, AISnapShotPile* replacement,
                        const AIOrderTuple& tuple, uint8_t skip, uint8_t& slot);
    // Restores the canonical order of every group of a base position after a game move.
    void sortAfterPendingMove(AIOrderTuple& tuple);
    // The pile standing for a game pile: the single pile of the type, or the group entry whose
    // key byte is the game index (position 0 when no byte is); null for a type not held.
    AISnapShotPile* getPile(int32_t type, uint8_t gameIndex, const AIOrderTuple& tuple) const;
    // Copies the cards and orders of the shared groups from another seat's base position.
    void copySharedPile(const AIGameSnapShotFrame& other, const AIOrderTuple& otherTuple,
                        AIOrderTuple& tuple);
    // The hash pair over the interned piles slot by slot (aiPositionHashPair): equal for equal
    // positions, and resumable from a parent's (AIPointerHashCache).
    void hash(uint32_t& primary, uint32_t& secondary) const;
    // The pile addresses the hash runs over, pileCount() of them.
    const void* const* pileAddresses() const {
        return reinterpret_cast<const void* const*>(piles_.get());
    }
    // The same pile objects in every slot.
    bool equals(const AIGameSnapShotFrame& other) const;

    const AIPositionLayout& layout() const { return *layout_; }
    uint8_t pileCount() const { return layout_->pileCount; }
    AISnapShotPile* pile(uint8_t slot) const { return piles_[slot]; }
    // The piles of a group in canonical order.
    AISnapShotPile* const* groupPiles(const AIPositionLayout::Group& group) const {
        return &piles_[group.offset];
    }

protected:
    // The pile in `slot` stands in order with its neighbours in the group (true for a slot
    // outside the group).
    bool inOrderAround(const AIPositionLayout::Group& group, uint8_t slot) const {
        return slot < group.offset || slot >= group.offset + group.count ||
               pileInOrder(group, slot);
    }
    bool pileInOrder(const AIPositionLayout::Group& group, uint8_t slot) const;

    const AIPositionLayout* layout_;  // the solver's; outlives every position
    std::unique_ptr<AISnapShotPile*[]> piles_;
};

// The solver's rule book: whether cards may move from one compact pile to another in a given
// variant, how many, and at what cost (2 out of a foundation, 1 otherwise). The move
// generators of every variant ask it for each candidate pair; it allocates nothing and reads
// only the two piles' types, lengths, top cards and the source's top run.
#pragma once

#include <cstdint>

#include "ai/ai_trace.h"
#include "ai/card_byte.h"
#include "ai/snap_shot_pile.h"
#include "model/game_types.h"

// The outcome of a legality test; count, cost and toEmptyColumn are 0/false when refused.
struct AIMoveCheck {
    uint8_t count = 0;
    int32_t cost = 0;
    bool toEmptyColumn = false;
};

namespace ai_rules_detail {

inline constexpr int32_t kCostFromFoundation = 2;
inline constexpr int32_t kCostDefault = 1;

// Discard pile: with a the pile's rank and b the played rank.
inline bool discardAccepts(uint8_t a, uint8_t b) {
    if (a == kAIRankAce) {
        return b == 2;
    }
    if (b == kAIRankKing) {
        return a == kAIRankQueen;
    }
    return a == b + 1 || a + 1 == b;
}

// Frog middle pile: as the discard, and a king takes only a queen.
inline bool frogMiddleAccepts(uint8_t a, uint8_t b) {
    if (a == kAIRankAce) {
        return b == 2;
    }
    if (a == kAIRankKing) {
        return b == kAIRankQueen;
    }
    if (b == kAIRankKing) {
        return a == kAIRankQueen;
    }
    return a == b + 1 || a + 1 == b;
}

inline bool columnToEmptyColumn(CMNGameType gameType, const AISnapShotPile& source,
                                AIMoveCheck& result, int32_t maxCards) {
    switch (gameType) {
        case eGameThirteen:
            result.toEmptyColumn = true;
            result.count = source.length;
            return true;
        case eGameFreecell: {
            result.toEmptyColumn = true;
            uint32_t run = source.length - movableRunStart(source);
            if (maxCards >= 0 && run > static_cast<uint32_t>(maxCards)) {
                run = static_cast<uint32_t>(maxCards);
            }
            result.count = static_cast<uint8_t>(run);
            return run > 0;  // no free space left: nothing moves
        }
        case eGameKlondike: {
            const uint8_t start = movableRunStart(source);
            if (start >= source.length || aiCardRank(source.cards[start]) != kAIRankKing) {
                return false;
            }
            result.count = static_cast<uint8_t>(source.length - start);
            return true;
        }
        default:
            return false;  // Golf and Ruvod Adad have no empty columns to fill
    }
}

inline bool columnToColumn(const AISnapShotPile& source, const AISnapShotPile& target,
                           AIMoveCheck& result, int32_t maxCards) {
    const AICardByte targetTop = target.top();
    const uint8_t wanted = static_cast<uint8_t>(aiCardRank(targetTop) - 1);
    // From the bottom of the source's top run upwards, the first card that fits by rank.
    for (uint8_t i = movableRunStart(source); i < source.length; ++i) {
        if (aiCardRank(source.cards[i]) != wanted) {
            continue;
        }
        if (!aiCardsAlternateColour(source.cards[i], targetTop)) {
            return false;
        }
        const uint8_t count = static_cast<uint8_t>(source.length - i);
        if (maxCards != -1 && count > maxCards + 1) {
            return false;
        }
        result.count = count;
        return true;
    }
    return false;
}

// The piles passed the first refusals: neither is face down at the top, the source holds
// cards and they are two piles.
inline bool check(CMNGameType gameType, const AISnapShotPile& source, const AISnapShotPile& target,
                  AIMoveCheck& result, int32_t maxCards) {
    result.cost = source.type == ePileFoundation ? kCostFromFoundation : kCostDefault;
    const AICardByte card = source.top();
    const uint8_t rank = aiCardRank(card);
    bool accepted = false;
    switch (target.type) {
        case ePileFoundation:
            if (target.empty()) {
                accepted = rank == kAIRankAce;
            } else {
                const AICardByte onto = target.top();
                accepted = aiCardRank(onto) != kAIRankKing &&
                           aiCardSuit(onto) == aiCardSuit(card) && rank == aiCardRank(onto) + 1;
            }
            result.count = 1;
            break;
        case ePileFreeCell:
            accepted = target.empty();
            result.count = 1;
            break;
        case ePileDiscard:
            // These piles hold a card throughout play; an empty one accepts nothing.
            accepted = !target.empty() && discardAccepts(aiCardRank(target.top()), rank);
            result.count = 1;
            break;
        case ePileFrogMiddle:
            accepted = !target.empty() && frogMiddleAccepts(aiCardRank(target.top()), rank);
            result.count = 1;
            break;
        case ePileColumn:
            switch (source.type) {
                case ePileWaste:
                case ePileFoundation:
                case ePileFreeCell:
                case ePileThirteen:
                    if (target.empty()) {
                        accepted = gameType != eGameKlondike || rank == kAIRankKing;
                    } else {
                        accepted = rank + 1 == aiCardRank(target.top()) &&
                                   aiCardsAlternateColour(card, target.top());
                    }
                    result.count = 1;
                    break;
                case ePileColumn:
                    accepted = target.empty()
                                   ? columnToEmptyColumn(gameType, source, result, maxCards)
                                   : columnToColumn(source, target, result, maxCards);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return accepted;
}

}  // namespace ai_rules_detail

// The rule book's test after its first refusals (aiCanMakeMove makes those, since most
// candidates of a move generator fail them); `result` is clear on entry. Inline, like the
// whole rule book: the move generators ask it some hundred times per expanded position.
inline bool aiCheckMoveRules(CMNGameType gameType, const AISnapShotPile& source,
                             const AISnapShotPile& target, AIMoveCheck& result, int32_t maxCards) {
    if (!ai_rules_detail::check(gameType, source, target, result, maxCards)) {
        result = AIMoveCheck{};
        return false;
    }
    return true;
}

// The rule book's sample site: every rule check counts under this name.
inline WFTraceSite gAICanMakeMoveSite{u"AISolverManager::canMakeMove"};

// The rule book's test without a profiler sample, for the callers that count their checks in
// a batch (AIMoveRuleChecks).
[[gnu::always_inline]] inline bool aiCheckMove(CMNGameType gameType, const AISnapShotPile& source,
                                               const AISnapShotPile& target, AIMoveCheck& result,
                                               int32_t maxCards) {
    result = AIMoveCheck{};
    if (source.empty() || (!target.empty() && !aiCardIsFaceUp(target.top())) ||
        !aiCardIsFaceUp(source.top()) || &source == &target) {
        return false;
    }
    return aiCheckMoveRules(gameType, source, target, result, maxCards);
}

// `maxCards` is Freecell's free-space count (empty free cells plus empty columns, the target
// included), or -1 for no limit. Source and target must be distinct pile objects.
inline bool aiCanMakeMove(CMNGameType gameType, const AISnapShotPile& source,
                          const AISnapShotPile& target, AIMoveCheck& result,
                          int32_t maxCards = -1) {
    AIHotPathSample sample(gAICanMakeMoveSite);
    return aiCheckMove(gameType, source, target, result, maxCards);
}

// The rule checks of one node's move generation: the variant read once, and the checks
// counted under the rule book's sample in one batch (see AIHotPathBatch), so a check that is
// not timed costs the profiler one decrement. Lives on the solver thread's stack for one
// expansion.
class AIMoveRuleChecks {
public:
    explicit AIMoveRuleChecks(CMNGameType gameType)
        : gameType_(gameType), batch_(gAICanMakeMoveSite) {}
    // The same, counted through `record`, a record of gAICanMakeMoveSite taken for a search
    // (see AIHotPathRecord), when there is one.
    AIMoveRuleChecks(CMNGameType gameType, AIHotPathRecord* record)
        : gameType_(gameType), batch_(record, gAICanMakeMoveSite) {}

    // Inline with the first refusals, which most candidate pairs fail: such a check costs a
    // few instructions and no call.
    [[gnu::always_inline]] bool canMakeMove(const AISnapShotPile& source,
                                            const AISnapShotPile& target, AIMoveCheck& result,
                                            int32_t maxCards = -1) {
        if (batch_.untimedCall()) [[likely]] {
            return aiCheckMove(gameType_, source, target, result, maxCards);
        }
        // The answer comes back through a copy, so `result` never has its address taken and
        // can stay in registers in the caller's loop.
        AIMoveCheck timed;
        const bool allowed = timedCheck(source, target, timed, maxCards);
        result = timed;
        return allowed;
    }

    // The same check answered by `fast`, a table of the position's piles that gives the rule
    // book's answer, unless the profiler times this call: the rule book then answers it.
    template <typename Fast>
    [[gnu::always_inline]] bool canMakeMove(const AISnapShotPile& source,
                                            const AISnapShotPile& target, AIMoveCheck& result,
                                            Fast&& fast) {
        if (batch_.untimedCall()) [[likely]] {
            return fast();
        }
        AIMoveCheck timed;
        const bool allowed = timedCheck(source, target, timed, -1);
        result = timed;
        return allowed;
    }

    // `n` checks answered by a table of the position's piles for many pairs at once, counted
    // as n calls of canMakeMove would count them; a check the profiler times is made by the
    // rule book on the pair pairAt(k) gives for check k (a pair of pile pointers), so the
    // timings are of the checks the generator asks about.
    template <typename PairAt>
    void countChecks(int64_t n, PairAt&& pairAt) {
        batch_.countCalls(n, [&](int64_t k) {
            const auto [source, target] = pairAt(k);
            AIMoveCheck answer;
            aiCanMakeMove(gameType_, *source, *target, answer, -1);
        });
    }

    // `n` checks counted at once when the profiler times none of them; false, with nothing
    // counted, when it times one: countChecks must then count them.
    [[gnu::always_inline]] bool countUntimedChecks(int64_t n) {
        return batch_.countUntimedCalls(n);
    }

    CMNGameType gameType() const { return gameType_; }
    // Whether each check is counted for the profiler (see AIHotPathBatch::counting).
    bool counting() const { return batch_.counting(); }

private:
    friend class AIMoveRuleLoop;
    // The next check, which the profiler times, for a loop holding the countdown; returns the
    // countdown after it.
#ifndef QV_NO_HOT_PATH_SAMPLES
    struct TimedAnswer {
        AIMoveCheck result;
        int64_t left;
        bool allowed;
    };
    [[gnu::noinline, gnu::cold]] TimedAnswer timedCheckNext(const AISnapShotPile& source,
                                                            const AISnapShotPile& target,
                                                            int32_t maxCards) {
        TimedAnswer answer;
        batch_.setLeft(1);
        answer.allowed = canMakeMove(source, target, answer.result, maxCards);
        answer.left = batch_.left();
        return answer;
    }
#endif
    // A check the profiler times, kept out of the generators' loops.
    [[gnu::noinline, gnu::cold]] bool timedCheck(const AISnapShotPile& source,
                                                 const AISnapShotPile& target, AIMoveCheck& result,
                                                 int32_t maxCards) {
        const bool allowed = aiCanMakeMove(gameType_, source, target, result, maxCards);
        batch_.afterTimedCall();
        return allowed;
    }

    CMNGameType gameType_;
    AIHotPathBatch batch_;
};

#ifndef QV_NO_HOT_PATH_SAMPLES
// The checks of one tight loop, counted as AIMoveRuleChecks counts them but with the countdown
// in a local, which stays in a register across the rule book's calls instead of being stored
// and read again around each; it goes back to the checks when the loop object ends.
class AIMoveRuleLoop {
public:
    explicit AIMoveRuleLoop(AIMoveRuleChecks& rules) : rules_(rules), left_(rules.batch_.left()) {}
    ~AIMoveRuleLoop() { rules_.batch_.setLeft(left_); }
    AIMoveRuleLoop(const AIMoveRuleLoop&) = delete;
    AIMoveRuleLoop& operator=(const AIMoveRuleLoop&) = delete;

    [[gnu::always_inline]] bool canMakeMove(const AISnapShotPile& source,
                                            const AISnapShotPile& target, AIMoveCheck& result,
                                            int32_t maxCards = -1) {
        if (--left_ > 0) [[likely]] {
            return aiCheckMove(rules_.gameType_, source, target, result, maxCards);
        }
        // The answer and the countdown come back by value, so neither `result` nor the
        // countdown has its address taken.
        const AIMoveRuleChecks::TimedAnswer answer =
            rules_.timedCheckNext(source, target, maxCards);
        result = answer.result;
        left_ = answer.left;
        return answer.allowed;
    }

private:
    AIMoveRuleChecks& rules_;
    int64_t left_;
};
#else
class AIMoveRuleLoop {
public:
    explicit AIMoveRuleLoop(AIMoveRuleChecks& rules) : gameType_(rules.gameType()) {}
    [[gnu::always_inline]] bool canMakeMove(const AISnapShotPile& source,
                                            const AISnapShotPile& target, AIMoveCheck& result,
                                            int32_t maxCards = -1) {
        return aiCheckMove(gameType_, source, target, result, maxCards);
    }

private:
    CMNGameType gameType_;
};
#endif

// The records in which the solver and the game exchange moves. An AIMove is a planned move
// handed to a computer player (source pile, target pile, card count); an AIPendingMove is a
// move applied to the table, or a new top card of a shared pile, reported to the solver.
#pragma once

#include <cstdint>

#include "ai/card_byte.h"

struct AIMove {
    AIPileByte source = 0;
    AIPileByte target = 0;
    // Cards taken from the top of the source. 255: nothing planned yet (the queue was empty);
    // 0: the search found no move; for a stock click any value from 1, the stock is clicked
    // once.
    uint8_t count = 0;

    static constexpr uint8_t kNothingPlanned = 255;

    static constexpr AIMove nothingPlanned() { return {255, 255, 255}; }
    static constexpr AIMove noMoveFound() { return {0, 0, 0}; }

    bool isNothingPlanned() const { return count == kNothingPlanned; }
    bool isNoMoveFound() const { return count == 0; }

    // Source and target are a stock and a waste, in either order. The reserved records
    // (all 255, all 0) are not stock moves.
    bool isStockMove() const;

    bool operator==(const AIMove&) const = default;
};
static_assert(sizeof(AIMove) == 3);

struct AIPendingMove {
    // Game-move form: source, target, count, player. New-top-card form: the marker 254, the
    // shared pile, its new top card (an AICardByte), 255.
    uint8_t source = 0;
    uint8_t target = 0;
    uint8_t count = 0;
    uint8_t player = 0;

    static constexpr uint8_t newTopCardMarker = 254;

    static constexpr AIPendingMove gameMove(AIPileByte source, AIPileByte target, uint8_t count,
                                            uint8_t player) {
        return {source, target, count, player};
    }
    static constexpr AIPendingMove newTopCard(AIPileByte pile, AICardByte card) {
        return {newTopCardMarker, pile, card, 255};
    }

    bool isNewTopCard() const { return source == newTopCardMarker; }
    // For the new-top-card form.
    AIPileByte pile() const { return target; }
    AICardByte card() const { return count; }

    bool operator==(const AIPendingMove&) const = default;
};
static_assert(sizeof(AIPendingMove) == 4);

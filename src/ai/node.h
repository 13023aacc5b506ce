// One node of the solver's best-first search: a position reached during one search for one
// player, how cheaply it was reached (g), how far it is estimated from the end (h), and the
// move and predecessor of the cheapest known path to it. Nodes belong to their solver's node
// pool; within one search exactly one node exists per interned position.
#pragma once

#include <cstdint>

#include "ai/ai_move.h"

class AIGameSnapShotFrame;
class AIOrderTuple;
class AIRunCounter;

struct AINode {
    int32_t h = 0;             // estimated cost to the end, in the estimate's units (40 per card)
    int32_t g = 0;             // sum of the move costs (1 or 2 each) from the search root
    AINode* parent = nullptr;  // null for the root; never owned
    AIGameSnapShotFrame* snapshot = nullptr;  // interned position: identifies the node
    AIOrderTuple* orderTuple = nullptr;       // interned orders of the position's groups
    AIRunCounter* counter = nullptr;          // interned run counter, or null
    AIMove move;                              // from the parent's position; zero in the root
    uint8_t closed = 0;                       // 1 once expanded
    // The node's entry in the open queue, kept by the queue (kNotQueued when it holds none).
    uint32_t queueIndex = kNotQueued;

    static constexpr uint32_t kNotQueued = 0xffffffffu;

    // f = g + h, as a signed 32-bit sum; every comparison of the search uses it.
    int32_t f() const { return g + h; }
    // true reopens the node, false marks it expanded.
    void setOpen(bool open) { closed = open ? 0 : 1; }
    // The node table files nodes by position: two nodes match when they stand for the same
    // interned position.
    bool equals(const AINode& other) const { return snapshot == other.snapshot; }
};
// The queue's index fits the padding: a node stays as small as it was.
static_assert(sizeof(void*) != 8 || sizeof(AINode) == 48);

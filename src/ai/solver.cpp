#include "ai/solver.h"

#include <algorithm>

bool aiExtractPlannedPath(const AINode* best, uint8_t player, int32_t keptMoves,
                          const AIMoveQueues& queues, AIMoveList& out) {
    out.clear();
    bool nonStock = false;
    bool complete = true;
    const AINode* node = best;
    while (node != nullptr) {
        if (queues.isStopping()) {
            complete = false;  // what was walked is still trimmed; stopping empties the queue
            break;
        }
        if (node->parent != nullptr) {
            out.push_back(node->move);
            if (player == 0 && !nonStock && !node->move.isStockMove()) {
                nonStock = true;
            }
        }
        node = node->parent;
    }
    if (player != 0) {
        // The front holds the deepest moves; the moves nearest the root are kept.
        while (out.size() > static_cast<size_t>(std::max(keptMoves, 0))) {
            out.pop_front();
        }
    } else if (!nonStock) {
        out.clear();  // only stock clicks: no hint worth showing
    }
    return complete;
}

// The open queue of the best-first search: a binary min-heap of nodes ordered by f = g + h,
// with a fixed tie order (among equal f, pop drives the hole down along the right child), on
// which the choice of planned moves depends. The queue never owns its nodes; it keeps each
// queued node's entry index in the node, so a node whose f dropped is found at once. A node is
// queued at most once at a time. Used by the solver thread alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AINode;

class AINodeQueue {
public:
    static constexpr size_t kReserved = 100;

    AINodeQueue() { nodes_.reserve(kReserved); }
    AINodeQueue(const AINodeQueue&) = delete;
    AINodeQueue& operator=(const AINodeQueue&) = delete;

    // Appends the node and sifts it up; returns the new count.
    int32_t push(AINode* node);
    // Removes and returns a node of lowest f. The queue must not be empty.
    AINode* pop();
    // After a queued node's f has dropped: sifts its entry up. A node that is not queued
    // leaves the queue unchanged.
    void resift(AINode* node);
    // Empties the queue; the capacity stays.
    void clear();

    size_t size() const { return nodes_.size(); }
    bool empty() const { return nodes_.empty(); }
    int32_t count() const { return count_; }
    size_t capacity() const { return nodes_.capacity(); }
    // Entry i of the heap (entry 0 holds a node of lowest f).
    AINode* at(size_t i) const { return nodes_[i]; }

private:
    void siftUp(AINode* node, size_t position);
    void place(AINode* node, size_t position);

    std::vector<AINode*> nodes_;  // heap: entry i has the children 2i + 1 and 2i + 2
    int32_t count_ = 0;           // always nodes_.size()
    std::u16string name_;         // left empty; nothing reads it
};

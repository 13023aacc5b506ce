#include "ai/node_queue.h"

#include "ai/node.h"

void AINodeQueue::place(AINode* node, size_t position) {
    nodes_[position] = node;
    node->queueIndex = static_cast<uint32_t>(position);
}

// A node whose f equals its parent's stays below it: among equal f, the node pushed earlier
// stays nearer the top.
void AINodeQueue::siftUp(AINode* node, size_t position) {
    const int32_t f = node->f();
    while (position > 0) {
        const size_t parent = (position - 1) / 2;
        if (nodes_[parent]->f() > f) {
            place(nodes_[parent], position);
            position = parent;
        } else {
            break;
        }
    }
    place(node, position);
}

int32_t AINodeQueue::push(AINode* node) {
    nodes_.push_back(node);
    siftUp(node, nodes_.size() - 1);
    return ++count_;
}

AINode* AINodeQueue::pop() {
    const size_t n = nodes_.size();
    AINode* top = nodes_[0];
    AINode* last = nodes_[n - 1];
    // The hole is driven to the bottom along the smaller child, taking the right child on a
    // tie; the former last entry is then sifted up from there.
    const size_t len = n - 1;
    size_t hole = 0;
    size_t child = 2;
    while (child < len) {
        if (nodes_[child]->f() > nodes_[child - 1]->f()) {
            --child;
        }
        place(nodes_[child], hole);
        hole = child;
        child = 2 * child + 2;
    }
    if (child == len) {
        place(nodes_[child - 1], hole);
        hole = child - 1;
    }
    if (hole < len) {
        siftUp(last, hole);
    }
    nodes_.pop_back();
    --count_;
    top->queueIndex = AINode::kNotQueued;
    return top;
}

void AINodeQueue::resift(AINode* node) {
    const uint32_t index = node->queueIndex;
    if (index < nodes_.size() && nodes_[index] == node) {
        siftUp(node, index);
    }
}

// The nodes keep their stale index: resift checks the entry, and a node taken from the pool
// starts with none.
void AINodeQueue::clear() {
    nodes_.clear();
    count_ = 0;
}

#include "ai/node_queue.h"

#include "ai/node.h"

// A node whose f equals its parent's stays below it: among equal f, the node pushed earlier
// stays nearer the top.
void AINodeQueue::siftUp(AINode* node, size_t position) {
    const int32_t f = node->f();
    while (position > 0) {
        const size_t parent = (position - 1) / 2;
        if (nodes_[parent]->f() > f) {
            nodes_[position] = nodes_[parent];
            position = parent;
        } else {
            break;
        }
    }
    nodes_[position] = node;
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
    nodes_[n - 1] = top;
    // The hole is driven to the bottom along the smaller child, taking the right child on a
    // tie; the former last entry is then sifted up from there.
    const size_t len = n - 1;
    size_t hole = 0;
    size_t child = 2;
    while (child < len) {
        if (nodes_[child]->f() > nodes_[child - 1]->f()) {
            --child;
        }
        nodes_[hole] = nodes_[child];
        hole = child;
        child = 2 * child + 2;
    }
    if (child == len) {
        nodes_[hole] = nodes_[child - 1];
        hole = child - 1;
    }
    siftUp(last, hole);
    nodes_.pop_back();
    --count_;
    return top;
}

void AINodeQueue::resift(AINode* node) {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i]->snapshot == node->snapshot) {
            siftUp(nodes_[i], i);
        }
    }
}

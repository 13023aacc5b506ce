// The open queue: heap order on f, its fixed tie order, resifting, and the node pool's
// hand-out of zeroed nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "ai/node.h"
#include "ai/node_queue.h"
#include "platform/random.h"

namespace {

// Nodes whose f is given; each stands for a position of its own (a distinct fake pointer).
std::deque<AINode> makeNodes(const std::vector<int32_t>& fs) {
    std::deque<AINode> nodes;
    for (size_t i = 0; i < fs.size(); ++i) {
        AINode n;
        n.g = fs[i];
        n.snapshot = reinterpret_cast<AIGameSnapShotFrame*>(0x1000 + 16 * i);
        nodes.push_back(n);
    }
    return nodes;
}

std::vector<AINode*> popAll(AINodeQueue& queue) {
    std::vector<AINode*> out;
    while (!queue.empty()) {
        out.push_back(queue.pop());
    }
    return out;
}

TEST(NodeQueueTest, TiesFollowTheHeapOrder) {
    struct Case {
        std::vector<int32_t> fs;
        std::vector<int> expectedOrder;  // indexes into fs
    };
    const Case cases[] = {
        {{1, 5, 5, 9}, {0, 2, 1, 3}},  // on a tie the pop takes the right child
        {{3, 3, 3}, {0, 1, 2}},        // three equal: in the order pushed
        {{7}, {0}},
    };
    for (const Case& c : cases) {
        auto nodes = makeNodes(c.fs);
        AINodeQueue queue;
        for (auto& n : nodes) {
            queue.push(&n);
        }
        std::vector<AINode*> expected;
        for (int i : c.expectedOrder) {
            expected.push_back(&nodes[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(popAll(queue), expected);
        EXPECT_EQ(queue.count(), 0);
    }
}

TEST(NodeQueueTest, PushedEqualNodeStaysAtTheEnd) {
    auto nodes = makeNodes({4, 4, 4, 4});
    AINodeQueue queue;
    int32_t expected = 0;
    for (auto& n : nodes) {
        const int32_t count = queue.push(&n);
        EXPECT_EQ(count, ++expected);
    }
    EXPECT_EQ(queue.at(3), &nodes[3]);
    EXPECT_GE(queue.capacity(), AINodeQueue::kReserved);
}

TEST(NodeQueueTest, PopsInNonDecreasingF) {
    qv::wfSrand(7);
    std::vector<int32_t> fs;
    for (int i = 0; i < 300; ++i) {
        fs.push_back(qv::wfRand() % 50 - 25);
    }
    auto nodes = makeNodes(fs);
    AINodeQueue queue;
    for (auto& n : nodes) {
        queue.push(&n);
    }
    std::vector<int32_t> popped;
    for (AINode* n : popAll(queue)) {
        popped.push_back(n->f());
    }
    EXPECT_TRUE(std::is_sorted(popped.begin(), popped.end()));
    EXPECT_EQ(popped.size(), fs.size());
}

TEST(NodeQueueTest, ResiftMovesALoweredNodeUpAndIgnoresOthers) {
    auto nodes = makeNodes({1, 2, 3, 4, 5});
    AINodeQueue queue;
    for (auto& n : nodes) {
        queue.push(&n);
    }
    AINode stranger;
    stranger.snapshot = reinterpret_cast<AIGameSnapShotFrame*>(0x9999);
    stranger.g = -100;
    queue.resift(&stranger);
    EXPECT_EQ(queue.at(0), &nodes[0]);

    nodes[4].g = 0;  // the last node becomes the cheapest
    queue.resift(&nodes[4]);
    EXPECT_EQ(queue.pop(), &nodes[4]);
    EXPECT_EQ(queue.pop(), &nodes[0]);
}

TEST(NodeQueueTest, ClearKeepsCapacity) {
    auto nodes = makeNodes(std::vector<int32_t>(150, 1));
    AINodeQueue queue;
    for (auto& n : nodes) {
        queue.push(&n);
    }
    const size_t capacity = queue.capacity();
    queue.clear();
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(queue.count(), 0);
    EXPECT_EQ(queue.capacity(), capacity);
}

}  // namespace

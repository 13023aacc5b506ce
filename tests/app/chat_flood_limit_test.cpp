// The chat flood limit over a timeline of send attempts.
#include <gtest/gtest.h>

#include "app/chat_flood_limit.h"

namespace {

TEST(ChatFloodLimit, AtMostFourSendsWithinAnyTenSeconds) {
    struct Attempt {
        double time;
        bool allowed;
    };
    const Attempt timeline[] = {
        {0.0, true},   {1.0, true},  {2.0, true},
        {3.0, true},   {4.0, false},  // the fifth within ten seconds
        {9.99, false}, {10.0, true},  // ten seconds after the first: the refused ones did not count
        {10.5, false},                // 1, 2, 3 and 10 are still inside the window
        {11.0, true},  {12.0, true}, {13.0, true},
        {13.5, false}, {40.0, true},  // a quiet spell frees the whole window
    };
    ChatFloodLimit limit;
    for (const Attempt& attempt : timeline) {
        EXPECT_EQ(limit.allow(attempt.time), attempt.allowed) << attempt.time;
    }
}

TEST(ChatFloodLimit, KeepsOnlyTheNewestTenSendTimes) {
    ChatFloodLimit limit;
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(limit.allow(i * 3.0));  // one send every three seconds is never refused
    }
    ASSERT_EQ(limit.sendTimes().size(), ChatFloodLimit::kKeptTimes);
    EXPECT_DOUBLE_EQ(limit.sendTimes().front(), 15 * 3.0);
    EXPECT_DOUBLE_EQ(limit.sendTimes().back(), 24 * 3.0);
}

}  // namespace

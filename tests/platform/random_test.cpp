#include "platform/random.h"

#include <gtest/gtest.h>

TEST(WfRand, FollowsTheStandardExampleGenerator) {
    qv::wfSrand(1);
    EXPECT_EQ(qv::wfRand(), 16838);
    EXPECT_EQ(qv::wfRand(), 5758);
    EXPECT_EQ(qv::wfRand(), 10113);
}

TEST(WfRand, StaysInFifteenBitsAndRepeatsForASeed) {
    qv::wfSrand(987654);
    int first[50];
    for (int& value : first) {
        value = qv::wfRand();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, qv::kWfRandMax);
    }
    qv::wfSrand(987654);
    for (int value : first) {
        EXPECT_EQ(qv::wfRand(), value);
    }
}

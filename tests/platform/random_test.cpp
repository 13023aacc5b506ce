#include "platform/random.h"
#include "platform/replay_seed.h"

#include <cstdint>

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

TEST(ReplaySeed, EveryDealAfterTheFirstStartsFromTheSeedAndTheDealsBefore) {
    auto firstDrawOf = [](uint32_t seed) {
        qv::wfSrand(seed);
        return qv::wfRand();
    };
    const int afterStartUp = firstDrawOf(77);
    const int second = firstDrawOf(501);
    const int third = firstDrawOf(502);

    // Unseeded runs keep the generator running through a deal.
    qv::wfSrand(77);
    qv::wfReseedForDeal();
    EXPECT_EQ(qv::wfRand(), afterStartUp);

    qv::wfSetReplaySeed(500);
    // The run's first deal takes the generator as start-up left it.
    qv::wfSrand(77);
    qv::wfReseedForDeal();
    EXPECT_EQ(qv::wfRand(), afterStartUp);
    // Later deals ignore whatever was drawn between them (the computer players' moves).
    for (int i = 0; i < 13; ++i) {
        qv::wfRand();
    }
    qv::wfReseedForDeal();
    EXPECT_EQ(qv::wfRand(), second);
    qv::wfReseedForDeal();
    EXPECT_EQ(qv::wfRand(), third);
}

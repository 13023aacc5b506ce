// The program's headless match: the same options and seed play the same match, whatever the
// clock and the random generator held before it began.
#include <gtest/gtest.h>

#include "app/headless_match.h"
#include "foundation/app_clock.h"
#include "model/game_types.h"
#include "platform/random.h"
#include "support/temp_home.h"

namespace {

TEST(HeadlessMatch, SeededMatchOfEveryVariantRepeatsWhateverTheClockStartsAt) {
    qvtest::TempHome home;
    const int types[] = {eGameKlondike, eGameFreecell, eGameThirteen, eGameGolf, eGameRuvodAdad};
    for (int type : types) {
        SCOPED_TRACE(type);
        HeadlessMatchOptions options;
        options.gameType = type;
        // Three seats of Ruvod Adad, easy, seed 1 ended three ways in six runs.
        options.players = type == eGameRuvodAdad ? 3 : 2;
        options.difficulty = eDifficultyEasy;
        options.seed = 1;
        // Two program starts: a clock read at different times, a generator used differently.
        // Frame times added to an odd start round differently as the sum grows.
        gCurrentTime = 3.3;
        qv::wfSrand(77);
        const std::string first = playHeadlessMatch(options);
        gCurrentTime = 2718.2818;
        qv::wfSrand(3);
        const std::string second = playHeadlessMatch(options);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first, second);
    }
}

}  // namespace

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
        options.players = 3;
        options.difficulty = eDifficultyEasy;
        options.seed = 1;
        // Two program starts: a clock read at different times, a generator used differently.
        gCurrentTime = 8123.4567;
        qv::wfSrand(77);
        const std::string first = playHeadlessMatch(options);
        gCurrentTime = 271828.18;
        qv::wfSrand(3);
        const std::string second = playHeadlessMatch(options);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first, second);
    }
}

}  // namespace

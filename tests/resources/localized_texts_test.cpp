/*
 * Checks text lookups against the string tables in the global resource file: exact keys in the
 * active table only, card names built by filling rank and suit tokens, dates on a twelve-hour
 * clock, and game type names. SetUp clears the global file, then adds a "spanish" table and then
 * an "english" one. TearDown clears it again, so no other test sees these tables. The last test
 * runs with no tables loaded at all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/resources.h"
#include "foundation/string_table_entry.h"
#include "resources/resource_manager.h"

namespace {

class LocalizedTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing first drops any tables left by an earlier test.
        gResourceFile.unload();
        auto other = std::make_unique<WFStringTableEntry>();
        other->setName(u"spanish");
        // This key exists only in the inactive table; the first test expects it not to be found.
        other->setText(u"quilvarine.onlyElsewhere", u"Solo aqui");
        gResourceFile.addEntry(std::move(other));
        // Added last, so it is the active table.
        auto active = std::make_unique<WFStringTableEntry>();
        active->setName(u"english");
        for (const auto& [key, text] : std::vector<std::pair<std::u16string, std::u16string>>{
                 {u"quilvarine.golf", u"Golf"},
                 {u"quilvarine.klondike", u"Klondike"},
                 {u"quilvarine.freecell", u"FreeCell"},
                 {u"quilvarine.thirteenInMiddle", u"Thirteen"},
                 {u"quilvarine.speedFrog", u"Speed Frog"},
                 {u"quilvarine.queen", u"Queen"},
                 {u"quilvarine.hearts", u"Hearts"},
                 {u"quilvarine.", u"?"},
                 {u"quilvarine.rankOfSuit", u"%*%rank%*% of %*%suit%*%"},
                 {u"quilvarine.date",
                  u"%*%month%*%/%*%day%*%/%*%year%*% %*%hour%*%:%*%minute%*%"}}) {
            active->setText(key, text);
        }
        gResourceFile.addEntry(std::move(active));
    }
    void TearDown() override { gResourceFile.unload(); }

    ResourceManager manager;
};

TEST_F(LocalizedTextsTest, LookUpIsExactInTheActiveTableOnly) {
    EXPECT_EQ(manager.getText(u"quilvarine.golf"), u"Golf");
    // Lookups are case-sensitive and never match a prefix: "Golf" and "gol" both give empty text.
    EXPECT_EQ(manager.getText(u"quilvarine.Golf"), u"");
    EXPECT_EQ(manager.getText(u"quilvarine.gol"), u"");
    EXPECT_EQ(manager.getText(u"quilvarine.onlyElsewhere"), u"");
    // A missing key returns a reference to one shared empty text, not a temporary, so the
    // addresses match.
    EXPECT_EQ(&manager.getText(u"missing"), &emptyResourceText());
}

TEST_F(LocalizedTextsTest, CardNameFillsEveryRankAndSuitToken) {
    // Rank 12 reads "quilvarine.queen" and suit 2 reads "quilvarine.hearts", filling the two
    // tokens of "quilvarine.rankOfSuit".
    EXPECT_EQ(manager.getRankOfSuitText(12, 2), u"Queen of Hearts");
    // Out of range values look up the bare prefix.
    EXPECT_EQ(manager.getRankText(0), u"?");
    EXPECT_EQ(manager.getRankText(14), u"?");
    EXPECT_EQ(manager.getSuitText(5), u"?");
    EXPECT_EQ(manager.getRankText(13), u"");  // the table has no "king"
}

TEST_F(LocalizedTextsTest, DateTextUsesATwelveHourClock) {
    // The minute is not zero-padded (5 gives "12:5"). Hour 0 shows as 12 am, 12 as 12 pm, 13 as 1
    // pm and 23 as 11 pm.
    const std::vector<std::pair<int32_t, std::u16string>> cases = {
        {0, u"3/7/2004 12:5 am"},  {12, u"3/7/2004 12:5 pm"}, {13, u"3/7/2004 1:5 pm"},
        {23, u"3/7/2004 11:5 pm"}, {1, u"3/7/2004 1:5 am"},
    };
    for (const auto& [hour, text] : cases) {
        EXPECT_EQ(manager.getDateText(3, 7, 2004, hour, 5), text) << "hour " << hour;
    }
}

TEST_F(LocalizedTextsTest, GameTypeNames) {
    // Types 0 to 4 are looked up in the table. 5 gives "Random" even though the table has no such
    // key, and 9 and -1 give "Unknown".
    const std::vector<std::pair<int32_t, std::u16string>> cases = {
        {0, u"Klondike"},   {1, u"FreeCell"}, {2, u"Thirteen"}, {3, u"Golf"},
        {4, u"Speed Frog"}, {5, u"Random"},   {9, u"Unknown"},  {-1, u"Unknown"}};
    for (const auto& [type, name] : cases) {
        EXPECT_EQ(manager.getGameTypeName(type), name) << "type " << type;
    }
}

TEST(LocalizedTextsWithoutPackage, EveryTextIsEmptyOrFixed) {
    gResourceFile.unload();
    ResourceManager manager;
    EXPECT_EQ(manager.getText(u"quilvarine.golf"), u"");
    EXPECT_EQ(manager.getRankOfSuitText(12, 2), u"");
    // With no tables, every placeholder comes out empty and only the " am" suffix for hour 4 is
    // left.
    EXPECT_EQ(manager.getDateText(1, 2, 2003, 4, 5), u" am");
    // "Random" does not depend on any loaded table.
    EXPECT_EQ(manager.getGameTypeName(5), u"Random");
}

}  // namespace

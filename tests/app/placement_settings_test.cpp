// The window placement in the settings: the round trip through the ten keys, their defaults,
// and the clamp to the display and the minimum size.
#include <gtest/gtest.h>

#include "app/placement_settings.h"
#include "foundation/config.h"
#include "support/temp_home.h"

namespace {

// Each test gets its own temporary home; the config reads and writes the "settings" file inside
// it, so tests never share stored keys.
struct Settings {
    qvtest::TempHome home;
    WFConfig config;
    Settings() {
        config.setSettingsPath(home.file("settings"));
        config.load();
    }
};

}  // namespace

// With no keys stored, restore returns false and leaves the caller's placement as it was:
// showCommand keeps the 7 set before the call.
TEST(PlacementSettings, NothingSavedMeansNoPlacement) {
    Settings s;
    qv::WindowPlacement placement;
    placement.showCommand = 7;
    EXPECT_FALSE(restoreWindowPlacement(s.config, placement));
    EXPECT_EQ(placement.showCommand, 7u);
}

// The file holds a width and height rather than a right and bottom edge. Normal {10, 20, 1010,
// 790} is stored as width 1000 = 1010 - 10 and height 770 = 790 - 20, and restore adds them back
// onto the corner.
TEST(PlacementSettings, RoundTripsThroughTheTenKeysAndTheFile) {
    Settings s;
    qv::WindowPlacement saved;
    saved.showCommand = qv::kShowMaximized;
    saved.flags = qv::kPlacementRestoreToMaximized;
    saved.minimizedPosition = {-1, -2};
    saved.maximizedPosition = {3, 4};
    saved.normal = {10, 20, 1010, 790};
    storeWindowPlacement(s.config, saved);
    EXPECT_EQ(s.config.getString(u"cfgRestoreWindowWidth", u""), u"1000");
    EXPECT_EQ(s.config.getString(u"cfgRestoreWindowHeight", u""), u"770");
    EXPECT_EQ(s.config.getString(u"cfgRestoreWindowMinX", u""), u"10");

    // A second config reading the same file shows the values reached the file and not only the
    // first config's memory.
    WFConfig reread;
    reread.setSettingsPath(s.home.file("settings"));
    reread.load();
    qv::WindowPlacement restored;
    ASSERT_TRUE(restoreWindowPlacement(reread, restored));
    EXPECT_EQ(restored, saved);
}

// Only the show command and the corner are set. The missing width and height read as 1, so right =
// 5 + 1 = 6 and bottom = 6 + 1 = 7, and the missing flags read as 0.
TEST(PlacementSettings, MissingSizesDefaultToOnePixel) {
    Settings s;
    s.config.setValue(u"cfgWindowShowCmd", u"1");
    s.config.setValue(u"cfgRestoreWindowMinX", u"5");
    s.config.setValue(u"cfgRestoreWindowMinY", u"6");
    qv::WindowPlacement placement;
    ASSERT_TRUE(restoreWindowPlacement(s.config, placement));
    EXPECT_EQ(placement.normal, (qv::WindowRect{5, 6, 6, 7}));
    EXPECT_EQ(placement.flags, 0u);
}

TEST(PlacementSettings, ClampsOddPlacementsToTheDisplayAndMinimumSize) {
    struct Case {
        const char* name;
        qv::WindowRect saved;
        int32_t displayWidth, displayHeight;
        qv::WindowRect expected;
    };
    // The minimum is 935 x 690. For "inverted", both sizes come out negative and grow to that
    // minimum, giving right 1435 and bottom 1190. The bottom is past 1080, so the rect moves up to
    // top 390. "Off screen" keeps its 1000 x 800 size and is pushed back to right 1920 and top 0.
    // A display smaller than the minimum wins over it.
    const Case cases[] = {
        {"fits", {100, 50, 1100, 800}, 1920, 1080, {100, 50, 1100, 800}},
        {"zero size grows to the minimum", {10, 10, 10, 10}, 1920, 1080, {10, 10, 945, 700}},
        {"off screen comes back", {5000, -300, 6000, 500}, 1920, 1080, {920, 0, 1920, 800}},
        {"larger than the display", {-10, -10, 4000, 3000}, 1280, 1024, {0, 0, 1280, 1024}},
        {"display below the minimum", {0, 0, 1000, 700}, 800, 600, {0, 0, 800, 600}},
        {"inverted", {500, 500, 100, 100}, 1920, 1080, {500, 390, 1435, 1080}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampToDisplay(c.saved, c.displayWidth, c.displayHeight), c.expected) << c.name;
    }
}

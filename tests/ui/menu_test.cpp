// The menu: placing and restacking items, exact label look-ups, the arrow keys and the
// uncovering of sub-entries on a settable clock.
#include "ui/menu.h"

#include "foundation/app_clock.h"
#include "support/controls_fixture.h"
#include "ui/menu_item.h"
#include "ui/ui_keys.h"

namespace {

// Fixture for the menu tests. tops lists the items' tops in the order they were added, hidden ones
// included.
class MenuTest : public ControlsTest {
protected:
    WFMenu* makeMenu(int32_t x, int32_t y) {
        auto* made = add(new WFMenu());
        made->setPosition(x, y);
        return made;
    }
    static std::vector<int32_t> tops(const WFMenu& m) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < m.itemCount(); ++i) {
            out.push_back(m.item(i)->rect.top);
        }
        return out;
    }
};

// Main items are 46 high and sub-entries 30. Play is 100..145; Easy starts at 145 - 1 = 144 and
// Hard at 173 - 1 = 172. Quit, a main item, starts at Play's bottom 145, overlapping the hidden
// sub-entries, and ends at 190.
TEST_F(MenuTest, ItemsStackAndSubEntriesOverlapOneMorePixelHidden) {
    WFMenu* menu = makeMenu(50, 100);
    EXPECT_EQ(menu->addItem(u"Play", nullptr, 2), 0);
    EXPECT_EQ(menu->addItem(u"Easy", nullptr, 3), 1);
    EXPECT_EQ(menu->addItem(u"Hard", nullptr, 3), 2);
    EXPECT_EQ(menu->addItem(u"Quit", nullptr, 2), 3);
    // Sub-entries sit at the last item's bottom - 1; a main item at the last main item's bottom.
    EXPECT_EQ(tops(*menu), (std::vector<int32_t>{100, 144, 172, 145}));
    EXPECT_EQ(menu->item(3)->rect.left, 50);
    EXPECT_FALSE(menu->item(1)->visible);
    EXPECT_TRUE(menu->item(3)->visible);
    EXPECT_TRUE(menu->item(0)->hitAsUnit);
    EXPECT_EQ(menu->rect.bottom, 190);  // the last added item's bottom
}

// Items are 0..45, 45..90 and 90..135, each starting on the previous one's bottom. Hiding Two
// moves Three up to 45, but the menu bottom stays at the old 135.
TEST_F(MenuTest, HidingAndShowingRestacksButKeepsTheMenuBottom) {
    WFMenu* menu = makeMenu(0, 0);
    for (const char16_t* label : {u"One", u"Two", u"Three"}) {
        menu->addItem(label, nullptr, 2);
    }
    menu->hideItem(u"Two");
    EXPECT_EQ(tops(*menu)[2], 45);  // the third takes the second's place
    EXPECT_EQ(menu->rect.bottom, 135);
    menu->showItem(u"Two");
    EXPECT_EQ(tops(*menu), (std::vector<int32_t>{0, 45, 90}));
    menu->setPosition(10, 20);  // a move restacks too
    EXPECT_EQ(tops(*menu), (std::vector<int32_t>{20, 65, 110}));
    EXPECT_EQ(menu->item(2)->rect.left, 10);
}

// Matching is exact and case-sensitive. Each call acts on the first match not already in the
// target state: the second disable reaches item 1, enable reaches item 0, and rename skips the
// hidden item 0.
TEST_F(MenuTest, LabelsMatchExactlyAndTheFirstMatchWins) {
    WFMenu* menu = makeMenu(0, 0);
    menu->addItem(u"Same", nullptr, 2);
    menu->addItem(u"Same", nullptr, 2);
    menu->addItem(u"same", nullptr, 2);
    menu->disableItem(u"Same");
    EXPECT_FALSE(menu->item(0)->enabled);
    EXPECT_TRUE(menu->item(1)->enabled);
    menu->disableItem(u"Same");
    EXPECT_FALSE(menu->item(1)->enabled);
    EXPECT_TRUE(menu->item(2)->enabled);
    menu->disableItem(u"Same ");  // no such label: nothing
    menu->enableItem(u"Same");
    EXPECT_TRUE(menu->item(0)->enabled);
    EXPECT_FALSE(menu->item(1)->enabled);

    menu->hideItem(u"Same");
    menu->renameItem(u"Same", u"Other");  // the first visible one
    EXPECT_EQ(menu->item(0)->text, u"Same");
    EXPECT_EQ(menu->item(1)->text, u"Other");
}

// With Two disabled, down from One goes to Three and wraps back to One. Right moves like down and
// left like up, and currentItem follows the focus each time.
TEST_F(MenuTest, ArrowKeysSkipDisabledItemsAndWrap) {
    WFMenu* menu = makeMenu(0, 0);
    for (const char16_t* label : {u"One", u"Two", u"Three"}) {
        menu->addItem(label, nullptr, 2);
    }
    menu->disableItem(u"Two");
    WFMenuItem* one = menu->item(0);
    WFMenuItem* three = menu->item(2);
    host.setFocus(one, false, false);
    EXPECT_EQ(menu->currentItem, one);
    struct Step {
        int32_t key;
        WFMenuItem* focus;
    };
    for (const Step& s : {Step{kKeyDown, three}, Step{kKeyDown, one}, Step{kKeyUp, three},
                          Step{kKeyRight, one}, Step{kKeyLeft, three}}) {
        host.key(s.key, false);
        EXPECT_EQ(host.focusControl(), s.focus);
        EXPECT_EQ(menu->currentItem, s.focus);
    }
    // As characters the same codes are not arrows.
    host.key(kKeyDown, true);
    EXPECT_EQ(host.focusControl(), three);
}

// When every other item is disabled, the arrows leave the focus where it is.
TEST_F(MenuTest, ArrowsWithNoOtherItemKeepTheFocus) {
    WFMenu* menu = makeMenu(0, 0);
    menu->addItem(u"Only", nullptr, 2);
    menu->addItem(u"Off", nullptr, 2);
    menu->disableItem(u"Off");
    host.setFocus(menu->item(0), false, false);
    for (int32_t key : {kKeyDown, kKeyUp}) {
        host.key(key, false);
        EXPECT_EQ(host.focusControl(), menu->item(0));
    }
    // Without a current item the menu hands the focus to its first (or last) item.
    host.setFocus(&root, false, false);
    EXPECT_EQ(menu->currentItem, nullptr);
    // Once focus has left the menu's items, nextItem answers the menu itself.
    EXPECT_EQ(menu->nextItem(), menu);
}

// Positions follow gCurrentTime, not the 0.01 passed to frameMoveTree: at 1/64 s, 99 + 900 / 64 =
// 113.06 gives 113. Each time Next reaches an uncovered sub-entry's bottom, it is held one pixel
// above it and the following sub-entry appears.
TEST_F(MenuTest, ExpansionSlidesTheNextItemDownAtNineHundredPixelsASecond) {
    WFMenu* menu = makeMenu(0, 55);
    menu->addItem(u"Main", nullptr, 2);  // 55..100
    for (const char16_t* label : {u"s1", u"s2", u"s3"}) {
        menu->addItem(label, nullptr, 3);  // 30 high: bottoms 128, 156, 184 once uncovered
    }
    menu->addItem(u"Next", nullptr, 2);
    WFMenuItem* next = menu->item(4);
    gCurrentTime = 8.0;
    menu->expandAfter(0);
    EXPECT_TRUE(menu->item(1)->visible);
    EXPECT_FALSE(menu->item(2)->visible);
    struct Frame {
        int32_t sixtyFourths;  // seconds since the start, exact in binary
        int32_t nextTop;
        int32_t uncovered;  // sub-entries visible
        bool expanding;
    };
    // y = 99 + 900 t: 113, 127.1, 141.2 (reached 128: held at 127), 155.2, 169.3 (reached
    // 156: held at 155), 183.4, 197.4 (reached 184: held at 183, done).
    const Frame frames[] = {{0, 99, 1, true},  {1, 113, 1, true}, {2, 127, 1, true},
                            {3, 127, 2, true}, {4, 155, 2, true}, {5, 155, 3, true},
                            {6, 183, 3, true}, {7, 183, 3, false}};
    for (const Frame& f : frames) {
        // Sixty-fourths of a second are exact doubles, so each frame's position is predictable.
        gCurrentTime = 8.0 + f.sixtyFourths / 64.0;
        menu->frameMoveTree(0.01f);
        EXPECT_EQ(next->rect.top, f.nextTop) << f.sixtyFourths;
        int32_t uncovered = 0;
        for (int32_t i = 1; i <= 3; ++i) {
            uncovered += menu->item(i)->visible ? 1 : 0;
        }
        EXPECT_EQ(uncovered, f.uncovered) << f.sixtyFourths;
        EXPECT_EQ(menu->expanding, f.expanding) << f.sixtyFourths;
        // The menu's bottom tracks Next's bottom on every frame.
        EXPECT_EQ(menu->rect.bottom, next->rect.bottom);
    }
    EXPECT_EQ(tops(*menu), (std::vector<int32_t>{55, 99, 127, 155, 183}));
    EXPECT_TRUE(menu->item(3)->focusable && menu->item(3)->enabled && menu->item(3)->hitTestable);
}

// With no item below, one frame uncovers every sub-entry and ends the expansion: tops 0, 44 and
// 72, and the bottom is 72 + 29 = 101.
TEST_F(MenuTest, ExpansionWithNothingBelowShowsTheSubEntriesAtOnce) {
    WFMenu* menu = makeMenu(0, 0);
    menu->addItem(u"Main", nullptr, 2);
    menu->addItem(u"s1", nullptr, 3);
    menu->addItem(u"s2", nullptr, 3);
    gCurrentTime = 3.0;
    menu->expandAfter(0);
    menu->frameMoveTree(0.01f);
    EXPECT_FALSE(menu->expanding);
    EXPECT_TRUE(menu->item(1)->visible && menu->item(2)->visible);
    EXPECT_EQ(tops(*menu), (std::vector<int32_t>{0, 44, 72}));
    EXPECT_EQ(menu->rect.bottom, 101);
    // Index 5 is past the last item, so no expansion starts.
    menu->expandAfter(5);  // out of range: nothing
    EXPECT_FALSE(menu->expanding);
}

// A press and release inside a style 1 item fires its callback once, and the Enter character sent
// afterwards fires it a second time.
TEST_F(MenuTest, ItemsClickThroughTheirCallbacks) {
    WFMenu* menu = makeMenu(0, 0);
    CallCounter counter;
    menu->addItem(u"Go", counter.callback(), 1);
    makeDeviceObjects(menu);
    host.moveMouse(20, 20);
    host.pressLeft(20, 20);
    host.releaseLeft(20, 20);
    EXPECT_EQ(counter.calls, 1);
    host.key(kEnterChar, true);
    EXPECT_EQ(counter.calls, 2);
}

}  // namespace

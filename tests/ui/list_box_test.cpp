// List boxes on the recording font (15-pixel lines, so 17-pixel rows): the rows and the visible
// window, selection by keys, letters and the mouse, the highlight, drawing, and the scroll bar
// on a settable clock.
#include <functional>
#include <utility>

#include "foundation/app_clock.h"
#include "support/controls_fixture.h"
#include "support/spy_control.h"
#include "ui/list_box.h"
#include "ui/menu_button.h"
#include "ui/text_box.h"
#include "ui/ui_keys.h"

namespace {

// Four rows fit; the scroll column's arrows are 189..206 x 22..40 and 74..92.
constexpr WFRect kShortList{10, 20, 209, 95};
// Four rows, but a long track: 154 pixels between the arrows (40 + 2 .. 198 - 2).
constexpr WFRect kTallList{10, 20, 209, 219};

class ListBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        gCurrentTime = 100.0;
    }
    WFListBox* make(int32_t visibleRows = 4, WFRect bounds = kShortList, bool autoSelect = false) {
        auto* list = add(new WFListBox(visibleRows));
        list->autoSelect = autoSelect;
        list->setBounds(bounds);
        list->setSelectCallback(selections.callback());
        list->oneTimeInitTree();
        makeDeviceObjects(list);
        return list;
    }
    static void fill(WFListBox& list, int32_t from, int32_t to) {
        for (int32_t key = from; key <= to; ++key) {
            list.addItem(u"row " + std::u16string(1, char16_t(u'0' + key % 10)), key);
        }
    }
    static std::vector<int32_t> keys(const WFListBox& list) {
        std::vector<int32_t> out;
        for (const WFListBoxItem& item : list.items) {
            out.push_back(item.key);
        }
        return out;
    }
    // Runs the list's frame step at a clock time.
    void frameAt(double time) {
        gCurrentTime = time;
        root.frameMoveTree(0.0f);
    }

    CallCounter selections;
};

TEST_F(ListBoxTest, RowsAndWindowFollowAdditionsRemovalsAndClear) {
    struct Case {
        const char* name;
        bool autoSelect;
        std::function<void(WFListBox&)> run;
        std::vector<int32_t> keys;
        int32_t first, last;
        bool arrows;
        int32_t choice;  // currentChoice()
        int32_t selectedKey;
        int calls;
    };
    const Case cases[] = {
        {"re-adding a key moves its row to the end",
         false,
         [](WFListBox& l) {
             fill(l, 1, 3);
             l.addItem(u"two again", 2);
             EXPECT_EQ(l.getItemText(2), u"two again");
         },
         {1, 3, 2},
         0,
         2,
         false,
         -1,
         -1,
         0},
        {"a fifth row over four shows the arrows and rows 2 to 5",
         false,
         [](WFListBox& l) { fill(l, 1, 5); },
         {1, 2, 3, 4, 5},
         1,
         4,
         true,
         -1,
         -1,
         0},
        {"every further row scrolls to the end again",
         false,
         [](WFListBox& l) {
             fill(l, 1, 5);
             l.scrollUp();
             l.addItem(u"six", 6);
         },
         {1, 2, 3, 4, 5, 6},
         2,
         5,
         true,
         -1,
         -1,
         0},
        {"autoSelect selects the first row added",
         true,
         [](WFListBox& l) { fill(l, 1, 3); },
         {1, 2, 3},
         0,
         2,
         false,
         1,
         1,
         1},
        {"autoSelect takes the row that moved into the removed place",
         true,
         [](WFListBox& l) {
             fill(l, 1, 3);
             l.select(2);
             l.removeItem(2);
         },
         {1, 3},
         0,
         1,
         false,
         3,
         3,
         3},
        {"autoSelect takes the new last row after removing the last",
         true,
         [](WFListBox& l) {
             fill(l, 1, 3);
             l.select(3);
             l.removeItem(3);
         },
         {1, 2},
         0,
         1,
         false,
         2,
         2,
         3},
        {"autoSelect reselects on removing an unselected row",
         true,
         [](WFListBox& l) {
             fill(l, 1, 3);
             l.removeItem(3);
         },
         {1, 2},
         0,
         1,
         false,
         2,
         2,
         2},
        {"removing the selected row without autoSelect drops the choice",
         false,
         [](WFListBox& l) {
             fill(l, 1, 3);
             l.select(2);
             l.removeItem(2);
         },
         {1, 3},
         0,
         1,
         false,
         -1,
         2,
         1},
        {"clear keeps selectedKey but drops rows, arrows and choice",
         false,
         [](WFListBox& l) {
             fill(l, 1, 6);
             l.select(5);
             l.clear();
             EXPECT_FALSE(l.upArrow->visible);
             EXPECT_FALSE(l.downArrow->enabled);
         },
         {},
         0,
         0,
         false,
         -1,
         5,
         1},
        {"unlisted keys change nothing, select takes them anyway",
         false,
         [](WFListBox& l) {
             fill(l, 1, 2);
             l.removeItem(9);
             l.setItemText(u"nine", 9);
             EXPECT_EQ(l.getItemText(9), u"");
             l.select(9);
             EXPECT_FALSE(l.highlightShown);
         },
         {1, 2},
         0,
         1,
         false,
         9,
         9,
         1},
        {"removals never move the window and keep the arrows",
         false,
         [](WFListBox& l) {
             fill(l, 1, 6);
             for (int32_t key : {3, 4, 5, 6}) {
                 l.removeItem(key);
             }
         },
         {1, 2},
         2,
         1,
         true,
         -1,
         -1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selections.calls = 0;
        WFListBox* list = make(4, kShortList, c.autoSelect);
        c.run(*list);
        EXPECT_EQ(keys(*list), c.keys);
        EXPECT_EQ(list->firstVisible, c.first);
        EXPECT_EQ(list->lastVisible, c.last);
        EXPECT_EQ(list->arrowsShown, c.arrows);
        EXPECT_EQ(list->upArrow->visible, c.arrows);
        EXPECT_EQ(list->currentChoice(), c.choice);
        EXPECT_EQ(list->selectedKey, c.selectedKey);
        EXPECT_EQ(selections.calls, c.calls);
        list->deleteDeviceObjectsTree();
        delete root.removeChild(list);
    }
}

TEST_F(ListBoxTest, AnEmptiedWindowDrawsNoRowsUntilScrolledUp) {
    WFListBox* list = make();
    fill(*list, 1, 6);
    for (int32_t key : {3, 4, 5, 6}) {
        list->removeItem(key);
    }
    small.takeDraws();
    list->render();
    EXPECT_TRUE(small.takeDraws().empty());
    list->scrollUp();
    list->render();
    const auto draws = small.takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].text, u"row 2");
    EXPECT_EQ(draws[0].y, 22);  // the window's first row
}

TEST_F(ListBoxTest, ClearThenSelectingTheSameKeyCallsBackAgain) {
    WFListBox* list = make();
    fill(*list, 1, 3);
    list->select(2);
    list->clear();
    list->select(2);
    EXPECT_EQ(selections.calls, 2);
    EXPECT_EQ(list->currentChoice(), 2);
}

TEST_F(ListBoxTest, KeysSelectFromNoneAndWrapBothWays) {
    WFListBox* list = make();
    fill(*list, 1, 3);
    host.setFocus(list, false, false);
    host.key(kKeyDown, false);
    EXPECT_EQ(list->currentChoice(), 2);  // selectFirst, then the next row
    EXPECT_EQ(selections.calls, 2);
    host.key(kKeyDown, false);
    host.key(kKeyDown, false);
    EXPECT_EQ(list->currentChoice(), 1);  // wrapped from the last
    host.key(kKeyUp, false);
    EXPECT_EQ(list->currentChoice(), 3);  // wrapped from the first

    list->clear();
    fill(*list, 1, 3);
    host.key(kKeyUp, false);
    EXPECT_EQ(list->currentChoice(), 2);  // selectLast, then the row before it

    // A selected key no row has: Down starts at the first row, Up at the last.
    list->select(42);
    list->selectNext();
    EXPECT_EQ(list->currentChoice(), 1);
    list->select(42);
    list->selectPrevious();
    EXPECT_EQ(list->currentChoice(), 3);

    // One row: Down selects it and stays.
    list->clear();
    list->addItem(u"only", 7);
    list->selectNext();
    list->selectNext();
    EXPECT_EQ(list->currentChoice(), 7);
}

TEST_F(ListBoxTest, LettersMatchAsciiCaselesslyAndCycleAfterTheSelection) {
    struct Case {
        int32_t selected;  // -1: none
        char16_t letter;
        int32_t expected;
    };
    const Case cases[] = {
        {-1, u'a', 1},  // the first row matches at once
        {-1, u'b', 2},  // searched from after the first row
        {-1, u'B', 2},  // either case
        {1, u'a', 3},   // after the selected row
        {3, u'A', 1},   // cyclically
        {6, u'b', 2},   // wraps past the end
        {2, u'b', 6},   // skips the row with no text
        {1, u'z', 1},   // no match: no change
        {4, u'c', 4},   // the only match is the selected row itself: no change
        {-1, u'1', 7},  // not a letter: equal units
        {-1, u'\u00e9', 8}, {8, u'\u00c9', 8},  // only ASCII letters ignore case
        {42, u'a', 1},                          // an unlisted selection searches from the first row
    };
    WFListBox* list = make(4, kShortList);
    const std::pair<const char16_t*, int32_t> rows[] = {
        {u"apple", 1}, {u"Banana", 2}, {u"avocado", 3}, {u"cherry", 4},
        {u"", 5},      {u"berry", 6},  {u"1st", 7},     {u"\u00e9clair", 8}};
    for (auto [text, key] : rows) {
        list->addItem(text, key);
    }
    for (const Case& c : cases) {
        if (c.selected == -1) {
            list->clear();
            for (auto [text, key] : rows) {
                list->addItem(text, key);
            }
        } else {
            list->select(c.selected);
        }
        list->selectByLetter(c.letter);
        EXPECT_EQ(list->hasSelection ? list->selectedKey : -1, c.expected)
            << "from " << c.selected << " letter " << int(c.letter);
    }
}

TEST_F(ListBoxTest, RowsDrawAtTheirTopsAndTheHighlightOnlyInsideTheWindow) {
    WFListBox* list = make();
    fill(*list, 1, 6);                                // window: rows 2 to 5 (keys 3 to 6)
    list->items[5].text = std::u16string(300, u'W');  // a long text from the network
    list->select(1);
    EXPECT_FALSE(list->highlightShown);  // the window does not follow the selection
    list->select(4);
    ASSERT_TRUE(list->highlightShown);
    // Row 3 is the window's second row: top 20 + 2 + 17; the highlight stops 2 left of the
    // arrows.
    const auto v = colourVertices(list->vertexBuffer, WFListBox::kVertexCount);
    EXPECT_EQ(at(v[8]), (At{12, 54, 0xff49acdeu}));
    EXPECT_EQ(at(v[11]), (At{187, 39, 0xff49acdeu}));

    small.takeDraws();
    takeDraws();
    list->render();
    const auto draws = small.takeDraws();
    ASSERT_EQ(draws.size(), 4u);
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].x, 15);
        EXPECT_EQ(draws[i].y, 22 + 17 * int32_t(i));
        EXPECT_EQ(draws[i].colour, i == 1 ? 0xffffffffu : 0xff000000u);
        // Clipped at the thumb, whatever the text's length.
        EXPECT_EQ(draws[i].rect, (ScreenRect{10, 20, list->thumbRect.left, 95}));
    }
    // Frame, fill, highlight, track and thumb.
    EXPECT_EQ(takeDraws().size(), 5u);

    list->scrollUp();
    list->scrollUp();
    EXPECT_EQ(list->firstVisible, 0);
    list->select(6);
    EXPECT_FALSE(list->highlightShown);
    list->render();
    EXPECT_EQ(takeDraws().size(), 4u);  // no highlight
}

TEST_F(ListBoxTest, HighlightFollowsItsRowWhenRowsMove) {
    WFListBox* list = make();
    fill(*list, 1, 3);
    list->select(3);
    list->removeItem(1);  // row of key 3 moves up to index 1
    auto v = colourVertices(list->vertexBuffer, WFListBox::kVertexCount);
    EXPECT_EQ(at(v[9]), (At{12, 39, 0xff49acdeu}));
    fill(*list, 4, 6);  // five rows: the window scrolls down one
    v = colourVertices(list->vertexBuffer, WFListBox::kVertexCount);
    EXPECT_EQ(at(v[9]), (At{12, 22, 0xff49acdeu}));
}

TEST_F(ListBoxTest, PressesSelectTheRowUnderTheMouseButNotInTheScrollColumn) {
    WFListBox* list = make();
    fill(*list, 1, 3);
    struct Case {
        int32_t y;
        int32_t key;
    };
    for (const Case& c : {Case{20, 1}, Case{36, 1}, Case{37, 2}, Case{70, 3}, Case{71, -1}}) {
        WFPoint p{50, c.y};
        EXPECT_EQ(list->keyAtPoint(&p), c.key) << c.y;
    }
    host.pressLeft(50, 40);
    EXPECT_EQ(host.focusControl(), list);
    EXPECT_EQ(host.captureControl(), list);
    host.releaseLeft(50, 40);
    EXPECT_EQ(host.captureControl(), nullptr);
    EXPECT_EQ(list->currentChoice(), 2);
    // Right of the (hidden) arrows' left edge nothing is selected.
    host.pressLeft(189, 60);
    host.releaseLeft(189, 60);
    EXPECT_EQ(list->currentChoice(), 2);
    host.pressLeft(188, 60);
    host.releaseLeft(188, 60);
    EXPECT_EQ(list->currentChoice(), 3);
    EXPECT_EQ(selections.calls, 2);
}

TEST_F(ListBoxTest, EnterIsConsumedOtherKeysBubble) {
    SpyControl::Journal journal;
    auto* parent = add(new SpyControl("parent", &journal, WFRect{0, 0, 500, 500}));
    parent->handledKeys = {kEnterChar, 'x'};
    auto* list = new WFListBox(4);
    parent->addChild(list);
    host.setFocus(list, false, false);
    journal.clear();
    host.key(kEnterChar, true);
    host.key('x', true);
    EXPECT_EQ(journal, (SpyControl::Journal{"parent:key120"}));
}

TEST_F(ListBoxTest, HeldArrowScrollsOneRowAtOnceThenEveryEighthSecond) {
    WFListBox* list = make();
    fill(*list, 0, 9);        // window 6 to 9
    host.pressLeft(195, 30);  // the up arrow
    ASSERT_EQ(list->upArrow->state, WFMenuButton::kPressed);
    struct Step {
        double time;
        int32_t first;
    };
    for (const Step& s : {Step{100.0, 5}, Step{100.1, 5}, Step{100.125, 4}, Step{100.2, 4},
                          Step{100.5, 1}, Step{101.0, 0}}) {
        frameAt(s.time);
        EXPECT_EQ(list->firstVisible, s.first) << s.time;
        EXPECT_EQ(list->lastVisible, s.first + 3);
    }
    host.releaseLeft(195, 30);
    host.pressLeft(195, 85);  // the down arrow: again one row at once
    frameAt(101.01);
    EXPECT_EQ(list->firstVisible, 1);
    host.releaseLeft(195, 85);
    frameAt(102.0);
    EXPECT_EQ(list->firstVisible, 1);
}

TEST_F(ListBoxTest, TrackPressScrollsUntilTheThumbsMiddlePassesTheMouse) {
    WFListBox* list = make(4, kTallList);
    fill(*list, 0, 11);  // window 8 to 11: the thumb sits at the bottom
    EXPECT_EQ(list->thumbRect, (WFRect{191, 145, 205, 196}));
    host.moveMouse(195, 100);
    host.pressLeft(195, 100);  // above the thumb
    EXPECT_EQ(list->trackDirection, -1);
    for (int i = 0; i < 20; ++i) {
        frameAt(100.0 + 0.125 * i);
    }
    // At firstVisible 2 the thumb's middle (67 + 25) lies above the mouse.
    EXPECT_EQ(list->firstVisible, 2);
    // Leaving the column pauses it; below the thumb goes the other way.
    host.releaseLeft(195, 100);
    host.moveMouse(195, 180);
    host.pressLeft(195, 180);
    EXPECT_EQ(list->trackDirection, 1);
    host.moveMouse(100, 180);
    frameAt(110.0);
    EXPECT_EQ(list->firstVisible, 2);
    host.moveMouse(195, 180);
    for (int i = 0; i < 20; ++i) {
        frameAt(111.0 + 0.125 * i);
    }
    EXPECT_EQ(list->firstVisible, 8);
    EXPECT_GE(list->thumbRect.top + (list->thumbRect.bottom - list->thumbRect.top) / 2, 145);
}

TEST_F(ListBoxTest, DraggedThumbMapsItsTopOntoTheWindow) {
    WFListBox* list = make(4, kTallList);
    fill(*list, 0, 11);
    host.moveMouse(195, 170);
    host.pressLeft(195, 170);  // on the thumb, half a pixel above its middle
    ASSERT_TRUE(list->thumbDragging);
    struct Step {
        int32_t y;
        int32_t thumbTop;  // where the drag leaves it
        int32_t first;
    };
    // top 75: 12 x (75 - 42) / 154 = 2.6; above the track it stops at 42, below at 196 - 51.
    for (const Step& s : {Step{100, 75, 2}, Step{0, 42, 0}, Step{400, 145, 8}}) {
        host.moveMouse(195, s.y);
        EXPECT_EQ(list->thumbRect.top, s.thumbTop) << s.y;
        EXPECT_EQ(list->firstVisible, s.first) << s.y;
        EXPECT_EQ(list->lastVisible, s.first + 3);
    }
    host.releaseLeft(195, 400);
    EXPECT_FALSE(list->thumbDragging);
    EXPECT_EQ(host.captureControl(), nullptr);
}

// Two thousand rows, eight shown: the thumb's share of the track would be nothing; it stays
// as tall as an arrow, and dragged to either end of the track it shows the first or last rows.
TEST_F(ListBoxTest, ALongListsThumbIsAsTallAsAnArrowAndReachesBothEnds) {
    WFListBox* list = make(8, kTallList);
    constexpr int32_t kRows = 2000;
    for (int32_t key = 0; key < kRows; ++key) {
        list->addItem(u"game", key);
    }
    const int32_t arrow = list->upArrow->rect.bottom - list->upArrow->rect.top;
    EXPECT_EQ(list->thumbRect.bottom - list->thumbRect.top, arrow);
    EXPECT_EQ(list->thumbRect.bottom, list->downArrow->rect.top - 2);
    const int32_t middle = (list->thumbRect.top + list->thumbRect.bottom) / 2;
    host.moveMouse(195, middle);
    host.pressLeft(195, middle);
    ASSERT_TRUE(list->thumbDragging);
    const int32_t topLimit = list->upArrow->rect.bottom + 2;
    const int32_t travel = list->downArrow->rect.top - 2 - arrow - topLimit;
    struct Step {
        int32_t y;
        int32_t first;
    };
    for (const Step& s :
         {Step{0, 0}, Step{middle - travel / 2, (kRows - 8) / 2}, Step{700, kRows - 8}}) {
        host.moveMouse(195, s.y);
        EXPECT_EQ(list->firstVisible, s.first) << s.y;
        EXPECT_EQ(list->lastVisible, s.first + 7) << s.y;
        EXPECT_EQ(list->thumbRect.bottom - list->thumbRect.top, arrow) << s.y;
    }
    host.releaseLeft(195, 700);
}

TEST_F(ListBoxTest, ThumbStaysOnTheTrackAfterRemovals) {
    // Down to as many rows as fit, scrolled: the thumb fills the track.
    WFListBox* list = make();
    fill(*list, 1, 6);
    list->removeItem(1);
    list->removeItem(2);
    EXPECT_EQ(list->firstVisible, 2);
    EXPECT_EQ(list->thumbRect, (WFRect{191, 42, 205, 72}));
    // More rows than fit, but the window further down than they reach: the thumb ends at the
    // track's end.
    WFListBox* tall = make(4, kTallList);
    fill(*tall, 0, 9);  // window 6 to 9
    for (int32_t key : {0, 1, 2}) {
        tall->removeItem(key);
    }
    EXPECT_EQ(tall->firstVisible, 6);
    EXPECT_EQ(tall->thumbRect.bottom, 196);
}

TEST_F(ListBoxTest, ThumbDragOnATracklessListMovesNothing) {
    // 46 pixels tall: no room for a track between the arrows (40 + 4 = 44).
    WFListBox* list = make(2, WFRect{10, 20, 209, 65});
    fill(*list, 1, 5);
    for (int i = 0; i < 3; ++i) {
        list->scrollUp();
    }
    const int32_t first = list->firstVisible;
    ASSERT_EQ(first, 0);
    host.moveMouse(195, list->thumbRect.top);
    host.pressLeft(195, list->thumbRect.top);
    ASSERT_TRUE(list->thumbDragging);
    host.moveMouse(195, 30);
    host.moveMouse(195, 60);
    EXPECT_EQ(list->firstVisible, first);
    host.releaseLeft(195, 60);
}

// The arrows of a list and of a text box are 18 by 19 pixels with inclusive edges (as the
// combo box's button): right - left = 17, bottom - top = 18, 3 pixels in from the right.
TEST_F(ListBoxTest, ScrollArrowsAreEighteenByNineteen) {
    WFListBox* list = make(4, kTallList);
    auto* box = add(new WFTextBox());
    box->scrollArrows = true;
    box->setBounds(kTallList);
    box->oneTimeInitTree();
    makeDeviceObjects(box);
    const WFRect r = kTallList;
    for (const auto& [up, down] :
         {std::pair{list->upArrow, list->downArrow}, std::pair{box->upArrow, box->downArrow}}) {
        EXPECT_EQ(up->rect, (WFRect{r.right - 20, r.top + 2, r.right - 3, r.top + 20}));
        EXPECT_EQ(down->rect, (WFRect{r.right - 20, r.bottom - 21, r.right - 3, r.bottom - 3}));
    }
}

TEST_F(ListBoxTest, RowsAddedBeforeTheDevicePlaceTheThumbAtRestore) {
    auto* list = add(new WFListBox(4));
    list->setBounds(kTallList);
    list->oneTimeInitTree();
    fill(*list, 0, 11);
    makeDeviceObjects(list);
    EXPECT_EQ(list->thumbRect, (WFRect{191, 145, 205, 196}));
}

}  // namespace

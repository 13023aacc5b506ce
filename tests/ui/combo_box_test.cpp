// Combo boxes driven through the test host's presses, moves and keys: opening without modality
// (the grown rectangle, the capture, the front), choosing, closing, the keys, focus, `select`,
// the change callback (the player's picks only, or every pick when asked), the geometry and a
// device restore while open.
#include "ui/combo_box.h"
#include "support/controls_fixture.h"
#include "ui/list_box.h"
#include "ui/text_field.h"
#include "ui/ui_keys.h"

namespace {

constexpr int32_t kHome = 0x24, kEnd = 0x23, kPageUp = 0x21, kPageDown = 0x22;
// The field 100..255 x 50..73; six rows below it 100..255 x 75..180, row r from 77 + 17 r.
constexpr WFRect kField{100, 50, 255, 73};
constexpr WFRect kOpen{100, 50, 255, 180};
constexpr int32_t kRowY = 77 + 5;

class ComboBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        other = add(new WFControl());
        other->focusable = true;
        other->focusReceiver = true;
        other->setBounds(WFRect{400, 400, 500, 500});
        combo = add(new WFComboBox(6));
        combo->setPosition(100, 50);
        combo->oneTimeInitTree();
        makeDeviceObjects(combo);
        for (auto [text, key] : {std::pair{u"Klondike", 10},
                                 {u"Golf", 11},
                                 {u"Freecell", 12},
                                 {u"Ruvod Adad", 13},
                                 {u"golf again", 14},
                                 {u"Random", 15}}) {
            combo->addItem(text, key);
        }
    }
    void click(int32_t x, int32_t y) {
        host.moveMouse(x, y);
        host.pressLeft(x, y);
        host.releaseLeft(x, y);
        host.nowMilliseconds += 1000;  // never a double click
    }
    bool fieldHighlighted() const { return combo->field->anchor == WFTextBox::kAreaHighlighted; }

    WFControl* other = nullptr;
    WFComboBox* combo = nullptr;
};

TEST_F(ComboBoxTest, BuildsTheFieldAndTheListFromItsCorner) {
    EXPECT_EQ(combo->rect, kField);
    EXPECT_EQ(combo->field->rect, kField);
    EXPECT_EQ(combo->list->rect, (WFRect{100, 75, 255, 180}));
    EXPECT_FALSE(combo->list->visible);
    EXPECT_FALSE(combo->field->caretMode);
    EXPECT_FALSE(combo->field->focusable);
    EXPECT_FALSE(combo->list->focusable);
    EXPECT_EQ(combo->selectedKey, -1);
    EXPECT_EQ(combo->field->text, u"");
    const auto v = colourVertices(combo->vertexBuffer, WFComboBox::kVertexCount);
    EXPECT_EQ(at(v[0]), (At{236, 72, 0xff8dc3e6u}));
    EXPECT_EQ(at(v[3]), (At{254, 51, 0xff8dc3e6u}));
    EXPECT_EQ(at(v[4]), (At{235, 50, 0xff004966u}));
    EXPECT_EQ(at(v[5]), (At{235, 72, 0xff004966u}));
    EXPECT_EQ(combo->arrowQuad.left, 239.0f);
    EXPECT_EQ(combo->arrowQuad.right, 251.0f);
    EXPECT_EQ(combo->arrowQuad.top, 59.0f);
    EXPECT_EQ(combo->arrowQuad.bottom, 66.0f);
    EXPECT_EQ(combo->arrowQuad.alpha, 255);

    // Four rows' height until the restore sizes the list for its own rows.
    auto* fresh = add(new WFComboBox(3));
    fresh->oneTimeInitTree();
    EXPECT_EQ(fresh->list->rect.bottom, 23 + 73);
    makeDeviceObjects(fresh);
    EXPECT_EQ(fresh->list->rect.bottom, 23 + 5 + 17 * 3);
}

TEST_F(ComboBoxTest, PressOpensTheListCapturedInFrontAndARowPressChoosesIt) {
    click(150, 60);
    EXPECT_TRUE(combo->isOpen());
    EXPECT_EQ(combo->rect, kOpen);
    EXPECT_EQ(host.captureControl(), combo);
    EXPECT_EQ(host.focusControl(), combo);
    EXPECT_EQ(root.topChild, combo);
    EXPECT_FALSE(combo->field->hasSelection());  // opening drops the focus highlight

    // Hovering moves the list's selection only.
    host.moveMouse(150, kRowY + 17 * 2);
    EXPECT_EQ(combo->list->currentChoice(), 12);
    EXPECT_EQ(combo->selectedKey, -1);
    host.moveMouse(150, kRowY + 17 * 3);
    EXPECT_EQ(combo->list->currentChoice(), 13);

    click(150, kRowY + 17 * 2);
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(combo->selectedKey, 12);
    EXPECT_EQ(combo->field->text, u"Freecell");
    EXPECT_EQ(combo->rect, kField);
    EXPECT_EQ(host.captureControl(), nullptr);
    EXPECT_TRUE(fieldHighlighted());
}

TEST_F(ComboBoxTest, AnyOtherPressWhileOpenOnlyCloses) {
    combo->select(11);
    struct Case {
        const char* name;
        int32_t x, y;
    };
    for (const Case& c : {Case{"on the field", 150, 60}, Case{"outside", 600, 600},
                          Case{"on the chosen row", 150, kRowY + 17},
                          Case{"on the list's bottom margin", 150, 178}}) {
        SCOPED_TRACE(c.name);
        click(150, 60);
        ASSERT_TRUE(combo->isOpen());
        host.pressLeft(c.x, c.y);
        EXPECT_FALSE(combo->isOpen());
        EXPECT_EQ(combo->rect, kField);
        EXPECT_EQ(host.captureControl(), nullptr);
        EXPECT_EQ(combo->selectedKey, 11);
        EXPECT_EQ(combo->field->text, u"Golf");
        host.releaseLeft(c.x, c.y);
        host.nowMilliseconds += 1000;
    }
}

TEST_F(ComboBoxTest, FocusLossClosesTheListAndDropsTheHighlight) {
    click(150, 60);
    ASSERT_TRUE(combo->isOpen());
    host.setFocus(other, false, false);
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(combo->rect, kField);
    EXPECT_EQ(host.captureControl(), nullptr);
    EXPECT_FALSE(combo->field->hasSelection());

    // With the focus the whole field is highlighted, without it plain.
    host.setFocus(combo, false, false);
    EXPECT_TRUE(fieldHighlighted());
    combo->select(13);
    EXPECT_TRUE(fieldHighlighted());
    host.setFocus(other, false, false);
    combo->select(14);
    EXPECT_FALSE(combo->field->hasSelection());
}

TEST_F(ComboBoxTest, KeysChangeTheChoiceWithoutOpening) {
    host.setFocus(combo, false, false);
    struct Case {
        int32_t code;
        bool isChar;
        int32_t expected;
    };
    const Case cases[] = {
        {kKeyDown, false, 11},  // from nothing: the second row
        {kKeyDown, false, 12}, {kKeyUp, false, 11}, {kHome, false, 10},    {kKeyUp, false, 15},
        {kPageUp, false, 10},  {kEnd, false, 15},   {kKeyDown, false, 10}, {kPageDown, false, 15},
        {'g', true, 11},       {'G', true, 14},     {'g', true, 11},       {'x', true, 11},
        {8, true, 11},  // Backspace
    };
    for (const Case& c : cases) {
        host.key(c.code, c.isChar);
        EXPECT_EQ(combo->selectedKey, c.expected) << c.code;
        EXPECT_EQ(combo->field->text, combo->list->getItemText(c.expected));
        EXPECT_FALSE(combo->isOpen());
        EXPECT_TRUE(fieldHighlighted());
    }
    host.control = true;
    host.key('r', true);
    EXPECT_EQ(combo->selectedKey, 11);
    host.control = false;

    // Keys work while open and leave it open; Enter and Escape close it.
    for (int32_t closeKey : {13, 27}) {
        click(150, 60);
        host.key(kKeyDown, false);
        EXPECT_TRUE(combo->isOpen());
        host.key(closeKey, true);
        EXPECT_FALSE(combo->isOpen());
        EXPECT_EQ(host.captureControl(), nullptr);
        EXPECT_EQ(combo->rect, kField);
    }
    // Tab moves the focus on.
    host.key(kTabKey, true);
    EXPECT_EQ(host.focusControl(), other);
}

TEST_F(ComboBoxTest, SelectSetsTheChoiceSilentlyAndUnlistedKeysEmptyTheField) {
    CallCounter listCalls;
    combo->select(13);
    EXPECT_EQ(combo->selectedKey, 13);
    EXPECT_EQ(combo->field->text, u"Ruvod Adad");
    EXPECT_EQ(combo->list->currentChoice(), 13);
    combo->list->setSelectCallback(listCalls.callback());
    combo->select(13);  // already chosen: nothing at all
    EXPECT_EQ(listCalls.calls, 0);
    combo->select(99);
    EXPECT_EQ(combo->selectedKey, 99);
    EXPECT_EQ(combo->field->text, u"");
    // -1 means nothing chosen: a row carrying that key reads as no choice.
    combo->addItem(u"None", -1);
    combo->select(-1);
    EXPECT_EQ(combo->selectedKey, -1);
    EXPECT_EQ(combo->field->text, u"");
}

TEST_F(ComboBoxTest, OnlyThePlayersChangesCallBack) {
    CallCounter changes;
    combo->setCallback(changes.callback());
    combo->select(13);
    EXPECT_EQ(changes.calls, 0);
    click(150, 60);
    click(150, kRowY + 17 * 1);
    EXPECT_EQ(combo->selectedKey, 11);
    EXPECT_EQ(changes.calls, 1);
    click(150, 60);
    click(150, kRowY + 17 * 1);  // the same row again: no change
    EXPECT_EQ(changes.calls, 1);
    host.setFocus(combo, false, false);
    host.key(kKeyDown, false);
    EXPECT_EQ(changes.calls, 2);
    host.key('x', true);  // no row starts with it
    host.key(kEnterChar, true);
    EXPECT_EQ(changes.calls, 2);
    host.key('R', true);
    EXPECT_EQ(combo->selectedKey, 13);
    EXPECT_EQ(changes.calls, 3);
}

// An owner that must store every choice hears the row already chosen picked again too, but
// still not its own select, nor a key that leaves nothing chosen.
TEST_F(ComboBoxTest, EveryPickCallsBackWhenAsked) {
    CallCounter picks;
    combo->reportsEveryPick = true;
    combo->setCallback(picks.callback());
    combo->select(-1);
    host.setFocus(combo, false, false);
    host.key('x', true);  // nothing chosen, and no row starts with it
    EXPECT_EQ(picks.calls, 0);
    combo->select(11);
    EXPECT_EQ(picks.calls, 0);
    click(150, 60);
    click(150, kRowY + 17 * 1);  // the row already chosen
    EXPECT_EQ(combo->selectedKey, 11);
    EXPECT_EQ(picks.calls, 1);
    host.key(kHome, false);
    host.key(kHome, false);  // already the first row
    EXPECT_EQ(combo->selectedKey, 10);
    EXPECT_EQ(picks.calls, 3);
    host.key(kEnterChar, true);  // closes; picks nothing
    EXPECT_EQ(picks.calls, 3);
}

TEST_F(ComboBoxTest, RestoreWhileOpenHidesTheListButKeepsRectangleAndCapture) {
    click(150, 60);
    combo->restoreDeviceObjectsTree();
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(combo->rect, kOpen);
    EXPECT_EQ(host.captureControl(), combo);
    // The next press inside the grown rectangle opens again; one outside closes.
    host.pressLeft(150, kRowY + 17 * 4);
    host.releaseLeft(150, kRowY + 17 * 4);
    EXPECT_TRUE(combo->isOpen());
    EXPECT_EQ(combo->selectedKey, -1);
    host.nowMilliseconds += 1000;
    combo->restoreDeviceObjectsTree();
    host.pressLeft(600, 600);
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(combo->rect, kField);
    EXPECT_EQ(host.captureControl(), nullptr);
}

TEST_F(ComboBoxTest, DisablingReachesTheFieldAndTheList) {
    combo->disable();
    EXPECT_FALSE(combo->field->enabled);
    EXPECT_FALSE(combo->list->enabled);
    combo->enable();
    EXPECT_TRUE(combo->field->enabled);
    EXPECT_TRUE(combo->list->enabled);
}

TEST_F(ComboBoxTest, DrawsTheArrowButtonOverTheField) {
    takeDraws();
    root.renderTree();
    const auto draws = takeDraws();
    // The combo box's own three draws come last: the fill, the separator and the image.
    ASSERT_GE(draws.size(), 3u);
    const auto& fillDraw = draws[draws.size() - 3];
    const auto& separator = draws[draws.size() - 2];
    EXPECT_EQ(fillDraw.call.type, qv::gfx::PrimitiveType::TriangleStrip);
    EXPECT_EQ(fillDraw.call.startVertex, 0u);
    EXPECT_EQ(separator.call.type, qv::gfx::PrimitiveType::LineList);
    EXPECT_EQ(separator.call.startVertex, WFComboBox::kVertexCount - 2);
}

}  // namespace

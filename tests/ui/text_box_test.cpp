// Text boxes and fields on the recording font (5 pixels a character, 15-pixel lines): layout
// and wrapping, the text model, caret following, selection rectangles, keys, the mouse and the
// timed scrolling.
#include <tuple>
#include <utility>

#include "foundation/app_clock.h"
#include "support/controls_fixture.h"
#include "ui/menu_button.h"
#include "ui/text_box.h"
#include "ui/text_field.h"

namespace {

using namespace qv::gfx;

constexpr int32_t kHome = 0x24, kEnd = 0x23, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28,
                  kPageDown = 0x22, kDelete = 0x2e;

class TextBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        gCurrentTime = 100.0;
    }
    // Text area 15..75 x 24..96 without arrows: twelve characters a line, four lines fit.
    template <typename T = WFTextBox>
    T* make(bool wrap = false, bool arrows = false) {
        auto* box = add(new T());
        box->wordWrap = wrap;
        box->scrollArrows = arrows;
        box->setBounds(WFRect{10, 20, arrows ? 99 : 80, 100});
        box->oneTimeInitTree();
        makeDeviceObjects(box);
        return box;
    }
    static std::vector<std::u16string> lineTexts(const WFTextBox& box) {
        std::vector<std::u16string> out;
        for (auto& line : box.lines) {
            out.push_back(line->text);
        }
        return out;
    }
    void type(const std::u16string& s) {
        for (char16_t ch : s) {
            host.key(ch, true);
        }
    }
    void focus(WFTextBox* box) { host.setFocus(box, false, false); }
};

TEST_F(TextBoxTest, LayoutWrapsAfterTheBlankAndBreaksLongWords) {
    struct Case {
        std::u16string text;
        bool wrap;
        std::vector<std::u16string> lines;
        std::vector<int32_t> ys;
        int32_t width;
    };
    const Case cases[] = {
        {u"aaaa bbbb cccc", true, {u"aaaa bbbb ", u"cccc"}, {0, 18}, 50},
        {u"aaaa bbbb cccc", false, {u"aaaa bbbb cccc"}, {0}, 70},
        {std::u16string(25, u'x'),
         true,
         {std::u16string(12, u'x'), std::u16string(12, u'x'), u"x"},
         {0, 18, 36},
         60},
        {u"ab\n\ncd", true, {u"ab", u"", u"cd"}, {0, 18, 36}, 10},
        {u"", true, {u""}, {0}, 0},
        // Exactly the width fits: only x > width breaks.
        {std::u16string(12, u'y'), true, {std::u16string(12, u'y')}, {0}, 60},
        // A pair's first half would still fit: the pair goes to the next line whole.
        {std::u16string(11, u'z') + u"\U0001F600",
         true,
         {std::u16string(11, u'z'), u"\U0001F600"},
         {0, 18},
         55},
    };
    WFTextBox* box = make(true);
    box->wordWrap = false;
    for (const Case& c : cases) {
        box->wordWrap = c.wrap;
        box->replaceText(u"-");  // a different text lays out again
        box->replaceText(c.text);
        EXPECT_EQ(lineTexts(*box), c.lines) << std::string(c.text.begin(), c.text.end());
        std::vector<int32_t> ys;
        for (auto& line : box->lines) {
            ys.push_back(line->y);
            EXPECT_EQ(line->height, 15);
        }
        EXPECT_EQ(ys, c.ys);
        EXPECT_EQ(box->textWidth, c.width);
        EXPECT_EQ(box->textHeight, c.ys.back() + 15);
    }
}

TEST_F(TextBoxTest, PositionsAndAffinityAtWrappedEnds) {
    WFTextBox* box = make(true);
    box->replaceText(u"aaaa bbbb cccc\ndd");
    int32_t line = -1, column = -1;
    const std::tuple<int32_t, bool, int32_t, int32_t> cases[] = {
        {10, true, 1, 0}, {10, false, 0, 10}, {14, false, 1, 4}, {14, true, 1, 4},
        {15, true, 2, 0}, {15, false, 1, 5},  {17, true, 2, 2},  {99, true, 3, 0},
    };
    for (auto [position, atStart, wantLine, wantColumn] : cases) {
        box->positionToLineColumn(position, atStart, line, column);
        EXPECT_EQ(std::make_pair(line, column), std::make_pair(wantLine, wantColumn))
            << position << " " << atStart;
        if (wantLine < 3) {
            EXPECT_EQ(box->lineColumnToPosition(line, column), position);
        }
    }
}

TEST_F(TextBoxTest, TextModelLimitsMaskAndAppend) {
    WFTextBox* box = make();
    box->maxLength = 5;
    box->setText(u"abcdefgh", true);
    EXPECT_EQ(box->text, u"abcde");
    EXPECT_EQ(box->caretPos, 5);

    WFTextBox* secret = make();
    secret->passwordMode = true;
    secret->maxLines = 1;
    secret->setText(u"pa\nss", true);
    EXPECT_EQ(secret->text, u"pa");  // the text's own characters, not the mask
    EXPECT_EQ(secret->displayText, u"**");

    WFTextBox* log = make(true);
    log->appendText(u"one");
    EXPECT_EQ(log->text, u"one");
    log->appendText(u"two");
    EXPECT_EQ(log->text, u"one\ntwo");
    EXPECT_EQ(log->caretPos, 7);
    log->setAnchor(3);
    log->setText(u"one\ntwo", false);  // the same text: no layout, but caret and selection move
    EXPECT_EQ(log->caretPos, 0);
    EXPECT_EQ(log->anchor, -1);

    // The limit counts a pair as one character and never cuts between its halves.
    box->maxLength = 2;
    box->setText(u"a\U0001F600b", true);
    EXPECT_EQ(box->text, u"a\U0001F600");

    // Units are kept as they are, NUL and lone surrogates included.
    const std::u16string odd{u'a', u'\0', char16_t(0xd800), u'\r'};
    log->setText(odd, true);
    EXPECT_EQ(log->text, odd);
    EXPECT_EQ(log->lines.size(), 1u);
}

TEST_F(TextBoxTest, AppendedLogScrollsToItsLastLine) {
    WFTextBox* log = make(true, true);
    for (int i = 0; i < 10; ++i) {
        log->appendText(u"line");
    }
    EXPECT_TRUE(log->arrowsShown);
    EXPECT_TRUE(log->upArrow->visible);
    log->render();
    // Ten lines at 18 pixels: the last one's bottom sits on the area's bottom.
    EXPECT_EQ(log->originY + log->lines.back()->y + 15, log->textBottom());
    WFTextBox* shortText = make(true, true);
    shortText->setText(u"hi", true);
    shortText->render();
    EXPECT_FALSE(shortText->arrowsShown);
    EXPECT_EQ(shortText->originY, shortText->textTop());
}

// An append lays out only the added text and drops the oldest lines in place; after every one
// the box must hold exactly what laying out its whole text afresh gives.
TEST_F(TextBoxTest, AppendingLaysOutAsTheWholeTextWould) {
    const std::u16string wrapped = u"aaaa bbbb cccc dddd " + std::u16string(30, u'x') + u" e";
    const std::u16string pair = std::u16string(11, u'z') + u"\U0001F600 q";
    struct Case {
        bool wrap;
        int32_t kept;
        std::vector<std::u16string> appends;
    };
    const Case cases[] = {
        {true, -1, {u"one", u"two", wrapped, u"", u"three "}},
        {true, 3, {wrapped, u"a", pair, wrapped, u"", u"b", wrapped, pair}},
        {true, 1, {wrapped, pair, u"", u"last"}},
        {false, 2, {u"short", wrapped, u"tiny", u"x", u"y"}},
    };
    const auto same = [](const WFTextBox& got, const WFTextBox& want) {
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.displayText, want.displayText);
        ASSERT_EQ(got.lines.size(), want.lines.size());
        for (size_t i = 0; i < got.lines.size(); ++i) {
            const WFTextLine& a = *got.lines[i];
            const WFTextLine& b = *want.lines[i];
            EXPECT_EQ(std::tie(a.text, a.y, a.height, a.hardBreak, a.width),
                      std::tie(b.text, b.y, b.height, b.hardBreak, b.width))
                << "line " << i;
        }
        EXPECT_EQ(got.textWidth, want.textWidth);
        EXPECT_EQ(got.textHeight, want.textHeight);
        EXPECT_EQ(got.caretPos, want.caretPos);
        EXPECT_EQ(got.arrowsShown, want.arrowsShown);
    };
    for (const Case& c : cases) {
        WFTextBox* log = make(c.wrap, true);
        log->keptLines = c.kept;
        for (const std::u16string& line : c.appends) {
            log->appendText(line);
            WFTextBox* fresh = make(c.wrap, true);
            fresh->setText(log->text, true);
            same(*log, *fresh);
        }
    }
    // A box made narrower since its last layout is laid out whole again at its new width.
    WFTextBox* log = make(true, true);
    log->appendText(wrapped);
    log->setBounds(WFRect{10, 20, 70, 100});
    log->appendText(wrapped);
    WFTextBox* fresh = make(true, true);
    fresh->setBounds(WFRect{10, 20, 70, 100});
    fresh->setText(log->text, true);
    same(*log, *fresh);
}

TEST_F(TextBoxTest, DrawsOnlyTheLinesInItsArea) {
    WFTextBox* log = make(true, true);
    for (int i = 0; i < 300; ++i) {
        log->appendText(u"line " + std::u16string(1, char16_t(u'a' + i % 26)));
    }
    small.takeDraws();
    log->render();
    // Four lines fit: the last four are drawn, and the line half above the area too.
    std::vector<std::u16string> drawn;
    for (const auto& draw : small.takeDraws()) {
        drawn.push_back(draw.text);
    }
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_LE(drawn.size(), 6u);
    EXPECT_EQ(drawn.back(), u"line n");  // the 300th line
    log->originY = log->textTop();
    log->followCaret = false;
    log->render();
    drawn.clear();
    for (const auto& draw : small.takeDraws()) {
        drawn.push_back(draw.text);
    }
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_LE(drawn.size(), 6u);
    EXPECT_EQ(drawn.front(), u"line a");
}

TEST_F(TextBoxTest, KeysLandTheCaretThirtyPercentInsideMouseAtTheEdge) {
    WFTextBox* box = make();
    focus(box);
    box->setText(std::u16string(30, u'a'), false);
    box->render();
    for (int i = 0; i < 13; ++i) {
        host.key(kRight, false);
    }
    box->render();
    // Width 60: the caret stands at 75 - 18 = 57.
    EXPECT_EQ(box->originX + box->caretX, 57);
    host.key(kEnd, false);  // the text's end never leaves room on the right
    box->render();
    EXPECT_EQ(box->originX + box->caretX, box->textRight());
    host.key(kHome, false);
    box->render();
    EXPECT_EQ(box->originX, box->textLeft());

    box->mouseSelecting = true;
    box->moveCaret(20, false);
    box->render();
    EXPECT_EQ(box->originX + box->caretX, box->textRight());
}

TEST_F(TextBoxTest, SelectionRectanglesAreClippedToTheArea) {
    WFTextBox* box = make();
    box->setText(u"ab\n\n" + std::u16string(20, u'c'), false);
    box->render();
    backend().takeEvents();
    box->moveCaret(24, false);
    box->render();
    box->moveCaret(1, true);  // the view returns to the left edge
    box->render();
    ASSERT_EQ(box->selectionRectCount, 3);
    auto v = colourVertices(box->vertexBuffer, WFTextBox::kSelectionFirst + 12);
    const ColourVertex* r = &v[WFTextBox::kSelectionFirst];
    // "b": 15 + 5 - 1 .. +5; the empty line 15 - 1 .. 15 + 4 cut at the area's left edge; the
    // long line cut at its right edge.
    EXPECT_EQ(at(r[1]), (At{19, 24, 0xff49acde}));
    EXPECT_EQ(at(r[2]), (At{24, 39, 0xff49acde}));
    EXPECT_EQ(at(r[5]), (At{15, 42, 0xff49acde}));
    EXPECT_EQ(at(r[6]), (At{19, 57, 0xff49acde}));
    EXPECT_EQ(at(r[10]), (At{75, 75, 0xff49acde}));

    box->highlightAll();
    box->render();
    EXPECT_EQ(box->selectionRectCount, 1);
    v = colourVertices(box->vertexBuffer, WFTextBox::kSelectionFirst + 4);
    EXPECT_EQ(at(v[WFTextBox::kSelectionFirst + 1]), (At{13, 24, 0xff49acde}));
    EXPECT_EQ(at(v[WFTextBox::kSelectionFirst + 2]), (At{74, 96, 0xff49acde}));
}

TEST_F(TextBoxTest, SelectionNeverOutgrowsTheBuffer) {
    WFTextField* field = make<WFTextField>();
    EXPECT_EQ(field->vertexCount(), 22u);
    WFTextBox* box = make();
    box->maxLines = 2;
    box->setText(u"a\nb\nc", true);
    EXPECT_EQ(box->text, u"a\nb");
    WFTextBox* tall = make();
    tall->setBounds(WFRect{10, 20, 80, 2000});
    tall->restoreDeviceObjects();
    std::u16string many;
    for (int i = 0; i < 80; ++i) {
        many += u"x\n";
    }
    tall->setText(many, false);
    tall->selectAll();
    tall->render();
    EXPECT_EQ(tall->selectionRectCount, 60);
}

// Key sequences: each starts from a focused field or box holding `start` with the caret at
// its end, applies the keys (c: character, v: virtual key; shift/ctrl held throughout when
// set) and checks text, caret and clipboard.
struct Key {
    int32_t code;
    bool isChar;
};
Key c(int32_t code) {
    return {code, true};
}
Key v(int32_t code) {
    return {code, false};
}

TEST_F(TextBoxTest, KeySequences) {
    struct Case {
        const char* name;
        std::u16string start;
        std::vector<Key> keys;
        std::u16string text;
        int32_t caret;
        int32_t maxLength = -1;
        int32_t maxLines = -1;
        std::u16string clipboard = u"";
        bool shift = false, ctrl = false;
    };
    const Case cases[] = {
        {"typing to the limit", u"12345678", {c('9'), c('0'), c('x')}, u"1234567890", 10, 10},
        {"paste cut to fit", u"12345678", {c(22)}, u"12345678ab", 10, 10, -1, u"abcde"},
        {"paste first line", u"a", {c(22)}, u"ab", 2, -1, 1, u"b\nc"},
        {"paste keeps cr and tab", u"", {c(22)}, u"x\r\ty", 4, -1, -1, u"x\r\ty"},
        {"enter one line", u"ab", {c(13)}, u"ab", 2, -1, 1},
        {"enter newline", u"ab", {c(13)}, u"ab\n", 3},
        {"backspace", u"abc", {c(8), c(8)}, u"a", 1},
        {"backspace selection", u"abcd", {v(kLeft), v(kLeft), c(8)}, u"ab", 2, -1, -1, u"", true},
        {"delete", u"abc", {v(kHome), v(kDelete)}, u"bc", 0},
        {"type over selection",
         u"abcd",
         {v(kLeft), v(kLeft), c('x')},
         u"abx",
         3,
         -1,
         -1,
         u"",
         true},
        {"ctrl left", u"one two", {v(kLeft)}, u"one two", 4, -1, -1, u"", false, true},
        {"ctrl left right",
         u"one two",
         {v(kHome), v(kRight), v(kRight)},
         u"one two",
         7,
         -1,
         -1,
         u"",
         false,
         true},
        {"ctrl+a ctrl+x", u"abc", {c(1), c(24)}, u"", 0, -1, -1, u"", false, true},
        {"right over selection", u"abcd", {c(1), v(kRight)}, u"abcd", 4, -1, -1, u"", false, true},
        {"paste over selection",
         u"0123456789",
         {v(kLeft), v(kLeft), v(kLeft), c(22)},
         u"0123456xyz",
         10,
         10,
         -1,
         u"xyzuvw",
         true},
        {"tab typed in a box", u"a", {c(9)}, u"a\t", 2},
        {"nul typed", u"a", {c(0)}, std::u16string{u'a', u'\0'}, 2},
        // A character outside the basic plane (two units, typed as two keys) is one
        // character: never split by the limit, a caret move, Backspace, Delete or a paste.
        {"pair typed at the limit", u"ab", {c(0xd83d), c(0xde00), c('x')}, u"ab\U0001F600", 4, 3},
        {"pair past the limit", u"abc", {c(0xd83d), c(0xde00)}, u"abc", 3, 3},
        {"lone second half typed", u"a", {c(0xde00)}, u"a", 1},
        {"backspace over a pair", u"a\U0001F600", {c(8)}, u"a", 1},
        {"delete a pair", u"a\U0001F600b", {v(kHome), v(kRight), v(kDelete)}, u"ab", 1},
        {"caret over a pair", u"\U0001F600b", {v(kHome), v(kRight)}, u"\U0001F600b", 2},
        {"select a pair", u"a\U0001F600", {v(kLeft), c('x')}, u"ax", 2, -1, -1, u"", true},
        {"paste cut before a pair",
         u"a",
         {c(22)},
         u"ab\U0001F600",
         4,
         3,
         -1,
         u"b\U0001F600\U0001F600"},
        {"paste counts characters",
         u"\U0001F600\U0001F600",
         {c(22)},
         u"\U0001F600\U0001F600x",
         5,
         3,
         -1,
         u"xyz"},
    };
    for (const Case& k : cases) {
        WFTextBox* box = make();
        box->maxLength = k.maxLength;
        box->maxLines = k.maxLines;
        focus(box);
        box->setText(k.start, true);
        host.clipboard = k.clipboard;
        host.shift = k.shift;
        host.control = k.ctrl;
        // Ctrl combinations arrive as control characters; the key state only matters for
        // the virtual keys, so only hold it for those.
        for (const Key& key : k.keys) {
            host.control = k.ctrl && !key.isChar;
            host.key(key.code, key.isChar);
        }
        host.shift = host.control = false;
        EXPECT_EQ(box->text, k.text) << k.name;
        EXPECT_EQ(box->caretPos, k.caret) << k.name;
        root.removeChild(box);
        delete box;
    }
}

TEST_F(TextBoxTest, PasswordCopyAndCutBubbleUp) {
    auto* parent = add(new WFControl());
    auto* field = new WFTextField();
    parent->addChild(field);
    field->passwordMode = true;
    focus(field);
    field->setText(u"secret", true);
    field->selectAll();
    host.clipboard.reset();
    host.control = true;
    host.key(3, true);
    host.key(24, true);
    EXPECT_FALSE(host.clipboard.has_value());
    EXPECT_EQ(field->text, u"secret");
    field->passwordMode = false;
    host.key(3, true);
    EXPECT_EQ(host.clipboard, u"******");  // copies what is shown, never the secret
}

TEST_F(TextBoxTest, VerticalKeysKeepTheirColumn) {
    WFTextBox* box = make(true);
    focus(box);
    box->setText(u"abcdef\nab\nabcdef", false);
    host.key(kEnd, false);
    EXPECT_EQ(box->caretPos, 6);
    box->render();
    host.key(kDown, false);
    EXPECT_EQ(box->caretPos, 9);  // end of the short line
    host.key(kDown, false);
    EXPECT_EQ(box->caretPos, 16);  // back to the sticky column
    host.key(kUp, false);
    host.key(kUp, false);
    EXPECT_EQ(box->caretPos, 6);
    // Page Down on a text shorter than the area goes to the last line.
    host.key(kPageDown, false);
    EXPECT_EQ(box->caretPos, 16);
}

TEST_F(TextBoxTest, MousePlacesSelectsAndDoubleClicksWords) {
    WFTextBox* box = make();
    box->setText(u"one two", false);
    // Characters from 15; x 22 is nearer the right edge of "o" (15..20)? No: inside "n".
    host.pressLeft(22, 30);  // 22 - 20 = 2 <= 25 - 22: before "n"
    EXPECT_EQ(box->caretPos, 1);
    EXPECT_EQ(host.focusControl(), box);
    EXPECT_TRUE(box->active);
    host.moveMouse(37, 30);  // ties go before: 37 - 35 = 2 < 3, before "t"
    EXPECT_EQ(box->selectionStart(), 1);
    EXPECT_EQ(box->selectionEnd(), 4);
    host.releaseLeft(37, 30);
    host.nowMilliseconds += 1000;  // not a double click
    host.pressLeft(40, 90);        // below the text: its end
    host.releaseLeft(40, 90);
    EXPECT_EQ(box->caretPos, 7);
    host.key(kDelete, false);  // not typing: the caret stays
    box->moveCaret(3, false);
    box->onLeftDoubleClick();
    EXPECT_EQ(box->selectionStart(), 0);
    EXPECT_EQ(box->selectionEnd(), 3);
    box->moveCaret(5, false);
    box->onLeftDoubleClick();
    EXPECT_EQ(box->selectionStart(), 4);
    EXPECT_EQ(box->selectionEnd(), 7);
    box->setText(u"a  b", false);
    box->moveCaret(2, false);
    box->onLeftDoubleClick();
    EXPECT_FALSE(box->hasSelection());
    // A pair (15..25, two units of 5) is placed before or after, never between its halves.
    box->setText(u"\U0001F600b", false);
    for (const auto& [x, caret] : {std::pair{20, 0}, std::pair{21, 2}}) {
        host.nowMilliseconds += 1000;
        host.pressLeft(x, 30);
        host.releaseLeft(x, 30);
        EXPECT_EQ(box->caretPos, caret) << x;
    }
}

TEST_F(TextBoxTest, KeysAreIgnoredWhileHoldingTheCapture) {
    WFTextBox* box = make();
    host.pressLeft(20, 30);
    host.key('x', true);
    EXPECT_EQ(box->text, u"");
    host.releaseLeft(20, 30);
    host.key('x', true);
    EXPECT_EQ(box->text, u"x");
}

TEST_F(TextBoxTest, FieldEnterEscapeAndTab) {
    CallCounter entered, escaped;
    WFTextField* field = make<WFTextField>();
    auto* next = make<WFTextField>();
    focus(field);
    type(u"hi");
    host.key(13, true);  // no callback: nothing
    EXPECT_EQ(field->text, u"hi");
    EXPECT_TRUE(field->active);
    field->setEnterCallback(entered.callback());
    field->setEscapeCallback(escaped.callback());
    host.key(13, true);
    EXPECT_EQ(entered.calls, 1);
    EXPECT_EQ(field->text, u"");
    EXPECT_FALSE(field->active);
    EXPECT_EQ(host.focusControl(), field);
    type(u"x");  // not active: bubbles
    EXPECT_EQ(field->text, u"");
    field->setActive(true);
    field->clearOnEnter = false;
    type(u"ab");
    host.key(13, true);
    EXPECT_EQ(field->text, u"ab");
    field->setActive(true);
    host.key(27, true);
    EXPECT_EQ(escaped.calls, 1);
    EXPECT_EQ(field->text, u"");
    host.key(9, true);
    EXPECT_EQ(host.focusControl(), next);
}

TEST_F(TextBoxTest, FrameMoveBlinksAndScrolls) {
    WFTextBox* log = make(true, true);
    for (int i = 0; i < 20; ++i) {
        log->appendText(u"line");
    }
    log->render();
    EXPECT_TRUE(log->caretOn);
    log->blinkTime = 100.0;
    gCurrentTime = 100.5;
    log->frameMove(0.5f);
    EXPECT_TRUE(log->caretOn);
    gCurrentTime = 100.6;
    log->frameMove(0.1f);
    EXPECT_FALSE(log->caretOn);

    // Up arrow held: 40 track pixels a second.
    const int32_t bottom = log->originY;
    const int32_t track = log->downArrow->rect.top - log->upArrow->rect.bottom - 4;
    log->upArrow->state = WFMenuButton::kPressed;
    log->frameMove(0.25f);
    EXPECT_EQ(log->originY, bottom + 10 * log->textHeight / track);
    log->frameMove(100.0f);
    log->render();  // the limits hold again before drawing
    EXPECT_EQ(log->originY, log->textTop());
    log->frameMove(0.25f);  // at the limit: stays
    EXPECT_EQ(log->originY, log->textTop());
    log->upArrow->state = WFMenuButton::kNormal;

    // The track pressed below the thumb scrolls until the thumb's middle passes the mouse.
    log->trackPressed = true;
    log->trackDirection = 1;
    log->lastMouseY = log->upArrow->rect.bottom + track / 2;
    for (int i = 0; i < 50; ++i) {
        log->frameMove(0.05f);
    }
    const int32_t middle = log->thumbRect.top + (log->thumbRect.bottom - log->thumbRect.top) / 2;
    EXPECT_GE(middle, log->lastMouseY);
    EXPECT_GT(log->originY, log->textBottom() - log->textHeight);
}

// Four hundred lines, four shown: the thumb's share of the 35-pixel track would be nothing; it
// stays as tall as an arrow, sits at the end of the track at the end of the text, and dragged
// to either end of the track it shows the first or the last lines.
TEST_F(TextBoxTest, ALongTextsThumbIsAsTallAsAnArrowAndReachesBothEnds) {
    WFTextBox* log = make(true, true);
    std::u16string text;
    for (int i = 0; i < 400; ++i) {
        text += u"line\n";
    }
    log->setText(text + u"end", false);
    log->render();
    const int32_t arrow = log->upArrow->rect.bottom - log->upArrow->rect.top;
    const int32_t topLimit = log->upArrow->rect.bottom + 2;
    const int32_t bottomLimit = log->downArrow->rect.top - 2;
    const int32_t first = log->textTop();
    const int32_t last = log->textBottom() - log->textHeight;
    EXPECT_EQ(log->originY, first);
    EXPECT_EQ(log->thumbRect.top, topLimit);
    EXPECT_EQ(log->thumbRect.bottom - log->thumbRect.top, arrow);

    const int32_t x = (log->thumbRect.left + log->thumbRect.right) / 2;
    const int32_t grab = log->thumbRect.top + arrow / 2;
    host.moveMouse(x, grab);
    host.pressLeft(x, grab);
    ASSERT_TRUE(log->thumbDragging);
    const int32_t travel = bottomLimit - topLimit - arrow;
    host.moveMouse(x, grab + travel / 2);
    EXPECT_EQ(log->originY, first - (first - last) * (travel / 2) / travel);
    host.moveMouse(x, grab + travel);
    EXPECT_EQ(log->originY, last);
    EXPECT_EQ(log->thumbRect.bottom, bottomLimit);
    EXPECT_EQ(log->thumbRect.bottom - log->thumbRect.top, arrow);
    host.moveMouse(x, grab);
    EXPECT_EQ(log->originY, first);
    EXPECT_EQ(log->thumbRect.top, topLimit);
    host.releaseLeft(x, grab);

    // The caret at the end of the text scrolls there: the thumb ends the track.
    log->moveCaret(log->length(), false);
    log->render();
    EXPECT_EQ(log->originY, last);
    EXPECT_EQ(log->thumbRect.bottom, bottomLimit);
}

TEST_F(TextBoxTest, SelectionAutoScrollsTwentyLinesASecond) {
    WFTextBox* log = make(true, true);
    for (int i = 0; i < 40; ++i) {
        log->appendText(u"l");
    }
    log->setText(log->text, false);
    log->render();
    host.pressLeft(20, 30);
    host.moveMouse(20, 200);  // below the area
    EXPECT_TRUE(log->dragDown);
    int32_t line = 0, column = 0;
    log->positionToLineColumn(log->caretPos, true, line, column);
    const int32_t start = line;
    log->frameMove(0.5f);
    log->positionToLineColumn(log->caretPos, true, line, column);
    EXPECT_EQ(line, start + 10);
    host.releaseLeft(20, 200);
    EXPECT_FALSE(log->dragDown);
}

TEST_F(TextBoxTest, DrawsTextSelectionAndCaret) {
    WFTextBox* box = make();
    focus(box);
    box->setText(u"abcd", true);
    box->moveCaret(1, true);
    small.takeDraws();
    box->render();
    const auto draws = small.takeDraws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].text, u"a");
    EXPECT_EQ(draws[2].text, u"bcd");
    EXPECT_EQ(draws[2].x, 20);
    EXPECT_EQ(draws[2].colour, 0xffffffffu);
    auto v = colourVertices(box->vertexBuffer, 18);
    EXPECT_EQ(at(v[16]), (At{20, 24, 0xffffffff}));
    EXPECT_EQ(at(v[17]), (At{20, 39, 0xffffffff}));
}

TEST_F(TextBoxTest, ShortBoxScrollBarDoesNothing) {
    WFTextBox* box = add(new WFTextBox());
    box->scrollArrows = true;
    box->wordWrap = true;
    box->setBounds(WFRect{10, 20, 99, 65});  // 45 high: no track (40 + 4 = 44)
    box->oneTimeInitTree();
    makeDeviceObjects(box);
    box->setText(u"a\nb\nc\nd", false);
    ASSERT_TRUE(box->arrowsShown);
    const int32_t origin = box->originY;
    box->thumbDragging = true;
    box->dragLastY = box->thumbRect.top;
    WFPoint p{box->thumbRect.left, box->thumbRect.top + 5};
    box->onMouseMove(&p);
    box->downArrow->state = WFMenuButton::kPressed;
    box->frameMove(0.5f);
    EXPECT_EQ(box->originY, origin);
}

}  // namespace

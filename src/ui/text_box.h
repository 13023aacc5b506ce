// WFTextBox: the toolkit's text control, both an editor (caret, selection, clipboard, password
// mask, maximum length) and a read-only word-wrapped view with scroll arrows and a thumb.
// Text is UTF-16 kept as units; positions lie between units, a newline is a position too, and
// a surrogate pair is one character that no position splits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "ui/control.h"

class WFMenuButton;
struct ColourVertex;

// One laid-out line: its part of displayText, without the newline.
struct WFTextLine {
    std::u16string text;
    int32_t y = 0;  // from originY
    int32_t height = 0;
    int32_t width = 0;       // of its text, as the layout measured it
    bool hardBreak = false;  // ended at a newline, which counts as one more position
    int32_t selStartColumn = -1;
    int32_t selEndColumn = -1;

    int32_t positionCount() const { return int32_t(text.size()) + (hardBreak ? 1 : 0); }
};

class WFTextBox : public WFControl {
public:
    enum Anchor : int32_t { kNoSelection = -1, kAllSelected = -2, kAreaHighlighted = -3 };
    static constexpr int32_t kMaxSelectionRects = 60;
    static constexpr uint32_t kSelectionFirst = 18;

    WFTextBox();
    ~WFTextBox() override;

    WFControl* onMouseMove(WFPoint* point) override;
    void onLeftButtonDown(WFPoint* point) override;
    void onLeftButtonUp(WFPoint* point) override;
    void onLeftDoubleClick() override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void onKey(int32_t code, bool isChar) override;
    void onFocusGained() override;
    void onFocusLost() override;
    void onEnable() override;
    void onDisable() override;
    void onRectChanged() override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;
    // The right edge of the text area.
    virtual int32_t textRight() const;

    int32_t textLeft() const { return rect.left + 5; }
    int32_t textTop() const { return rect.top + 4; }
    int32_t textBottom() const { return rect.bottom - 4; }

    // Owners.
    void setText(const std::u16string& newText, bool caretAtEnd);
    // Joins the text with a newline; with keptLines set, the oldest lines beyond it are dropped.
    // Only the added text is laid out: what a line costs to lay out does not grow with what the
    // box holds.
    void appendText(const std::u16string& added);
    void setActive(bool on);

    // Caret, selection and text operations.
    void moveCaret(int32_t position, bool extend);
    void setAnchor(int32_t value);
    void clearSelection();
    void selectAll();
    void highlightAll();
    void caretRight(bool extend);
    void caretLeft(bool extend);
    int32_t selectionStart() const;
    int32_t selectionEnd() const;
    bool hasSelection() const;
    void replaceText(const std::u16string& newText);
    void copySelection();
    void deleteSelection();
    void wordRight(bool extend);
    void wordEnd(bool extend);
    void wordStart(bool extend);
    // (line, column) of a position; a position past the text gives (line count, 0).
    void positionToLineColumn(int32_t position, bool atLineStart, int32_t& line,
                              int32_t& column) const;
    int32_t lineColumnToPosition(int32_t line, int32_t column) const;
    void layoutLines();
    void enforceMaxLines();
    void computeCaretRect();
    void buildSelectionRects();
    void moveCaretToLineX(int32_t line, int32_t x, bool extend);
    void scrollTo(int32_t x, int32_t y);
    bool clampOrigin();
    void updateThumb();
    void clearLines();

    // The vertex buffer's size: frame, track, thumb, caret, then the selection rectangles.
    uint32_t vertexCount() const;
    int32_t length() const { return int32_t(text.size()); }
    // A password shows only its mask.
    std::u16string captionText() const override {
        return passwordMode ? std::u16string(text.size(), maskChar) : text;
    }
    static bool isWordChar(char16_t ch);
    // Width of a text in the small font (0 without one).
    int32_t extentOf(std::u16string_view part) const { return extent(part); }

    std::u16string text;
    std::u16string displayText;
    int32_t state = 1;
    uint32_t disabledTextColour = 0xff969600u;
    uint32_t textColour = 0xff000000u;
    uint32_t selectedTextColour = 0xffffffffu;
    uint32_t selectionColour = 0xff49acdeu;
    uint32_t backgroundColour = 0xffdadadau;
    uint32_t frameColour = 0xff004966u;
    bool thumbDragging = false;
    int32_t dragLastX = 0, dragLastY = 0;
    int32_t thumbGrab = 0;            // the press's distance below the thumb's top
    WFMenuButton* upArrow = nullptr;  // children: the tree owns them
    WFMenuButton* downArrow = nullptr;
    bool arrowsShown = false;
    WFRect thumbRect{0, 0, 0, 0};
    bool caretMode = true;
    bool active = false;
    qv::gfx::VertexBufferId vertexBuffer = 0;
    double blinkTime = 0;
    bool caretOn = true;
    char16_t maskChar = u'*';
    bool passwordMode = false;
    int32_t caretPos = 0;
    int32_t caretX = -1, caretY = -1, caretHeight = -1;
    int32_t anchor = kNoSelection;
    bool caretDirty = true, selectionDirty = true, frameDirty = true;
    int32_t originY = 0, originX = 0;
    std::vector<std::unique_ptr<WFTextLine>> lines;
    bool scrollArrows = false;
    bool wordWrap = false;
    bool caretAtLineStart = true;
    int32_t maxLines = -1;
    int32_t maxLength = -1;  // compared unsigned: -1 is no limit
    int32_t keptLines = -1;  // lines (newline-separated) appendText keeps; -1 keeps every line
    bool stickyXValid = false;
    int32_t stickyX = -1;
    int32_t textWidth = 0, textHeight = -1;
    bool caretVisible = false;
    bool followCaret = true;
    float scrollRemainder = 0;
    bool trackPressed = false;
    int32_t trackDirection = 0;
    int32_t lastMouseX = 0, lastMouseY = 0;
    int32_t lineHeight = 15, charWidth = 0;
    bool mouseSelecting = false;
    bool dragUp = false, dragDown = false, dragLeft = false, dragRight = false;
    float dragLineRemainder = 0, dragColumnRemainder = 0;
    bool drawBackground = true;
    bool centreLines = false;
    int32_t selectionRectCount = 0;

protected:
    bool holdsCapture() const;
    void blinkRestart();
    // Width of a text in the small font (0 without one).
    int32_t extent(std::u16string_view part) const;
    int32_t charExtent(char16_t ch, int32_t* height = nullptr) const;
    // Width of the units [from, to) of a text, measured unit by unit as the layout does.
    int32_t unitsExtent(std::u16string_view part, size_t from, size_t to) const;
    // Where a line's text starts on the screen (centring applied).
    int32_t lineX(const WFTextLine& line) const;

private:
    // The first half of a character outside the basic plane, typed and waiting for its second.
    char16_t heldHighSurrogate = u'\0';
    // What the last whole layout measured with: an append may lay out only its own text while
    // these still hold.
    int32_t layoutAreaWidth = -1;
    int32_t layoutLineHeight = -1;
    const CD3DFont* layoutFont = nullptr;

    // Lays out the text from `from` (0, or just past a newline) as new lines from `y` down.
    void layoutFrom(size_t from, int32_t y);
    // After the lines changed: the arrows, the line limit and the thumb.
    void linesChanged();
    bool canAppendInPlace() const;
    // Drops the `surplus` oldest newline-separated lines and their text.
    void dropLeadingLines(size_t surplus);

    void keyVirtual(int32_t code, bool shift, bool ctrl, bool oldAtLineStart);
    // highHalf: the first half of a pair typed as the key before, or 0.
    void keyChar(int32_t code, bool ctrl, char16_t highHalf);
    void paste();
    // The vertical keys in caret mode.
    void verticalKey(int32_t code, bool shift, bool oldAtLineStart);
    void verticalTail(bool shift, bool oldAtLineStart, int32_t line);
    // The line and column of a point. By the press rule a point below the text takes the end
    // of the last line; a drag takes the column from x there.
    void pointToLineColumn(const WFPoint& point, bool pressRule, int32_t& line, int32_t& column);
    int32_t columnFromX(const WFTextLine& line, int32_t x);
    int32_t scrollTrack() const;
    // How far the text scrolls: the pixels of text beyond the visible area.
    int32_t scrollRange() const;
    // The thumb's share of the track (it is drawn at least an arrow's height).
    int32_t naturalThumbLength(int32_t track) const;
    void scrollBarStep(float seconds);
    void dragStep(float seconds);
    void writeStrip(ColourVertex* out, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    uint32_t colour) const;
    void writeTrack();
};

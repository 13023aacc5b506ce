// The text box's input: editing, navigation and clipboard keys, caret placement and selection
// with the mouse, the double click, the scroll arrows, track and thumb, the caret blink and the
// selection auto-scroll.
#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/app_clock.h"
#include "ui/menu_button.h"
#include "ui/scroll_thumb.h"
#include "ui/text_box.h"
#include "ui/text_units.h"

using text_units::charCount;
using text_units::nextCharEnd;
using text_units::previousCharStart;

namespace {

// Codes that keyVirtual handles when a key arrives as a key rather than as a character; any other
// code goes to WFControl::onKey.
constexpr int32_t kKeyPageUp = 0x21;
constexpr int32_t kKeyPageDown = 0x22;
constexpr int32_t kKeyEnd = 0x23;
constexpr int32_t kKeyHome = 0x24;
constexpr int32_t kKeyLeftArrow = 0x25;
constexpr int32_t kKeyUpArrow = 0x26;
constexpr int32_t kKeyRightArrow = 0x27;
constexpr int32_t kKeyDownArrow = 0x28;
constexpr int32_t kKeyInsert = 0x2d;
constexpr int32_t kKeyDelete = 0x2e;

// Character codes that keyChar handles before ordinary typing: Enter becomes a newline, Backspace
// deletes, and the control codes select, copy, cut or paste.
constexpr int32_t kCtrlA = 1;
constexpr int32_t kCtrlC = 3;
constexpr int32_t kBackspace = 8;
constexpr int32_t kEnter = 13;
constexpr int32_t kCtrlV = 22;
constexpr int32_t kCtrlX = 24;
constexpr int32_t kEscape = 27;

// frameMove flips caretOn once more than this many seconds of gCurrentTime have passed since
// blinkTime.
constexpr float kBlinkSeconds = 0.5f;
// scrollBarStep turns track pixels into text pixels as n * textHeight / track: at 40 per second a
// 0.025 s frame gives one track pixel, which with textHeight 600 and track 100 moves originY by 6.
constexpr float kArrowSpeed = 40.0f;   // track pixels per second
constexpr float kTrackSpeed = 100.0f;  // track pixels per second
// dragStep adds speed times seconds to a remainder and steps its whole part: at 20 per second,
// frames of 0.03 s give 0.6 (no step), then 1.2 (one step, 0.2 kept).
constexpr float kDragSpeed = 20.0f;    // lines or characters per second

// Whether the free room for `current` more characters under the limit takes `wanted`; the
// limit is unsigned so that -1 allows every length.
uint32_t roomUnder(int32_t maxLength, size_t current) {
    // Testing current >= limit first keeps the unsigned subtraction from wrapping: limit 10 and 7
    // characters give 3, 12 characters give 0, and -1 becomes the largest uint32_t.
    const uint32_t limit = uint32_t(maxLength);
    return current >= limit ? 0 : uint32_t(limit - current);
}

}  // namespace

// Keys.

void WFTextBox::onKey(int32_t code, bool isChar) {
    if (holdsCapture()) {
        return;
    }
    // In caret mode every key resets caretAtLineStart below. The vertical and Home/End paths need
    // the value from before the key, because positionToLineColumn uses it to place a position that
    // is both the end of one line and the start of the next.
    bool oldAtLineStart = caretAtLineStart;
    if (caretMode) {
        caretAtLineStart = true;
        // Only the vertical keys keep stickyX, so a run of Up/Down/Page keys holds the x where the
        // run began; any other key makes the next vertical key take caretX again.
        if (code != kKeyUpArrow && code != kKeyDownArrow && code != kKeyPageUp &&
            code != kKeyPageDown) {
            stickyXValid = false;
        }
    }
    const bool shift = isShiftDown();
    const bool ctrl = isControlDown();
    // A held first half pairs only with the very next key.
    const char16_t highHalf = std::exchange(heldHighSurrogate, u'\0');
    if (isChar) {
        keyChar(code, ctrl, highHalf);
    } else {
        keyVirtual(code, shift, ctrl, oldAtLineStart);
    }
}

void WFTextBox::verticalTail(bool shift, bool oldAtLineStart, int32_t line) {
    // Without Shift the anchor is dropped, so the vertical move only moves the caret.
    if (!shift) {
        clearSelection();
    }
    blinkRestart();
    // A line index outside the lines counts as not empty.
    const bool empty =
        line >= 0 && line < int32_t(lines.size()) && lines[size_t(line)]->text.empty();
    // On an empty target line caretAtLineStart stays as onKey or moveCaretToLineX left it;
    // otherwise the value from before the key comes back.
    if (!empty) {
        caretAtLineStart = oldAtLineStart;
    }
}

void WFTextBox::verticalKey(int32_t code, bool shift, bool oldAtLineStart) {
    int32_t line = 0, column = 0;
    positionToLineColumn(caretPos, oldAtLineStart, line, column);
    if (!stickyXValid) {
        stickyX = caretX;
    }
    stickyXValid = true;
    // With no lines last is -1, so Up and Down do nothing and only the Page keys' fallback
    // branches can move the caret.
    const int32_t last = int32_t(lines.size()) - 1;
    // A page is 80% of the text area's height and at least 1: a 100-pixel area gives 80.
    const int32_t page = std::max(1, int32_t(0.8 * double(textBottom() - textTop())));
    int32_t target = line;
    if (code == kKeyUpArrow) {
        followCaret = true;
        if (line > 0) {
            target = line - 1;
            moveCaretToLineX(target, stickyX, shift);
        }
    } else if (code == kKeyDownArrow) {
        followCaret = true;
        if (line < last) {
            target = line + 1;
            moveCaretToLineX(target, stickyX, shift);
        }
    } else if (code == kKeyPageUp) {
        followCaret = false;
        if (line > 0 && line <= last && originY < textTop()) {
            const int32_t y = lines[size_t(line)]->y;
            target = line - 1;
            for (int32_t k = line - 2; k >= 0 && y - lines[size_t(k)]->y <= page; --k) {
                target = k;
            }
            moveCaretToLineX(target, stickyX, shift);
            // The view moves by the same distance the caret went up, capped so the first line
            // never sits below textTop.
            originY = std::min(originY + (y - lines[size_t(target)]->y), textTop());
            updateThumb();
        } else if (originY >= textTop()) {
            target = 0;
            moveCaretToLineX(0, stickyX, shift);
        }
    } else {
        followCaret = false;
        if (line < last && originY + textHeight > textBottom()) {
            const int32_t y = lines[size_t(line)]->y;
            target = line + 1;
            for (int32_t k = line + 2; k <= last && lines[size_t(k)]->y - y <= page; ++k) {
                target = k;
            }
            moveCaretToLineX(target, stickyX, shift);
            // The floor textBottom() - textHeight keeps the text's end from rising above the
            // area's bottom.
            originY = std::max(originY - (lines[size_t(target)]->y - y), textBottom() - textHeight);
            updateThumb();
        } else if (originY + textHeight <= textBottom()) {
            target = last;
            moveCaretToLineX(last, stickyX, shift);
        }
    }
    // target is the line the caret was sent to, or its own line when no branch moved it.
    verticalTail(shift, oldAtLineStart, target);
}

void WFTextBox::keyVirtual(int32_t code, bool shift, bool ctrl, bool oldAtLineStart) {
    const int32_t page = std::max(1, int32_t(0.8 * double(textBottom() - textTop())));
    switch (code) {
        case kKeyUpArrow:
        case kKeyDownArrow:
        case kKeyPageUp:
        case kKeyPageDown:
            if (caretMode) {
                verticalKey(code, shift, oldAtLineStart);
                return;
            }
            // Outside caret mode the vertical keys only scroll, by lineHeight or a page, clamped
            // to [textBottom() - textHeight, textTop()].
            if (code == kKeyUpArrow || code == kKeyPageUp) {
                if (originY < textTop()) {
                    followCaret = false;
                    originY =
                        std::min(originY + (code == kKeyUpArrow ? lineHeight : page), textTop());
                    updateThumb();
                }
            } else if (originY + textHeight > textBottom()) {
                followCaret = false;
                originY = std::max(originY - (code == kKeyDownArrow ? lineHeight : page),
                                   textBottom() - textHeight);
                updateThumb();
            }
            return;
        case kKeyRightArrow:
        case kKeyLeftArrow: {
            const bool right = code == kKeyRightArrow;
            if (!caretMode) {
                // A wrapped read-only view never scrolls sideways.
                if (wordWrap) {
                    return;
                }
                if (right && originX + textWidth > textRight()) {
                    followCaret = false;
                    originX = std::max(originX - charWidth, textRight() - textWidth);
                } else if (!right && originX < textLeft()) {
                    followCaret = false;
                    originX = std::min(originX + charWidth, textLeft());
                }
                // The caret and selection rectangles depend on the origin, so both are rebuilt
                // after a scroll.
                caretDirty = selectionDirty = true;
                return;
            }
            followCaret = true;
            // Without Shift, an arrow pressed over a selection collapses it to its right or left
            // end instead of moving a character.
            if (hasSelection() && !shift) {
                moveCaret(right ? selectionEnd() : selectionStart(), false);
                clearSelection();
            } else {
                if (ctrl) {
                    right ? wordRight(shift) : wordStart(shift);
                } else {
                    right ? caretRight(shift) : caretLeft(shift);
                }
                if (!shift) {
                    clearSelection();
                }
            }
            blinkRestart();
            return;
        }
        case kKeyHome:
        case kKeyEnd: {
            const bool home = code == kKeyHome;
            // Ctrl, or a box not in caret mode, sends Home/End to the ends of the whole text.
            const bool whole = ctrl || !caretMode;
            followCaret = true;
            if (whole) {
                const int32_t target = home ? 0 : length();
                if (caretPos != target) {
                    moveCaret(target, shift);
                }
                if (!home) {
                    // At the text's end the caret is marked as not at a line start, so it shows
                    // after the last line's text.
                    caretAtLineStart = false;
                }
            } else {
                int32_t line = 0, column = 0;
                positionToLineColumn(caretPos, oldAtLineStart, line, column);
                // positionToLineColumn gives (line count, 0) for a position past the text, which
                // has no line to index.
                if (line < int32_t(lines.size())) {
                    const WFTextLine& l = *lines[size_t(line)];
                    // The target column is the line's text length, which excludes the newline, so
                    // End stops before it; on a wrapped line that position is also the next line's
                    // start, hence caretAtLineStart false below.
                    const int32_t target = home ? 0 : int32_t(l.text.size());
                    if (column != target) {
                        moveCaret(lineColumnToPosition(line, target), shift);
                    }
                    if (!home && !l.text.empty()) {
                        caretAtLineStart = false;
                    }
                }
            }
            if (!shift) {
                clearSelection();
            }
            blinkRestart();
            return;
        }
        case kKeyDelete:
            if (!active) {
                WFControl::onKey(code, false);
                return;
            }
            followCaret = true;
            if (hasSelection()) {
                deleteSelection();
            } else if (caretPos < length()) {
                // nextCharEnd removes a whole character: with a pair at units 3 and 4 and the
                // caret at 3, the text keeps units 0 to 2 and those from 5.
                replaceText(text.substr(0, size_t(caretPos)) +
                            text.substr(nextCharEnd(text, size_t(caretPos))));
            }
            blinkRestart();
            clearSelection();
            return;
        // Insert is swallowed and not passed to WFControl::onKey.
        case kKeyInsert:
            return;
        default:
            WFControl::onKey(code, false);
    }
}

void WFTextBox::keyChar(int32_t code, bool ctrl, char16_t highHalf) {
    // Escape clears the selection even in a box that is not active.
    if (code == kEscape) {
        clearSelection();
        return;
    }
    if (code == kCtrlA && active) {
        selectAll();
        blinkRestart();
        return;
    }
    // In password mode Ctrl+C copies nothing; it falls through to ordinary handling below.
    if (code == kCtrlC && !passwordMode) {
        if (hasSelection()) {
            copySelection();
        }
        blinkRestart();
        return;
    }
    if (code == kCtrlX && !passwordMode) {
        if (hasSelection()) {
            copySelection();
            // A box that is not active still copies on Ctrl+X but keeps its text.
            if (active) {
                deleteSelection();
                clearSelection();
            }
            blinkRestart();
        }
        return;
    }
    if (code == kCtrlV && active) {
        paste();
        return;
    }
    // Other control keys, and every character when the box is not active, go to WFControl::onKey.
    if (!active || ctrl) {
        WFControl::onKey(code, true);
        return;
    }
    followCaret = true;
    if (code == kEnter) {
        // A one-line box drops Enter; otherwise it is typed as a newline.
        if (maxLines == 1) {
            return;
        }
        code = u'\n';
    }
    if (code == kBackspace) {
        if (!hasSelection()) {
            if (caretPos > 0) {
                const int32_t old = caretPos;
                caretLeft(false);  // over a whole pair
                // caretLeft has moved the caret to the start of the character before it, so the
                // units [caretPos, old) are removed: after a pair at 3 and 4, old 5 becomes 3 and
                // the text keeps 0 to 2 and 5 on.
                replaceText(text.substr(0, size_t(caretPos)) + text.substr(size_t(old)));
            }
        } else {
            // The selection is taken before the caret moves, which would clear it.
            const int32_t start = selectionStart(), end = selectionEnd();
            moveCaret(start, false);
            replaceText(text.substr(0, size_t(start)) + text.substr(size_t(end)));
            clearSelection();
        }
        blinkRestart();
        return;
    }
    // A character outside the basic plane arrives as its two halves, one key each: the first
    // waits for the second, and half a character is never typed.
    std::u16string typed(1, char16_t(code));
    // onKey hands a held high half back as highHalf on the very next key only, so a high half
    // followed by anything else is dropped, and a lone low half is never inserted.
    if (text_units::isHighSurrogate(typed[0])) {
        heldHighSurrogate = typed[0];
        return;
    }
    if (text_units::isLowSurrogate(typed[0])) {
        if (highHalf == u'\0') {
            return;
        }
        typed.insert(typed.begin(), highHalf);
    }
    if (!hasSelection()) {
        // The limit counts characters, so a pair counts as one: it needs the same room of 1 as any
        // other character.
        if (roomUnder(maxLength, charCount(text)) >= 1) {
            std::u16string next = text;
            next.insert(size_t(caretPos), typed);
            replaceText(next);
            // caretRight steps over the whole inserted character, a pair included.
            caretRight(false);
        }
    } else {
        const int32_t start = selectionStart(), end = selectionEnd();
        replaceText(text.substr(0, size_t(start)) + typed + text.substr(size_t(end)));
        // Over a selection the typed units replace it with no length check, and the caret lands
        // just after them.
        moveCaret(start + int32_t(typed.size()), false);
        clearSelection();
    }
    blinkRestart();
}

void WFTextBox::paste() {
    std::u16string pasted;
    if (!pasteFromClipboard(pasted) || pasted.empty()) {
        return;
    }
    const bool selection = hasSelection();
    const int32_t start = selection ? selectionStart() : caretPos;
    const int32_t end = selection ? selectionEnd() : caretPos;
    // kept is the character count outside the replaced range: an 8-character text with 2 selected
    // keeps 6.
    const size_t kept = charCount(text) - charCount(std::u16string_view(text).substr(
                                              size_t(start), size_t(end - start)));
    // unitsOfChars turns the allowed character count into units, so a pair is never cut: with
    // maxLength 10 and 6 kept, "abcdefg" becomes "abcd".
    pasted.resize(text_units::unitsOfChars(pasted, roomUnder(maxLength, kept)));
    // A one-line box keeps only what comes before the first newline, after the length cut.
    if (maxLines == 1) {
        const size_t newline = pasted.find(u'\n');
        if (newline != std::u16string::npos) {
            pasted.resize(newline);
        }
    }
    replaceText(text.substr(0, size_t(start)) + pasted + text.substr(size_t(end)));
    // The caret lands after the pasted units.
    moveCaret(start + int32_t(pasted.size()), false);
}

// Mouse.

int32_t WFTextBox::columnFromX(const WFTextLine& line, int32_t x) {
    const int32_t len = int32_t(line.text.size());
    // Positions are measured from originX, not from lineX. A point left of the text takes column 0
    // and one past its extent takes the line's end.
    if (x <= originX) {
        caretAtLineStart = true;
        return 0;
    }
    if (x >= originX + extent(line.text)) {
        caretAtLineStart = len == 0;
        return len;
    }
    int32_t left = originX, column = len;
    // Walks whole characters and takes the nearer edge of the one under x, a tie going left: with
    // 7-pixel characters and originX 10, x 20 falls in the second (17 to 24), 3 from its left and
    // 4 from its right, so column 1.
    for (size_t i = 0, next = 0; i < size_t(len); i = next) {
        next = nextCharEnd(line.text, i);
        const int32_t right = left + unitsExtent(line.text, i, next);
        if (right >= x) {
            column = x - left <= right - x ? int32_t(i) : int32_t(next);
            break;
        }
        left = right;
    }
    // Only the end of a non-empty line is marked as not at a line start, so a click past a wrapped
    // line's end keeps the caret on that line.
    caretAtLineStart = !(column == len && len != 0);
    return column;
}

void WFTextBox::pointToLineColumn(const WFPoint& point, bool pressRule, int32_t& line,
                                  int32_t& column) {
    const int32_t count = int32_t(lines.size());
    // An empty box gives (0, 0) and leaves caretAtLineStart alone.
    if (count == 0) {
        line = column = 0;
        return;
    }
    if (point.y <= originY) {
        line = 0;
        caretAtLineStart = true;
    } else if (point.y >= originY + textHeight && pressRule) {
        line = count - 1;
        const WFTextLine& l = *lines[size_t(line)];
        column = int32_t(l.text.size());
        caretAtLineStart = l.text.empty();
        return;
    } else {
        line = count - 1;
        // A point between line k's top and line k+1's top is on line k, the earlier line winning
        // on the boundary; below every line, or below the text when dragging, it falls to the last
        // line.
        for (int32_t k = 0; k + 1 < count; ++k) {
            if (originY + lines[size_t(k)]->y <= point.y &&
                point.y <= originY + lines[size_t(k + 1)]->y) {
                line = k;
                break;
            }
        }
    }
    column = columnFromX(*lines[size_t(line)], point.x);
}

void WFTextBox::onLeftButtonDown(WFPoint* point) {
    // Focus and capture come first, so the moves and the release reach this box even outside its
    // rect.
    if (app != nullptr) {
        app->setFocus(this, false, false);
        app->setCapture(this);
    }
    if (arrowsShown && upArrow != nullptr && downArrow != nullptr) {
        if (point->x >= thumbRect.left && point->x <= thumbRect.right &&
            point->y >= thumbRect.top && point->y <= thumbRect.bottom) {
            // thumbGrab keeps the press's offset within the thumb, which onMouseMove subtracts so
            // the thumb moves as if held where grabbed.
            followCaret = false;
            thumbDragging = true;
            dragLastX = point->x;
            dragLastY = point->y;
            thumbGrab = point->y - thumbRect.top;
            return;
        }
        // The track is the up arrow's horizontal span between the two arrows; a press there
        // scrolls toward the side of the thumb it hit.
        if (point->x >= upArrow->rect.left && point->x <= upArrow->rect.right &&
            point->y >= upArrow->rect.bottom && point->y <= downArrow->rect.top) {
            followCaret = false;
            trackPressed = true;
            if (point->y > thumbRect.bottom) {
                trackDirection = 1;
            } else if (point->y < thumbRect.top) {
                trackDirection = -1;
            }
            return;
        }
    }
    mouseSelecting = true;
    setActive(true);
    int32_t line = 0, column = 0;
    pointToLineColumn(*point, true, line, column);
    // Shift extends the selection from the old caret to the press.
    moveCaret(lineColumnToPosition(line, column), isShiftDown());
}

WFControl* WFTextBox::onMouseMove(WFPoint* point) {
    lastMouseX = point->x;
    lastMouseY = point->y;
    // The drag flags are set afresh on each move; while any is set, frameMove auto-scrolls through
    // dragStep.
    dragUp = dragDown = dragLeft = dragRight = false;
    if (mouseSelecting) {
        if (point->y < textTop()) {
            dragUp = true;
        } else if (point->y > textBottom()) {
            dragDown = true;
        }
        if (point->x < textLeft()) {
            dragLeft = true;
            caretAtLineStart = true;
        } else if (point->x > textRight()) {
            dragRight = true;
            caretAtLineStart = false;
        }
        int32_t line = 0, column = 0;
        // Without the press rule a point below the text takes its column from x on the last line.
        pointToLineColumn(*point, false, line, column);
        moveCaret(lineColumnToPosition(line, column), true);
        useTextCursor();
        return this;
    }
    if (!arrowsShown) {
        useTextCursor();
    }
    if (thumbDragging) {
        int32_t dy = point->y - dragLastY;
        // While the mouse is above the thumb and moving down, or below it and moving up, the thumb
        // holds still until the mouse is back on it.
        if ((point->y < thumbRect.top && dy > 0) || (point->y > thumbRect.bottom && dy < 0)) {
            dy = 0;
        }
        dragLastX = point->x;
        dragLastY = point->y;
        const int32_t track = scrollTrack();
        const int32_t length = thumbRect.bottom - thumbRect.top;
        if (length > naturalThumbLength(track) && track > length) {
            // A thumb held at an arrow's height moves over less track than its share would:
            // its free travel spans the scroll range, and it follows the mouse where it was
            // grabbed, so that the ends of the track are the ends of the text.
            const int32_t travel =
                std::clamp(point->y - thumbGrab - (upArrow->rect.bottom + 2), 0, track - length);
            originY = textTop() - scrollUnitsForTravel(travel, scrollRange(), track, length);
            caretDirty = selectionDirty = true;
            updateThumb();
        } else if (dy != 0 && track > 0) {  // a box too short for a track has nothing to drag
            // A thumb at its natural share moves the text by dy scaled from track to text: track
            // 100 and textHeight 500 turn dy 4 into 20 pixels.
            originY -= dy * textHeight / track;
            originY = std::max(std::min(originY, textTop()), textBottom() - textHeight);
            caretDirty = selectionDirty = true;
            updateThumb();
        }
        useArrowCursor();
    } else if (trackDirection != 0) {
        // Track scrolling pauses while the mouse is off the track and resumes when it returns,
        // since scrollBarStep needs trackPressed.
        trackPressed = upArrow != nullptr && downArrow != nullptr &&
                       point->x >= upArrow->rect.left && point->x <= upArrow->rect.right &&
                       point->y >= upArrow->rect.bottom && point->y <= downArrow->rect.top;
        useArrowCursor();
    } else if (upArrow != nullptr && point->x >= upArrow->rect.left && point->x <= rect.right &&
               point->y >= rect.top && point->y <= rect.bottom) {
        useArrowCursor();
    } else {
        useTextCursor();
    }
    return this;
}

void WFTextBox::onLeftButtonUp(WFPoint*) {
    mouseSelecting = false;
    dragUp = dragDown = dragLeft = dragRight = false;
    trackPressed = false;
    trackDirection = 0;
    // The release ends every drag; the arrow cursor is set unless the thumb was being dragged.
    if (thumbDragging) {
        thumbDragging = false;
    } else {
        useArrowCursor();
    }
    if (app != nullptr) {
        // Capture was taken on the press and ends here.
        app->releaseCapture(this);
    }
}

void WFTextBox::onLeftDoubleClick() {
    if (text.empty()) {
        return;
    }
    // The caret left by the press decides: inside a word it selects the whole word, at a word's
    // start it extends to the end, at a word's end it extends back to the start.
    const bool before = caretPos > 0 && isWordChar(displayText[size_t(caretPos - 1)]);
    const bool at = caretPos < length() && isWordChar(displayText[size_t(caretPos)]);
    if (at && before) {
        wordStart(false);
        wordEnd(true);
    } else if (at) {
        wordEnd(true);
    } else if (before) {
        wordStart(true);
    }
}

// Frame update.

void WFTextBox::frameMove(float seconds) {
    // The blink follows gCurrentTime, not the seconds passed in.
    const double now = gCurrentTime.load();
    if (now - blinkTime > kBlinkSeconds) {
        caretOn = !caretOn;
        blinkTime = now;
    }
    // While a selection drag is past an edge, its auto-scroll takes the frame and the scroll bar
    // does not step.
    if (dragUp || dragDown || dragLeft || dragRight) {
        dragStep(seconds);
    } else {
        scrollBarStep(seconds);
    }
}

void WFTextBox::scrollBarStep(float seconds) {
    const int32_t upLimit = textTop();
    const int32_t downLimit = textBottom() - textHeight;
    const bool upHeld = upArrow != nullptr && upArrow->state == WFMenuButton::kPressed;
    const bool downHeld = downArrow != nullptr && downArrow->state == WFMenuButton::kPressed;
    float speed = 0;
    bool held = false;
    int32_t limit = 0;
    // The up arrow outranks the down arrow, and both outrank the track.
    if (upHeld) {
        held = true;
        limit = upLimit;
        if (originY < upLimit) {
            speed = -kArrowSpeed;
        }
    } else if (downHeld) {
        held = true;
        limit = downLimit;
        if (originY + textHeight > textBottom()) {
            speed = kArrowSpeed;
        }
    } else if (trackPressed && trackDirection != 0) {
        held = true;
        limit = trackDirection > 0 ? downLimit : upLimit;
        const int32_t middle = thumbRect.top + (thumbRect.bottom - thumbRect.top) / 2;
        // Track scrolling stops once the thumb's middle passes the mouse; held is then cleared so
        // the view stops at the thumb, not at the text's end.
        const bool passed = (trackDirection > 0 && lastMouseY < middle) ||
                            (trackDirection < 0 && lastMouseY > middle);
        const bool canMove =
            trackDirection > 0 ? originY + textHeight > textBottom() : originY < upLimit;
        if (!passed && canMove) {
            speed = kTrackSpeed * float(trackDirection);
        } else if (passed) {
            held = false;  // stopped at the thumb, not at the end of the text
        }
    }
    const int32_t track = scrollTrack();
    if (speed != 0 && track > 0) {
        followCaret = false;
        const float step = speed * seconds;
        // The remainder carries fractions between frames: steps of 0.64 leave 0.64, then 1.28,
        // then a one-pixel move leaves 0.92.
        const int32_t n = int32_t(std::trunc(std::trunc(scrollRemainder) + step));
        scrollRemainder += step - float(n);
        originY -= n * textHeight / track;
        caretDirty = selectionDirty = true;
        updateThumb();
        return;
    }
    // When held but unable to move further, originY snaps to the exact limit, removing any
    // overshoot of the integer steps.
    if (held && speed == 0 && originY != limit) {
        originY = limit;
        caretDirty = selectionDirty = true;
        updateThumb();
    }
    // The remainder is reset whenever no scrolling happened, so the next press starts from zero.
    scrollRemainder = 0;
}

void WFTextBox::dragStep(float seconds) {
    int32_t line = 0, column = 0;
    positionToLineColumn(caretPos, caretAtLineStart, line, column);
    const int32_t last = int32_t(lines.size()) - 1;
    if (last < 0) {
        return;
    }
    // A caret past the text gives the line count, which is clamped to the last line.
    line = std::min(line, last);
    if (dragUp && line > 0) {
        dragLineRemainder -= kDragSpeed * seconds;
        // The int cast truncates toward zero, so the upward remainder steps only once it reaches
        // -1, and the fraction left over carries to the next frame.
        const int32_t n = int32_t(dragLineRemainder);
        line = std::max(0, line + n);
        dragLineRemainder -= float(n);
    } else if (dragDown && line < last) {
        dragLineRemainder += kDragSpeed * seconds;
        const int32_t n = int32_t(dragLineRemainder);
        line = std::min(last, line + n);
        dragLineRemainder -= float(n);
    } else {
        dragLineRemainder = 0;
    }
    const std::u16string& lineText = lines[size_t(line)]->text;
    const int32_t len = int32_t(lineText.size());
    // The column is clamped to the new line's length.
    column = std::min(column, len);
    // Steps whole characters, so that a pair is never split.
    const auto stepColumn = [&](int32_t n) {
        for (; n > 0 && column < len; --n) {
            column = int32_t(nextCharEnd(lineText, size_t(column)));
        }
        for (; n < 0 && column > 0; ++n) {
            column = int32_t(previousCharStart(lineText, size_t(column)));
        }
    };
    if (dragLeft && column > 0) {
        dragColumnRemainder -= kDragSpeed * seconds;
        const int32_t n = int32_t(dragColumnRemainder);
        stepColumn(n);
        dragColumnRemainder -= float(n);
    } else if (dragRight && column < len) {
        dragColumnRemainder += kDragSpeed * seconds;
        const int32_t n = int32_t(dragColumnRemainder);
        stepColumn(n);
        dragColumnRemainder -= float(n);
    } else {
        dragColumnRemainder = 0;
    }
    // The caret extends the selection, so the anchor stays where the drag began.
    moveCaret(lineColumnToPosition(line, column), true);
}

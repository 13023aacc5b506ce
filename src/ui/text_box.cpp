// The text box's model: the text and its laid-out lines, positions, the caret and selection,
// scrolling, the scroll thumb and drawing.
#include "ui/text_box.h"

#include <algorithm>
#include <cmath>

#include "foundation/app_clock.h"
#include "platform/gfx/device.h"
#include "scene/d3d_font.h"
#include "ui/colour_vertex.h"
#include "ui/menu_button.h"
#include "ui/scroll_thumb.h"
#include "ui/text_units.h"

using namespace qv::gfx;
using text_units::nextCharEnd;
using text_units::previousCharStart;

namespace {

constexpr uint32_t kScrollColour = 0xff004966u;
// The buffer's ranges: 0 to 7 the frame and background strips written in render, 8 to 11 the
// track, 12 to 15 the thumb, 16 and 17 the caret line; selection rectangles follow from
// kSelectionFirst.
constexpr uint32_t kTrackFirst = 8;
constexpr uint32_t kThumbFirst = 12;
constexpr uint32_t kCaretFirst = 16;

int32_t nextLineY(int32_t y, int32_t height) {
    // Lines are spaced 1.2 times a line's height apart: y 0 with height 15 gives a next line at
    // 18.
    return int32_t(double(y) + double(height) + 0.2 * double(height));
}

}  // namespace

WFTextBox::WFTextBox() {
    focusable = true;
    focusReceiver = true;
}

WFTextBox::~WFTextBox() = default;

int32_t WFTextBox::textRight() const {
    // With scroll arrows the text stops 24 pixels from the right edge, leaving the arrows' column
    // free; otherwise 5.
    return scrollArrows ? rect.right - 24 : rect.right - 5;
}

uint32_t WFTextBox::vertexCount() const {
    // Room for selection rectangles of four vertices each: 60 without a line limit, otherwise one
    // per allowed line up to 60. Example: maxLines 3 gives 12 vertices after kSelectionFirst.
    const int32_t rects = maxLines == -1 ? 240 : std::clamp(maxLines, 0, 60) * 4;
    return kSelectionFirst + uint32_t(rects);
}

bool WFTextBox::isWordChar(char16_t ch) {
    // Only ASCII letters and digits count; every other character, accented letters included,
    // separates words.
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9');
}

bool WFTextBox::holdsCapture() const {
    return app != nullptr && app->captureControl() == this;
}

void WFTextBox::blinkRestart() {
    caretOn = true;
    // The caret shows at once, and the time the blink restarts from is recorded.
    blinkTime = gCurrentTime.load();
}

int32_t WFTextBox::extent(std::u16string_view part) const {
    int32_t w = 0, h = 0;
    if (smallFont == nullptr || part.empty()) {
        return 0;
    }
    smallFont->GetTextExtent(part, w, h);
    return w;
}

int32_t WFTextBox::charExtent(char16_t ch, int32_t* height) const {
    // Without a font, a character is 0 wide and lineHeight high.
    int32_t w = 0, h = lineHeight;
    if (smallFont != nullptr) {
        smallFont->GetCharExtent(ch, w, h);
    }
    if (height != nullptr) {
        *height = h;
    }
    return w;
}

int32_t WFTextBox::unitsExtent(std::u16string_view part, size_t from, size_t to) const {
    int32_t w = 0;
    for (size_t i = from; i < to; ++i) {
        // Sums per-unit widths, so a pair measures as the sum of its two units, as layoutFrom
        // measures it.
        w += charExtent(part[i]);
    }
    return w;
}

int32_t WFTextBox::lineX(const WFTextLine& line) const {
    const int32_t width = textRight() - textLeft();
    // Only a line narrower than the area is centred; a wider one starts at originX like the rest.
    if (centreLines) {
        const int32_t e = extent(line.text);
        if (e < width) {
            return originX + (width - e) / 2;
        }
    }
    return originX;
}

// Owners.

void WFTextBox::setText(const std::u16string& newText, bool caretAtEnd) {
    replaceText(newText);
    // The caret moves without extending, which also clears any selection.
    moveCaret(caretAtEnd ? length() : 0, false);
}

void WFTextBox::appendText(const std::u16string& added) {
    if (!canAppendInPlace()) {
        // The slow path joins the texts with a newline and cuts the oldest lines so that keptLines
        // remain. Example: keptLines 2 and a joined text of three lines a, b and c give a surplus
        // of 1, so the cut falls after the first newline and b and c stay.
        std::u16string joined = text.empty() ? added : text + u"\n" + added;
        if (keptLines > 0) {
            size_t surplus = size_t(std::count(joined.begin(), joined.end(), u'\n')) + 1;
            surplus = surplus > size_t(keptLines) ? surplus - size_t(keptLines) : 0;
            size_t cut = 0;
            for (; surplus > 0; --surplus) {
                // Each step moves cut past the next newline. The surplus is at most the newline
                // count, since keptLines is above 0, so find always succeeds here.
                cut = joined.find(u'\n', cut) + 1;
            }
            joined.erase(0, cut);
        }
        setText(joined, true);
        return;
    }
    // The lines laid out so far stay as they are: each newline starts the layout afresh, so the
    // old last line only gains its newline and the added text goes below it.
    const size_t from = text.size() + 1;
    // Both strings gain the same units; this path runs only without a mask, where displayText is a
    // copy of text.
    for (std::u16string* whole : {&text, &displayText}) {
        *whole += u'\n';
        *whole += added;
    }
    WFTextLine& last = *lines.back();
    last.hardBreak = true;
    // The new lines begin one line spacing below the old last line, where layoutFrom would put a
    // line after a newline.
    layoutFrom(from, nextLineY(last.y, last.height));
    if (keptLines > 0) {
        // count starts at 1 for the last line, which never has a hard break; each hard break ends
        // one more text line.
        size_t count = 1;
        for (const auto& line : lines) {
            count += line->hardBreak ? 1 : 0;
        }
        if (count > size_t(keptLines)) {
            dropLeadingLines(count - size_t(keptLines));
        }
    }
    // linesChanged sets the arrows and the thumb and marks the caret, selection and frame for
    // redrawing.
    linesChanged();
    moveCaret(length(), false);
}

bool WFTextBox::canAppendInPlace() const {
    // A mask, a length or line limit, or a layout made for another width or font: the whole
    // text is laid out again.
    return !text.empty() && !lines.empty() && !passwordMode && maxLength == -1 && maxLines == -1 &&
           layoutAreaWidth == textRight() - textLeft() && layoutLineHeight == lineHeight &&
           layoutFont == smallFont;
}

void WFTextBox::dropLeadingLines(size_t surplus) {
    size_t dropped = 0;
    size_t cut = 0;
    // At least one line always stays, so lines[dropped] below exists even if fewer lines can go
    // than asked. surplus falls only at a hard break, so the wrapped lines of one text line go
    // together.
    while (surplus > 0 && dropped + 1 < lines.size()) {
        const WFTextLine& line = *lines[dropped];
        // cut sums the dropped lines' positions, the offset in text where the kept lines begin.
        cut += size_t(line.positionCount());
        surplus -= line.hardBreak ? 1 : 0;
        ++dropped;
    }
    // Every line begins at the same offset from the one before wherever the layout starts, so
    // moving the kept lines up gives the layout the kept text would get afresh.
    const int32_t shift = lines[dropped]->y;
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(dropped));
    text.erase(0, cut);
    displayText.erase(0, cut);
    // The width is found again from the kept lines, as a dropped line may have been the widest.
    textWidth = 0;
    for (auto& line : lines) {
        line->y -= shift;
        textWidth = std::max(textWidth, line->width);
    }
    textHeight -= shift;
    // The caret keeps its index and is only pulled back into range here; appendText moves it to
    // the end afterwards.
    if (caretPos > length()) {
        caretPos = length();
    }
}

void WFTextBox::setActive(bool on) {
    // Turning on takes effect only in caret mode; otherwise, and when turning off, the box goes
    // inactive and hides the caret.
    if (caretMode && on) {
        if (active) {
            return;
        }
        active = true;
        blinkRestart();
        if (app != nullptr) {
            // active is set before setFocus, so a call that comes back through onFocusGained stops
            // at the check above.
            app->setFocus(this, false, false);
        }
        return;
    }
    active = false;
    caretOn = false;
}

// Caret and selection.

void WFTextBox::moveCaret(int32_t position, bool extend) {
    if (position > 0 && text_units::splitsPair(text, size_t(position))) {
        --position;  // a position inside a pair stands before it
    }
    // An out-of-range position changes nothing here but still sets followCaret and updates the
    // thumb below.
    if (position >= 0 && position <= length()) {
        bool move = true;
        // At the same position, an extending move keeps the selection as it is and a plain move
        // drops it.
        if (position == caretPos) {
            if (extend) {
                move = false;
            } else {
                clearSelection();
            }
        } else if (!extend) {
            clearSelection();
        } else if (anchor == kNoSelection) {
            anchor = caretPos;
        }
        if (move) {
            caretPos = position;
            // A selection that shrinks back to its anchor is cleared instead of kept empty.
            if (caretPos == anchor) {
                clearSelection();
            }
            selectionDirty = true;
            caretDirty = true;
        }
    }
    followCaret = true;
    updateThumb();
}

void WFTextBox::setAnchor(int32_t value) {
    // Only a real change marks the caret and selection for redrawing.
    if (anchor != value) {
        anchor = value;
        caretDirty = true;
        selectionDirty = true;
    }
}

void WFTextBox::clearSelection() {
    setAnchor(kNoSelection);
    selectionRectCount = 0;
}

void WFTextBox::selectAll() {
    // selectAll and highlightAll mark the whole text through special anchor values, so
    // selectionStart and selectionEnd span 0 to length wherever the caret is.
    setAnchor(kAllSelected);
    moveCaret(0, true);
}

void WFTextBox::highlightAll() {
    setAnchor(kAreaHighlighted);
    moveCaret(0, true);
}

void WFTextBox::caretRight(bool extend) {
    if (caretPos < length()) {
        // nextCharEnd steps over a whole pair, so the caret never stops between its units.
        moveCaret(int32_t(nextCharEnd(text, size_t(caretPos))), extend);
    }
}

void WFTextBox::caretLeft(bool extend) {
    if (caretPos > 0) {
        moveCaret(int32_t(previousCharStart(text, size_t(caretPos))), extend);
    }
}

int32_t WFTextBox::selectionStart() const {
    if (anchor == kAllSelected || anchor == kAreaHighlighted) {
        return 0;
    }
    // Without a selection, start and end are both the caret; otherwise they are anchor and caret
    // in order.
    return anchor == kNoSelection ? caretPos : std::min(anchor, caretPos);
}

int32_t WFTextBox::selectionEnd() const {
    if (anchor == kAllSelected || anchor == kAreaHighlighted) {
        return length();
    }
    return anchor == kNoSelection ? caretPos : std::max(anchor, caretPos);
}

bool WFTextBox::hasSelection() const {
    // The special anchors count as a selection even on an empty text, where start equals end.
    return anchor == kAllSelected || anchor == kAreaHighlighted ||
           selectionStart() != selectionEnd();
}

// Text.

void WFTextBox::replaceText(const std::u16string& newText) {
    // An equal text returns at once, keeping the layout, caret and selection.
    if (newText == text) {
        return;
    }
    text = newText;
    if (maxLength != -1) {
        text.resize(text_units::unitsOfChars(text, uint32_t(maxLength)));
    }
    if (passwordMode && !text.empty()) {
        // The mask has one maskChar per unit of text, so positions in text and displayText line
        // up.
        displayText.assign(text.size(), maskChar);
    } else {
        displayText = text;
    }
    // A shorter text pulls the caret to its new end.
    if (caretPos > length()) {
        moveCaret(length(), false);
    }
    layoutLines();
    caretDirty = true;
    selectionDirty = true;
}

void WFTextBox::copySelection() {
    const int32_t start = selectionStart(), end = selectionEnd();
    // Copies from displayText, so in password mode the clipboard gets the mask, not the text.
    copyToClipboard(displayText.substr(size_t(start), size_t(end - start)));
}

void WFTextBox::deleteSelection() {
    const int32_t start = selectionStart(), end = selectionEnd();
    // Removing the span and then moving the caret to its start without extending clears the
    // selection.
    replaceText(text.substr(0, size_t(start)) + text.substr(size_t(end)));
    moveCaret(start, false);
}

void WFTextBox::wordRight(bool extend) {
    int32_t p = caretPos;
    const int32_t n = int32_t(displayText.size());
    // Moves past the rest of the current word, then past the separators, to the next word's start.
    // Example: caret at 0 in "ab  cd" goes to 4.
    while (p < n && isWordChar(displayText[size_t(p)])) {
        ++p;
    }
    while (p < n && !isWordChar(displayText[size_t(p)])) {
        ++p;
    }
    moveCaret(p, extend);
}

void WFTextBox::wordEnd(bool extend) {
    int32_t p = caretPos;
    const int32_t n = int32_t(displayText.size());
    // Skips separators first, then the word, so the caret lands just after the next word's end.
    while (p < n && !isWordChar(displayText[size_t(p)])) {
        ++p;
    }
    while (p < n && isWordChar(displayText[size_t(p)])) {
        ++p;
    }
    moveCaret(p, extend);
}

void WFTextBox::wordStart(bool extend) {
    // Clamped to displayText's length before p - 1 is used as an index.
    int32_t p = std::min(caretPos, int32_t(displayText.size()));
    while (p > 0 && !isWordChar(displayText[size_t(p - 1)])) {
        --p;
    }
    while (p > 0 && isWordChar(displayText[size_t(p - 1)])) {
        --p;
    }
    moveCaret(p, extend);
}

// Lines and positions.

void WFTextBox::positionToLineColumn(int32_t position, bool atLineStart, int32_t& line,
                                     int32_t& column) const {
    const int32_t count = int32_t(lines.size());
    int32_t rest = position;
    line = count;
    column = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t lineCount = lines[size_t(i)]->positionCount();
        if (rest <= lineCount) {
            line = i;
            column = rest;
            break;
        }
        rest -= lineCount;
    }
    if (atLineStart && line < count && column == lines[size_t(line)]->positionCount()) {
        const bool last = line == count - 1;
        if (!last || lines[size_t(line)]->hardBreak) {
            ++line;
            column = 0;
        }
    }
}

int32_t WFTextBox::lineColumnToPosition(int32_t line, int32_t column) const {
    int32_t position = 0;
    // Lines past the end add nothing, so the column is added to the whole text's count.
    for (int32_t i = 0; i < line && i < int32_t(lines.size()); ++i) {
        position += lines[size_t(i)]->positionCount();
    }
    return position + column;
}

void WFTextBox::clearLines() {
    lines.clear();
}

void WFTextBox::layoutLines() {
    clearLines();
    textWidth = 0;
    textHeight = 0;
    // The width, line height and font of this layout are recorded so that canAppendInPlace can
    // tell whether it still fits.
    layoutAreaWidth = textRight() - textLeft();
    layoutLineHeight = lineHeight;
    layoutFont = smallFont;
    layoutFrom(0, 0);
    linesChanged();
}

void WFTextBox::layoutFrom(size_t from, int32_t y) {
    auto newLine = [this](int32_t y, int32_t height) {
        auto line = std::make_unique<WFTextLine>();
        line->y = y;
        line->height = height;
        lines.push_back(std::move(line));
        return lines.back().get();
    };
    // A line's height changes only when it wraps, to the tallest character measured by then; a
    // newline leaves it at lineHeight.
    WFTextLine* current = newLine(y, lineHeight);
    size_t start = from;
    int32_t x = 0, h = lineHeight;
    // The wrap point: the position just past the latest space or tab on this line, and the x
    // reached there.
    bool haveCandidate = false;
    size_t candidatePos = 0;
    int32_t candidateX = 0;
    bool haveBreakHeight = false;
    int32_t breakHeight = 0;
    const int32_t areaWidth = textRight() - textLeft();
    // A pair is measured and wrapped as one character: no line ends between its units.
    for (size_t i = from, next = from; i < text.size(); i = next) {
        next = nextCharEnd(text, i);
        const char16_t ch = text[i];
        // A newline ends the line outright: its text excludes the newline, and layout resumes
        // after it at x 0 with no wrap point.
        if (ch == u'\n') {
            current->width = x;
            textWidth = std::max(textWidth, x);
            current->hardBreak = true;
            current->text = displayText.substr(start, i - start);
            current = newLine(nextLineY(current->y, current->height), lineHeight);
            start = i + 1;
            x = 0;
            h = lineHeight;
            haveCandidate = false;
            haveBreakHeight = false;
            continue;
        }
        int32_t w = 0;
        for (size_t unit = i; unit < next; ++unit) {
            int32_t unitHeight = 0;
            // Every unit of a pair is measured, and the tallest seen raises h.
            w += charExtent(text[unit], &unitHeight);
            h = std::max(h, unitHeight);
        }
        x += w;
        // Spaces and tabs never cause a wrap themselves, so trailing ones may run past the area;
        // they only mark where the next wrap may fall.
        if (ch == u' ' || ch == u'\t') {
            haveCandidate = true;
            candidatePos = next;
            candidateX = x;
            haveBreakHeight = true;
            breakHeight = h;
            continue;
        }
        // Example with 10-pixel characters and an area of 100: in "hello world" the d brings x to
        // 110, so the line ends after the space (text "hello ", width 60) and "world" carries over
        // with x 50. Without a wrap point the overflowing character itself starts the new line.
        if (wordWrap && x > areaWidth) {
            current->hardBreak = false;
            current->height = haveBreakHeight ? breakHeight : h;
            const int32_t carried = haveCandidate ? x - candidateX : w;
            current->width = x - carried;
            textWidth = std::max(textWidth, x - carried);
            const size_t end = haveCandidate ? candidatePos : i;
            current->text = displayText.substr(start, end - start);
            // The new line starts with the running height h, which is not reset at a wrap.
            current = newLine(nextLineY(current->y, current->height), h);
            start = end;
            x = carried;
            haveCandidate = false;
            haveBreakHeight = true;
            breakHeight = h;
        }
    }
    // The last line never has a hard break; its text runs to the end of displayText, and its
    // bottom gives textHeight.
    current->hardBreak = false;
    current->text = displayText.substr(start);
    current->width = x;
    textHeight = current->y + current->height;
    textWidth = std::max(textWidth, x);
}

void WFTextBox::linesChanged() {
    caretDirty = selectionDirty = frameDirty = true;
    // The arrows show only when the text is taller than the text area.
    arrowsShown = scrollArrows && textHeight > textBottom() - textTop();
    for (WFMenuButton* arrow : {upArrow, downArrow}) {
        if (arrow == nullptr) {
            continue;
        }
        if (arrowsShown) {
            arrow->show();
            arrow->enable();
        } else {
            arrow->hide();
            arrow->disable();
        }
    }
    // When it cuts, replaceText lays out again and comes back here with the shorter text.
    enforceMaxLines();
    updateThumb();
}

void WFTextBox::enforceMaxLines() {
    if (maxLines == -1 || int32_t(lines.size()) <= maxLines) {
        return;
    }
    // Cut from `text` at the kept lines' positions: in password mode the line texts are masks.
    int32_t keep = 0;
    // Each kept line adds its text length plus one for its newline, except the last kept line,
    // whose newline goes. Example: maxLines 2 with lines ab and cd (both hard breaks) and ef keeps
    // 2 + 1 + 2 = 5 units: ab, a newline, cd.
    for (int32_t i = 0; i < maxLines; ++i) {
        const WFTextLine& line = *lines[size_t(i)];
        keep += int32_t(line.text.size());
        if (line.hardBreak && i != maxLines - 1) {
            ++keep;
        }
    }
    replaceText(text.substr(0, size_t(keep)));
}

// Caret geometry and scrolling.

void WFTextBox::computeCaretRect() {
    int32_t line = 0, column = 0;
    // caretAtLineStart picks which line shows a position at a wrap: the end of one or the start of
    // the next.
    positionToLineColumn(caretPos, caretAtLineStart, line, column);
    caretHeight = lineHeight;
    // A position beyond the lines is shown at the end of the last line.
    if (line >= int32_t(lines.size())) {
        line = int32_t(lines.size()) - 1;
        column = line >= 0 ? int32_t(lines[size_t(line)]->text.size()) : 0;
    }
    if (line < 0) {
        caretY = 0;
        caretX = 0;
        return;
    }
    const WFTextLine& l = *lines[size_t(line)];
    caretY = l.y;
    const size_t n = std::min(size_t(column), l.text.size());
    int32_t x = 0;
    // x sums the unit widths before the column, the same measure the layout used.
    for (size_t i = 0; i < n; ++i) {
        x += charExtent(l.text[i]);
    }
    caretX = x;
}

void WFTextBox::scrollTo(int32_t x, int32_t y) {
    // Horizontal scrolling happens only without word wrap: originX puts the caret at x, then the
    // text may leave no gap at the right; the left clamp comes last, so a narrow text starts at
    // textLeft.
    if (!wordWrap && x != originX + caretX) {
        originX = x - caretX;
        if (originX + textWidth < textRight()) {
            originX = textRight() - textWidth;
        }
        if (originX > textLeft()) {
            originX = textLeft();
        }
    }
    if (y != originY + caretY) {
        originY = y - caretY;
    }
    clampOrigin();
    updateThumb();
}

bool WFTextBox::clampOrigin() {
    bool changed = false;
    // The text's bottom may not rise above the area's bottom, nor its top come below the area's
    // top; for a text shorter than the area the second wins and it sits at the top.
    if (originY + textHeight < textBottom()) {
        originY = textBottom() - textHeight;
        changed = true;
    }
    if (originY > textTop()) {
        originY = textTop();
        changed = true;
    }
    return changed;
}

void WFTextBox::moveCaretToLineX(int32_t line, int32_t x, bool extend) {
    if (line < 0 || line >= int32_t(lines.size())) {
        return;
    }
    const WFTextLine& l = *lines[size_t(line)];
    // The line's end, for an x past every character.
    int32_t column = int32_t(l.text.size());
    int32_t left = 0;
    for (size_t i = 0, next = 0; i < l.text.size(); i = next) {
        next = nextCharEnd(l.text, i);
        const int32_t right = left + unitsExtent(l.text, i, next);
        if (right > x) {
            // The caret goes to whichever edge of the character under x is nearer; a tie goes
            // right. Example: edges 20 and 30 give the left edge for x 24 and the right for x 25.
            column = x - left < right - x ? int32_t(i) : int32_t(next);
            break;
        }
        left = right;
    }
    moveCaret(lineColumnToPosition(line, column), extend);
    caretDirty = true;
}

void WFTextBox::buildSelectionRects() {
    for (auto& line : lines) {
        // Each line is unmarked first; render reads a negative selStartColumn as no selection on
        // that line.
        line->selStartColumn = line->selEndColumn = -1;
    }
    selectionRectCount = 0;
    if (!hasSelection() || lines.empty()) {
        return;
    }
    int32_t l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    // The start is taken at a line start and the end at a line end, so a selection ending at a
    // wrap doesn't mark the next line and one starting there doesn't mark the previous.
    positionToLineColumn(selectionStart(), true, l1, c1);
    positionToLineColumn(selectionEnd(), false, l2, c2);
    const int32_t last = int32_t(lines.size()) - 1;
    l2 = std::min(l2, last);
    for (int32_t i = l1; i <= l2; ++i) {
        WFTextLine& line = *lines[size_t(i)];
        const int32_t len = int32_t(line.text.size());
        if (i == l1) {
            // A start column past the line's text leaves the first line unmarked here.
            if (len >= c1) {
                line.selStartColumn = c1;
                line.selEndColumn = len;
            }
        } else {
            line.selStartColumn = 0;
            line.selEndColumn = len;
        }
        if (i == l2) {
            line.selEndColumn = std::min(c2, len);
            // On the last line the end is cut to the text; an unmarked or reversed line gets an
            // empty span.
            if (line.selStartColumn == -1 || line.selEndColumn < line.selStartColumn) {
                line.selStartColumn = line.selEndColumn;
            }
        }
    }
    // Rectangles beyond the buffer's room are dropped, not drawn.
    const uint32_t room = (vertexCount() - kSelectionFirst) / 4;
    std::vector<ColourVertex> v;
    auto add = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        if (uint32_t(selectionRectCount) >= room) {
            return;
        }
        v.resize(v.size() + 4);
        writeStrip(&v[v.size() - 4], left, top, right, bottom, selectionColour);
        ++selectionRectCount;
    };
    if (anchor == kAreaHighlighted) {
        // The highlighted state covers the whole text area with one rectangle, whatever the text.
        add(rect.left + 3, textTop(), textRight() - 1, textBottom());
    } else {
        for (auto& linePtr : lines) {
            const WFTextLine& line = *linePtr;
            if (line.selStartColumn < 0) {
                continue;
            }
            const int32_t x0 = lineX(line);
            int32_t left = 0, right = 0;
            if (line.text.empty()) {
                // An empty selected line gets a 5-pixel mark, so a selected blank line still
                // shows.
                left = x0 - 1;
                right = x0 + 4;
            } else {
                const std::u16string_view t(line.text);
                // The mark starts one pixel left of the selected text's first glyph.
                left = x0 + extent(t.substr(0, size_t(line.selStartColumn))) - 1;
                right = left + extent(t.substr(size_t(line.selStartColumn),
                                               size_t(line.selEndColumn - line.selStartColumn)));
            }
            const int32_t top = originY + line.y, bottom = top + line.height;
            // Only rectangles that meet the text area are kept, clipped to it.
            if (textRight() > left && textLeft() < right && textBottom() > top &&
                textTop() < bottom) {
                add(std::max(left, textLeft()), std::max(top, textTop()),
                    std::min(right, textRight()), std::min(bottom, textBottom()));
            }
        }
    }
    if (!v.empty()) {
        // Only the used slots are written; render draws selectionRectCount rectangles from
        // kSelectionFirst.
        writeColourVertices(device, vertexBuffer, kSelectionFirst, v.data(), uint32_t(v.size()));
    }
}

int32_t WFTextBox::naturalThumbLength(int32_t track) const {
    const float ratio =
        textHeight > 0 ? std::min(1.0f, float(textBottom() - textTop()) / float(textHeight)) : 1.0f;
    return int32_t(float(track) * ratio);
}

int32_t WFTextBox::scrollRange() const {
    return std::max(0, textHeight - (textBottom() - textTop()));
}

int32_t WFTextBox::scrollTrack() const {
    if (upArrow == nullptr || downArrow == nullptr) {
        return 0;
    }
    // The track runs between the arrows, less the 2-pixel gap at each end.
    return downArrow->rect.top - upArrow->rect.bottom - 4;
}

void WFTextBox::updateThumb() {
    if (vertexBuffer == 0 || upArrow == nullptr || downArrow == nullptr) {
        return;
    }
    const int32_t track = scrollTrack();
    const int32_t natural = naturalThumbLength(track);
    // Example: a track of 100 and a text 20 times the area give a natural length of 5; the thumb
    // is held at the arrow's 18, and at full scroll scrollThumbTravel gives 82, so the thumb ends
    // exactly at the track's end.
    const int32_t thumbLength = scrollThumbLength(natural, track, *upArrow);
    // The plain offset scales how far the text has scrolled up by track over text height: track
    // 100, text 400, scrolled 200 gives 50.
    int32_t offset = textHeight == 0 ? 0 : (textTop() - originY) * track / textHeight;
    if (thumbLength > natural) {
        // Held at an arrow's height, the thumb's free travel stands for the scroll range, so
        // that the end of the track still shows the end of the text.
        offset = scrollThumbTravel(textTop() - originY, scrollRange(), track, thumbLength);
    }
    // The thumb sits in the arrow column, 2 pixels in from the arrows' left and 1 from their
    // right.
    thumbRect.left = upArrow->rect.left + 2;
    thumbRect.top = upArrow->rect.bottom + offset + 2;
    thumbRect.right = upArrow->rect.right - 1;
    thumbRect.bottom = thumbRect.top + thumbLength;
    ColourVertex v[4];
    writeStrip(v, thumbRect.left, thumbRect.top, thumbRect.right, thumbRect.bottom, kScrollColour);
    writeColourVertices(device, vertexBuffer, kThumbFirst, v, 4);
}

void WFTextBox::writeStrip(ColourVertex* out, int32_t left, int32_t top, int32_t right,
                           int32_t bottom, uint32_t colour) const {
    // Bottom-left, top-left, bottom-right, top-right makes one rectangle as a strip of two
    // triangles.
    out[0] = colourVertex(left, bottom, colour);
    out[1] = colourVertex(left, top, colour);
    out[2] = colourVertex(right, bottom, colour);
    out[3] = colourVertex(right, top, colour);
}

void WFTextBox::writeTrack() {
    if (upArrow == nullptr || downArrow == nullptr) {
        return;
    }
    ColourVertex v[4];
    // The track is a one-pixel line at the arrows' left edge, from the up arrow's bottom to the
    // down arrow's top.
    writeStrip(v, upArrow->rect.left, upArrow->rect.bottom, upArrow->rect.left + 1,
               downArrow->rect.top, kScrollColour);
    writeColourVertices(device, vertexBuffer, kTrackFirst, v, 4);
}

// Control events of the model side.

void WFTextBox::onMouseEnter() {
    // 0 is disabled (render then uses the disabled text colour), 1 normal, 2 hovered or focused.
    state = 2;
}

void WFTextBox::onMouseLeave() {
    // Leaving keeps a disabled box at 0; any other returns to 1, even one that holds the focus.
    if (state != 0) {
        state = 1;
    }
    useArrowCursor();
}

void WFTextBox::onFocusGained() {
    state = 2;
    setActive(true);
}

void WFTextBox::onFocusLost() {
    state = 1;
    setActive(false);
    // Losing the focus also drops the selection, so no highlight stays on an unfocused box.
    clearSelection();
}

void WFTextBox::onEnable() {
    state = 1;
}

void WFTextBox::onDisable() {
    state = 0;
}

void WFTextBox::onRectChanged() {
    // Only marks for redrawing; layout and arrows follow the new rectangle at the next restore.
    caretDirty = selectionDirty = frameDirty = true;
}

// Device objects.

void WFTextBox::oneTimeInit() {
    // updateThumb returns at once here while the buffer doesn't exist yet.
    addScrollArrows(*this, upArrow, downArrow);
    updateThumb();
}

void WFTextBox::initDeviceObjects() {
    // Sized through vertexCount from maxLines as it is at this moment.
    vertexBuffer = createColourBuffer(device, vertexCount());
    caretDirty = selectionDirty = frameDirty = true;
}

void WFTextBox::restoreDeviceObjects() {
    // lineHeight and charWidth are taken from the letter A in the current font before the layout
    // uses them.
    charWidth = charExtent(u'A', &lineHeight);
    caretDirty = selectionDirty = frameDirty = true;
    // Scrolling goes back to the top-left at each restore.
    originY = textTop();
    originX = textLeft();
    if (upArrow != nullptr && downArrow != nullptr) {
        // The arrows are placed before layoutLines, whose linesChanged updates the thumb from the
        // arrows' places.
        placeScrollArrows(rect, *upArrow, *downArrow);
        writeTrack();
    }
    layoutLines();
}

void WFTextBox::deleteDeviceObjects() {
    releaseColourBuffer(device, vertexBuffer);
}

// Drawing.

void WFTextBox::render() {
    if (device == nullptr || vertexBuffer == 0) {
        return;  // without its buffer the box draws nothing of its own
    }
    Device& d = *device;
    // Frame and background are written only when dirty: the outer strip in frameColour, the inner
    // one a pixel in with backgroundColour.
    if (frameDirty && drawBackground) {
        ColourVertex v[8];
        writeStrip(v, rect.left, rect.top, rect.right, rect.bottom, frameColour);
        writeStrip(v + 4, rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1,
                   backgroundColour);
        writeColourVertices(device, vertexBuffer, 0, v, 8);
        frameDirty = false;
    }
    beginColourDrawing(d, vertexBuffer);
    if (drawBackground) {
        d.drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
        d.drawPrimitive(PrimitiveType::TriangleStrip, 4, 2);
    }
    const uint32_t colour = state == 0 ? disabledTextColour : textColour;
    // The text may have shrunk since the last frame; clamping here keeps it from hanging above the
    // bottom, and the thumb moves with it.
    if (clampOrigin()) {
        updateThumb();
    }
    if (caretDirty) {
        computeCaretRect();
        // followCaret comes from moveCaret; the view scrolls only as far as the caret needs.
        if (followCaret) {
            int32_t sx = originX + caretX;
            const int32_t sy = originY + caretY;
            bool moved = false;
            const int32_t width = textRight() - textLeft();
            if (sx < textLeft()) {
                moved = true;
                // Past the left edge, a mouse selection puts the caret at the edge; otherwise the
                // view jumps so the caret lands 30% of the width in, 60 pixels from textLeft for a
                // width of 200.
                sx = mouseSelecting ? textLeft() : int32_t(textLeft() + 0.3 * width);
            } else if (sx > textRight()) {
                moved = true;
                sx = mouseSelecting ? textRight() : int32_t(textRight() - 0.3 * width);
            }
            // Vertically the caret is brought just inside the top or the bottom, and the
            // horizontal target sx goes into the same scrollTo.
            if (sy < textTop()) {
                scrollTo(sx, textTop());
            } else if (sy + caretHeight > textBottom()) {
                scrollTo(sx, textBottom() - caretHeight);
            } else if (moved) {
                scrollTo(sx, sy);
            }
        }
        const int32_t cx = originX + caretX, cy = originY + caretY;
        // The caret counts as visible only when its top point lies in the text area; its line is
        // then clipped to the area's top and bottom.
        caretVisible =
            textLeft() <= cx && cx <= textRight() && textTop() <= cy && cy <= textBottom();
        caretDirty = false;
        if (caretVisible) {
            // With a selection the caret takes selectedTextColour.
            const uint32_t caretColour = hasSelection() ? selectedTextColour : colour;
            ColourVertex v[2] = {
                colourVertex(cx, std::max(cy, textTop()), caretColour),
                colourVertex(cx, std::min(cy + caretHeight, textBottom()), caretColour)};
            writeColourVertices(device, vertexBuffer, kCaretFirst, v, 2);
        }
    }
    if (selectionDirty) {
        buildSelectionRects();
        selectionDirty = false;
    }
    for (int32_t i = 0; i < selectionRectCount; ++i) {
        d.drawPrimitive(PrimitiveType::TriangleStrip, kSelectionFirst + 4 * uint32_t(i), 2);
    }
    // Drawn only while active and in the on half of the blink.
    if (caretVisible && active && caretOn) {
        d.drawPrimitive(PrimitiveType::LineList, kCaretFirst, 1);
    }
    if (arrowsShown) {
        d.drawPrimitive(PrimitiveType::TriangleStrip, kTrackFirst, 2);
        d.drawPrimitive(PrimitiveType::TriangleStrip, kThumbFirst, 2);
    }
    endColourDrawing(d);
    if (smallFont == nullptr) {
        return;
    }
    const int32_t l = textLeft(), t = textTop(), r = textRight(), b = textBottom();
    // Only the lines in the area are drawn: a long log would otherwise cost its whole length
    // every frame. A glyph stays within its line's height (twice that leaves room for a font
    // drawn scaled).
    for (auto& linePtr : lines) {
        const WFTextLine& line = *linePtr;
        if (originY + line.y + 2 * line.height < t) {
            continue;
        }
        // Lines come in increasing y, so the first below the area ends the loop.
        if (originY + line.y > b) {
            break;
        }
        const float x0 = float(lineX(line));
        const float y = float(originY + line.y);
        if (line.selStartColumn < 0) {
            smallFont->DrawTextClipped(x0, y, colour, line.text, l, t, r, b, 0);
            continue;
        }
        const std::u16string_view all(line.text);
        const auto before = all.substr(0, size_t(line.selStartColumn));
        const auto selected = all.substr(size_t(line.selStartColumn),
                                         size_t(line.selEndColumn - line.selStartColumn));
        const auto after = all.substr(size_t(line.selEndColumn));
        const int32_t beforeW = extent(before);
        smallFont->DrawTextClipped(x0, y, colour, before, l, t, r, b, 0);
        // The three parts are drawn at their measured offsets: the text before and after in the
        // normal colour, then the selected part in selectedTextColour over its rectangle.
        smallFont->DrawTextClipped(x0 + float(beforeW + extent(selected)), y, colour, after, l, t,
                                   r, b, 0);
        smallFont->DrawTextClipped(x0 + float(beforeW), y, selectedTextColour, selected, l, t, r, b,
                                   0);
    }
}

// The list box: its rows and visible window, selection, the scroll bar's mouse and timing, and
// drawing.
#include "ui/list_box.h"

#include <algorithm>
#include <cmath>

#include "foundation/app_clock.h"
#include "platform/gfx/device.h"
#include "scene/d3d_font.h"
#include "ui/colour_vertex.h"
#include "ui/menu_button.h"
#include "ui/scroll_thumb.h"
#include "ui/ui_keys.h"

using namespace qv::gfx;

namespace {

// The frame is drawn over the whole rect and the fill 1 px inside it, which leaves a 1-pixel
// border.
constexpr uint32_t kFrameColour = 0xff004966u;
constexpr uint32_t kFillColour = 0xffdadadau;
// Each strip takes four vertices in the one buffer, so the offsets step by 4. Each is drawn as a
// two-triangle strip starting there.
constexpr uint32_t kFrameFirst = 0;
constexpr uint32_t kFillFirst = 4;
constexpr uint32_t kHighlightFirst = 8;
constexpr uint32_t kTrackFirst = 12;
constexpr uint32_t kThumbFirst = 16;
// The line the toolkit's small font gives; used when the list has no font.
constexpr int32_t kDefaultLineHeight = 15;
// The gap sits above the first row and between rows, so one row takes lineHeight() + kRowGap.
constexpr int32_t kRowGap = 2;

bool isAsciiLetter(char16_t ch) {
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

// Only ASCII letters compare without case, by setting bit 0x20 ('A' 0x41 becomes 'a' 0x61); every
// other character must match exactly.
bool lettersMatch(char16_t a, char16_t b) {
    if (isAsciiLetter(a) && isAsciiLetter(b)) {
        return (a | 0x20) == (b | 0x20);
    }
    return a == b;
}

bool startsWithMatch(const std::u16string& text, char16_t ch) {
    return !text.empty() && lettersMatch(text.front(), ch);
}

}  // namespace

// The list takes the focus on a click, but it is not a focus receiver.
WFListBox::WFListBox(int32_t visibleRows) : visibleRows(visibleRows) {
    focusable = true;
    focusReceiver = false;
}

WFListBox::~WFListBox() = default;

// Rows and the visible window.

int32_t WFListBox::indexOf(int32_t key) const {
    // The search is linear and returns the first match, or -1. Keys stay unique because addItem
    // removes an existing row with the same key first.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].key == key) {
            return int32_t(i);
        }
    }
    return -1;
}

int32_t WFListBox::lineHeight() const {
    return smallFont != nullptr ? smallFont->GetLineHeight() : kDefaultLineHeight;
}

// Rows above firstVisible get tops above the rect. With top 100, a line of 15, firstVisible 3 and
// row 5, the top is 100 + 2 + 2 × 17 = 136.
int32_t WFListBox::rowTop(int32_t row) const {
    return rect.top + kRowGap + (row - firstVisible) * (lineHeight() + kRowGap);
}

void WFListBox::deriveLastVisible() {
    // An empty list gives -1, so the row loops that run up to lastVisible do nothing.
    lastVisible = std::min(firstVisible + visibleRows - 1, count() - 1);
}

// Re-adding a key moves it to the end with the new text. Once there are more rows than fit, the
// arrows appear and the window jumps to the end. With 5 visible rows, the 6th row gives
// firstVisible 1 and lastVisible 5.
void WFListBox::addItem(const std::u16string& text, int32_t key) {
    removeItem(key);
    items.push_back(WFListBoxItem{text, key});
    deriveLastVisible();
    if (count() > visibleRows) {
        arrowsShown = true;
        for (WFMenuButton* arrow : {upArrow, downArrow}) {
            if (arrow != nullptr) {
                arrow->show();
                arrow->enable();
            }
        }
        firstVisible = count() - visibleRows;
        lastVisible = count() - 1;
    }
    // With autoSelect, the first row is selected only while nothing is.
    if (autoSelect && !hasSelection) {
        selectFirst();
    }
    updateThumb();
    // The rows may have moved under the highlight (a re-added row, a scroll to the end).
    updateHighlight();
}

void WFListBox::setItemText(const std::u16string& text, int32_t key) {
    const int32_t index = indexOf(key);
    if (index >= 0) {
        items[size_t(index)].text = text;
    }
}

// Removing the selected row clears the selection. With autoSelect, the row that now sits at the
// same index (or the new last row) is selected, and the callback runs. firstVisible is not changed
// here; updateThumb keeps the thumb on its track.
void WFListBox::removeItem(int32_t key) {
    const int32_t index = indexOf(key);
    if (index < 0) {
        return;
    }
    if (items[size_t(index)].key == selectedKey) {
        hasSelection = false;
    }
    items.erase(items.begin() + index);
    if (!items.empty()) {
        lastVisible = std::min(lastVisible, count() - 1);
        if (autoSelect) {
            select(items[size_t(std::min(index, count() - 1))].key);
        }
    }
    updateThumb();
    // The rows after the removed one moved up under the highlight.
    updateHighlight();
}

// Nothing is redrawn and no callback runs. selectedKey keeps its value, but hasSelection is false.
void WFListBox::clear() {
    items.clear();
    for (WFMenuButton* arrow : {upArrow, downArrow}) {
        if (arrow != nullptr) {
            arrow->hide();
            arrow->disable();
        }
    }
    arrowsShown = false;
    highlightShown = false;
    hasSelection = false;
    firstVisible = 0;
    lastVisible = 0;
}

std::u16string WFListBox::getItemText(int32_t key) const {
    const int32_t index = indexOf(key);
    return index >= 0 ? items[size_t(index)].text : std::u16string();
}

int32_t WFListBox::rowAtPoint(const WFPoint* point) const {
    // Integer division by the row pitch. With top 100, pitch 17 and firstVisible 3, y = 136 gives
    // 36 / 17 = 2, so row 5.
    return (point->y - rect.top) / (lineHeight() + kRowGap) + firstVisible;
}

int32_t WFListBox::keyAtPoint(const WFPoint* point) const {
    const int32_t row = rowAtPoint(point);
    // -1 when the point lies past the rows.
    return row >= 0 && row < count() ? items[size_t(row)].key : -1;
}

void WFListBox::setSelectCallback(WFCallback* callback) {
    setHeldCallback(selectCallback, callback);
}

// One row at a time. It stops at the top, and scrollDown stops once the window's end reaches the
// last row.
void WFListBox::scrollUp() {
    if (items.empty() || firstVisible <= 0) {
        return;
    }
    --firstVisible;
    deriveLastVisible();
    updateThumb();
    updateHighlight();
}

void WFListBox::scrollDown() {
    if (firstVisible + visibleRows >= count()) {
        return;
    }
    ++firstVisible;
    deriveLastVisible();
    updateThumb();
    updateHighlight();
}

// Selection.

void WFListBox::select(int32_t key) {
    // The callback runs on every call, even for the key already selected. The window is not
    // scrolled: a selection outside it only hides the highlight.
    selectedKey = key;
    hasSelection = true;
    if (selectCallback) {
        selectCallback->invoke();
    }
    updateHighlight();
}

void WFListBox::selectFirst() {
    if (!items.empty()) {
        select(items.front().key);
    }
}

void WFListBox::selectLast() {
    if (!items.empty()) {
        select(items.back().key);
    }
}

void WFListBox::selectNext() {
    if (!hasSelection) {
        selectFirst();
    }
    if (items.empty()) {
        return;
    }
    const int32_t index = indexOf(selectedKey);
    if (index < 0) {
        selectFirst();  // an unlisted key: start again from the top
        return;
    }
    // A single row is left as it is. The last row wraps to the first.
    if (count() >= 2) {
        select(items[size_t(index == count() - 1 ? 0 : index + 1)].key);
    }
}

void WFListBox::selectPrevious() {
    if (!hasSelection) {
        selectLast();
    }
    if (items.empty()) {
        return;
    }
    const int32_t index = indexOf(selectedKey);
    if (index < 0) {
        selectLast();
        return;
    }
    if (count() >= 2) {
        // The first row wraps to the last.
        select(items[size_t(index == 0 ? count() - 1 : index - 1)].key);
    }
}

// The search starts after the current row and wraps, trying each other row once; the current row
// is not tried again. With "Apple", "Avocado", "Banana", Avocado selected and 'a', Banana is
// tried, then Apple is selected.
void WFListBox::selectByLetter(char16_t character) {
    if (items.empty()) {
        return;
    }
    int32_t start = hasSelection ? indexOf(selectedKey) : -1;
    if (start < 0) {
        // Nothing (listed) selected: the first row counts too.
        if (startsWithMatch(items.front().text, character)) {
            selectFirst();
            return;
        }
        // Step 1 starts at row 1, since row 0 was checked just above.
        start = 0;
    }
    const int32_t n = count();
    for (int32_t step = 1; step < n; ++step) {
        const WFListBoxItem& item = items[size_t((start + step) % n)];
        if (startsWithMatch(item.text, character)) {
            select(item.key);
            return;
        }
    }
}

void WFListBox::selectAtPoint(const WFPoint* point) {
    const int32_t row = rowAtPoint(point);
    if (row >= 0 && row < count()) {
        select(items[size_t(row)].key);
    }
}

// Up and Down arrive as non-character keys. Every key other than these and Enter goes to the base
// class.
void WFListBox::onKey(int32_t code, bool isChar) {
    if (!isChar && code == kKeyUp) {
        selectPrevious();
    } else if (!isChar && code == kKeyDown) {
        selectNext();
    } else if (isChar && code == kEnterChar) {
        // Consumed: Enter in a list must not reach the dialog's default button.
    } else {
        WFControl::onKey(code, isChar);
    }
}

// The scroll bar.

bool WFListBox::inScrollColumn(const WFPoint* point) const {
    return upArrow != nullptr && downArrow != nullptr && point->x >= upArrow->rect.left &&
           point->x <= upArrow->rect.right && point->y >= upArrow->rect.bottom &&
           point->y <= downArrow->rect.top;
}

// Focus and capture bring the moves and the release here even when the mouse is outside the list.
// grabOffset is the thumb's middle minus the press y, so the thumb keeps its place under the
// pointer: a thumb at 120-140 pressed at 125 gives 5.
void WFListBox::onLeftButtonDown(WFPoint* point) {
    if (app != nullptr) {
        app->setFocus(this, false, false);
        app->setCapture(this);
    }
    if (arrowsShown) {
        if (containsPoint(point, &thumbRect)) {
            thumbDragging = true;
            grabOffset = float(thumbRect.top + thumbRect.bottom) * 0.5f - float(point->y);
            return;
        }
        // A press on the track below the thumb scrolls down (1), above it scrolls up (-1). A press
        // in the column never selects, even one level with the thumb.
        if (inScrollColumn(point)) {
            if (point->y > thumbRect.bottom) {
                trackPressed = true;
                trackDirection = 1;
            } else if (point->y < thumbRect.top) {
                trackPressed = true;
                trackDirection = -1;
            }
            return;
        }
    }
    // The arrows exist (hidden) even while not shown: the column right of them never selects.
    if (upArrow == nullptr || point->x < upArrow->rect.left) {
        // The click selects only left of the arrow column.
        selectAtPoint(point);
    }
}

WFControl* WFListBox::onMouseMove(WFPoint* point) {
    // The position is kept for frameMove and dragThumb. Returning this keeps the list as the
    // router's mouse target.
    lastMouseX = point->x;
    lastMouseY = point->y;
    if (!arrowsShown) {
        return this;
    }
    if (thumbDragging) {
        // The thumb is first reset from firstVisible, then moved to the pointer.
        updateThumb();
        dragThumb();
        updateHighlight();
    } else if (trackDirection != 0) {
        // The repeat pauses while the pointer is out of the column and resumes when it comes back,
        // because trackDirection is kept.
        trackPressed = inScrollColumn(point);
    } else if (upArrow != nullptr && point->x >= upArrow->rect.left && point->x <= rect.right &&
               point->y >= rect.top && point->y <= rect.bottom) {
        useArrowCursor();
    }
    return this;
}

// Releasing the button ends the drag, the track repeat and the capture.
void WFListBox::onLeftButtonUp(WFPoint*) {
    trackPressed = false;
    trackDirection = 0;
    thumbDragging = false;
    if (app != nullptr) {
        app->releaseCapture(this);
    }
}

// The thumb moves so that its middle sits at the mouse y plus grabOffset, kept 2 px inside each
// arrow. Its travel then picks the first row: 20 rows, a track of 100 and a travel of 25 give 20 ×
// 25 / 100 = 5.
void WFListBox::dragThumb() {
    if (upArrow == nullptr || downArrow == nullptr || items.empty()) {
        return;
    }
    const int32_t topLimit = upArrow->rect.bottom + 2;
    const int32_t bottomLimit = downArrow->rect.top - 2;
    const int32_t track = downArrow->rect.top - upArrow->rect.bottom - 4;
    if (track <= 0) {
        return;  // no room to move the thumb in
    }
    const float h = float(thumbRect.bottom - thumbRect.top);
    const float delta =
        float(lastMouseY) + grabOffset - float(thumbRect.top + thumbRect.bottom) * 0.5f;
    float top = float(thumbRect.top) + delta;
    float bottom = float(thumbRect.bottom) + delta;
    if (top < float(topLimit)) {
        top = float(topLimit);
        bottom = top + h;
    } else if (bottom > float(bottomLimit)) {
        bottom = float(bottomLimit);
        top = bottom - h;
    }
    // If the top did not change, nothing is rewritten and the window stays.
    if (int32_t(top) == thumbRect.top) {
        return;
    }
    thumbRect.top = int32_t(top);
    thumbRect.bottom = int32_t(bottom);
    writeStrip(kThumbFirst, thumbRect.left, thumbRect.top, thumbRect.right, thumbRect.bottom,
               kFrameColour);
    const int32_t span = lastVisible - firstVisible;
    const int32_t travel = thumbRect.top - topLimit;
    int32_t first = int32_t(double(count()) * double(travel) / double(track));
    const int32_t length = thumbRect.bottom - thumbRect.top;
    if (length > naturalThumbLength(track) && track > length) {
        // A thumb held at its minimum is longer than its share of the rows; its free travel
        // stands for the rows past the window, so that the bottom of the track still reaches
        // the last row.
        first = scrollUnitsForTravel(travel, count() - visibleRows, track, length);
    }
    // The window keeps its size (span) and ends at the last row at most: first is at most count -
    // 1 - span.
    firstVisible = std::max(0, std::min(first, count() - 1 - span));
    lastVisible = firstVisible + span;
}

int32_t WFListBox::naturalThumbLength(int32_t track) const {
    // Multiplied first, so that whole results stay whole.
    return items.empty() ? track : int32_t(double(visibleRows) * double(track) / double(count()));
}

void WFListBox::updateThumb() {
    // It needs the buffer, rows and both arrows. An empty list keeps the placeholder thumb from
    // restoreDeviceObjects.
    if (vertexBuffer == 0 || items.empty() || upArrow == nullptr || downArrow == nullptr) {
        return;
    }
    const int32_t track = int32_t(double(downArrow->rect.top - upArrow->rect.bottom) - 4.0);
    int32_t length = track;
    int32_t offset = 0;
    // With no more rows than fit, the thumb fills the track (the arrows stay after removals).
    if (count() > visibleRows) {
        length = scrollThumbLength(naturalThumbLength(track), track, *upArrow);
        // Removals can leave the window further down than the rows reach: kept on the track.
        offset = scrollThumbTravel(firstVisible, count() - visibleRows, track, length);
    }
    thumbRect.left = upArrow->rect.left + 2;
    // The thumb starts 2 px below the up arrow plus its travel, and stops 1 px inside the arrow's
    // right edge.
    thumbRect.top = int32_t(double(upArrow->rect.bottom + offset) + 2.0);
    thumbRect.right = upArrow->rect.right - 1;
    thumbRect.bottom = thumbRect.top + std::max(0, length);
    writeStrip(kThumbFirst, thumbRect.left, thumbRect.top, thumbRect.right, thumbRect.bottom,
               kFrameColour);
}

// An arrow held down, or a track press, scrolls on each frame. Direction 1 means scrollUp. A press
// on the track below the thumb scrolls down only while the pointer is at or below the thumb's
// middle, so the repeat stops once the thumb reaches the pointer.
void WFListBox::frameMove(float) {
    const double now = gCurrentTime.load();
    int32_t direction = 0;
    if (upArrow != nullptr && upArrow->state == WFMenuButton::kPressed) {
        direction = 1;
    } else if (downArrow != nullptr && downArrow->state == WFMenuButton::kPressed) {
        direction = -1;
    } else if (trackPressed) {
        const int32_t middle = thumbRect.top + (thumbRect.bottom - thumbRect.top) / 2;
        if (trackDirection > 0 && lastMouseY >= middle) {
            direction = -1;
        } else if (trackDirection < 0 && lastMouseY <= middle) {
            direction = 1;
        }
    }
    if (direction != scrollDirection) {
        scrollDirection = direction;
        scrollRemainder = 0;
        // Backdating by one step makes elapsed a whole step, so one row moves in this same call.
        scrollTime = now - kScrollStep;  // the first row goes at once
    }
    if (direction == 0) {
        return;
    }
    // The leftover time carries over: if 2.5 steps have passed, two rows scroll and half a step is
    // kept for the next frame.
    const double elapsed = now - scrollTime + scrollRemainder;
    // The small allowance keeps a whole step whole despite the clock's rounding.
    const int32_t steps = int32_t(elapsed / kScrollStep + 1e-9);
    scrollRemainder = std::max(0.0, elapsed - double(steps) * kScrollStep);
    scrollTime = now;
    for (int32_t i = 0; i < steps; ++i) {
        direction > 0 ? scrollUp() : scrollDown();
    }
}

// Drawing and device objects.

void WFListBox::writeStrip(uint32_t first, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           uint32_t colour) {
    // Vertices go bottom-left, top-left, bottom-right, top-right, the order a two-triangle strip
    // needs.
    const ColourVertex v[4] = {colourVertex(left, bottom, colour), colourVertex(left, top, colour),
                               colourVertex(right, bottom, colour),
                               colourVertex(right, top, colour)};
    writeColourVertices(device, vertexBuffer, first, v, 4);
}

void WFListBox::updateHighlight() {
    if (vertexBuffer == 0) {
        return;
    }
    // The highlight is hidden when nothing is selected, the key is not listed, or the row is
    // outside the window.
    const int32_t index = hasSelection ? indexOf(selectedKey) : -1;
    if (index < 0 || index < firstVisible || index > lastVisible) {
        highlightShown = false;
        return;
    }
    highlightShown = true;
    // With the arrows shown, the highlight stops 2 px left of the scroll column.
    const int32_t right = (arrowsShown && upArrow != nullptr ? upArrow->rect.left : rect.right) - 2;
    const int32_t top = rowTop(index);
    writeStrip(kHighlightFirst, rect.left + 2, top, right, top + lineHeight(), selectionColour);
}

void WFListBox::render() {
    if (device == nullptr || vertexBuffer == 0) {
        return;
    }
    // The drawing order is frame, fill, highlight, track, thumb, and finally the text on top.
    Device& d = *device;
    beginColourDrawing(d, vertexBuffer);
    d.drawPrimitive(PrimitiveType::TriangleStrip, kFrameFirst, 2);
    d.drawPrimitive(PrimitiveType::TriangleStrip, kFillFirst, 2);
    if (hasSelection && highlightShown) {
        d.drawPrimitive(PrimitiveType::TriangleStrip, kHighlightFirst, 2);
    }
    if (arrowsShown) {
        d.drawPrimitive(PrimitiveType::TriangleStrip, kTrackFirst, 2);
        d.drawPrimitive(PrimitiveType::TriangleStrip, kThumbFirst, 2);
    }
    endColourDrawing(d);
    if (items.empty() || smallFont == nullptr) {
        return;
    }
    // The text is clipped at the thumb's left edge while the scroll bar shows.
    const int32_t clipRight = arrowsShown ? thumbRect.left : rect.right;
    // lastVisible is clamped to the rows, and a negative firstVisible starts at row 0.
    const int32_t last = std::min(lastVisible, count() - 1);
    for (int32_t row = std::max(firstVisible, 0); row <= last; ++row) {
        const WFListBoxItem& item = items[size_t(row)];
        const uint32_t colour = item.key == selectedKey ? selectedTextColour : textColour;
        smallFont->DrawTextClipped(float(rect.left + 5), float(rowTop(row)), colour, item.text,
                                   rect.left, rect.top, clipRight, rect.bottom, 0);
    }
}

void WFListBox::oneTimeInit() {
    // The arrows are made once here. Every user of them checks for null, for a list that never ran
    // this.
    addScrollArrows(*this, upArrow, downArrow);
}

void WFListBox::initDeviceObjects() {
    vertexBuffer = createColourBuffer(device, kVertexCount);
}

void WFListBox::restoreDeviceObjects() {
    if (vertexBuffer == 0) {
        return;
    }
    // All strips are rewritten from the current rect. The track is a 1 px line on the arrows' left
    // edge, running between them.
    writeStrip(kFrameFirst, rect.left, rect.top, rect.right, rect.bottom, kFrameColour);
    writeStrip(kFillFirst, rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1,
               kFillColour);
    if (upArrow != nullptr && downArrow != nullptr) {
        // The same scroll column as the text box's.
        placeScrollArrows(rect, *upArrow, *downArrow);
        writeStrip(kTrackFirst, upArrow->rect.left, upArrow->rect.bottom, upArrow->rect.left + 1,
                   downArrow->rect.top, kFrameColour);
        // A placeholder for an empty list.
        thumbRect = WFRect{upArrow->rect.left + 2, upArrow->rect.bottom + 5,
                           upArrow->rect.right - 1, upArrow->rect.bottom + 15};
        writeStrip(kThumbFirst, thumbRect.left, thumbRect.top, thumbRect.right, thumbRect.bottom,
                   kFrameColour);
        // Rows added before the device existed (a dialog's fixed choices) placed no thumb.
        updateThumb();
    }
    updateHighlight();
}

void WFListBox::deleteDeviceObjects() {
    releaseColourBuffer(device, vertexBuffer);
}

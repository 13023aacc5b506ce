// The combo box: its field and drop-down list, opening and closing without modality, the keys
// and the arrow button drawn over the field.
#include "ui/combo_box.h"

#include "platform/gfx/device.h"
#include "ui/colour_vertex.h"
#include "ui/list_box.h"
#include "ui/text_field.h"
#include "ui/ui_keys.h"

using namespace qv::gfx;

namespace {

constexpr uint32_t kArrowFillColour = 0xff8dc3e6u;
constexpr uint32_t kSeparatorColour = 0xff004966u;
// Vertices 0 to 3 are the arrow-area fill drawn as a strip; the separator line starts at vertex 4.
constexpr uint32_t kSeparatorFirst = 4;

constexpr int32_t kKeyPageUp = 0x21;
constexpr int32_t kKeyPageDown = 0x22;
constexpr int32_t kKeyEnd = 0x23;
constexpr int32_t kKeyHome = 0x24;
constexpr int32_t kBackspaceChar = 8;
constexpr int32_t kEscapeChar = 27;

constexpr const char16_t* kArrowImage = u"dropdownnormalDownArrow.png";

}  // namespace

WFComboBox::WFComboBox(int32_t visibleRows) : visibleRows(visibleRows) {
    focusable = true;
    focusReceiver = true;
    hitAsUnit = true;
}

WFComboBox::~WFComboBox() = default;

// Right and bottom are inclusive: a field at left 10 with kFieldWidth 150 ends at 159.
WFRect WFComboBox::fieldRect() const {
    return WFRect{rect.left, rect.top, rect.left + kFieldWidth - 1, rect.top + kFieldHeight - 1};
}

WFRect WFComboBox::listRect(const WFRect& f) const {
    // The list starts two pixels below the field and spans kRowHeight × visibleRows plus three
    // pixels.
    return WFRect{f.left, f.bottom + 2, f.right, f.bottom + 5 + kRowHeight * visibleRows};
}

bool WFComboBox::holdsFocus() const {
    return app != nullptr && app->focusControl() == this;
}

bool WFComboBox::isOpen() const {
    return list != nullptr && list->visible;
}

// Choices.

void WFComboBox::addItem(const std::u16string& text, int32_t key) {
    if (list != nullptr) {
        list->addItem(text, key);
    }
}

// Copies the list's current choice into selectedKey and the field text; it never runs the
// callback, which is left to notifyPickFrom.
void WFComboBox::adoptChoice() {
    if (list == nullptr || field == nullptr) {
        return;
    }
    selectedKey = list->currentChoice();
    // -1 means nothing chosen, even for a row that happens to carry that key.
    field->setText(selectedKey == -1 ? std::u16string() : list->getItemText(selectedKey), false);
    if (holdsFocus()) {
        field->highlightAll();
    }
}

// When next or previous did not move, for example at the end of the list, the field is not
// rewritten.
void WFComboBox::adoptIfChanged() {
    if (list != nullptr && list->currentChoice() != selectedKey) {
        adoptChoice();
    }
}

void WFComboBox::select(int32_t key) {
    if (list == nullptr) {
        return;
    }
    // The list and the adopted choice are checked separately, so a list already on the key still
    // updates the field if selectedKey lags behind.
    if (list->currentChoice() != key) {
        list->select(key);
    }
    if (selectedKey != key) {
        adoptChoice();
    }
}

void WFComboBox::selectFirst() {
    if (list != nullptr) {
        list->selectFirst();
        // Adopts even when the choice did not move, rewriting the field and highlighting it again.
        adoptChoice();
    }
}

void WFComboBox::selectLast() {
    if (list != nullptr) {
        list->selectLast();
        adoptChoice();
    }
}

void WFComboBox::selectNext() {
    if (list != nullptr) {
        list->selectNext();
        adoptIfChanged();
    }
}

void WFComboBox::selectPrevious() {
    if (list != nullptr) {
        list->selectPrevious();
        adoptIfChanged();
    }
}

void WFComboBox::selectByLetter(char16_t character) {
    if (list != nullptr) {
        list->selectByLetter(character);
        adoptChoice();
    }
}

void WFComboBox::setCallback(WFCallback* callback) {
    setHeldCallback(changeCallback, callback);
}

void WFComboBox::notifyPickFrom(int32_t previousKey) {
    // With previousKey 3 and selectedKey 3 the callback runs only when reportsEveryPick is set;
    // with both -1 it never runs.
    const bool picked = selectedKey != previousKey || (reportsEveryPick && selectedKey != -1);
    if (picked && changeCallback) {
        changeCallback->invoke();
    }
}

// Opening and closing.

void WFComboBox::closeList() {
    // Releasing the capture and shrinking the bounds back to the field stop presses outside the
    // field from reaching the box.
    if (app != nullptr) {
        app->releaseCapture(this);
    }
    if (list != nullptr) {
        list->hide();
    }
    if (field != nullptr) {
        setBounds(field->rect);
        if (holdsFocus()) {
            field->highlightAll();
        }
    }
}

void WFComboBox::onLeftButtonDown(WFPoint* point) {
    if (list == nullptr || field == nullptr) {
        return;
    }
    // Outside the box: the press arrived through the capture of the open list.
    if (!containsPoint(point, &rect)) {
        closeList();
        return;
    }
    // Opening grows the bounds to the field and list together so presses on rows hit the box,
    // captures the mouse so a press elsewhere comes back here to close it, and brings the box to
    // the front of its siblings.
    if (!list->visible) {
        field->clearSelection();
        list->show();
        WFRect both;
        unionRect(&both, &field->rect, &list->rect);
        setBounds(both);
        if (app != nullptr) {
            app->setCapture(this);
        }
        if (parent != nullptr) {
            parent->bringToFront(this);
        }
        return;
    }
    if (holdsFocus()) {
        field->highlightAll();
    }
    // A press while open always closes first; a press on the field only closes, and a press on a
    // row also picks it.
    list->hide();
    setBounds(field->rect);
    if (app != nullptr) {
        app->releaseCapture(this);
    }
    if (containsPoint(point, &list->rect)) {
        const int32_t key = list->keyAtPoint(point);
        if (key != -1 && (key != selectedKey || reportsEveryPick)) {
            // selectedKey is saved before select changes it, so notifyPickFrom can compare.
            const int32_t previousKey = selectedKey;
            select(key);
            notifyPickFrom(previousKey);
        }
    }
}

WFControl* WFComboBox::onMouseMove(WFPoint* point) {
    // Hovering moves only the list's own selection; the choice changes with a press.
    if (list != nullptr && containsPoint(point, &rect) && list->visible &&
        containsPoint(point, &list->rect)) {
        list->selectAtPoint(point);
    }
    return this;
}

void WFComboBox::onKey(int32_t code, bool isChar) {
    // Saved before any key moves the choice, so each notifyPickFrom below compares with the state
    // before this key.
    const int32_t previousKey = selectedKey;
    if (!isChar) {
        switch (code) {
            case kKeyUp:
                selectPrevious();
                notifyPickFrom(previousKey);
                return;
            case kKeyDown:
                selectNext();
                notifyPickFrom(previousKey);
                return;
            case kKeyPageUp:
            case kKeyHome:
                selectFirst();
                notifyPickFrom(previousKey);
                return;
            case kKeyPageDown:
            case kKeyEnd:
                selectLast();
                notifyPickFrom(previousKey);
                return;
            default:
                WFControl::onKey(code, isChar);
                return;
        }
    }
    // Enter and Escape close without changing the choice; Tab, Backspace and Control combinations
    // go to the base control, and any other character selects by letter.
    if (code == kEnterChar || code == kEscapeChar) {
        closeList();
    } else if (code != kTabKey && code != kBackspaceChar && !isControlDown()) {
        selectByLetter(char16_t(code));
        notifyPickFrom(previousKey);
    } else {
        WFControl::onKey(code, isChar);
    }
}

void WFComboBox::onFocusGained() {
    if (field != nullptr) {
        field->highlightAll();
    }
}

void WFComboBox::onFocusLost() {
    if (field != nullptr) {
        field->clearSelection();
    }
    if (app != nullptr) {
        app->releaseCapture(this);
    }
    if (list != nullptr && list->visible) {
        list->hide();
        setBounds(field->rect);
    }
}

void WFComboBox::onEnable() {
    // Both children follow the box; a child not yet built is skipped.
    for (WFControl* child : {static_cast<WFControl*>(field), static_cast<WFControl*>(list)}) {
        if (child != nullptr) {
            child->enable();
        }
    }
}

void WFComboBox::onDisable() {
    for (WFControl* child : {static_cast<WFControl*>(field), static_cast<WFControl*>(list)}) {
        if (child != nullptr) {
            child->disable();
        }
    }
}

// Building, drawing and device objects.

void WFComboBox::oneTimeInit() {
    list = new WFListBox(visibleRows);
    // Neither child takes focus, so keys always reach the box.
    list->focusable = false;
    field = new WFTextField();
    field->focusable = false;
    addChild(field);
    addChild(list);
    const WFRect f = fieldRect();
    field->setBounds(f);
    field->setText(std::u16string(), false);
    field->caretMode = false;  // a view: no editing, no caret
    // Four rows' height; the device restore sizes the list for visibleRows.
    list->setBounds(WFRect{f.left, f.bottom + 2, f.right, f.bottom + 73});
    list->hide();
    // The box starts closed, its bounds only the field.
    setBounds(f);
}

// Drawn after the children so the fill, the separator and the arrow image cover the right end of
// the field.
void WFComboBox::renderAfterChildren() {
    if (device == nullptr || vertexBuffer == 0) {
        return;
    }
    Device& d = *device;
    beginColourDrawing(d, vertexBuffer);
    d.drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    d.drawPrimitive(PrimitiveType::LineList, kSeparatorFirst, 1);
    endColourDrawing(d);
    arrowQuad.render();
}

void WFComboBox::initDeviceObjects() {
    vertexBuffer = createColourBuffer(device, kVertexCount);
    arrowQuad.device = device;
    arrowQuad.alpha = 255;
    // At init the arrow quad spans the whole box; restoreDeviceObjects shrinks it.
    arrowQuad.setup(kArrowImage, float(rect.left), float(rect.right), float(rect.top),
                    float(rect.bottom), 0, 1, 0, 1, 0);
    arrowQuad.initDeviceObjects();
}

void WFComboBox::restoreDeviceObjects() {
    const WFRect f = fieldRect();
    if (field != nullptr) {
        field->setBounds(f);
    }
    if (list != nullptr) {
        list->setBounds(listRect(f));
        list->hide();
    }
    // The fill runs from right - 19 to right - 1 and from top + 1 to bottom - 1, in strip order
    // bottom-left, top-left, bottom-right, top-right; the separator stands one pixel left of it.
    const ColourVertex v[kVertexCount] = {
        colourVertex(f.right - 19, f.bottom - 1, kArrowFillColour),
        colourVertex(f.right - 19, f.top + 1, kArrowFillColour),
        colourVertex(f.right - 1, f.bottom - 1, kArrowFillColour),
        colourVertex(f.right - 1, f.top + 1, kArrowFillColour),
        colourVertex(f.right - 20, f.top, kSeparatorColour),
        colourVertex(f.right - 20, f.bottom - 1, kSeparatorColour)};
    // A failed write leaves the buffer as it was; without a buffer render returns early.
    writeColourVertices(device, vertexBuffer, 0, v, kVertexCount);
    arrowQuad.device = device;
    // The arrow image is 12 by 7 pixels, from right - 16 to right - 4 and from top + 9 to top +
    // 16.
    arrowQuad.setRect(float(f.right - 16), float(f.right - 4), float(f.top + 9), float(f.top + 16),
                      0);
    arrowQuad.restoreDeviceObjects();
}

void WFComboBox::deleteDeviceObjects() {
    // The buffer id becomes 0, so render draws nothing until the device objects are made again.
    releaseColourBuffer(device, vertexBuffer);
    arrowQuad.deleteDeviceObjects();
}

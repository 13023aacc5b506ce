/*
 * Runs a dialog that lists lessons as rows, each a display-only check box and a label, with a
 * ">>>" marker beside the current row and OK and Cancel buttons that invoke their callbacks when
 * set. oneTimeInit creates all kMaxRows rows once and hides them. addLesson fills the next unused
 * row, selectLesson and advance move the marker and tick finished rows, and clearLessons empties
 * the list again. restoreDeviceObjects rewrites the panel and stacks the rows, while a change to a
 * button text only sets layoutNeeded and the buttons are laid out again in render. A press outside
 * the dialog flashes its frame through flash, which frameMove steps.
 */
#include "screens/lesson_list_dlg.h"

#include <algorithm>

#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "screens/lesson_panel.h"
#include "ui/check_box.h"
#include "ui/colour_vertex.h"
#include "ui/control_builders.h"
#include "ui/control_host.h"
#include "ui/label.h"
#include "ui/menu_button.h"

namespace {

// Rows start 40 pixels below the top, each check box is 18 by 19 pixels at 70 pixels from the left
// edge, and rows are 10 pixels apart.
constexpr int32_t kRowsTop = 40;
constexpr int32_t kCheckLeft = 70;
constexpr int32_t kCheckWidth = 18;
constexpr int32_t kCheckHeight = 19;
constexpr int32_t kRowGap = 10;

// True only for a filled row, so a selectedRow of -1 is never in use.
bool inUse(int32_t row, int32_t count) {
    return row >= 0 && row < count;
}

}  // namespace

LessonListDlg::LessonListDlg()
    : okText(gResourceManager.getText(u"button.ok")),
      cancelText(gResourceManager.getText(u"button.cancel")) {
    focusable = true;
    focusReceiver = false;
}

LessonListDlg::~LessonListDlg() = default;

void LessonListDlg::oneTimeInit() {
    okButton = addMenuButton(*this, okText, memberCall(this, &LessonListDlg::onOk));
    okButton->fontIndex = 1;
    cancelButton = addMenuButton(*this, cancelText, memberCall(this, &LessonListDlg::onCancel));
    cancelButton->fontIndex = 1;

    // Each row's label and check box are made once here and hidden by clearLessons below; the
    // check boxes show state only and take no input, focus or hit tests.
    for (int32_t i = 0; i < kMaxRows; ++i) {
        auto label = std::make_unique<WFLabel>(0);
        rowLabels[size_t(i)] = label.get();
        label->text = u"To be determined...";
        addChild(label.release());
        auto check = std::make_unique<WFCheckBox>(false);
        rowChecks[size_t(i)] = check.get();
        check->setImages(u"checkboxNotCheckedN.jpg", u"checkboxNotCheckedN.jpg",
                         u"checkboxCheckedN.jpg", u"checkboxCheckedN.jpg");
        check->interactive = false;
        check->focusable = false;
        check->hitTestable = false;
        addChild(check.release());
    }
    auto top = std::make_unique<WFLabel>(0);
    topLabel = top.get();
    addChild(top.release());
    auto mark = std::make_unique<WFLabel>(0);
    marker = mark.get();
    mark->text = u">>>";
    mark->textColour = kSelectedColour;
    addChild(mark.release());
    clearLessons();
}

// Resets to no rows and no selection: every label goes back to the plain colour, and the rows and
// the marker are hidden and disabled. The null checks let it run before the children exist.
void LessonListDlg::clearLessons() {
    rowCount = 0;
    selectedRow = -1;
    for (int32_t i = 0; i < kMaxRows; ++i) {
        if (WFLabel* label = rowLabels[size_t(i)]) {
            label->textColour = kRowColour;
            label->disable();
            label->hide();
        }
        if (WFCheckBox* check = rowChecks[size_t(i)]) {
            check->disable();
            check->hide();
        }
    }
    if (marker != nullptr) {
        marker->hide();
        marker->disable();
    }
}

// Fills the next unused row with an unticked check box, and lessons beyond kMaxRows are dropped.
// With rowCount 3, for example, row 3 is filled and rowCount becomes 4.
void LessonListDlg::addLesson(const std::u16string& text) {
    if (rowCount >= kMaxRows || rowLabels[size_t(rowCount)] == nullptr) {
        return;
    }
    WFLabel* label = rowLabels[size_t(rowCount)];
    WFCheckBox* check = rowChecks[size_t(rowCount)];
    label->setText(text);
    check->setChecked(false, false);
    label->enable();
    label->show();
    check->enable();
    check->show();
    ++rowCount;
    restoreDeviceObjects();  // the rows below follow the new label's height
}

void LessonListDlg::markDone(int32_t row) {
    if (row >= 0 && row < kMaxRows && rowChecks[size_t(row)] != nullptr) {
        rowChecks[size_t(row)]->setChecked(true, false);
    }
}

// Recolours the previous row to the plain colour only if it is filled, highlights the new row, and
// moves the marker to that row's top while keeping the marker's x.
void LessonListDlg::selectLesson(int32_t row) {
    if (row < 0 || row >= kMaxRows || rowLabels[size_t(row)] == nullptr) {
        return;
    }
    if (inUse(selectedRow, rowCount)) {
        rowLabels[size_t(selectedRow)]->textColour = kRowColour;
    }
    selectedRow = row;
    WFLabel* label = rowLabels[size_t(row)];
    label->textColour = kSelectedColour;
    if (marker != nullptr) {
        marker->enable();
        marker->show();
        marker->moveTo(marker->rect.left, label->rect.top);
    }
}

// With no current row it selects row 0 and ticks nothing; otherwise it ticks the current row and
// selects the next one, so from row 2 it ticks 2 and selects 3.
void LessonListDlg::advance() {
    if (!inUse(selectedRow, rowCount)) {
        selectLesson(0);
        return;
    }
    markDone(selectedRow);
    // Past the last of the ten rows there is nothing to mark.
    if (selectedRow + 1 < kMaxRows) {
        selectLesson(selectedRow + 1);
    }
}

// Only marks the layout as stale; render applies the new text through layoutButtons.
void LessonListDlg::setOkText(const std::u16string& text) {
    okText = text;
    layoutNeeded = true;
}

void LessonListDlg::setCancelText(const std::u16string& text) {
    cancelText = text;
    layoutNeeded = true;
}

void LessonListDlg::onOk() {
    if (okCallback) {
        okCallback->invoke();
    }
}

void LessonListDlg::onCancel() {
    if (cancelCallback) {
        cancelCallback->invoke();
    }
}

void LessonListDlg::focusOkButton() {
    if (app != nullptr && okButton != nullptr) {
        app->setFocus(okButton, false, false);
    }
}

void LessonListDlg::focusCancelButton() {
    if (app != nullptr && cancelButton != nullptr) {
        app->setFocus(cancelButton, false, false);
    }
}

void LessonListDlg::onFocusGained() {
    if (okButton != nullptr) {
        focusOkButton();
    } else {
        focusCancelButton();
    }
}

// Each width is the text width plus 20, and at least kMinButtonWidth; when both buttons exist,
// both take the wider width, so widths of 40 and 70 become 70 each. Cancel sits 4 pixels in from
// the bottom right and OK 4 pixels left of Cancel, both 23 pixels high. Without a font the text
// width counts as 0.
void LessonListDlg::layoutButtons() {
    auto widthOf = [this](const std::u16string& text) {
        int32_t w = 0, h = 0;
        if (smallBoldFont != nullptr) {
            smallBoldFont->GetTextExtent(text, w, h);
        }
        return static_cast<float>(std::max(w + 20, kMinButtonWidth));
    };
    okWidth = widthOf(okText);
    cancelWidth = widthOf(cancelText);
    if (okButton != nullptr && cancelButton != nullptr) {
        okWidth = cancelWidth = std::max(okWidth, cancelWidth);
    }
    const int32_t top = rect.bottom - 27;
    const int32_t bottom = rect.bottom - 4;
    int32_t okRight = rect.right - 4;
    if (cancelButton != nullptr) {
        cancelButton->text = cancelText;
        const int32_t width = static_cast<int32_t>(cancelWidth);
        cancelButton->setRect(top, rect.right - 4 - width, bottom, rect.right - 4);
        okRight = rect.right - 4 - width - 4;
    }
    if (okButton != nullptr) {
        okButton->text = okText;
        const int32_t width = static_cast<int32_t>(okWidth);
        okButton->setRect(top, okRight - width, bottom, okRight);
    }
    layoutNeeded = false;
}

void LessonListDlg::onRectChanged() {
    restoreDeviceObjectsTree();
}

// A press outside starts the flash and repaints the frame at once in the flash's first colour.
void LessonListDlg::onClickOutsideModal() {
    flash.start(app);
    flashFrame();
}

void LessonListDlg::flashFrame() {
    writeLessonPanel(device, quadBuffer, rect, flash.colour(kFrameTeal));
}

// The frame is rewritten only when flash.step returns true, and never while the dialog is hidden.
void LessonListDlg::frameMove(float /*seconds*/) {
    if (visible && flash.step()) {
        flashFrame();
    }
}

void LessonListDlg::initDeviceObjects() {
    quadBuffer = createColourBuffer(device, kDialogFrameVertexCount);
}

void LessonListDlg::deleteDeviceObjects() {
    releaseColourBuffer(device, quadBuffer);
}

// Rewrites the panel in its plain colour and lays out the buttons, then stacks every row, filled
// or not, 10 pixels below the bottom of the label above. The marker sits 4 pixels left of the
// check column, at the selected row when one is in use and otherwise at the first row.
void LessonListDlg::restoreDeviceObjects() {
    writeLessonPanel(device, quadBuffer, rect, kFrameTeal);
    layoutNeeded = true;
    layoutButtons();
    if (topLabel != nullptr) {
        topLabel->moveTo(rect.left + 10, rect.top + 10);
    }
    int32_t y = rect.top + kRowsTop;
    for (int32_t i = 0; i < kMaxRows; ++i) {
        WFCheckBox* check = rowChecks[size_t(i)];
        WFLabel* label = rowLabels[size_t(i)];
        if (check == nullptr || label == nullptr) {
            continue;
        }
        const int32_t x = rect.left + kCheckLeft;
        check->setRect(y, x, y + kCheckHeight - 1, x + kCheckWidth - 1);
        label->moveTo(check->rect.right + 4, y);
        label->autoSize();
        y = label->rect.bottom + kRowGap;
    }
    if (marker != nullptr) {
        marker->autoSize();
        const int32_t w = marker->rect.right - marker->rect.left;
        marker->moveTo(rect.left + kCheckLeft - w - 4, rect.top + kRowsTop);
        if (inUse(selectedRow, rowCount)) {
            marker->moveTo(marker->rect.left, rowLabels[size_t(selectedRow)]->rect.top);
        }
    }
}

// Button layout put off by setOkText or setCancelText is done here, before drawing.
void LessonListDlg::render() {
    if (layoutNeeded) {
        layoutButtons();
    }
    drawDialogFrame(device, quadBuffer);
    drawDialogTitle(smallBoldFont, rect, title);
}

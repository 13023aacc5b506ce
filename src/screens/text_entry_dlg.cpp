/*
 * A modal one-line text prompt built from a label, a text field and an OK button. oneTimeInit
 * makes the children; restoreDeviceObjects writes the frame and lays them out, and onRectChanged
 * reruns that. Enter in the field and the OK button both reach onOk, which only calls the owner's
 * callback. A click outside the modal starts the title bar flash, and frameMove recolours it while
 * the flash steps.
 */
#include "screens/text_entry_dlg.h"

#include "resources/resource_manager.h"
#include "ui/colour_vertex.h"
#include "ui/control_builders.h"
#include "ui/label.h"
#include "ui/menu_button.h"
#include "ui/text_field.h"

TextEntryDlg::TextEntryDlg(const std::u16string& title)
    : title(title), okText(gResourceManager.getText(u"button.ok")) {
    // The dialog takes focus but does not keep it: onFocusGained passes it on to the entry field.
    focusable = true;
    focusReceiver = false;
}

TextEntryDlg::~TextEntryDlg() = default;

void TextEntryDlg::oneTimeInit() {
    auto field = std::make_unique<WFTextField>();
    entryField = field.get();
    field->maxLength = kMaxLength;
    // Enter in the field and the OK button share onOk, so both end in the same owner callback.
    field->setEnterCallback(memberCall(this, &TextEntryDlg::onOk));
    addChild(field.release());

    auto button = std::make_unique<WFMenuButton>(1);
    okButton = button.get();
    button->fontIndex = 1;
    button->text = okText;
    button->setCallback(memberCall(this, &TextEntryDlg::onOk));
    addChild(button.release());

    auto label = std::make_unique<WFLabel>(0);
    messageLabel = label.get();
    addChild(label.release());
    // Text given to setMessage before this point was only stored; it is applied here once the
    // label exists.
    messageLabel->setText(messageText);
}

void TextEntryDlg::setMessage(const std::u16string& text) {
    messageText = text;
    // Before oneTimeInit there is no label, so the text is kept for oneTimeInit to apply.
    if (messageLabel != nullptr) {
        messageLabel->setText(text);
        layoutChildren();
    }
}

void TextEntryDlg::setText(const std::u16string& text) {
    if (entryField != nullptr) {
        entryField->setText(text, true);
    }
}

std::u16string TextEntryDlg::getText() const {
    return entryField != nullptr ? entryField->text : std::u16string();
}

void TextEntryDlg::onOk() {
    if (okCallback) {
        okCallback->invoke();
    }
}

void TextEntryDlg::onFocusGained() {
    if (app != nullptr && entryField != nullptr) {
        app->setFocus(entryField, false, false);
    }
}

void TextEntryDlg::onShow() {
    centerInParent();
    flash.stop();
}

void TextEntryDlg::onHide() {
    flash.stop();
}

void TextEntryDlg::onClickOutsideModal() {
    // The flash is started before the recolour, so the first colour comes from the running flash.
    flash.start(app);
    setFrameColour();
}

void TextEntryDlg::setFrameColour() {
    recolourDialogTitleBar(device, frameVertices, rect, flash.colour(kDialogTeal));
}

void TextEntryDlg::onRectChanged() {
    restoreDeviceObjectsTree();
}

void TextEntryDlg::frameMove(float /*seconds*/) {
    // Recolours only on frames where the flash reports a step, and only while the dialog is
    // visible.
    if (visible && flash.step()) {
        setFrameColour();
    }
}

void TextEntryDlg::initDeviceObjects() {
    frameVertices = createColourBuffer(device, kDialogFrameVertexCount);
}

void TextEntryDlg::deleteDeviceObjects() {
    releaseColourBuffer(device, frameVertices);
}

void TextEntryDlg::restoreDeviceObjects() {
    writeDialogFrame(device, frameVertices, rect);
    layoutChildren();
}

// The check on messageLabel alone also covers the field and button, since oneTimeInit creates all
// three together.
void TextEntryDlg::layoutChildren() {
    if (messageLabel == nullptr) {
        return;
    }
    // The label sizes itself to its text from its top-left corner.
    messageLabel->moveTo(rect.left + 8, rect.top + 8);
    const WFRect label = messageLabel->rect;
    // The field sits 5 pixels below the label and is 23 high, running from the label's left to 8
    // short of the dialog's right.
    entryField->setRect(label.bottom + 5, label.left, label.bottom + 28, rect.right - 8);
    // OK is 56 by 23 with an 8-pixel margin at the bottom right; for right 300 it spans 236 to
    // 292.
    okButton->setRect(rect.bottom - 31, rect.right - 64, rect.bottom - 8, rect.right - 8);
}

void TextEntryDlg::render() {
    drawDialogFrame(device, frameVertices);
    drawDialogTitle(smallBoldFont, rect, title);
}

/*
 * A modal window that shows one long text. oneTimeInit adds a scrolling reading box and a close
 * button that hides the window. restoreDeviceObjects writes the frame and places both children,
 * and onRectChanged reruns it. As in the entry dialog, a click outside the modal starts the title
 * flash, which frameMove steps.
 */
#include "screens/text_info_dlg.h"

#include "resources/resource_manager.h"
#include "ui/colour_vertex.h"
#include "ui/control_builders.h"
#include "ui/menu_button.h"
#include "ui/text_box.h"

TextInfoDlg::TextInfoDlg(const std::u16string& title) : title(title) {
    focusable = true;
    focusReceiver = false;
}

TextInfoDlg::~TextInfoDlg() = default;

void TextInfoDlg::oneTimeInit() {
    textArea = addReadingBox(*this, true);

    auto button = std::make_unique<WFMenuButton>(1);
    closeButton = button.get();
    button->fontIndex = 1;
    button->text = gResourceManager.getText(u"textInfoDlg.close");
    // Closing is only a hide, so the same dialog can be shown again with new text.
    button->setCallback(memberCall(this, &TextInfoDlg::close));
    addChild(button.release());
}

void TextInfoDlg::setText(const std::u16string& text) {
    if (textArea != nullptr) {
        textArea->setText(text, false);
    }
}

void TextInfoDlg::onFocusGained() {
    if (app != nullptr && closeButton != nullptr) {
        app->setFocus(closeButton, false, false);
    }
}

void TextInfoDlg::onRectChanged() {
    restoreDeviceObjectsTree();
}

void TextInfoDlg::onClickOutsideModal() {
    flash.start(app);
    // The recolour comes after start so the title bar shows the flash's first colour.
    flashFrame();
}

void TextInfoDlg::flashFrame() {
    recolourDialogTitleBar(device, frameVertices, rect, flash.colour(kDialogTeal));
}

void TextInfoDlg::frameMove(float /*seconds*/) {
    if (visible && flash.step()) {
        flashFrame();
    }
}

void TextInfoDlg::initDeviceObjects() {
    frameVertices = createColourBuffer(device, kDialogFrameVertexCount);
}

void TextInfoDlg::deleteDeviceObjects() {
    releaseColourBuffer(device, frameVertices);
}

void TextInfoDlg::restoreDeviceObjects() {
    writeDialogFrame(device, frameVertices, rect);
    if (textArea != nullptr && closeButton != nullptr) {
        // The text area is inset 4 pixels on three sides and ends 42 above the bottom. With bottom
        // 400 it ends at 358 and the button spans 373 to 396, 40 wide against the area's right.
        textArea->setRect(rect.top + 4, rect.left + 4, rect.bottom - 42, rect.right - 4);
        const WFRect area = textArea->rect;
        closeButton->setRect(area.bottom + 15, area.right - 40, area.bottom + 38, area.right);
    }
}

void TextInfoDlg::render() {
    drawDialogFrame(device, frameVertices);
    drawDialogTitle(smallBoldFont, rect, title);
}

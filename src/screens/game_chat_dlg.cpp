/*
 * Runs the small modal dialog that takes one chat line during a game. oneTimeInit builds Send and
 * Cancel buttons, a label and an entry field whose submit calls onSend and whose escape calls
 * onCancel. onSend first asks the screen host whether another chat message is allowed. It then
 * calls sendCallback for a non-blank line, hides the dialog and clears the field.
 * restoreDeviceObjects writes the frame into frameVertices, which initDeviceObjects creates, and
 * lays out the children; render draws that frame and the title.
 */
#include "screens/game_chat_dlg.h"

#include "app/screen_host.h"
#include "foundation/string_utils.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "screens/dialog_frame.h"
#include "screens/message_dlg.h"
#include "ui/colour_vertex.h"
#include "ui/control_builders.h"
#include "ui/label.h"
#include "ui/menu_button.h"
#include "ui/text_field.h"

GameChatDlg::GameChatDlg()
    : sendText(gResourceManager.getText(u"gameDetailsDlg.send")),
      cancelText(gResourceManager.getText(u"button.cancel")),
      title(gResourceManager.getText(u"gameChatDlg.sendChatMsg")) {
    focusable = true;
    focusReceiver = false;
}

GameChatDlg::~GameChatDlg() = default;

void GameChatDlg::oneTimeInit() {
    sendButton = addMenuButton(*this, sendText, memberCall(this, &GameChatDlg::onSend));
    sendButton->fontIndex = 1;

    cancelButton = addMenuButton(*this, cancelText, memberCall(this, &GameChatDlg::onCancel));
    cancelButton->fontIndex = 1;

    auto message = std::make_unique<WFLabel>(0);
    label = message.get();
    addChild(message.release());
    label->setText(gResourceManager.getText(u"gameChatDlg.message"));

    // A refused line stays in the field to be sent again.
    entryField = addEntryField(*this, kMaxLength, memberCall(this, &GameChatDlg::onSend));
    entryField->labelKey = u"gameChatDlg.message";
    entryField->setEscapeCallback(memberCall(this, &GameChatDlg::onCancel));
}

std::u16string GameChatDlg::getText() const {
    return entryField != nullptr ? entryField->text : std::u16string();
}

void GameChatDlg::onSend() {
    ScreenHost* host = screenHostOf(app);
    // Without a screen host the limit is not checked.
    if (host != nullptr && !host->allowChatMessage()) {
        messageBox(gResourceManager.getText(u"tooManyChats.title"),
                   gResourceManager.getText(u"tooManyChats.message"), this, nullptr,
                   MessageDlg::kExclamation, nullptr, std::u16string());
        return;
    }
    std::u16string trimmed = getText();
    trimWString(trimmed);
    // A blank or whitespace-only line still closes the dialog, but sendCallback is not called.
    if (!trimmed.empty() && sendCallback) {
        // The callback runs before emptyField, so getText still returns the line while it runs.
        sendCallback->invoke();
    }
    hide();
    emptyField();
}

void GameChatDlg::onCancel() {
    // The typed text is cleared only after cancelCallback has run.
    if (cancelCallback) {
        cancelCallback->invoke();
    }
    hide();
    emptyField();
}

void GameChatDlg::emptyField() {
    if (entryField != nullptr) {
        entryField->setText(std::u16string(), true);
    }
}

void GameChatDlg::onShow() {
    if (app != nullptr && entryField != nullptr) {
        app->setFocus(entryField, false, false);
    }
}

void GameChatDlg::onRectChanged() {
    restoreDeviceObjectsTree();
}

void GameChatDlg::initDeviceObjects() {
    frameVertices = createColourBuffer(device, kFrameVertexCount);
}

void GameChatDlg::deleteDeviceObjects() {
    releaseColourBuffer(device, frameVertices);
}

void GameChatDlg::restoreDeviceObjects() {
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    ColourVertex v[kFrameVertexCount];
    writeDialogStrip(v, l, t - kDialogTitleBarHeight, r, b, kDialogTeal);
    writeDialogStrip(v + 4, l + 1, t + 1, r - 1, b - 1, kDialogBodyGrey);
    // These shadows are thinner than writeDialogFrame's: 2 pixels below, 1 pixel to the right,
    // starting 2 pixels below the top.
    writeDialogStrip(v + 8, l + 2, b, r + 1, b + 2, kDialogShadowGrey);
    writeDialogStrip(v + 12, r, t + 2, r + 1, b, kDialogShadowGrey);
    writeColourVertices(device, frameVertices, 0, v, kFrameVertexCount);
    // The children are placed from the same rectangle each time the frame is rewritten.
    layoutChildren();
}

void GameChatDlg::layoutChildren() {
    // All the children are created together in oneTimeInit, so the cancel button stands for them.
    if (cancelButton == nullptr) {
        return;
    }
    const int32_t top = rect.bottom - 27, bottom = rect.bottom - 4;
    // For a right edge of 500, Cancel spans 438 to 496 and Send 372 to 434, both 23 pixels tall.
    cancelButton->setRect(top, rect.right - 62, bottom, rect.right - 4);
    const int32_t cancelLeft = cancelButton->rect.left;
    sendButton->setRect(top, cancelLeft - 66, bottom, cancelLeft - 4);
    // The label sizes itself to its text from its top-left corner.
    label->moveTo(rect.left + 10, rect.top + 14);
    // The field fills the rest of the first row, from 4 pixels past the label to 10 pixels short
    // of the right edge.
    entryField->setRect(rect.top + 14, label->rect.right + 4, rect.top + 37, rect.right - 10);
}

void GameChatDlg::render() {
    drawDialogFrame(device, frameVertices);
    if (title.empty() || smallBoldFont == nullptr) {
        return;
    }
    int32_t w = 0, h = 0;
    smallBoldFont->GetTextExtent(title, w, h);
    // The same centring as drawDialogTitle, but one pixel higher.
    smallBoldFont->DrawText(static_cast<float>(rect.left + 5),
                            static_cast<float>(rect.top - 26 + (25 - h) / 2), kDialogWhite, title,
                            0);
}

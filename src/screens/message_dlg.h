// MessageDlg: the program's one modal box: a framed panel with a title bar, an optional
// question or exclamation icon, a centred word-wrapped message, up to two push buttons at the
// bottom right and an optional text link at the bottom left. Nothing blocks while it is open:
// results come back through callbacks the box owns. messageBox builds a throw-away box that
// closes and deletes itself on OK.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "screens/dialog_frame.h"
#include "ui/callback.h"
#include "ui/control.h"

class WFMenuButton;
class WFPicture;
class WFTextBox;
class WFTextLink;

class MessageDlg : public WFControl {
public:
    enum Kind : int32_t { kPlain = 0, kQuestion = 1, kExclamation = 2 };
    static constexpr uint32_t kFrameVertexCount = kDialogFrameVertexCount;
    static constexpr uint32_t kTitleBlue = 0xFF49ACDE;
    static constexpr uint32_t kBodyGrey = kDialogBodyGrey;
    static constexpr uint32_t kShadowGrey = kDialogShadowGrey;
    static constexpr uint32_t kWhite = kDialogWhite;
    static constexpr int32_t kTitleBarHeight = kDialogTitleBarHeight;
    static constexpr int32_t kIconSize = 50;
    static constexpr int32_t kExtraHeight = 111;  // the box's height beyond its message
    static constexpr float kSpinnerStepSeconds = 0.5f;
    static constexpr int32_t kQuestionSound = 42;
    static constexpr int32_t kExclamationSound = 43;
    static constexpr int32_t kFlashSound = kDialogFlashSound;

    MessageDlg(const std::u16string& title, bool hasOk, bool hasCancel, int32_t kind, bool hasLink);
    ~MessageDlg() override;

    void setKind(int32_t newKind);
    // The box's height follows the wrapped message.
    void setMessage(const std::u16string& text);
    void setOkText(const std::u16string& text);
    void setCancelText(const std::u16string& text);
    void setLinkText(const std::u16string& text);
    // The box owns the callbacks.
    void setOkCallback(WFCallback* callback) { setHeldCallback(okCallback, callback); }
    void setCancelCallback(WFCallback* callback) { setHeldCallback(cancelCallback, callback); }
    void setLinkCallback(WFCallback* callback) { setHeldCallback(linkCallback, callback); }
    void focusOkButton();
    void focusCancelButton();
    void onOk();
    void onCancel();
    void onLink();
    void layoutButtons();
    void advanceSpinner();
    void setFrameColour();

    // Closed throw-away boxes are hidden and forgotten at once and deleted here, once the
    // input event that closed them has been fully dispatched (the frame update calls it).
    static void deleteClosedBoxes();

    void onFocusGained() override;
    void onShow() override;
    void onHide() override;
    void onClickOutsideModal() override;
    void onRectChanged() override;
    void frameMove(float seconds) override;
    void render() override;
    void renderAfterChildren() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    int32_t kind;
    std::u16string titleText() const override { return title; }
    std::u16string title;
    WFTextBox* messageLabel = nullptr;
    std::u16string messageText = u"Message Here";
    std::u16string okText;
    std::u16string cancelText;
    std::u16string linkText;
    qv::gfx::VertexBufferId frameVertices = 0;
    std::unique_ptr<WFCallback> okCallback;
    std::unique_ptr<WFCallback> cancelCallback;
    std::unique_ptr<WFCallback> linkCallback;
    WFMenuButton* okButton = nullptr;
    WFMenuButton* cancelButton = nullptr;
    WFTextLink* link = nullptr;
    WFPicture* questionIcon = nullptr;
    WFPicture* exclamationIcon = nullptr;
    bool hasOk;
    bool hasCancel;
    bool hasLink;
    uint32_t spinnerColour = kWhite;
    float spinnerStepTime = 0;
    std::u16string spinnerText = u"\\";
    DialogFlash flash;
    bool spinnerShown = true;
    bool deleteWhenClosed = false;
    float okWidth = 60;
    float cancelWidth = 60;
    float linkWidth = 60;
    bool layoutNeeded = true;
    bool closed = false;  // a throw-away box waiting to be deleted
};

// A one-off box with an OK button, centred in the window, modal; OK runs the callback (if any)
// and deletes the box. The box owns the callbacks.
void messageBox(const std::u16string& title, const std::u16string& message, WFControl* parent,
                WFCallback* okCallback, int32_t kind, WFCallback* linkCallback,
                const std::u16string& linkText);

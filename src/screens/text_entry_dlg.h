// TextEntryDlg: a small modal box that asks for one line of text (at most 16 characters):
// title bar, message, entry field and OK. Enter in the field counts as OK. The owner reads the
// text in its OK callback and hides the box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "screens/dialog_frame.h"
#include "ui/callback.h"
#include "ui/control.h"

class WFLabel;
class WFMenuButton;
class WFTextField;

class TextEntryDlg : public WFControl {
public:
    static constexpr int32_t kMaxLength = 16;

    explicit TextEntryDlg(const std::u16string& title);
    ~TextEntryDlg() override;

    void setMessage(const std::u16string& text);
    void setOkCallback(WFCallback* callback) { setHeldCallback(okCallback, callback); }
    void setText(const std::u16string& text);
    std::u16string getText() const;
    void onOk();
    void setFrameColour();

    void onFocusGained() override;
    void onShow() override;
    void onHide() override;
    void onClickOutsideModal() override;
    void onRectChanged() override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    std::u16string titleText() const override { return title; }

    std::u16string title;
    std::u16string messageText = u"Message Here";
    std::u16string okText;
    qv::gfx::VertexBufferId frameVertices = 0;
    WFTextField* entryField = nullptr;
    std::unique_ptr<WFCallback> okCallback;
    WFLabel* messageLabel = nullptr;
    WFMenuButton* okButton = nullptr;
    DialogFlash flash;

private:
    void layoutChildren();
};

// TextInfoDlg: one long text in a framed, titled window with a scrolling read-only text area
// and a close button (the policy documents, the news). The owner keeps it hidden, sets its
// rectangle and text, then shows it modally; the close button has the focus, so Enter closes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "screens/dialog_frame.h"
#include "ui/control.h"

class WFMenuButton;
class WFTextBox;

class TextInfoDlg : public WFControl {
public:
    explicit TextInfoDlg(const std::u16string& title);
    ~TextInfoDlg() override;

    // The caret stays at the start.
    void setText(const std::u16string& text);
    // Hides the dialog, which also takes it off the modal stack.
    void close() { hide(); }
    void flashFrame();

    void onFocusGained() override;
    void onShow() override { flash.stop(); }
    void onHide() override { flash.stop(); }
    void onRectChanged() override;
    void onClickOutsideModal() override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    std::u16string titleText() const override { return title; }

    std::u16string title;
    qv::gfx::VertexBufferId frameVertices = 0;
    WFTextBox* textArea = nullptr;
    WFMenuButton* closeButton = nullptr;
    DialogFlash flash;
};

// GameChatDlg: the small panel in which a player of a network game types one chat line to the
// others at the table. It is not modal (the table runs on behind it), keeps the program's flood
// limit before it reports anything, and reports the line through its send callback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "ui/callback.h"
#include "ui/control.h"

class WFLabel;
class WFMenuButton;
class WFTextField;

class GameChatDlg : public WFControl {
public:
    static constexpr int32_t kMaxLength = 110;
    static constexpr uint32_t kFrameVertexCount = 16;

    GameChatDlg();
    ~GameChatDlg() override;

    // The dialog owns the callback; the callback reads getText.
    void setSendCallback(WFCallback* callback) { setHeldCallback(sendCallback, callback); }
    // The entry field's text exactly as typed.
    std::u16string getText() const;
    void onSend();
    void onCancel();

    void onShow() override;
    void onRectChanged() override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    std::u16string messageText = u"Message Here";
    std::u16string sendText;
    std::u16string cancelText;
    qv::gfx::VertexBufferId frameVertices = 0;
    std::unique_ptr<WFCallback> sendCallback;
    std::unique_ptr<WFCallback> cancelCallback;
    WFMenuButton* sendButton = nullptr;
    WFMenuButton* cancelButton = nullptr;
    WFTextField* entryField = nullptr;
    WFLabel* label = nullptr;
    std::u16string titleText() const override { return title; }
    std::u16string title;

private:
    void layoutChildren();
    void emptyField();
};

// WFTextField: a one-line text box that reports Enter and Escape to its owner through
// callbacks; name, password and chat inputs, and the combo box's shown choice.
#pragma once

#include <memory>

#include "ui/callback.h"
#include "ui/text_box.h"

class WFTextField : public WFTextBox {
public:
    WFTextField();
    ~WFTextField() override;

    void onKey(int32_t code, bool isChar) override;
    int32_t textRight() const override { return rect.right - 20; }

    // The field owns the callback from now on.
    void setEnterCallback(WFCallback* callback);
    void setEscapeCallback(WFCallback* callback);
    void submit();
    void cancel();

    bool clearOnEnter = true;
    std::unique_ptr<WFCallback> enterCallback;
    std::unique_ptr<WFCallback> escapeCallback;
};

// WFMenuItem: a button living inside a WFMenu. It answers for its whole rectangle as one
// target, hands the arrow keys to its menu and tells the menu when it gains or loses the focus.
#pragma once

#include "ui/menu_button.h"

class WFMenu;

class WFMenuItem : public WFMenuButton {
public:
    explicit WFMenuItem(int32_t style);
    ~WFMenuItem() override;

    void onKey(int32_t code, bool isChar) override;
    void onFocusGained() override;
    void onFocusLost() override;
    void onRectChanged() override;

private:
    WFMenu* menu() const;
};

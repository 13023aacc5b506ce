// The menu item: arrow keys to the menu, focus reported to the menu.
#include "ui/menu_item.h"

#include "ui/menu.h"
#include "ui/ui_keys.h"

WFMenuItem::WFMenuItem(int32_t itemStyle) : WFMenuButton(itemStyle) {
    hitAsUnit = true;
}

WFMenuItem::~WFMenuItem() = default;

WFMenu* WFMenuItem::menu() const {
    // A parent that is not a WFMenu gives null here, and both focus handlers below then do
    // nothing.
    return dynamic_cast<WFMenu*>(parent);
}

void WFMenuItem::onKey(int32_t code, bool isChar) {
    const bool arrow = code == kKeyUp || code == kKeyDown || code == kKeyLeft || code == kKeyRight;
    // Arrow key presses go to the parent whether or not it is a menu; character events and all
    // other keys stay with the button.
    if (!isChar && arrow && parent) {
        parent->onKey(code, isChar);
        return;
    }
    WFMenuButton::onKey(code, isChar);
}

void WFMenuItem::onFocusGained() {
    if (WFMenu* owner = menu()) {
        owner->currentItem = this;
    }
}

void WFMenuItem::onFocusLost() {
    WFMenu* owner = menu();
    // Clears the menu's current item only while it is still this one, so a late loss doesn't erase
    // an item that has already taken the focus.
    if (owner && owner->currentItem == this) {
        owner->currentItem = nullptr;
    }
}

void WFMenuItem::onRectChanged() {
    WFMenuButton::onRectChanged();
}

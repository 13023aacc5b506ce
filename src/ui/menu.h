// WFMenu: menu items stacked top to bottom. It moves the focus between them with the arrow
// keys (wrapping), finds items by their exact label, restacks when items are hidden or shown,
// and uncovers the sub-entries (style 3) under an item by sliding the next main item down.
#pragma once

#include <cstdint>
#include <string>

#include "ui/control.h"

class WFMenuItem;

class WFMenu : public WFControl {
public:
    // How fast the next main item slides down while sub-entries are uncovered.
    static constexpr double kExpandPixelsPerSecond = 900.0;

    WFMenu();
    ~WFMenu() override;

    void onKey(int32_t code, bool isChar) override;
    // Restacks: hidden items take no room; the menu's own bottom stays.
    void onRectChanged() override;
    void frameMove(float seconds) override;

    // Adds an item below the others (a style-3 item hidden, overlapping one more pixel) and
    // answers its index. The menu owns the item and the item the callback.
    int32_t addItem(const std::u16string& text, WFCallback* callback, int32_t style);
    // Each acts on the first item whose label matches exactly; nothing when none does.
    void renameItem(const std::u16string& oldText, const std::u16string& newText);
    void disableItem(const std::u16string& text);
    void enableItem(const std::u16string& text);
    void hideItem(const std::u16string& text);
    void showItem(const std::u16string& text);
    // Starts uncovering the style-3 items that follow the item at the index.
    void expandAfter(int32_t index);

    // The next (previous) enabled, focusable, visible item after (before) the current one,
    // wrapping; the menu itself without a current item; null when no other item qualifies.
    WFControl* nextItem();
    WFControl* previousItem();

    WFMenuItem* item(int32_t index) const;
    int32_t itemCount() const { return int32_t(children.size()); }

    WFMenuItem* currentItem = nullptr;
    bool expanding = false;
    int32_t expandIndex = 0;
    int32_t expandedCount = 0;
    double expandStartTime = 0;

private:
    WFMenuItem* findItem(const std::u16string& text, bool (*wanted)(const WFMenuItem&)) const;
    void restack();
    void uncover(WFMenuItem* subItem);
    int32_t indexOf(const WFControl* control) const;
};

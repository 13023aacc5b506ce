// The menu: placing and restacking items, label look-ups, arrow-key focus and the animated
// uncovering of sub-entries.
#include "ui/menu.h"

#include <cmath>

#include "foundation/app_clock.h"
#include "ui/menu_item.h"
#include "ui/ui_keys.h"

namespace {

// The menu starts one default item tall; addItem then moves the menu's bottom to each new item's
// bottom.
constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 46;
constexpr int32_t kSubEntryStyle = 3;

// Children that are not menu items never count as sub-entries.
bool isSubEntry(const WFControl* control) {
    const auto* item = dynamic_cast<const WFMenuItem*>(control);
    return item && item->style == kSubEntryStyle;
}

bool qualifies(const WFControl* control) {
    return control->enabled && control->focusable && control->visible;
}

}  // namespace

// Rects are inclusive, so 300 by 46 pixels span 0 to 299 and 0 to 45.
WFMenu::WFMenu() {
    rect = WFRect{0, 0, kWidth - 1, kHeight - 1};
    focusable = true;
}

WFMenu::~WFMenu() = default;

// Null for an index outside the children or for a child that is not a menu item.
WFMenuItem* WFMenu::item(int32_t index) const {
    if (index < 0 || index >= int32_t(children.size())) {
        return nullptr;
    }
    return dynamic_cast<WFMenuItem*>(children[size_t(index)].get());
}

int32_t WFMenu::indexOf(const WFControl* control) const {
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == control) {
            return int32_t(i);
        }
    }
    return -1;
}

int32_t WFMenu::addItem(const std::u16string& text, WFCallback* callback, int32_t style) {
    auto* added = new WFMenuItem(style);
    added->text = text;
    added->setCallback(callback);
    // The last child that is not a sub-entry decides where a main item goes: under it, and so over
    // any hidden sub-entries below it.
    const WFControl* reference = nullptr;
    for (const auto& child : children) {
        if (!isSubEntry(child.get())) {
            reference = child.get();
        }
    }
    int32_t top = rect.top;
    // A sub-entry goes under the last child, one pixel up: a main item spanning 0 to 45 puts the
    // next sub-entry's top at 44. With no main item yet, the new item starts at the menu's top,
    // and the menu's bottom follows the new item even when it is a hidden sub-entry.
    if (reference && style == kSubEntryStyle) {
        top = children.back()->rect.bottom - 1;
    } else if (reference) {
        top = reference->rect.bottom;
    }
    if (style == kSubEntryStyle) {
        added->visible = false;
    }
    added->setPosition(rect.left, top);
    addChild(added);
    rect.bottom = added->rect.bottom;
    return int32_t(children.size()) - 1;
}

// The filter chooses among items sharing a label, so enableItem reaches the first disabled one
// even when an enabled one with that label comes first.
WFMenuItem* WFMenu::findItem(const std::u16string& text, bool (*wanted)(const WFMenuItem&)) const {
    for (const auto& child : children) {
        auto* candidate = dynamic_cast<WFMenuItem*>(child.get());
        if (candidate && candidate->text == text && wanted(*candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

void WFMenu::renameItem(const std::u16string& oldText, const std::u16string& newText) {
    // Hidden items are never renamed.
    if (WFMenuItem* found = findItem(oldText, [](const WFMenuItem& i) { return i.visible; })) {
        found->text = newText;
    }
}

void WFMenu::disableItem(const std::u16string& text) {
    if (WFMenuItem* found = findItem(text, [](const WFMenuItem& i) { return i.enabled; })) {
        found->disable();
    }
}

void WFMenu::enableItem(const std::u16string& text) {
    if (WFMenuItem* found = findItem(text, [](const WFMenuItem& i) { return !i.enabled; })) {
        found->enable();
    }
}

void WFMenu::hideItem(const std::u16string& text) {
    if (WFMenuItem* found = findItem(text, [](const WFMenuItem& i) { return i.visible; })) {
        found->hide();
        // Without restacking, the hidden item would leave a gap, or a shown one would overlap its
        // neighbours.
        restack();
    }
}

void WFMenu::showItem(const std::u16string& text) {
    if (WFMenuItem* found = findItem(text, [](const WFMenuItem& i) { return !i.visible; })) {
        found->show();
        restack();
    }
}

void WFMenu::onRectChanged() {
    restack();
}

// Each top comes from the nearest visible child above, so hidden children take no room and sit
// where the next child will also sit. For example, a visible item ending at 45, then a hidden
// item, then a sub-entry: the later two get tops 45 and 44. Leading hidden children leave the
// following ones at the menu's top.
void WFMenu::restack() {
    const WFControl* above = nullptr;  // the nearest visible item so far
    for (size_t i = 0; i < children.size(); ++i) {
        WFControl* child = children[i].get();
        int32_t top = rect.top;
        if (i > 0 && above) {
            top = above->rect.bottom - (isSubEntry(child) ? 1 : 0);
        }
        child->setPosition(rect.left, top);
        if (child->visible) {
            above = child;
        }
    }
}

// Keys.

WFControl* WFMenu::nextItem() {
    // A null current item, or one that is not a child, gives the menu itself.
    const int32_t current = indexOf(currentItem);
    if (current < 0) {
        return this;
    }
    const int32_t count = int32_t(children.size());
    // Steps 1 to count - 1 visit every other child once and never the current one; with four
    // children and current 3, step 1 reaches index 0.
    for (int32_t step = 1; step < count; ++step) {
        WFControl* candidate = children[size_t((current + step) % count)].get();
        if (qualifies(candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

WFControl* WFMenu::previousItem() {
    const int32_t current = indexOf(currentItem);
    if (current < 0) {
        return this;
    }
    const int32_t count = int32_t(children.size());
    for (int32_t step = 1; step < count; ++step) {
        // Adding count keeps the operand non-negative, since % keeps the sign; current 0 of 4 at
        // step 1 gives index 3.
        WFControl* candidate = children[size_t((current - step + count) % count)].get();
        if (qualifies(candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

void WFMenu::onKey(int32_t code, bool isChar) {
    if (!isChar && (code == kKeyDown || code == kKeyRight)) {
        // With no other qualifying item the focus stays where it is.
        if (WFControl* target = nextItem(); target && app) {
            app->setFocus(target, true, false);
        }
        return;
    }
    if (!isChar && (code == kKeyUp || code == kKeyLeft)) {
        if (WFControl* target = previousItem(); target && app) {
            app->setFocus(target, true, true);
        }
        return;
    }
    // Character input and all other keys go to the base handling.
    WFControl::onKey(code, isChar);
}

// Expansion.

void WFMenu::uncover(WFMenuItem* subItem) {
    // Being visible alone is not enough: being enabled and focusable lets the arrow keys reach the
    // item (see qualifies), and being hit-testable lets the mouse reach it.
    subItem->show();
    subItem->enable();
    subItem->focusable = true;
    subItem->hitTestable = true;
}

// Needs both the item and the one after it; that follower is shown at once, and frameMove uncovers
// the rest.
void WFMenu::expandAfter(int32_t index) {
    WFMenuItem* first = item(index + 1);
    if (item(index) == nullptr || first == nullptr) {
        return;
    }
    expanding = true;
    expandIndex = index;
    expandedCount = 0;
    // frameMove measures the slide from this shared clock, not from its seconds argument.
    expandStartTime = gCurrentTime.load();
    uncover(first);
}

void WFMenu::frameMove(float) {
    if (!expanding) {
        return;
    }
    const WFMenuItem* anchor = item(expandIndex);
    // The first main item after the anchor is the one that slides down.
    int32_t nextMain = -1;
    for (int32_t i = expandIndex + 1; i < itemCount(); ++i) {
        if (!isSubEntry(children[size_t(i)].get())) {
            nextMain = i;
            break;
        }
    }
    if (anchor == nullptr || nextMain < 0) {
        // Nothing below to slide: the remaining sub-entries show at once.
        for (int32_t i = expandIndex + 1; i < itemCount(); ++i) {
            if (WFMenuItem* sub = item(i)) {
                uncover(sub);
            }
        }
        restack();
        if (!children.empty()) {
            rect.bottom = children.back()->rect.bottom;
        }
        expanding = false;
        return;
    }
    const double elapsed = gCurrentTime.load() - expandStartTime;
    // For example, an anchor ending at 45, 0.02 seconds in: 44 + 900 * 0.02 = 62.
    int32_t y =
        int32_t(std::trunc(double(anchor->rect.bottom - 1) + kExpandPixelsPerSecond * elapsed));
    const int32_t current = expandIndex + expandedCount + 1;
    const WFControl* sub = children[size_t(current)].get();
    // Once the slide passes the current sub-entry's bottom, the slider stops one pixel into it.
    // Then either the next sub-entry is uncovered or, after the last one, the expansion ends. The
    // start time is kept, so the slide carries on toward the next sub-entry's bottom.
    if (current < nextMain && y >= sub->rect.bottom) {
        y = sub->rect.bottom - 1;
        if (current + 1 < nextMain) {
            ++expandedCount;
            if (WFMenuItem* following = item(current + 1)) {
                uncover(following);
            }
            restack();
        } else {
            expanding = false;
        }
    }
    WFControl* slider = children[size_t(nextMain)].get();
    slider->setPosition(slider->rect.left, y);
    // Everything below the slider is stacked from its predecessor's bottom, hidden or not, and the
    // menu's bottom follows the last child.
    for (size_t i = size_t(nextMain) + 1; i < children.size(); ++i) {
        children[i]->setPosition(children[i]->rect.left, children[i - 1]->rect.bottom);
    }
    rect.bottom = children.back()->rect.bottom;
}

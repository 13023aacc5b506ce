// The journaling test control.
#include "spy_control.h"

#include <algorithm>

SpyControl::~SpyControl() {
    journal = nullptr;
}

// The child gets this control's journal, so its events land in the same list under its own name.
SpyControl* SpyControl::add(const std::string& childName, WFRect area) {
    auto* child = new SpyControl(childName, journal, area);
    addChild(child);
    return child;
}

WFControl* SpyControl::onMouseMove(WFPoint*) {
    note("mouse");
    return moveAnswer;
}

void SpyControl::onLeftButtonDown(WFPoint*) {
    note("down");
}
void SpyControl::onLeftButtonUp(WFPoint*) {
    note("up");
}

void SpyControl::onKey(int32_t code, bool isChar) {
    // Listed codes are journaled, so 13 gives "name:key13", and stop here; any other code goes to
    // WFControl::onKey without a journal entry.
    if (std::find(handledKeys.begin(), handledKeys.end(), code) != handledKeys.end()) {
        note("key" + std::to_string(code));
        return;
    }
    WFControl::onKey(code, isChar);
}

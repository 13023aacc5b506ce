// A control for tests that writes every event it receives, with its name, to a shared journal.
#pragma once

#include <string>
#include <vector>

#include "ui/control.h"

class SpyControl : public WFControl {
public:
    using Journal = std::vector<std::string>;

    SpyControl(std::string name, Journal* journal, WFRect area = WFRect{0, 0, 99, 99})
        : name(std::move(name)), journal(journal) {
        rect = area;
    }
    ~SpyControl() override;

    // Adds a new spy as the last child and returns it.
    SpyControl* add(const std::string& childName, WFRect area);

    WFControl* onMouseMove(WFPoint* point) override;
    void onLeftButtonDown(WFPoint* point) override;
    void onLeftButtonUp(WFPoint* point) override;
    void onLeftDoubleClick() override { note("dbl"); }
    void onRightButtonDown(WFPoint*) override { note("rdown"); }
    void onMouseEnter() override { note("enter"); }
    void onMouseLeave() override { note("leave"); }
    void onMouseWheel(int32_t*) override { note("wheel"); }
    void onKey(int32_t code, bool isChar) override;
    void onCaptureGained() override { note("gained"); }
    void onCaptureLost() override { note("lost"); }
    void onFocusGained() override { note("focus"); }
    void onFocusLost() override { note("blur"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onHide() override { note("hide"); }
    void onShow() override { note("show"); }
    void onRectChanged() override { note("rect"); }
    void onClickOutsideModal() override { note("outside"); }
    void frameMove(float) override { note("move"); }
    void render() override { note("render"); }
    void renderAfterChildren() override { note("after"); }
    void initDeviceObjects() override { note("init"); }
    void restoreDeviceObjects() override { note("restore"); }
    void oneTimeInit() override { note("once"); }

    void note(const std::string& what) {
        if (journal) {
            journal->push_back(name + ":" + what);
        }
    }

    std::string name;
    Journal* journal;
    // Keys this control handles itself; all others go to the base behaviour.
    std::vector<int32_t> handledKeys;
    // What onMouseMove answers; the control itself unless set.
    WFControl* moveAnswer = this;
};

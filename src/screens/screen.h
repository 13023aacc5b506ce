// WFScreen: the base of every full-window page. It fills the window, draws a fader of its own
// as its first layer (the menus put their background picture into it) and is entered and left
// by the screen manager, which also keeps its back and next links.
#pragma once

#include "ui/control.h"
#include "ui/ui_fader.h"

class WFScreenManagerImpl;

class WFScreen : public WFControl {
public:
    WFScreen();

    // Entered: shown and enabled. Left: hidden and disabled.
    virtual void onEnter();
    virtual void onLeave();
    // The window starts or ends being moved or sized.
    virtual void onPause() {}
    virtual void onResume() {}
    // The manager is about to go back from this screen.
    virtual void onBeforeGoBack() {}

    void onAppDeactivate() override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void invalidateDeviceObjects() override {}
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    WFScreen* backLink = nullptr;
    WFScreen* nextLink = nullptr;
    UIFader fader;
    WFScreenManagerImpl* manager = nullptr;
};

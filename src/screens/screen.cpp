/*
 * Gives every screen a fader of its own. Frame and render calls go to it, the device calls first
 * hand it the screen's device, and oneTimeInit gives it the app. Entering shows and enables the
 * screen; leaving hides and disables it.
 */
#include "screens/screen.h"

#include "resources/audio_manager.h"

WFScreen::WFScreen() {
    focusable = true;
    focusReceiver = false;
}

void WFScreen::onEnter() {
    show();
    enable();
}

void WFScreen::onLeave() {
    hide();
    disable();
}

void WFScreen::onAppDeactivate() {
    gAudioManager.stopAllMusic();
}

void WFScreen::frameMove(float /*seconds*/) {
    fader.frameMove();
}

void WFScreen::render() {
    fader.render();
}

void WFScreen::initDeviceObjects() {
    fader.device = device;
    fader.initDeviceObjects();
}

void WFScreen::restoreDeviceObjects() {
    fader.device = device;
    fader.restoreDeviceObjects();
}

void WFScreen::deleteDeviceObjects() {
    fader.deleteDeviceObjects();
}

void WFScreen::oneTimeInit() {
    fader.app = app;
}

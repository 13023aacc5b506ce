/*
 * Each idle frame of the screen manager, marks the host's screens ready and starts the manager's
 * transition; on entry it sets the camera's view and gives this screen the focus.
 */
#include "screens/screen_start.h"

#include "app/screen_host.h"
#include "scene/camera_controller.h"
#include "screens/screen_manager_impl.h"

namespace {
constexpr int32_t kStartCameraView = 8;
}

void WFScreenStart::frameMove(float seconds) {
    WFScreen::frameMove(seconds);
    // During a transition nothing is done, so the ready flag and startTransition(true) are only
    // reached from an idle manager.
    if (manager == nullptr || manager->transitionState() != WFScreenManagerImpl::kIdle) {
        return;
    }
    if (ScreenHost* host = screenHostOf(app)) {
        host->setScreensReady(true);
    }
    manager->startTransition(true);
}

void WFScreenStart::onEnter() {
    WFScreen::onEnter();
    if (camera != nullptr) {
        camera->currentView = kStartCameraView;
    }
    if (app != nullptr) {
        app->setFocus(this, false, false);
    }
}

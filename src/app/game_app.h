// GameApp: the one application object over the framework. So far it brings up what exists
// below it: the window title and depth buffer from the settings, the audio manager, the
// resource manager's device, the frame clock, the clear of each frame and the screenshot key.
// The scene, the control tree, the client game and the network session join it as they are
// built.
#pragma once

#include <atomic>
#include <cstdint>

#include "app/d3d_application.h"

class GameApp : public CD3DApplication {
public:
    GameApp();
    ~GameApp() override;

    void pause() override {}
    void resume() override {}
    // The normal way out: saves the placement, stops the music and closes the window.
    void requestQuit() override;
    bool usesDirectInputMouse() override { return false; }

    // The screenshot the next frame saves (F11).
    void requestScreenshot() { screenshotRequested = true; }

protected:
    int32_t ConfirmDevice(const qv::gfx::DeviceCaps& caps, uint32_t behavior,
                          qv::gfx::Format format) override;
    int32_t OneTimeSceneInit() override;
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t FrameMove() override;
    int32_t Render() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    int32_t FinalCleanup() override;
    void onLeftButtonDown() override {}
    void onLeftButtonUp() override {}
    void onRightButtonDown() override {}
    void onRightButtonUp() override {}
    void onMiddleButtonDown() override {}
    void onMiddleButtonUp() override {}
    void onMouseWheel(int32_t) override {}
    void onCaptureChanged() override {}
    void onKey(uint32_t code, bool isChar) override;
    void onMouseMove() override {}
    void onRunEnd() override;

private:
    bool screenshotRequested = false;
    double lastFrameTime_ = 0;
};

// The one application object, valid while the entry function runs it.
extern GameApp* gGameApp;

// GameApp: the one application object over the framework. It brings up what exists below it
// (the window title and depth buffer from the settings, the audio manager, the resource
// manager's device, the camera and the projection, the frame clock, the clear of each frame,
// the function keys) and routes the mouse and keys to the control tree as its ControlHost.
// The control tree's root, the client game and the network session join it as they are built.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "app/d3d_application.h"
#include "app/input_router.h"
#include "app/table_start.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "platform/gfx/matrix.h"
#include "scene/camera_controller.h"

class GameApp : public CD3DApplication, public InputRouter, public ClientHost {
public:
    GameApp();
    ~GameApp() override;

    void pause() override {}
    void resume() override {}
    // The normal way out: saves the placement, stops the music and closes the window.
    void requestQuit() override;
    // The software cursor and the full-screen mouse in full screen.
    bool usesDirectInputMouse() override { return !isWindowed() || showCursorWhenFullscreen; }

    // The screenshot the next frame saves (F11).
    void requestScreenshot() { screenshotRequested = true; }
    bool statsOverlayShown() const { return statsOverlay; }
    const qv::gfx::Matrix4& projectionMatrix() const { return projection; }

    // ControlHost: the platform side of the routing.
    void getCursorPosition(WFPoint& point) override;
    void getPickRay(qv::Vec3& origin, qv::Vec3& direction, qv::Vec3& cursorPoint) override;
    bool isShiftDown() const override { return CD3DApplication::isShiftDown(); }
    bool isControlDown() const override { return CD3DApplication::isControlDown(); }
    void copyToClipboard(const std::u16string& text) override;
    bool pasteFromClipboard(std::u16string& text) override;
    void useArrowCursor() override;
    void useTextCursor() override;
    void playSound(int32_t soundId) override;
    uint32_t backBufferWidth() const override { return backBufferDesc.width; }
    uint32_t backBufferHeight() const override { return backBufferDesc.height; }

    // ClientHost: what the client game asks of the application (game_app_client.cpp).
    std::u16string getCardBackTexture() override;
    CD3DFont* getGdiFont() override;
    int32_t getBackBufferWidth() override;
    int32_t getBackBufferHeight() override;
    double getDoubleClickSeconds() override;
    void playMusic(int32_t musicId, int32_t repeats, int32_t boundary) override;
    void stopAllMusic() override;
    int32_t getGrooveId(int32_t level) override;
    void setVelocityLevel(int32_t gameType, int32_t level) override;
    void setMusicTempo(float factor) override;
    bool isSessionLoggedIn() override { return false; }
    int32_t getOwnPlayerId() override { return -1; }
    // The game screen's notices and prompts: nothing shows them before the screens exist.
    void onGameLoadStarted() override {}
    void onGameLoadFinished() override {}
    void setUndoEnabled(bool) override {}
    void setHintEnabled(bool) override {}
    void hideThinkingPrompt() override {}
    void onHintSearchFinished(bool) override {}
    void showHighScoreEntry() override {}
    void hideHighScoreEntry() override {}
    void showLessonButtonPrompt(double) override {}
    void hideLessonPrompt() override {}
    void setLessonPanelAtTop(bool) override {}
    void toggleMusicVariant() override;

    // A game at the table straight from the command line, in the screen manager's place.
    void startTable(const TableOptions& options);

    CameraController camera;
    std::u16string cardBackTexture = u"cardBack01.png";
    // After the camera: the game links it and goes first.
    std::unique_ptr<CLIGameInstance> clientGame;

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
    void onActivate() override { routeActivate(); }
    void onDeactivate() override { routeDeactivate(); }
    void onLeftButtonDown() override { routeLeftButtonDown(); }
    void onLeftButtonUp() override { routeLeftButtonUp(); }
    void onRightButtonDown() override { routeRightButtonDown(); }
    void onRightButtonUp() override { routeRightButtonUp(); }
    void onMiddleButtonDown() override { routeMiddleButtonDown(); }
    void onMiddleButtonUp() override { routeMiddleButtonUp(); }
    void onMouseWheel(int32_t amount) override { routeMouseWheel(amount); }
    void onCaptureChanged() override {}
    void onKey(uint32_t code, bool isChar) override;
    void onMouseMove() override { routeMouseMove(); }
    void onRunEnd() override;

    // InputRouter's platform.
    uint32_t systemMilliseconds() override;
    uint32_t doubleClickMilliseconds() override;
    void captureSystemMouse() override { CD3DApplication::captureSystemMouse(true); }
    void releaseSystemMouse() override { CD3DApplication::captureSystemMouse(false); }
    bool routingSuspended() override { return isLoading(); }
    void placeSoftwareCursor(const WFPoint& point) override;

    qv::gfx::Matrix4 projection = qv::gfx::Matrix4::identity();
    bool screenshotRequested = false;
    bool statsOverlay = false;

private:
    double lastFrameTime_ = 0;
    std::unique_ptr<TableStart> tableStart_;
};

// The one application object, valid while the entry function runs it.
extern GameApp* gGameApp;

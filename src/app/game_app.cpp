// The application object.
#include "app/game_app.h"

#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "platform/gfx/device.h"
#include "platform/text.h"
#include "resources/audio_manager.h"
#include "resources/resource_manager.h"
#include "ui/ui_quad_manager.h"

GameApp* gGameApp = nullptr;

namespace {
constexpr uint32_t kDeviceKey = 119;      // F8
constexpr uint32_t kScreenshotKey = 122;  // F11
constexpr uint32_t kClearColor = 0xff000000;
}  // namespace

GameApp::GameApp() {
    windowTitle = gResourceManager.getText(u"mainWindow.quilvarine");
    useDepthBuffer = true;
    if (gConfig.getBool(u"cfgUseStencilShadow", false)) {
        minStencilBits = 1;
    }
    creationWidth = static_cast<uint32_t>(std::max(gConfig.getInt(u"cfgWindowWidth", 640), 1));
    creationHeight = static_cast<uint32_t>(std::max(gConfig.getInt(u"cfgWindowHeight", 480), 1));
}

GameApp::~GameApp() {
    // The load calls into this object; it must be over before any part of it goes.
    stopLoadingThread();
}

int32_t GameApp::ConfirmDevice(const qv::gfx::DeviceCaps& caps, uint32_t behavior,
                               qv::gfx::Format) {
    return confirmGameDevice(caps, behavior);
}

int32_t GameApp::OneTimeSceneInit() {
    gDebugLog.write(u"GameApp::OneTimeSceneInit enter");
    gConfig.dumpToLog();
    // The sound table's files sit in the music folder the resource manager found.
    std::string music = qv::utf16ToUtf8(gResourceManager.getMusicFolder());
    while (music.size() > 1 && music.back() == '/') {
        music.pop_back();
    }
    gAudioManager.setFolder(music);
    gAudioManager.init();
    gDebugLog.write(u"GameApp::OneTimeSceneInit exit");
    return 0;
}

int32_t GameApp::InitDeviceObjects() {
    gResourceManager.setDevice(device(), &deviceCaps);
    return 0;
}

int32_t GameApp::RestoreDeviceObjects() {
    gLog.log(1, u"GameApp::RestoreDeviceObjects--> back buffer %ux%u", backBufferDesc.width,
             backBufferDesc.height);
    gResourceManager.restoreModels();
    return 0;
}

int32_t GameApp::InvalidateDeviceObjects() {
    gLog.log(1, u"GameApp::InvalidateDeviceObjects--> device objects dropped");
    gResourceManager.invalidateModels();
    return 0;
}

int32_t GameApp::DeleteDeviceObjects() {
    gResourceManager.releaseAll();
    return 0;
}

int32_t GameApp::FinalCleanup() {
    return 0;
}

int32_t GameApp::FrameMove() {
    const double now = WFGetTime();
    gFrameTime = lastFrameTime_ > 0 ? now - lastFrameTime_ : 0.0;
    lastFrameTime_ = now;
    gCurrentTime = now;
    // A size change that arrived while loading is applied by the first frame after it.
    if (!isLoading() && resizePending.exchange(false) && isWindowed()) {
        updateWindowRects();
    }
    return 0;
}

int32_t GameApp::Render() {
    qv::gfx::Device* target = device();
    target->clear(qv::gfx::clearflag::kTarget | qv::gfx::clearflag::kDepth, kClearColor, 1.0f, 0);
    if (target->beginScene() >= 0) {
        // While loading, the loading screen's pictures; the control tree takes over later.
        if (isLoading()) {
            for (size_t i = 0; i < kLoadingQuadCount; ++i) {
                if (loadingQuadVisible[i]) {
                    loadingQuads[i]->render();
                }
            }
        }
        target->endScene();
    }
    if (screenshotRequested) {
        screenshotRequested = false;
        const std::string path =
            qv::utf16ToUtf8(gResourceManager.getScreenshotsFolder()) + "QVScreenShot01.bmp";
        saveScreenshot(path);
    }
    return 0;
}

void GameApp::onKey(uint32_t code, bool isChar) {
    if (isChar) {
        return;
    }
    if (code == kScreenshotKey) {
        screenshotRequested = true;
    } else if (code == kDeviceKey) {
        UserSelectNewDevice();
    }
}

void GameApp::requestQuit() {
    gDebugLog.write(u"GameApp::requestQuit enter");
    saveWindowPlacement();
    active = false;
    gAudioManager.stopAllMusic();
    gAudioManager.stopPerformance();
    sendClose();
    gDebugLog.write(u"GameApp::requestQuit exit");
}

void GameApp::onRunEnd() {
    gLog.log(1, u"GameApp::onRunEnd--> %u frames drawn", static_cast<uint32_t>(framesRun()));
    gAudioManager.shutdown();
}

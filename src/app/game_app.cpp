// The application object.
#include "app/game_app.h"

#include <SDL.h>

#include "app/input_handler.h"
#include "app/pick_ray.h"

#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "platform/gfx/device.h"
#include "platform/text.h"
#include "platform/window/cursors.h"
#include "platform/window/desktop.h"
#include "resources/audio_manager.h"
#include "resources/resource_manager.h"
#include "scene/skinned_mesh_model.h"
#include "ui/ui_quad_manager.h"

GameApp* gGameApp = nullptr;

namespace {
constexpr uint32_t kStatsKey = 112;       // F1
constexpr uint32_t kDeviceKey = 119;      // F8
constexpr uint32_t kScreenshotKey = 122;  // F11
constexpr uint32_t kClearColor = 0xff000000;
// The first frame's time step: never 0, so nothing divides by it.
constexpr double kFirstFrameTime = 0.00001;

bool hasStencilBits(qv::gfx::Format format) {
    using qv::gfx::Format;
    return format == Format::D15S1 || format == Format::D24S8 || format == Format::D24X4S4;
}
}  // namespace

GameApp::GameApp() {
    windowTitle = gResourceManager.getText(u"mainWindow.quilvarine");
    useDepthBuffer = true;
    if (gConfig.getBool(u"cfgUseStencilShadow", false)) {
        minStencilBits = 1;
    }
    creationWidth = static_cast<uint32_t>(std::max(gConfig.getInt(u"cfgWindowWidth", 640), 1));
    creationHeight = static_cast<uint32_t>(std::max(gConfig.getInt(u"cfgWindowHeight", 480), 1));
    // The characters and frogs at the table are skinned models from the resource pools.
    gResourceManager.setModelFactory(qv::scene::makeSkinnedModelFactory(gResourceManager));
    clientGame = std::make_unique<CLIGameInstance>();
    clientGame->setHost(this);
    clientGame->setCamera(&camera);
    gClientGame = clientGame.get();
}

GameApp::~GameApp() {
    // The load calls into this object; it must be over before any part of it goes.
    stopLoadingThread();
    attachRoot(nullptr);
    tableStart_.reset();
    clientGame.reset();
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
    camera.initViews();
    clientGame->oneTimeInit();
    gDebugLog.write(u"GameApp::OneTimeSceneInit exit");
    return 0;
}

int32_t GameApp::InitDeviceObjects() {
    gResourceManager.setDevice(device(), &deviceCaps);
    clientGame->setDevice(device());
    clientGame->initDeviceObjects();
    return 0;
}

int32_t GameApp::RestoreDeviceObjects() {
    gLog.log(1, u"GameApp::RestoreDeviceObjects--> back buffer %ux%u", backBufferDesc.width,
             backBufferDesc.height);
    qv::gfx::Device* target = device();
    gResourceManager.setDevice(target, &deviceCaps);
    gResourceManager.restoreModels();
    camera.device = target;
    camera.update();

    projection = gameProjection(backBufferDesc.width, backBufferDesc.height);
    target->setTransform(qv::gfx::TransformKind::Projection, projection);
    // The skinning shaders read the projection, transposed, from constants 2 to 5.
    const qv::gfx::Matrix4 transposed = projection.transposed();
    target->setVertexShaderConstant(2, &transposed.m[0][0], 4);

    using qv::gfx::RenderState;
    target->setRenderState(RenderState::CullMode,
                           static_cast<uint32_t>(qv::gfx::Cull::CounterClockwise));
    target->setRenderState(RenderState::ZEnable, 1);
    target->setRenderState(RenderState::Lighting, 1);
    target->setRenderState(RenderState::Ambient, 0xff000000);
    using qv::gfx::TextureStageState;
    target->setTextureStageState(0, TextureStageState::ColorArg1, qv::gfx::texarg::kTexture);
    target->setTextureStageState(0, TextureStageState::ColorOp,
                                 static_cast<uint32_t>(qv::gfx::TextureOp::Modulate));
    const auto anisotropic = static_cast<uint32_t>(qv::gfx::TextureFilter::Anisotropic);
    target->setTextureStageState(0, TextureStageState::MagFilter, anisotropic);
    target->setTextureStageState(0, TextureStageState::MinFilter, anisotropic);
    target->setRenderState(RenderState::AlphaBlendEnable, 1);
    target->setRenderState(RenderState::SrcBlend, static_cast<uint32_t>(qv::gfx::Blend::SrcAlpha));
    target->setRenderState(RenderState::DestBlend,
                           static_cast<uint32_t>(qv::gfx::Blend::InvSrcAlpha));
    gInputHandler.setBounds(static_cast<int32_t>(backBufferDesc.width) - 1,
                            static_cast<int32_t>(backBufferDesc.height) - 1);
    clientGame->setDevice(target);
    clientGame->restoreDeviceObjects();
    if (tableStart_) {
        tableStart_->setDevice(target);
    }
    return 0;
}

int32_t GameApp::InvalidateDeviceObjects() {
    gLog.log(1, u"GameApp::InvalidateDeviceObjects--> device objects dropped");
    clientGame->invalidateDeviceObjects();
    gResourceManager.invalidateModels();
    return 0;
}

int32_t GameApp::DeleteDeviceObjects() {
    clientGame->deleteDeviceObjects();
    gResourceManager.releaseAll();
    return 0;
}

int32_t GameApp::FinalCleanup() {
    return 0;
}

int32_t GameApp::FrameMove() {
    const double now = WFGetTime();
    gFrameTime = lastFrameTime_ > 0 ? now - lastFrameTime_ : kFirstFrameTime;
    lastFrameTime_ = now;
    gCurrentTime = now;
    if (usesDirectInputMouse() && gInputHandler.isCreated()) {
        gInputHandler.readBufferedData();
        placeSoftwareCursor(WFPoint{gInputHandler.cursorX, gInputHandler.cursorY});
    }
    // A size change that arrived while loading is applied by the first frame after it.
    if (!isLoading() && resizePending.exchange(false) && isWindowed()) {
        updateWindowRects();
    }
    if (!isLoading() && tableStart_) {
        tableStart_->frameMove(static_cast<float>(gFrameTime.load()));
    }
    return 0;
}

int32_t GameApp::Render() {
    qv::gfx::Device* target = device();
    uint32_t clearFlags = qv::gfx::clearflag::kTarget | qv::gfx::clearflag::kDepth;
    // Only a depth format with stencil bits has a stencil to clear.
    if (minStencilBits > 0 && hasStencilBits(presentParameters.autoDepthStencilFormat)) {
        clearFlags |= qv::gfx::clearflag::kStencil;
    }
    target->clear(clearFlags, kClearColor, 1.0f, 0);
    if (target->beginScene() >= 0) {
        // While loading, the loading screen's pictures; the control tree takes over later.
        if (isLoading()) {
            for (size_t i = 0; i < kLoadingQuadCount; ++i) {
                if (loadingQuadVisible[i]) {
                    loadingQuads[i]->render();
                }
            }
        } else if (tableStart_) {
            tableStart_->render();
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
    // Without a focused control every key is dropped, the function keys too.
    if (!focusControl()) {
        return;
    }
    routeKey(static_cast<int32_t>(code), isChar);
    if (isChar) {
        return;
    }
    if (code == kStatsKey) {
        statsOverlay = !statsOverlay;
    } else if (code == kScreenshotKey) {
        screenshotRequested = true;
    } else if (code == kDeviceKey) {
        UserSelectNewDevice();
    }
}

void GameApp::getCursorPosition(WFPoint& point) {
    if (usesDirectInputMouse() && gInputHandler.isCreated()) {
        point = WFPoint{gInputHandler.cursorX, gInputHandler.cursorY};
        return;
    }
    clientCursor(point.x, point.y);
}

void GameApp::getPickRay(qv::Vec3& origin, qv::Vec3& direction, qv::Vec3& cursorPoint) {
    WFPoint point;
    getCursorPosition(point);
    uint32_t width = backBufferDesc.width;
    uint32_t height = backBufferDesc.height;
    if (isWindowed()) {
        width = static_cast<uint32_t>(std::max(clientRect.width(), 1));
        height = static_cast<uint32_t>(std::max(clientRect.bottom - clientRect.top, 1));
    }
    const PickRay ray =
        computePickRay(point.x, point.y, width, height, projection, camera.current().viewMatrix);
    origin = ray.origin;
    direction = ray.direction;
    cursorPoint = ray.cursorPoint;
}

void GameApp::copyToClipboard(const std::u16string& text) {
    CD3DApplication::copyToClipboard(text);
}

bool GameApp::pasteFromClipboard(std::u16string& text) {
    return qv::pasteFromClipboard(text);
}

void GameApp::useArrowCursor() {
    textCursorQuadInUse = false;
    currentCursor = qv::CursorShape::Arrow;
}

void GameApp::useTextCursor() {
    textCursorQuadInUse = true;
    currentCursor = qv::CursorShape::TextBeam;
}

void GameApp::playSound(int32_t soundId) {
    gAudioManager.playSound(soundId);
}

uint32_t GameApp::systemMilliseconds() {
    return SDL_GetTicks();
}

uint32_t GameApp::doubleClickMilliseconds() {
    return qv::doubleClickTimeMs();
}

void GameApp::placeSoftwareCursor(const WFPoint& point) {
    if (isWindowed() || !arrowCursorQuad || !textCursorQuad) {
        return;
    }
    const QuadPlacement arrow = arrowCursorQuadAt(point.x, point.y);
    const QuadPlacement beam = textCursorQuadAt(point.x, point.y);
    arrowCursorQuad->setRect(static_cast<float>(arrow.left), static_cast<float>(arrow.right),
                             static_cast<float>(arrow.top), static_cast<float>(arrow.bottom), 0);
    textCursorQuad->setRect(static_cast<float>(beam.left), static_cast<float>(beam.right),
                            static_cast<float>(beam.top), static_cast<float>(beam.bottom), 0);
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

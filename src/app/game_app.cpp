// The application object: construction, device objects, frame update, drawing and keys.
#include "app/game_app.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/chat_words.h"
#include "app/input_handler.h"
#include "app/pick_ray.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "net/lobby_messages.h"
#include "net/session/net_session.h"
#include "net/transport/client_tcp.h"
#include "platform/clock.h"
#include "platform/gfx/device.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/window/cursors.h"
#include "platform/window/desktop.h"
#include "resources/audio_manager.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "scene/skinned_mesh_model.h"
#include "ui/ui_fader.h"
#include "ui/ui_quad_manager.h"

GameApp* gGameApp = nullptr;

namespace {
constexpr uint32_t kStatsKey = 112;       // F1
constexpr uint32_t kWhiteFadeKey = 114;   // F3
constexpr uint32_t kDeviceKey = 119;      // F8
constexpr uint32_t kScreenshotKey = 122;  // F11
constexpr float kWhiteFadeSeconds = 5.0f;
constexpr uint32_t kGameScreenColour = 0xff377a25;
constexpr uint32_t kMenuColour = 0xffffffff;
constexpr const char16_t* kDefaultCardBack = u"cardBack06.png";
// The first frame's time step: never 0, so nothing divides by it.
constexpr double kFirstFrameTime = 0.00001;

// The card back the settings name, when there is a texture of that name; anything else (a
// hand edit, a damaged file) would leave every card's back blank, and takes the default back.
std::u16string cardBackFromSettings() {
    const std::u16string name = gConfig.getString(u"cbtexture", u"");
    if (name.empty()) {
        return kDefaultCardBack;
    }
    if (!gResourceManager.hasTextureFile(name)) {
        gLog.log(1, u"GameApp::GameApp--> no card back [%s]; [%s] is used", name,
                 std::u16string(kDefaultCardBack));
        return kDefaultCardBack;
    }
    return name;
}

bool hasStencilBits(qv::gfx::Format format) {
    using qv::gfx::Format;
    return format == Format::D15S1 || format == Format::D24S8 || format == Format::D24X4S4;
}
}  // namespace

GameApp::GameApp() {
    cardBackTexture = cardBackFromSettings();
    netSession = std::make_unique<CLINetSession>();
    netSession->setApp(this);
    netSession->createClient();
    windowTitle = gResourceManager.getText(u"mainWindow.quilvarine");
    useDepthBuffer = true;
    if (gConfig.getBool(u"cfgUseStencilShadow", false)) {
        minStencilBits = 1;
    }
    showCursorWhenFullscreen = false;
    creationWidth = static_cast<uint32_t>(std::max(gConfig.getInt(u"cfgWindowWidth", 640), 1));
    creationHeight = static_cast<uint32_t>(std::max(gConfig.getInt(u"cfgWindowHeight", 480), 1));
    musicVariant = qv::wfRand() % 2;
    gAudioManager.setMusicVariant(musicVariant);
    // The look-up blocks; only the worker thread runs it, and gives it up when told to quit.
    // FinalCleanup stops the worker before the session goes.
    worker_ = std::make_unique<MasterServerWorker>(
        gConfig,
        [this](std::u16string& address, int32_t index, qv::ManualResetEvent& abandon) {
            return netSession && netSession->getMasterServerIP(address, index, &abandon);
        },
        [] { return qv::unixTimeNow(); });
    // Test hook: the name service hangs, so that a close during the look-up can be tested.
    if (const int32_t hold = holdLookupMillisecondsFromEnvironment(); hold > 0) {
        if (auto* tcp = dynamic_cast<WFClientTCP2*>(netSession->client())) {
            // The resolver's thread may outlive everything: it touches nothing but its own.
            tcp->setHostResolver([hold](const std::string& host, std::string& address, int& error) {
                std::this_thread::sleep_for(std::chrono::milliseconds(hold));
                return qv::resolveHostIPv4(host, address, error);
            });
            gLog.log(1, u"GameApp--> master-server look-ups held for %d ms", hold);
        }
    }
    worker_->start();
    buildChatWordList(chatWordList);
    if (const char* folder = std::getenv("QUILVARINE_LOADING_SHOTS")) {
        loadingShotFolder_ = folder;
    }
    // Test hook: whole-program runs point the master server at a local test server.
    if (const char* port = std::getenv("QUILVARINE_MASTER_PORT")) {
        const int32_t value = std::atoi(port);
        if (value > 0 && value < 65536) {
            masterServerPort_ = value;
        }
    }
    // Test hook: whole-program runs step the game's clock by exactly this many seconds a
    // frame, so that what they see does not depend on the machine's speed.
    if (const char* step = std::getenv("QUILVARINE_FIXED_STEP")) {
        const double value = std::atof(step);
        if (value > 0 && value <= 1) {
            fixedFrameStep_ = value;
            // Such runs are timed in frames, not seconds: they stay as fast as they can go.
            setFramePacing(false);
            gLog.log(1, u"GameApp--> fixed frame step %f s", value);
        }
    }
    // The characters and frogs at the table are skinned models from the resource pools.
    gResourceManager.setModelFactory(qv::scene::makeSkinnedModelFactory(gResourceManager));
    clientGame = std::make_unique<CLIGameInstance>();
    clientGame->setHost(this);
    clientGame->setNetSession(netSession.get());
    netSession->setGame(clientGame.get());
    clientGame->setCamera(&camera);
    clientGame->setParticles(&particles);
    gClientGame = clientGame.get();
    // Test hook: each table layout waits this long before it starts, so that a close, a lost
    // connection or a device reset can arrive while it runs. Whoever needs the layout over
    // (a stop of the load thread, a wait for the load) ends the wait at once; the layout then
    // runs as usual.
    if (const int32_t hold = holdLayoutMillisecondsFromEnvironment(); hold > 0) {
        CLIGameInstance* game = clientGame.get();
        game->layoutStartHook = [game, hold] {
            gLog.log(1, u"CLIGameInstance::layoutBoard--> layout held for %d ms", hold);
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(hold);
            while (std::chrono::steady_clock::now() < end && !game->layoutAwaited()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
    }
    // Test hook: the input script's targets and conditions read the running program. Without
    // a script there is nothing to answer, and nothing is made.
    if (const char* script = std::getenv("QUILVARINE_SCRIPT"); script != nullptr && *script) {
        scriptWorld_ = std::make_unique<GameScriptWorld>(*this);
        setScriptWorld(scriptWorld_.get());
    }
}

GameApp::~GameApp() {
    // The load calls into this object; it must be over before any part of it goes.
    stopLoadingThread();
    setScriptWorld(nullptr);
    attachRoot(nullptr);
    screenManager.reset();
    if (netSession) {
        netSession->setGame(nullptr);
    }
    clientGame.reset();
    worker_.reset();
}

void GameApp::pause() {
    if (screenManager) {
        screenManager->pauseScreen();
    }
}

void GameApp::resume() {
    if (screenManager) {
        screenManager->resumeScreen();
    }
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
    particles.preallocateParticles();
    camera.initViews();
    if (factory_) {
        screenManager = factory_();
    }
    if (screenManager) {
        attachRoot(screenManager.get());
        screenManager->setCamera(&camera);
        screenManager->setSmallBoldFont(smallBoldFont.get());
        screenManager->setSmallFont(smallFont.get());
        screenManager->setMediumBoldFont(mediumBoldFont.get());
        screenManager->setLargeFont(largeFont.get());
        screenManager->setParticleManager(&particles);
        screenManager->setSession(netSession.get());
        screenManager->oneTimeInitTree();
    }
    // The game screen forwards the client game's life cycle: its one-time set-up ran above.
    gDebugLog.write(u"GameApp::OneTimeSceneInit exit");
    return 0;
}

int32_t GameApp::InitDeviceObjects() {
    gResourceManager.setDevice(device(), &deviceCaps);
    if (screenManager) {
        screenManager->setDevice(device());
        screenManager->initDeviceObjectsTree();
        placeOptionsCharacter();
    }
    updateRootBounds();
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
    particles.restoreDeviceObjects(target);

    projection = gameProjection(backBufferDesc.width, backBufferDesc.height);
    target->setTransform(qv::gfx::TransformKind::Projection, projection);
    // The skinning shaders read the projection, transposed, from constants 2 to 5.
    const qv::gfx::Matrix4 transposed = projection.transposed();
    target->setVertexShaderConstant(2, &transposed.m[0][0], 4);

    if (screenManager) {
        const WFRect rect = screenManager->rect;
        screenManager->setRect(rect.top, rect.left, static_cast<int32_t>(backBufferDesc.height) - 1,
                               static_cast<int32_t>(backBufferDesc.width) - 1);
        screenManager->setDevice(target);
        screenManager->restoreDeviceObjectsTree();
    }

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
    updateRootBounds();
    return 0;
}

void GameApp::updateRootBounds() {
    WFRect bounds{0, 0, static_cast<int32_t>(backBufferDesc.width) - 1,
                  static_cast<int32_t>(backBufferDesc.height) - 1};
    if (isWindowed()) {
        bounds = WFRect{0, 0, clientRect.width(), clientRect.height()};
    }
    if (screenManager) {
        screenManager->setBounds(bounds);
    }
    gInputHandler.setBounds(bounds.right, bounds.bottom);
}

void GameApp::settleTableLayout() {
    // The table-loading thread writes the table's device objects while it lays a table out:
    // none of them may be dropped under it.
    if (clientGame) {
        clientGame->settleLayout(u"GameApp::settleTableLayout");
    }
}

void GameApp::clearClientGame() {
    if (clientGame) {
        settleTableLayout();
        clientGame->clear();
    }
}

void GameApp::shutDownClientGame() {
    if (!clientGame || clientGameShutDown_) {
        return;
    }
    clientGameShutDown_ = true;
    // Emptying the table, or releasing the device, under a running layout would free what it
    // writes to: the stop waits for the layout's end (each wait that runs out is logged).
    while (!clientGame->stopLoadThread(CLIGameInstance::kLoadStopMs)) {
        // Logged by the stop; a layout always ends, and nothing may go before it has.
    }
    clientGame->clear();
    clientGame->setNetSession(nullptr);
    clientGame->setDevice(nullptr);
}

void GameApp::stopDeviceUsers() {
    shutDownClientGame();
}

int32_t GameApp::InvalidateDeviceObjects() {
    settleTableLayout();
    gLog.log(1, u"GameApp::InvalidateDeviceObjects--> device objects dropped");
    forEachFont({&smallBoldFont, &smallFont, &largeFont, &mediumBoldFont},
                [](CD3DFont& font) { font.InvalidateDeviceObjects(); });
    particles.invalidateDeviceObjects();
    if (screenManager) {
        screenManager->invalidateDeviceObjectsTree();
    }
    gResourceManager.invalidateModels();
    return 0;
}

int32_t GameApp::DeleteDeviceObjects() {
    forEachFont({&smallBoldFont, &smallFont, &largeFont, &mediumBoldFont},
                [](CD3DFont& font) { font.DeleteDeviceObjects(); });
    if (screenManager) {
        screenManager->deleteDeviceObjectsTree();
    }
    gResourceManager.releaseAll();
    return 0;
}

int32_t GameApp::FinalCleanup() {
    smallBoldFont.reset();
    largeFont.reset();
    mediumBoldFont.reset();
    smallFont.reset();
    // The client game's table-loading thread touches the tree's game screen: it has stopped
    // before the device went (or stops here when there never was one).
    shutDownClientGame();
    attachRoot(nullptr);
    screenManager.reset();
    // A look-up under way is given up: the stop does not wait for the name service.
    worker_->stop(std::chrono::milliseconds(7000));
    if (netSession) {
        netSession->setGame(nullptr);
        netSession->destroyClient();
        netSession.reset();
    }
    return 0;
}

int32_t GameApp::FrameMove() {
    if (!isLoading() && resizePending.exchange(false)) {
        if (!updateWindowRects()) {
            return 0;
        }
    }
    if (fixedFrameStep_ > 0) {
        gCurrentTime = gCurrentTime.load() + fixedFrameStep_;
        gFrameTime = fixedFrameStep_;
        lastFrameTime = static_cast<float>(gCurrentTime.load());
    } else {
        const double now = WFGetTime();
        gCurrentTime = now;
        gFrameTime =
            lastFrameTime == 0 ? kFirstFrameTime : now - static_cast<double>(lastFrameTime);
        lastFrameTime = static_cast<float>(now);
    }

    takeWorkerResults();

    gInputHandler.readBufferedData();
    if (usesDirectInputMouse()) {
        WFPoint cursor;
        getCursorPosition(cursor);
        if (cursor.x != lastCursor_.x || cursor.y != lastCursor_.y) {
            onMouseMove();
        }
        lastCursor_ = cursor;
        placeSoftwareCursor(cursor);
    }

    if (!isLoading() && loadingState == LoadingScreen::kDone) {
        if (netSession) {
            netSession->pumpClient();
            netSession->processIncomingMessages();
        }
        if (screenManager) {
            screenManager->frameMoveTree(static_cast<float>(gFrameTime.load()));
        }
        return 0;
    }
    stepLoadingScreen();
    return 0;
}

void GameApp::stepLoadingScreen() {
    if (!loadingScreen_) {
        loadingScreen_ = std::make_unique<LoadingScreen>(loadingQuadRects);
    }
    loadingScreen_->step(gCurrentTime.load(), gLoadProgress.load(), !isLoading());
    auto& quads = loadingScreen_->quads();
    for (size_t i = 0; i < kLoadingQuadCount; ++i) {
        LoadingQuad& quad = quads[i];
        loadingQuadVisible[i] = quad.visible;
        if (!quad.changed) {
            continue;
        }
        quad.changed = false;
        UIQuadManager& target = *loadingQuads[i];
        target.alpha = quad.alpha;
        target.setTexCoords(quad.uLeft, quad.uRight, quad.vTop, quad.vBottom);
        target.setRect(quad.left, quad.right, quad.top, quad.bottom, 0);
        target.restoreDeviceObjects();
    }
    if (loadingState != loadingScreen_->state()) {
        gLog.log(1, u"GameApp::FrameMove--> loading screen state %d", loadingScreen_->state());
    }
    loadingState = loadingScreen_->state();
}

bool GameApp::showingGameScreen() {
    if (!screenManager) {
        return false;
    }
    WFScreen* effective = screenManager->effectiveScreen();
    return effective != nullptr && effective == screenManager->gameScreen();
}

bool GameApp::gameInPlay() const {
    return clientGame && clientGame->isBoardLoaded() &&
           clientGame->getGameState() == eGameStatePlay;
}

int32_t GameApp::Render() {
    qv::gfx::Device* target = device();
    uint32_t clearFlags = qv::gfx::clearflag::kTarget | qv::gfx::clearflag::kDepth;
    // Only a depth format with stencil bits has a stencil to clear.
    if (gConfig.getBool(u"cfgUseStencilShadow", false) &&
        hasStencilBits(presentParameters.autoDepthStencilFormat)) {
        clearFlags |= qv::gfx::clearflag::kStencil;
    }
    const uint32_t colour = showingGameScreen() ? kGameScreenColour : kMenuColour;
    int32_t hr = target->clear(clearFlags, colour, 1.0f, 0);
    if (hr < 0) {
        gLog.log(1, u"CD3DApplication::Render3DEnvironment clear failed");
        return hr;
    }
    hr = target->beginScene();
    if (hr < 0) {
        gLog.log(1, u"CD3DApplication::Render3DEnvironment BeginScene failed");
        return isLoading() ? 0 : hr;
    }
    if (!isLoading() && uiReady && screenManager) {
        screenManager->renderTree();
    } else {
        for (size_t i = 0; i < kLoadingQuadCount; ++i) {
            if (loadingQuadVisible[i]) {
                loadingQuads[i]->render();
            }
        }
    }
    if (!isLoading() && usesDirectInputMouse()) {
        cursorQuad().render();
    }
    if (screenshotRequested) {
        screenshotRequested = false;
        saveScreenshot(qv::utf16ToUtf8(gResourceManager.getScreenshotsFolder()) +
                       "QVScreenShot01.bmp");
    }
    if (!scriptShotPath_.empty()) {
        const std::string path = std::move(scriptShotPath_);
        scriptShotPath_.clear();
        gLog.log(1, u"GameApp::Render--> script screenshot %s: %s",
                 saveScreenshotPng(path) ? u"saved" : u"failed", path);
    }
    if (!loadingShotFolder_.empty() && lastShotState_ != loadingState) {
        lastShotState_ = loadingState;
        saveScreenshot(loadingShotFolder_ + "/loading-" + std::to_string(loadingState) + ".bmp");
    }
    hr = target->endScene();
    if (hr < 0) {
        gLog.log(1, u"CD3DApplication::Render3DEnvironment EndScene failed");
    }
    return hr;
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
    switch (code) {
        case kStatsKey:
            statsOverlay = !statsOverlay;
            if (screenManager) {
                screenManager->onStatsOverlayToggled();
            }
            break;
        case kWhiteFadeKey:
            if (screenManager) {
                screenManager->fader().fadeInFromWhite(kWhiteFadeSeconds);
            }
            break;
        case kDeviceKey:
            UserSelectNewDevice();
            break;
        case kScreenshotKey:
            screenshotRequested = true;
            break;
        default:
            break;
    }
}

void GameApp::onActivate() {
    routeActivate();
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

int32_t GameApp::scriptWidth() {
    return isWindowed() ? std::max(clientRect.width(), 1)
                        : static_cast<int32_t>(backBufferDesc.width);
}

int32_t GameApp::scriptHeight() {
    return isWindowed() ? std::max(clientRect.bottom - clientRect.top, 1)
                        : static_cast<int32_t>(backBufferDesc.height);
}

bool GameApp::scriptProject(const qv::Vec3& point, int32_t& x, int32_t& y) {
    // The same area and matrices as the pick ray, the other way round.
    return projectToPixel(point, static_cast<uint32_t>(scriptWidth()),
                          static_cast<uint32_t>(scriptHeight()), projection,
                          camera.current().viewMatrix, x, y);
}

double GameApp::scriptClock() {
    return fixedFrameStep_ > 0 ? gCurrentTime.load() : WFGetTime();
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

uint32_t GameApp::clockMilliseconds() {
    return SDL_GetTicks();
}

uint32_t GameApp::doubleClickInterval() {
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

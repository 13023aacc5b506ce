// The framework's construction, device, loop and loading thread. The message procedure, error
// boxes, placement and desktop services are in d3d_application_messages.cpp.
#include "app/d3d_application.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/error_texts.h"
#include "app/input_handler.h"
#include "app/placement_settings.h"
#include "app/relative_motion_source.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "model/high_score_file.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl_backend.h"
#include "platform/image/image.h"
#include "platform/text.h"
#include "platform/window/cursors.h"
#include "platform/window/desktop.h"
#include "platform/window/message_pump.h"
#include "platform/window/window.h"
#include "resources/audio_manager.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "ui/ui_quad_manager.h"

using qv::CursorShape;
using qv::WindowMessage;
using qv::WindowMessageType;
namespace gfx = qv::gfx;

// Set at the end of the constructor; the destructor clears it only while it still points at that
// object.
CD3DApplication* gD3DApplication = nullptr;

namespace {

// Unset, non-numeric, zero, negative and values of 600000 or more all give 0; strtol stops at the
// first non-digit, so "250ms" reads as 250.
int32_t environmentNumber(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return 0;
    }
    const long number = std::strtol(value, nullptr, 10);
    return number > 0 && number < 600000 ? static_cast<int32_t>(number) : 0;
}

// The program clock in seconds with milliseconds, for the start-up figures in the log.
std::u16string secondsText() {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", WFGetTime());
    return qv::utf8ToUtf16(text);
}

}  // namespace

constexpr const char* kIconFile = "quilvarine-icon.png";
constexpr const char16_t* kArrowCursorTexture = u"ArrowCursor.png";
constexpr const char16_t* kTextCursorTexture = u"IBeamCursor.png";

// Read by onLoadStep as the time the loading thread waits before making the device objects; 0
// means no wait.
int32_t slowLoadMillisecondsFromEnvironment() {
    return environmentNumber("QUILVARINE_SLOW_LOAD");
}

int32_t holdLayoutMillisecondsFromEnvironment() {
    return environmentNumber("QUILVARINE_HOLD_LAYOUT");
}

int32_t holdLookupMillisecondsFromEnvironment() {
    return environmentNumber("QUILVARINE_HOLD_LOOKUP");
}

// Cursor quads, loading quads and fonts are made here without any device; their device objects are
// made in Initialize3DEnvironment and after each reset.
CD3DApplication::CD3DApplication() : currentCursor(CursorShape::Arrow) {
    arrowCursorQuad = std::make_unique<UIQuadManager>(kArrowCursorTexture);
    textCursorQuad = std::make_unique<UIQuadManager>(kTextCursorTexture);
    for (size_t i = 0; i < kLoadingQuadCount; ++i) {
        loadingQuads[i] = std::make_unique<UIQuadManager>(kLoadingQuadTextures[i]);
    }
    // No back buffer exists yet, so the layout is for a size of 0 by 0; setUpQuads lays the quads
    // out again for the real back buffer.
    loadingQuadRects = loadingQuadLayout(0, 0);
    smallBoldFont = std::make_unique<CD3DFont>(u"Arial", 9, CD3DFont::kBold);
    smallFont = std::make_unique<CD3DFont>(u"Arial", 9, 0);
    mediumBoldFont = std::make_unique<CD3DFont>(u"Arial", 10, CD3DFont::kBold);
    largeFont = std::make_unique<CD3DFont>(u"Arial", 48, CD3DFont::kBold);
    // loadDeviceObjects is handed to the loader here; Initialize3DEnvironment asks for the load
    // through requestLoad.
    loader_.start([this] { loadDeviceObjects(); });
    gD3DApplication = this;
}

CD3DApplication::~CD3DApplication() {
    // The loading thread runs loadDeviceObjects on this object, so it is stopped before any member
    // is torn down.
    stopLoadingThread();
    if (gD3DApplication == this) {
        gD3DApplication = nullptr;
    }
}

void CD3DApplication::stopLoadingThread() {
    // Waits at most seven seconds for the loading thread to end.
    loader_.stop(std::chrono::milliseconds(7000));
}

int32_t CD3DApplication::Create() {
    // While loading is true, Run calls Render3DEnvironment even though active and ready are still
    // false; loadDeviceObjects clears it.
    loading = true;
    qv::WindowPlacement placement;
    const bool hasPlacement = restoreWindowPlacement(placement);

    // The drawing system lives on the window here, so the window comes first (hidden until the
    // device list is known).
    if (!window_) {
        qv::WindowSpec spec;
        spec.title = windowTitle;
        spec.x = 0;
        spec.y = 0;
        spec.clientWidth = static_cast<int32_t>(creationWidth);
        spec.clientHeight = static_cast<int32_t>(creationHeight);
        spec.visible = false;
        spec.depthBits = 24;
        spec.stencilBits = 8;
        std::string reason;
        window_ = qv::Window::create(spec, &reason);
        if (!window_) {
            // Each failure fills startFailure_ before reporting, so the reason is known to whoever
            // reads it after Create returns.
            startFailure_ = qv::displayFailureMessage(qv::DisplayFailure::Window, reason);
            return DisplayErrorMsg(appcode::kNoDirect3D, 1);
        }
        pump_ = std::make_unique<qv::MessagePump>(*window_);
        pump_->setProcedure([this](const WindowMessage& message) { return MsgProc(message); });
        pump_->setScriptWorld(scriptWorld_);
        pump_->loadScriptFromEnvironment();
        cursors_ = std::make_unique<qv::CursorSet>();
        setWindowIcon();
    }
    readScreenSize();

    auto glSystem = std::make_unique<gfx::GlSystem>(window_->sdlWindow());
    if (!glSystem->ok()) {
        startFailure_ =
            qv::displayFailureMessage(qv::DisplayFailure::DrawingDevice, glSystem->lastError());
        return DisplayErrorMsg(appcode::kNoDirect3D, 1);
    }
    gfx::GlSystem& gl = *glSystem;
    // gl stays valid after the move: only the owning pointer moves, not the object it points to.
    system_ = std::move(glSystem);

    DeviceListRequest request;
    request.useDepthBuffer = useDepthBuffer;
    request.minDepthBits = minDepthBits;
    request.minStencilBits = minStencilBits;
    request.confirmDevice = [this](const gfx::DeviceCaps& caps, uint32_t flags,
                                   gfx::Format format) {
        return ConfirmDevice(caps, flags, format);
    };
    // A negative count is an error code; the drawing system is dropped and the code's text becomes
    // the failure message.
    const int32_t listed = buildDeviceList(*system_, request, devices_);
    if (listed < 0) {
        system_.reset();
        startFailure_ = qv::displayFailureMessage(
            qv::DisplayFailure::DrawingDevice,
            qv::utf16ToUtf8(gResourceManager.getText(errorTextKey(listed))));
        return DisplayErrorMsg(listed, 1);
    }
    windowed = true;
    startFramePacing(gl);

    bool fullscreen = gConfig.getBool(u"cfgIsFullscreen", false);
    // A screen smaller than 1024 by 768 forces full screen and saves that in the configuration, so
    // later starts open full screen too.
    if (!fullscreen && !isScreenAtLeast1024x768()) {
        gConfig.setValue(u"cfgIsFullscreen", u"1");
        gConfig.saveValue(u"cfgIsFullscreen");
        fullscreen = true;
    }
    if (fullscreen) {
        keepSizeOnRestore = true;
        windowed = false;
        devices_.device().windowed = false;
    }
    window_->setMinimumClientSize(kMinimumClientWidth, kMinimumClientHeight);
    // A saved placement is clamped to the present display before use; without one, the window's
    // first placement is saved instead.
    if (hasPlacement) {
        placement.normal = clampToDisplay(placement.normal, screenWidth, screenHeight);
        window_->applyPlacement(placement);
    } else {
        storeWindowPlacement(window_->placement());
    }
    window_->show();
    windowBounds = window_->screenRect();
    clientRect = window_->clientRect();
    // How far the real client area differs from the size asked for: a client of 1008 for a
    // creation width of 1024 gives -16.
    clientSizeDelta = {
        static_cast<float>(clientRect.width()) - static_cast<float>(creationWidth),
        static_cast<float>(clientRect.height()) - static_cast<float>(creationHeight)};

    // Every failure Create returns names its reason in startFailure_.
    int32_t hr = OneTimeSceneInit();
    // Initialize3DEnvironment runs only after OneTimeSceneInit succeeds; a failure of either is
    // shown with its own code, but Create returns kFail.
    if (hr >= 0) {
        hr = Initialize3DEnvironment();
    }
    if (hr < 0) {
        system_.reset();
        startFailure_ = qv::displayFailureMessage(
            qv::DisplayFailure::DrawingDevice,
            "the scene could not be set up (" + std::to_string(static_cast<int>(hr)) + ")");
        DisplayErrorMsg(hr, 1);
        return appcode::kFail;
    }
    ready = true;
    return 0;
}

void CD3DApplication::fillPresentParameters() {
    const D3DAdapterRecord& adapter = devices_.adapter();
    const D3DModeRecord& mode = devices_.mode();
    presentParameters = gfx::PresentParams{};
    presentParameters.windowed = windowed;
    presentParameters.backBufferCount = 1;
    presentParameters.enableAutoDepthStencil = useDepthBuffer;
    presentParameters.autoDepthStencilFormat =
        useDepthBuffer ? mode.depthStencilFormat : gfx::Format::Unknown;
    if (windowed) {
        clientRect = window_->clientRect();
        // A client area that is empty, as when minimized, still gives a back buffer of at least 1
        // by 1.
        presentParameters.backBufferWidth = static_cast<uint32_t>(std::max(clientRect.width(), 1));
        presentParameters.backBufferHeight =
            static_cast<uint32_t>(std::max(clientRect.height(), 1));
        presentParameters.backBufferFormat = adapter.desktopMode.format;
    } else {
        presentParameters.backBufferWidth = mode.width;
        presentParameters.backBufferHeight = mode.height;
        presentParameters.backBufferFormat = mode.format;
    }
}

int32_t CD3DApplication::Initialize3DEnvironment() {
    gDebugLog.write(u" before AdjustWindowForChange");
    // The full-screen change is made before the present parameters are filled, so a windowed size
    // is read from the client area after the change.
    AdjustWindowForChange();
    gDebugLog.write(u" after AdjustWindowForChange");
    fillPresentParameters();

    const D3DDeviceRecord& record = devices_.device();
    if ((record.caps.primitiveMiscCaps & gfx::capbit::kMiscNullReference) != 0) {
        // Only reported; device creation goes on.
        DisplayErrorMsg(appcode::kNullRefDevice, 0);
    }
    // With QUILVARINE_FAIL_DEVICE set to exactly "1", creation is skipped and the failure path
    // below is taken.
    const char* failDevice = std::getenv("QUILVARINE_FAIL_DEVICE");
    const bool failForced = failDevice != nullptr && std::string(failDevice) == "1";
    if (!failForced) {
        device_ = system_->createDevice(presentParameters);
    }
    if (!device_) {
        startFailure_ = qv::displayFailureMessage(
            qv::DisplayFailure::DrawingDevice,
            failForced ? "QUILVARINE_FAIL_DEVICE=1 made it fail" : system_->lastError());
        // showFatalDeviceBox ends the process, so everything below runs only with a device.
        showFatalDeviceBox();
    }
    gLog.log(1, u"CD3DApplication::Initialize3DEnvironment() GetAvailableTextureMem =%u",
             static_cast<uint32_t>(device_->availableTextureMemory()));
    deviceCaps = device_->caps();
    createFlags = devices_.mode().behavior;
    // The adapter's description is added to the device statistics, bounded to
    // kDeviceStatsCapacity.
    appendBounded(deviceStats_, u": " + qv::utf8ToUtf16(devices_.adapter().description),
                  kDeviceStatsCapacity);
    gDebugLog.write(u" device stats are [" + deviceStats_ + u"]");
    backBufferDesc = device_->backBufferDesc();
    // Resources are given the new device and its capabilities here; releaseDevice takes them away
    // again before the device goes.
    gResourceManager.setDevice(device_.get(), &deviceCaps);

    applyCursor();
    window_->confineCursor(!windowed && clipCursorWhenFullscreen);

    qv::gfx::Device* target = device_.get();
    forEachFont({&smallBoldFont, &smallFont, &mediumBoldFont, &largeFont},
                [target](CD3DFont& font) { font.InitDeviceObjects(target); });
    setUpQuads();
    forEachFont({&smallBoldFont, &smallFont, &largeFont, &mediumBoldFont},
                [](CD3DFont& font) { font.RestoreDeviceObjects(); });

    gLog.log(1, u"CD3DApplication::Initialize3DEnvironment() back buffer %ux%u",
             backBufferDesc.width, backBufferDesc.height);
    gLog.log(1, u"CD3DApplication::Initialize3DEnvironment() about to setEvent");
    // Set before the load is asked for, so from now on pollLoadFailure and a device reset in
    // Render3DEnvironment wait for the loading thread, which clears it at the end.
    loadInProgress_ = true;
    loader_.requestLoad();
    gLog.log(1, u"CD3DApplication::Initialize3DEnvironment() done with setEvent");
    return 0;
}

void CD3DApplication::setUpQuads() {
    // The first placement of the layout is the loading bar; its rectangle is kept in
    // loadingBarRect.
    loadingQuadRects = loadingQuadLayout(static_cast<int32_t>(backBufferDesc.width),
                                         static_cast<int32_t>(backBufferDesc.height));
    const QuadPlacement& bar = loadingQuadRects[0];
    loadingBarRect = {bar.left, bar.top, bar.right, bar.bottom};
    for (size_t i = 0; i < kLoadingQuadCount; ++i) {
        UIQuadManager& quad = *loadingQuads[i];
        const QuadPlacement& place = loadingQuadRects[i];
        quad.device = device_.get();
        quad.setRect(static_cast<float>(place.left), static_cast<float>(place.right),
                     static_cast<float>(place.top), static_cast<float>(place.bottom), 0);
        quad.alpha = place.alpha;
        quad.initDeviceObjects();
        quad.restoreDeviceObjects();
    }
    // Before the message pump exists the cursors are placed at 0, 0.
    const int32_t x = pump_ ? pump_->cursorX() : 0;
    const int32_t y = pump_ ? pump_->cursorY() : 0;
    const std::pair<UIQuadManager*, QuadPlacement> cursors[] = {
        {arrowCursorQuad.get(), arrowCursorQuadAt(x, y)},
        {textCursorQuad.get(), textCursorQuadAt(x, y)},
    };
    for (const auto& [quad, place] : cursors) {
        quad->device = device_.get();
        quad->setup(quad->textureName, static_cast<float>(place.left),
                    static_cast<float>(place.right), static_cast<float>(place.top),
                    static_cast<float>(place.bottom), 0, 1, 0, 1, 0);
        quad->initDeviceObjects();
        quad->restoreDeviceObjects();
    }
}

void CD3DApplication::deleteQuadObjects() {
    for (auto& quad : loadingQuads) {
        quad->deleteDeviceObjects();
    }
    arrowCursorQuad->deleteDeviceObjects();
    textCursorQuad->deleteDeviceObjects();
}

void CD3DApplication::showFatalDeviceBox() {
    const std::u16string text = gResourceManager.getText(u"d3dapp.couldNotInit3D") + u"  " +
                                gResourceManager.getText(u"netLoginDlg.generalFailureContact");
    gLog.log(1, u"CD3DApplication::Initialize3DEnvironment--> the device could not be created");
    // The box may not show where nothing can be drawn; the terminal hears of it first.
    gLog.log(1, u"CD3DApplication::Initialize3DEnvironment--> %s", startFailure_);
    // The reason goes to standard error before the box, which may never show.
    std::fprintf(stderr, "quilvarine: %s\n", startFailure_.c_str());
    qv::showMessageBox(nullptr, gResourceManager.getText(u"d3dapp.error"), text,
                       qv::MessageBoxIcon::Warning);
    // Ends at once, as the game does; the logs flush every line, the C streams are flushed
    // here, and no static object is torn down under the threads that still run.
    std::fflush(nullptr);
    // _Exit ends the process without running exit handlers or static destructors.
    std::_Exit(-1);
}

// Runs on the loading thread: sounds, the optional wait, then InitDeviceObjects and
// RestoreDeviceObjects, each skipped once a quit is asked for; active is set only when both
// succeed.
void CD3DApplication::loadDeviceObjects() {
    gAudioManager.loadSounds();
    gLog.log(1, u"CD3DApplication::initThreadProc() init event notified");
    onLoadStep();
    int32_t hr = 0;
    if (!loader_.quitRequested()) {
        hr = InitDeviceObjects();
        if (hr >= 0 && !loader_.quitRequested()) {
            hr = RestoreDeviceObjects();
            if (hr >= 0) {
                active = true;
            }
        }
    }
    if (hr < 0) {
        // The window thread releases the device: it may be drawing with it right now.
        failedLoadCode_ = hr;
    }
    // The high score file is opened only when no quit has been asked for, whether or not the load
    // succeeded.
    if (!loader_.quitRequested() && gHighScoreFile != nullptr) {
        gHighScoreFile->open();
    }
    // During a resize the cursor is left alone; updateWindowRects and Resize3DEnvironment reset it
    // once the resize ends.
    if (!resizing) {
        useArrowAfterLoad();
    }
    gLog.log(1, u"CD3DApplication::initThreadProc() load finished at %s s", secondsText());
    // Clearing loadInProgress_ lets pollLoadFailure act on a recorded failure and lets a pending
    // device reset go ahead; clearing loading stops Run rendering unless active is set.
    loadInProgress_ = false;
    loading = false;
}

void CD3DApplication::onLoadStep() {
    const int32_t total = slowLoadMillisecondsFromEnvironment();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(total);
    // Waits in steps of 10 milliseconds, cut short by a quit or a close; with a total of 0 the end
    // time has already come and the loop does not run.
    while (std::chrono::steady_clock::now() < end && !loader_.quitRequested() && !closeRequested_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CD3DApplication::useArrowAfterLoad() {
    // With the relative mouse in use the cursor shape is left as it is; the text cursor quad is
    // turned off either way.
    if (!usesDirectInputMouse()) {
        currentCursor = CursorShape::Arrow;
    }
    textCursorQuadInUse = false;
}

void CD3DApplication::applyCursor() {
    // Before Create makes the cursor set there is nothing to apply.
    if (!cursors_) {
        return;
    }
    // In full screen the system cursor is hidden unless showCursorWhenFullscreen is set.
    if (!windowed && !showCursorWhenFullscreen) {
        cursors_->use(CursorShape::Hidden);
    } else {
        cursors_->use(currentCursor.load());
    }
}

void CD3DApplication::handleFailedLoad() {
    // exchange reads and clears the code in one step, so each failure is handled once.
    const int32_t code = failedLoadCode_.exchange(0);
    gLog.log(1,
             u"CD3DApplication::Render3DEnvironment--> the device objects could not be "
             u"loaded (%x)",
             static_cast<uint32_t>(code));
    // Device objects go first, then the device itself; the error is shown after the device has
    // been released.
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    releaseDevice();
    DisplayErrorMsg(code, 1);
}

bool CD3DApplication::releaseDevice() {
    // No device counts as released.
    if (!device_) {
        return true;
    }
    deleteQuadObjects();
    // A font still holding objects of this device would release them on a dead device later.
    forEachFont({&smallBoldFont, &smallFont, &largeFont, &mediumBoldFont},
                [](CD3DFont& font) { font.DeleteDeviceObjects(); });
    gResourceManager.setDevice(nullptr, nullptr);
    // The device reports how many references remain after this one; only none left gives true, and
    // ForceWindowed will not make a new device otherwise.
    const uint32_t left = device_->release();
    device_.reset();
    if (left > 0) {
        gLog.log(1, u"CD3DApplication::releaseDevice--> %u references were left", left);
    }
    return left == 0;
}

int32_t CD3DApplication::Run() {
    WindowMessage message;
    for (;;) {
        // A script's frame numbers count the frames presented.
        if (readySinceFrame_ < 0 && readyForPlay()) {
            readySinceFrame_ = static_cast<int64_t>(framesRun_);
        }
        const double now = WFGetTime();
        if (playSince_ < 0.0 && readySinceFrame_ >= 0 && gameInPlay()) {
            playSince_ = now;
        }
        // Frames since ready count presents: ready at frame 100 and now at frame 130 gives 30.
        pump_->feedScript(
            framesRun_, now,
            readySinceFrame_ < 0 ? -1 : static_cast<int64_t>(framesRun_) - readySinceFrame_,
            playSince_ < 0.0 ? -1.0 : now - playSince_);
        // One message is handled per pass, and the pass then starts again without drawing, so all
        // waiting messages are handled before the next frame.
        if (pump_->peekMessage(message)) {
            if (message.type == WindowMessageType::Quit) {
                break;
            }
            pump_->dispatchMessage(message);
            continue;
        }
        // A failed load is handled on this thread, and that pass draws nothing.
        if (pollLoadFailure()) {
            continue;
        }
        const uint64_t framesBefore = framesRun_;
        if ((active && ready) || loading) {
            // A drawing error asks the window to close rather than leaving the loop; the loop ends
            // only at a Quit message.
            if (Render3DEnvironment() < 0) {
                gLog.log(1, u"CD3DApplication::Run().  Error rendering, quiting");
                sendClose();
            }
        }
        // Pacing applies only after a frame was presented; a pass that presented nothing sleeps a
        // millisecond instead of spinning.
        if (framesRun_ != framesBefore && !pacer_.uncapped()) {
            // A driver that waited for the refresh at present leaves little or nothing to wait.
            const double wait = pacer_.afterPresent(WFGetTime());
            if (wait > 0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A quit that no close came before (a script's or the desktop's) still releases the device
    // objects while everything they refer to lives.
    if (!destroyed_) {
        gLog.log(1, u"CD3DApplication::Run() quit without a close: cleaning up");
        shutDown();
    }
    onRunEnd();
    // The process's exit code comes from the Quit message.
    return static_cast<int32_t>(message.code);
}

void CD3DApplication::startFramePacing(gfx::GlSystem& system) {
    if (pacer_.uncapped()) {
        system.setWaitForRefresh(false);
        gLog.log(1, u"CD3DApplication::Create--> frames unpaced");
        return;
    }
    const auto adapters = system.adapters();
    // An adapter index outside the list gives a rate of 0, and the log then shows the pacer's
    // default rate.
    const uint32_t rate = devices_.currentAdapter < adapters.size()
                              ? adapters[devices_.currentAdapter].desktop.refreshRate
                              : 0;
    pacer_.setRefreshRate(rate);
    const int interval = system.setWaitForRefresh(true);
    gLog.log(1, u"CD3DApplication::Create--> frames paced at %u Hz, swap interval %d",
             rate > 0 ? rate : FramePacer::kDefaultRefreshRate, interval);
}

void CD3DApplication::setWindowIcon() {
    // The icon is read from the textures folder; a failure only goes to the log, and when setIcon
    // fails after a good load, error is empty there.
    const std::string path = qv::utf16ToUtf8(gResourceManager.getTexturesFolder()) + kIconFile;
    qv::Image icon;
    std::string error;
    if (!qv::loadImageFile(path, icon, error) ||
        !window_->setIcon(static_cast<int32_t>(icon.width), static_cast<int32_t>(icon.height),
                          icon.pixels.data())) {
        gLog.log(1, u"CD3DApplication::Create--> no window icon: %s", error);
    }
}

bool CD3DApplication::pollLoadFailure() {
    // A failure is acted on only after the loading thread has finished with the device.
    if (failedLoadCode_ == 0 || loadInProgress_) {
        return false;
    }
    handleFailedLoad();
    return true;
}

int32_t CD3DApplication::Render3DEnvironment() {
    if (!device_) {
        return 0;
    }
    int32_t hr = device_->testCooperativeLevel();
    // A lost device draws nothing and returns 0, so Run tries again on a later pass.
    if (hr == gfx::kDeviceLost) {
        return 0;
    }
    if (hr == gfx::kDeviceNotReset) {
        // The device objects are being made on the loading thread; the reset waits for it.
        if (loadInProgress_) {
            return 0;
        }
        // In a window the back buffer takes the desktop's current format, which may have changed
        // while the device was lost.
        if (windowed) {
            const auto adapters = system_->adapters();
            if (devices_.currentAdapter < adapters.size()) {
                presentParameters.backBufferFormat =
                    adapters[devices_.currentAdapter].desktop.format;
            }
        }
        hr = Resize3DEnvironment();
        if (hr < 0) {
            gLog.log(1, u"CD3DApplication::Render3DEnvironment resize failed.");
        }
        return hr;
    }
    if (hr < 0) {
        gLog.log(1, u"CD3DApplication::Render3DEnvironment TestCoop failed");
        return hr;
    }
    // FrameMove runs even when nothing is drawn; Render runs only while active or loading.
    hr = FrameMove();
    if (hr < 0) {
        gLog.log(1, u"CD3DApplication::Render3DEnvironment frameMove failed");
        return hr;
    }
    if (!active && !loading) {
        return 0;
    }
    hr = Render();
    if (hr < 0) {
        gLog.log(1, u"CD3DApplication::Render3DEnvironment render failed");
        return hr;
    }
    stats_.countFrame(gCurrentTime.load(), deviceStats_);
    const gfx::Result presentResult = device_->present();
    const bool presented = presentResult >= 0;
    // framesRun_ counts every present attempted, a failed one too, and Run's pacing keys on that
    // count changing.
    if (++framesRun_ == 1) {
        gLog.log(1, u"CD3DApplication::Render3DEnvironment first frame at %s s", secondsText());
    }
    if (presentResult == gfx::kOutOfMemory) {
        // The driver fails every call from here on and may crash in the next: the player is
        // told why, and the program ends through its close.
        gLog.log(1,
                 u"CD3DApplication::Render3DEnvironment--> the drawing device is out of "
                 u"memory; ending");
        DisplayErrorMsg(appcode::kOutOfVideoMemory, 0);
        return appcode::kOutOfVideoMemory;
    }
    if (!presented) {
        gLog.log(1, u"CD3DApplication::Render3DEnvironment present failed");
        // A failed present returns 1, which is not negative, so Run does not close for it; only
        // the frame is lost.
        return 1;
    }
    return 0;
}

bool CD3DApplication::updateWindowRects() {
    resizing = true;
    const qv::WindowRect old = clientRect;
    windowBounds = window_->screenRect();
    clientRect = window_->clientRect();
    // A reset happens only when a device exists and the client size really changed; a move alone
    // only updates the rectangles.
    if (device_ && (old.width() != clientRect.width() || old.height() != clientRect.height())) {
        // ready is cleared during the reset so Run does not draw; it is set again only on success.
        presentParameters.backBufferWidth = static_cast<uint32_t>(std::max(clientRect.width(), 1));
        presentParameters.backBufferHeight =
            static_cast<uint32_t>(std::max(clientRect.height(), 1));
        ready = false;
        if (Resize3DEnvironment() < 0) {
            DisplayErrorMsg(appcode::kResetFailed, 1);
            return false;
        }
        ready = true;
    }
    resizing = false;
    if (!loading) {
        useArrowAfterLoad();
    }
    return true;
}

int32_t CD3DApplication::Resize3DEnvironment() {
    resizing = true;
    int32_t hr = InvalidateDeviceObjects();
    if (hr < 0) {
        return hr;
    }
    // The device is reset with presentParameters as the caller left them.
    hr = device_->reset(presentParameters);
    if (hr < 0) {
        return hr;
    }
    // The quads keep the rectangles of their first layout.
    const auto fontOrder = {&mediumBoldFont, &smallBoldFont, &smallFont, &largeFont};
    // The fonts and quads drop their device objects, then all are made again and restored, before
    // the scene's own objects are restored.
    forEachFont(fontOrder, [](CD3DFont& font) { font.DeleteDeviceObjects(); });
    deleteQuadObjects();
    arrowCursorQuad->initDeviceObjects();
    textCursorQuad->initDeviceObjects();
    qv::gfx::Device* target = device_.get();
    forEachFont(fontOrder, [target](CD3DFont& font) { font.InitDeviceObjects(target); });
    for (auto& quad : loadingQuads) {
        quad->initDeviceObjects();
    }
    arrowCursorQuad->restoreDeviceObjects();
    textCursorQuad->restoreDeviceObjects();
    forEachFont(fontOrder, [](CD3DFont& font) { font.RestoreDeviceObjects(); });
    for (auto& quad : loadingQuads) {
        quad->restoreDeviceObjects();
    }
    // The back buffer's size and format are read again after the reset.
    backBufferDesc = device_->backBufferDesc();
    applyCursor();
    window_->confineCursor(!windowed && clipCursorWhenFullscreen);
    hr = RestoreDeviceObjects();
    if (hr < 0) {
        return hr;
    }
    resizing = false;
    if (!loading) {
        useArrowAfterLoad();
    }
    return 0;
}

int32_t CD3DApplication::AdjustWindowForChange() {
    if (window_) {
        window_->setFullscreen(!windowed);
    }
    return 0;
}

int32_t CD3DApplication::ToggleFullscreen() {
    gLog.log(1, u"Toggling full screen...");
    D3DDeviceRecord& record = devices_.device();
    // With no device, or going from full screen to a window on a device that cannot draw in a
    // window, the change goes through ForceWindowed instead.
    if (!device_ || !(windowed || record.canDoWindowed)) {
        return ForceWindowed();
    }
    ready = false;
    // windowed is flipped first, so the window change and the present parameters below follow the
    // new mode.
    windowed = !windowed;
    record.windowed = windowed;
    AdjustWindowForChange();
    fillPresentParameters();
    if (Resize3DEnvironment() >= 0) {
        qv::WindowPlacement placement;
        // Only a return to a window restores the saved placement, clamped to the display.
        if (windowed && restoreWindowPlacement(placement)) {
            placement.normal = clampToDisplay(placement.normal, screenWidth, screenHeight);
            window_->applyPlacement(placement);
        }
        ready = true;
        applyCursor();
        if (windowed) {
            readScreenSize();
            gInputHandler.releaseMouse();
        } else {
            // Full screen moves the mouse through a relative motion source; a window releases it.
            createFullScreenMouse();
        }
        return 0;
    }
    return windowed ? ForceWindowed() : appcode::kFail;
}

int32_t CD3DApplication::ForceWindowed() {
    if (windowed) {
        return 0;
    }
    // When the current device cannot draw in a window, the first adapter and device, in list
    // order, that can are chosen.
    if (!devices_.device().canDoWindowed) {
        bool found = false;
        for (uint32_t a = 0; a < devices_.adapterCount && !found; ++a) {
            D3DAdapterRecord& adapter = devices_.adapters[a];
            for (uint32_t d = 0; d < adapter.deviceCount && !found; ++d) {
                if (adapter.devices[d].canDoWindowed) {
                    devices_.currentAdapter = a;
                    adapter.currentDevice = d;
                    found = true;
                }
            }
        }
        if (!found) {
            gDebugLog.write(u"CD3DApplication::ForceWindowed could not find device");
            return appcode::kFail;
        }
    }
    devices_.device().windowed = true;
    windowed = true;
    ready = false;
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    // A device with references left is not replaced.
    if (!releaseDevice()) {
        gDebugLog.write(
            u"CD3DApplication::ForceWindowed could not release device due to ref count");
        return DisplayErrorMsg(appcode::kNonZeroRefCount, 1);
    }
    // A new device is made, which asks for a new load; the loader is given ten seconds to finish
    // it.
    const int32_t hr = Initialize3DEnvironment();
    if (hr < 0) {
        return DisplayErrorMsg(hr, 1);
    }
    if (!loader_.waitDone(std::chrono::milliseconds(10000))) {
        return DisplayErrorMsg(0, 1);
    }
    ready = true;
    return 0;
}

int32_t CD3DApplication::UserSelectNewDevice() {
    ready = false;
    pause();
    // Only leaving full screen does anything here; in a window the device is kept.
    if (!windowed) {
        // Back to the window the player had, at its saved size and place: a restored window
        // that kept the full-screen size would cover the desktop. The choice is remembered, as
        // the options panel's box does, so that the next start opens in a window too.
        keepSizeOnRestore = false;
        const int32_t hr = ToggleFullscreen();
        // keepSizeOnRestore is set back to true when the toggle left the window full screen; the
        // saved choice follows the mode actually reached.
        keepSizeOnRestore = !windowed;
        gConfig.setValue(u"cfgIsFullscreen", windowed ? u"0" : u"1");
        gConfig.saveValue(u"cfgIsFullscreen");
        if (hr < 0) {
            resume();
            return appcode::kFail;
        }
    }
    resume();
    ready = true;
    return 0;
}

int32_t CD3DApplication::Cleanup3DEnvironment() {
    active = false;
    ready = false;
    // Everything that may still use the device is stopped before its objects go.
    stopDeviceUsers();
    if (device_) {
        gDebugLog.write(u"CD3DApplication::Cleanup3DEnvironment() GetAvailableTextureMem =" +
                        intToWString(static_cast<int32_t>(
                            std::min<uint64_t>(device_->availableTextureMemory(), INT32_MAX))));
        deleteQuadObjects();
        InvalidateDeviceObjects();
        DeleteDeviceObjects();
        releaseDevice();
        system_.reset();
    }
    // FinalCleanup runs whether or not there was a device.
    return FinalCleanup();
}

void CD3DApplication::setScriptWorld(qv::ScriptWorld* world) {
    scriptWorld_ = world;
    // Before Create makes the pump, only scriptWorld_ is kept; Create passes it on.
    if (pump_) {
        pump_->setScriptWorld(world);
    }
}

bool CD3DApplication::saveScreenshot(const std::string& path) {
    return saveBackBuffer(path, false);
}

bool CD3DApplication::saveScreenshotPng(const std::string& path) {
    return saveBackBuffer(path, true);
}

bool CD3DApplication::saveBackBuffer(const std::string& path, bool png) {
    if (!device_) {
        return false;
    }
    gfx::SurfaceDesc desc;
    qv::Image image;
    if (!device_->readBackBuffer(image.pixels, desc)) {
        gLog.log(1, u"CD3DApplication::saveScreenshot--> the back buffer could not be read");
        return false;
    }
    image.width = desc.width;
    image.height = desc.height;
    std::string error;
    // PNG or 24-bit BMP; an error from either writer goes to the log.
    if (!(png ? qv::savePng(path, image, error) : qv::saveBmp24(path, image, error))) {
        gLog.log(1, u"CD3DApplication::saveScreenshot--> %s", error);
        return false;
    }
    return true;
}

bool CD3DApplication::createFullScreenMouse() {
    // Needs the window and the pump that Create makes.
    if (!window_ || !pump_) {
        gLog.log(1, u"InputHandler::createMouse createMouse failed %x", 0x80004005u);
        return false;
    }
    return gInputHandler.createMouse(std::make_unique<RelativeMotionSource>(*window_, *pump_));
}

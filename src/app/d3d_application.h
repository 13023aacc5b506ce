// CD3DApplication: the application framework under the application object. It owns the window,
// the drawing system and device, the device list, the message procedure, the message and frame
// loop, the loading thread that creates the device objects while the window thread draws the
// loading screen, the error boxes, the saved window placement and the desktop services. The
// derived class supplies the scene through the virtual operations.
//
// Threads: everything runs on the window thread except the load, which runs on the loading
// thread and then writes `loading`, `active` and the cursor choice (atomics).
// The message procedure, error boxes, placement and desktop services are in
// d3d_application_messages.cpp.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/device_list.h"
#include "app/frame_pacer.h"
#include "app/frame_stats.h"
#include "app/loading_layout.h"
#include "app/loading_thread.h"
#include "platform/gfx/gfx_types.h"
#include "platform/window/window_message.h"
#include "platform/window/window_placement.h"

namespace qv {
class Window;
class MessagePump;
class ScriptWorld;
class CursorSet;
enum class CursorShape : uint8_t;
namespace gfx {
class Device;
class GraphicsSystem;
class GlSystem;
}  // namespace gfx
}  // namespace qv

// The bitmap fonts and screen-space quads the framework owns; their classes come with the
// scene and the control toolkit.
class CD3DFont;
class UIQuadManager;

class CD3DApplication {
public:
    CD3DApplication();
    virtual ~CD3DApplication();
    CD3DApplication(const CD3DApplication&) = delete;
    CD3DApplication& operator=(const CD3DApplication&) = delete;

    virtual int32_t Create();
    virtual int32_t Run();
    virtual int64_t MsgProc(const qv::WindowMessage& message);
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void requestQuit() = 0;
    virtual bool usesDirectInputMouse() = 0;

    int32_t Initialize3DEnvironment();
    int32_t Resize3DEnvironment();
    int32_t ToggleFullscreen();
    int32_t ForceWindowed();
    int32_t Render3DEnvironment();
    int32_t Cleanup3DEnvironment();
    // Without a device-selection dialog: from full screen back to a window, else nothing.
    int32_t UserSelectNewDevice();
    bool updateWindowRects();
    // The back buffer as a 24-bit BMP; false (no file, a log line) when it cannot be read.
    bool saveScreenshot(const std::string& path);
    // The same as PNG.
    bool saveScreenshotPng(const std::string& path);
    // What the input script asks about the program; kept for the pump made by Create.
    void setScriptWorld(qv::ScriptWorld* world);
    // The full-screen mouse over the window's relative motion (gInputHandler); false with a
    // log line when there is no window yet.
    bool createFullScreenMouse();

    int32_t DisplayErrorMsg(int32_t code, int32_t kind);
    bool restoreWindowPlacement(qv::WindowPlacement& placement);
    void storeWindowPlacement(const qv::WindowPlacement& placement);
    void saveWindowPlacement();
    void readScreenSize();
    bool isScreenAtLeast1024x768() const { return screenWidth >= 1024 && screenHeight >= 768; }
    bool isShiftDown() const;
    bool isControlDown() const;
    void copyToClipboard(const std::u16string& text);
    void pasteFromClipboard(std::u16string& text);
    // Sends WM_CLOSE to the window (handled before this returns).
    void sendClose();
    // The same close, handled by the loop once the message or frame under way is over.
    void postClose();
    // A load that failed on the loading thread: the window thread releases the device and shows
    // the fatal box. True when there was one. The loop polls this every pass.
    bool pollLoadFailure();

    // Which keys reach the application as key-downs; all others come only as characters.
    static bool passesAsKeyDown(uint32_t virtualKey);

    qv::gfx::Device* device() const { return device_.get(); }
    qv::Window* window() const { return window_.get(); }
    // After a failed Create: the one-line sentence that names what could not be made and why;
    // empty when the failure came after the window and its device were made.
    const std::string& startFailure() const { return startFailure_; }
    bool isLoading() const { return loading.load(); }
    // The window is being closed or was closed: input is no longer passed on.
    bool closing() const { return closeRequested_.load() || destroyed_; }
    bool isActive() const { return active.load(); }
    bool isReady() const { return ready.load(); }
    bool isWindowed() const { return windowed; }
    const qv::gfx::SurfaceDesc& backBuffer() const { return backBufferDesc; }
    const std::u16string& frameStats() const { return stats_.text(); }
    const std::u16string& deviceStats() const { return deviceStats_; }
    DeviceList& deviceList() { return devices_; }
    uint64_t framesRun() const { return framesRun_; }
    // Loaded and showing the game rather than the loading screen: an input script's "loaded"
    // lines count frames from here.
    virtual bool readyForPlay() const { return !loading.load() && !loadInProgress_.load(); }
    // Whether a game at the table is in play (the input script's `playing` times count from
    // the first frame at which it is).
    virtual bool gameInPlay() const { return false; }

protected:
    virtual int32_t AdjustWindowForChange();
    virtual int32_t ConfirmDevice(const qv::gfx::DeviceCaps&, uint32_t, qv::gfx::Format) {
        return 0;
    }
    virtual int32_t OneTimeSceneInit() { return 0; }
    virtual int32_t InitDeviceObjects() { return 0; }
    virtual int32_t RestoreDeviceObjects() { return 0; }
    virtual int32_t FrameMove() { return 0; }
    virtual int32_t Render() { return 0; }
    virtual int32_t InvalidateDeviceObjects() { return 0; }
    virtual int32_t DeleteDeviceObjects() { return 0; }
    virtual int32_t FinalCleanup() { return 0; }
    // The first step of the clean-up, before any device object is released: whatever uses
    // the device on a thread of its own stops.
    virtual void stopDeviceUsers() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onLeftButtonDown() = 0;
    virtual void onLeftButtonUp() = 0;
    virtual void onRightButtonDown() = 0;
    virtual void onRightButtonUp() = 0;
    virtual void onMiddleButtonDown() = 0;
    virtual void onMiddleButtonUp() = 0;
    virtual void onMouseWheel(int32_t wheelDelta) = 0;
    virtual void onCaptureChanged() = 0;
    virtual void onKey(uint32_t code, bool isChar) = 0;
    virtual void onMouseMove() = 0;
    virtual void onRunEnd() {}
    // The derived class stops the loading thread before its own parts go.
    void stopLoadingThread();
    // Paced frames (the default) present at most once per display refresh; unpaced ones run
    // as fast as they can, for runs that step the clock by a fixed amount. Before Create.
    void setFramePacing(bool paced) { pacer_.setUncapped(!paced); }
    // The system cursor in client pixels, as the last window event left it.
    void clientCursor(int32_t& x, int32_t& y) const;
    // The system mouse capture: the window keeps receiving the mouse while a button is held.
    void captureSystemMouse(bool capture);
    // Each font that exists, in the given order, gets the step.
    template <typename Step>
    void forEachFont(std::initializer_list<std::unique_ptr<CD3DFont>*> order, Step step) {
        for (std::unique_ptr<CD3DFont>* font : order) {
            if (*font) {
                step(**font);
            }
        }
    }

    // Fields the derived class and the toolkit read.
    std::atomic<bool> inSizeMove{false};
    bool windowed = false;
    std::atomic<bool> active{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> hasFocus{false};
    bool activateMinimized = false;
    qv::gfx::PresentParams presentParameters;
    qv::gfx::DeviceCaps deviceCaps;
    qv::gfx::SurfaceDesc backBufferDesc;
    uint32_t createFlags = 0;
    qv::WindowRect windowBounds;
    qv::WindowRect clientRect;
    std::u16string windowTitle;
    bool useDepthBuffer = false;
    uint32_t minDepthBits = 16;
    uint32_t minStencilBits = 0;
    uint32_t creationWidth = 640;
    uint32_t creationHeight = 480;
    bool showCursorWhenFullscreen = false;
    bool clipCursorWhenFullscreen = true;
    std::atomic<qv::CursorShape> currentCursor;
    std::atomic<bool> loading{false};
    std::atomic<bool> resizePending{false};
    std::atomic<bool> textCursorQuadInUse{false};  // the software cursor: text beam or arrow
    int32_t loadingState = 0;
    std::array<int32_t, 4> loadingBarRect{};
    std::array<bool, kLoadingQuadCount> loadingQuadVisible = kLoadingQuadInitiallyVisible;
    std::array<QuadPlacement, kLoadingQuadCount> loadingQuadRects{};
    std::array<float, 2> clientSizeDelta{};
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    bool keepSizeOnRestore = false;
    bool mouseInNonClient = false;
    std::atomic<bool> resizing{false};

    // The four fonts every control draws with ("Arial" 9 bold, 9, 10 bold and 48 bold), made
    // with the framework; the derived class's final clean-up deletes them.
    std::unique_ptr<CD3DFont> smallBoldFont;
    std::unique_ptr<CD3DFont> smallFont;
    std::unique_ptr<CD3DFont> largeFont;
    std::unique_ptr<CD3DFont> mediumBoldFont;
    // The software cursor (full screen) and the loading screen.
    std::unique_ptr<UIQuadManager> arrowCursorQuad;
    std::unique_ptr<UIQuadManager> textCursorQuad;
    std::array<std::unique_ptr<UIQuadManager>, kLoadingQuadCount> loadingQuads;

    // The cursor quad in use: the text beam or the arrow.
    UIQuadManager& cursorQuad() { return textCursorQuadInUse ? *textCursorQuad : *arrowCursorQuad; }

    // Runs on the loading thread inside each load: QUILVARINE_SLOW_LOAD's pause, so that a close
    // can arrive while loading. Tests hold a load here to see the loading screen frame by frame.
    virtual void onLoadStep();

private:
    void loadDeviceObjects();
    void fillPresentParameters();
    void applyCursor();
    void useArrowAfterLoad();
    // False when references to the device were left.
    bool releaseDevice();
    void handleFailedLoad();
    void showFatalDeviceBox();
    void setWindowIcon();
    // The swap interval and the pacer's period, from the display the window is on.
    void startFramePacing(qv::gfx::GlSystem& system);
    bool saveBackBuffer(const std::string& path, bool png);
    // The nine quads' device objects.
    void setUpQuads();
    void deleteQuadObjects();
    int64_t onSize(const qv::WindowMessage& message);
    int64_t onClose();
    // Waits for a load in progress, then releases every device object and the device.
    void shutDown();
    int64_t onSysCommand(uint32_t command);
    int64_t onExitSizeMove();
    bool mouseEventsAllowed() const;
    // The player's keys and mouse: true for such a message, handed on to the controls unless
    // `drop`; false for any other message.
    bool routeInput(const qv::WindowMessage& message, bool drop);

    std::unique_ptr<qv::Window> window_;
    std::unique_ptr<qv::MessagePump> pump_;
    qv::ScriptWorld* scriptWorld_ = nullptr;
    std::unique_ptr<qv::CursorSet> cursors_;
    std::unique_ptr<qv::gfx::GraphicsSystem> system_;
    std::unique_ptr<qv::gfx::Device> device_;
    DeviceList devices_;
    std::u16string deviceStats_;
    FrameStats stats_;
    FramePacer pacer_;
    LoadingThread loader_;
    std::atomic<bool> loadInProgress_{false};
    std::atomic<bool> closeRequested_{false};
    std::atomic<int32_t> failedLoadCode_{0};  // set by the loading thread, handled by the window
    bool destroyed_ = false;                  // the window was closed
    std::string startFailure_;
    uint64_t framesRun_ = 0;
    int64_t readySinceFrame_ = -1;  // the first frame at which readyForPlay() held
    double playSince_ = -1.0;       // the time of the first frame at which gameInPlay() held
};

// The one framework object; the window procedure forwards every message through it.
extern CD3DApplication* gD3DApplication;

// QUILVARINE_SLOW_LOAD=<ms>: each load takes at least this long (tests of a close during load).
int32_t slowLoadMillisecondsFromEnvironment();
// QUILVARINE_HOLD_LAYOUT=<ms>: each table layout waits this long before it starts (tests of a
// close, a lost connection or a reset during a layout).
int32_t holdLayoutMillisecondsFromEnvironment();
// QUILVARINE_HOLD_LOOKUP=<ms>: the master server's name look-up hangs this long before it
// resolves, as a name service without a network does (tests of a close during it).
int32_t holdLookupMillisecondsFromEnvironment();

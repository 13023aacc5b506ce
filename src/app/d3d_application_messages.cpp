// The framework's window procedure, error boxes, window placement and desktop services.
#include "app/d3d_application.h"

#include <SDL.h>

#include "app/error_texts.h"
#include "app/input_handler.h"
#include "app/placement_settings.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "platform/gfx/device.h"
#include "platform/window/cursors.h"
#include "platform/window/desktop.h"
#include "platform/window/message_pump.h"
#include "platform/window/window.h"
#include "resources/resource_manager.h"

using qv::CursorShape;
using qv::SizeKind;
using qv::WindowMessage;
using qv::WindowMessageType;

namespace {

constexpr uint32_t kSysCommandSize = 0xF000;
constexpr uint32_t kSysCommandMove = 0xF010;
constexpr uint32_t kSysCommandMaximize = 0xF030;
constexpr uint32_t kSysCommandKeyMenu = 0xF100;
constexpr uint32_t kSysCommandMonitorPower = 0xF170;
constexpr uint32_t kPowerQuerySuspend = 0;
constexpr uint32_t kPowerResumeSuspend = 7;

}  // namespace

// Inclusive ranges from kPrior through kDown and from kF1 through kF12, plus Insert and Delete,
// are the only keys handed on as key-downs; every other key reaches onKey only through its Char
// message.
bool CD3DApplication::passesAsKeyDown(uint32_t key) {
    return (key >= qv::vk::kPrior && key <= qv::vk::kDown) || key == qv::vk::kInsert ||
           key == qv::vk::kDelete || (key >= qv::vk::kF1 && key <= qv::vk::kF12);
}

// Every key and mouse message returns true even when dropped or ignored, so MsgProc stops there
// and these types never reach its own switch; `drop` suppresses every handler at once.
bool CD3DApplication::routeInput(const WindowMessage& message, bool drop) {
    const bool mouse = !drop && mouseEventsAllowed();
    switch (message.type) {
        case WindowMessageType::KeyDown:
            // Keys and characters are withheld while loading, whatever the focus or readiness.
            if (!drop && !loading && passesAsKeyDown(message.code)) {
                onKey(message.code, false);
            }
            return true;
        case WindowMessageType::Char:
            if (!drop && !loading) {
                onKey(message.code, true);
            }
            return true;
        case WindowMessageType::MouseMove:
            // Mouse motion uses its own test rather than `mouse`: it needs focus, readiness and a
            // device but not `active`, and it also passes while loading; it is skipped when
            // usesDirectInputMouse() is true.
            if (!drop && hasFocus && ready && device_ && !usesDirectInputMouse()) {
                onMouseMove();
            }
            return true;
        case WindowMessageType::LeftButtonDown:
            if (mouse) {
                onLeftButtonDown();
            }
            return true;
        case WindowMessageType::LeftButtonUp:
            if (mouse) {
                onLeftButtonUp();
            }
            return true;
        case WindowMessageType::RightButtonDown:
            if (mouse) {
                onRightButtonDown();
            }
            return true;
        case WindowMessageType::RightButtonUp:
            if (mouse) {
                onRightButtonUp();
            }
            return true;
        case WindowMessageType::MiddleButtonDown:
            if (mouse) {
                onMiddleButtonDown();
            }
            return true;
        case WindowMessageType::MiddleButtonUp:
            if (mouse) {
                onMiddleButtonUp();
            }
            return true;
        case WindowMessageType::MouseWheel:
            if (mouse) {
                onMouseWheel(message.wheelDelta);
            }
            return true;
        default:
            return false;
    }
}

// All five must hold: not loading, focused, active, ready and with a device; the button and wheel
// handlers in routeInput depend on this.
bool CD3DApplication::mouseEventsAllowed() const {
    return !loading && hasFocus && active && ready && device_ != nullptr;
}

int64_t CD3DApplication::MsgProc(const WindowMessage& message) {
    // mouseInNonClient stays true from a non-client move until the non-client leave, and while it
    // is true the cursor below is left alone.
    if (message.type == WindowMessageType::NonClientMouseMove) {
        mouseInNonClient = true;
    } else if (message.type == WindowMessageType::NonClientMouseLeave) {
        mouseInNonClient = false;
    }
    // The cursor is re-chosen on every message, except over the frame, during a size or move drag,
    // or before the cursor set exists.
    if (!mouseInNonClient && !inSizeMove && cursors_) {
        // In full screen without showCursorWhenFullscreen the system cursor is always hidden.
        if (!windowed && !showCursorWhenFullscreen) {
            cursors_->use(CursorShape::Hidden);
        } else {
            // While loading or resizing, or when a Wait or Hidden shape is left over, the shape
            // falls back to Arrow (kept as is when usesDirectInputMouse() is true) and the
            // software cursor goes back to the arrow quad.
            if (loading || resizing || currentCursor == CursorShape::Wait ||
                currentCursor == CursorShape::Hidden) {
                if (!usesDirectInputMouse()) {
                    currentCursor = CursorShape::Arrow;
                }
                textCursorQuadInUse = false;
            }
            cursors_->use(currentCursor.load());
        }
    }

    // Events read before the close was handled still arrive: the controls they were meant
    // for are gone.
    if (routeInput(message, closing())) {
        // Input is consumed here, whether or not it was passed on.
        return 0;
    }
    switch (message.type) {
        case WindowMessageType::Size:
            return onSize(message);
        case WindowMessageType::Activate:
            // Focus follows the message on every Activate, and the input handler is re-acquired on
            // both activation and deactivation.
            hasFocus = message.active;
            gInputHandler.acquire();
            // When not active (minimized), only a change of the minimized flag since the last
            // Activate calls onDeactivate.
            if (active) {
                if (message.active) {
                    onActivate();
                } else {
                    onDeactivate();
                }
            } else if (message.minimized != activateMinimized) {
                onDeactivate();
            }
            activateMinimized = message.minimized;
            return 0;
        case WindowMessageType::Close:
            return onClose();
        case WindowMessageType::ActivateApp:
            hasFocus = message.active;
            return 0;
        case WindowMessageType::SetCursor:
            // Applies only in full screen once active and ready: the current shape is shown or the
            // cursor is hidden.
            if (active && ready && !windowed && cursors_) {
                if (showCursorWhenFullscreen) {
                    gLog.log(4, u"$$$$$$$$$$$$$$$$$  SHOWCURSOR( TRUE )   $$$$$$$$$$$$$$$$$$$$$$$");
                    cursors_->use(currentCursor.load());
                } else {
                    gLog.log(4,
                             u"$$$$$$$$$$$$$$$$$  SHOWCURSOR( FALSE )   $$$$$$$$$$$$$$$$$$$$$$$");
                    cursors_->use(CursorShape::Hidden);
                }
            }
            return 0;
        case WindowMessageType::GetMinMaxInfo:
            if (window_) {
                // The minimum client size is reapplied every time the window asks for its limits.
                window_->setMinimumClientSize(kMinimumClientWidth, kMinimumClientHeight);
            }
            return 0;
        case WindowMessageType::NonClientLeftDoubleClick:
            // Returns 1 even while loading, when the rects are not refreshed.
            if (!loading && window_) {
                windowBounds = window_->screenRect();
                clientRect = window_->clientRect();
            }
            return 1;
        case WindowMessageType::SysCommand:
            return onSysCommand(message.code);
        case WindowMessageType::CaptureChanged:
            onCaptureChanged();
            return 0;
        case WindowMessageType::PowerBroadcast:
            // Answers 1 to the query-suspend and resume-suspend codes and 0 to every other power
            // code.
            return message.code == kPowerQuerySuspend || message.code == kPowerResumeSuspend ? 1
                                                                                             : 0;
        case WindowMessageType::EnterSizeMove:
            // While inSizeMove is set, cursor changes and onSize's refresh on Restored are held
            // back; pause() is skipped during a load, but onExitSizeMove calls resume() either
            // way.
            inSizeMove = true;
            gInputHandler.unacquire();
            if (!loading) {
                pause();
            }
            return 0;
        case WindowMessageType::ExitSizeMove:
            return onExitSizeMove();
        default:
            return 0;
    }
}

// During a load only resizePending is recorded (for Maximized, or for Restored unless
// keepSizeOnRestore), and `active` is left unchanged.
int64_t CD3DApplication::onSize(const WindowMessage& message) {
    if (loading) {
        if (message.sizeKind == SizeKind::Maximized ||
            (message.sizeKind == SizeKind::Restored && !keepSizeOnRestore)) {
            resizePending = true;
        }
        return 0;
    }
    const bool refresh =
        message.sizeKind == SizeKind::Maximized ||
        (message.sizeKind == SizeKind::Restored && !inSizeMove && !keepSizeOnRestore);
    // Minimizing lifts the full-screen cursor confinement and clears `active`; any other size kind
    // sets it.
    if (message.sizeKind == SizeKind::Minimized) {
        if (!windowed && clipCursorWhenFullscreen && window_) {
            window_->confineCursor(false);
        }
        active = false;
        return 0;
    }
    active = true;
    // The window rects are refreshed only in windowed mode; the result does not change the return
    // value.
    if (refresh && windowed && !updateWindowRects()) {
        return 0;
    }
    return 0;
}

// A Close arriving after shutDown is ignored. Otherwise the device is torn down and a quit message
// ends the loop.
int64_t CD3DApplication::onClose() {
    gLog.log(1, u"CD3DApplication::MsgProc WM_CLOSE received");
    if (destroyed_) {
        return 0;
    }
    shutDown();
    if (pump_) {
        pump_->postQuitMessage(0);
    }
    return 0;
}

void CD3DApplication::shutDown() {
    // The device objects are released only after a load in progress has ended, however long
    // that takes (only the test hook's pause is cut short).
    closeRequested_ = true;
    // closeRequested_ is set first, so closing() drops input while waiting. The wait runs in
    // 5-second slices with a log line after each, until the loader reports done or loadInProgress_
    // clears.
    if (loadInProgress_) {
        while (loadInProgress_ && !loader_.waitDone(std::chrono::milliseconds(5000))) {
            gLog.log(1, u"CD3DApplication::MsgProc--> still waiting for the load to end");
        }
    }
    // Device objects are cleaned up before the device is released; releaseDevice's result is not
    // checked.
    Cleanup3DEnvironment();
    releaseDevice();
    if (window_) {
        window_->hide();
    }
    destroyed_ = true;
}

// Returns 1 for size, move, key-menu and maximize, and 0 for anything unlisted.
int64_t CD3DApplication::onSysCommand(uint32_t command) {
    switch (command) {
        case kSysCommandSize:
        case kSysCommandMove:
        case kSysCommandKeyMenu:
            return 1;
        case kSysCommandMaximize:
            // Saved before maximize() while the window is still unmaximized, so the restored
            // placement and client size are what gets stored.
            saveWindowPlacement();
            if (window_) {
                window_->maximize();
                windowBounds = window_->screenRect();
                clientRect = window_->clientRect();
            }
            return 1;
        case kSysCommandMonitorPower:
            // Returns 0 in a window and 1 in full screen.
            return windowed ? 0 : 1;
        default:
            return 0;
    }
}

int64_t CD3DApplication::onExitSizeMove() {
    gInputHandler.acquire();
    if (!loading) {
        // If updateWindowRects fails, this returns before resume() and leaves inSizeMove set.
        if (active && windowed && !updateWindowRects()) {
            return 0;
        }
    } else if (active && windowed) {
        // A drag that ends during a load defers the new size through resizePending.
        resizePending = true;
    }
    resume();
    inSizeMove = false;
    return 0;
}

// Without a pump, neither sendClose nor postClose does anything.
void CD3DApplication::sendClose() {
    if (pump_) {
        WindowMessage close;
        close.type = WindowMessageType::Close;
        pump_->sendMessage(close);
    }
}

void CD3DApplication::postClose() {
    if (pump_) {
        WindowMessage close;
        close.type = WindowMessageType::Close;
        pump_->postMessage(close);
    }
}

// The code is returned unchanged after the message box. Kind 1 shows a fixed resource title and
// text and then closes the window synchronously; kind 2 appends the reference-device notice and
// re-bounds the joined text; any other kind shows the text under the window title.
int32_t CD3DApplication::DisplayErrorMsg(int32_t code, int32_t kind) {
    std::u16string text = boundedErrorMessage(gResourceManager.getText(errorTextKey(code)));
    gLog.log(1, u"CD3DApplication::DisplayErrorMsg msg [%s]", text);
    if (kind == 1) {
        gDebugLog.write(u"CD3DApplication::DisplayErrorMsg.  Forcing a quit.");
        qv::showMessageBox(nullptr, gResourceManager.getText(u"d3dapp.no3DFound"),
                           gResourceManager.getText(u"d3dapp.errorWrenfoldRecommends"),
                           qv::MessageBoxIcon::Warning);
        if (window_ && !destroyed_) {
            gLog.log(1, u"DisplayErrorMsg( HRESULT hr, WFUInt32 dwType )  error, quiting");
            sendClose();
        }
    } else {
        if (kind == 2) {
            text = boundedErrorMessage(text + u"\n\n" +
                                       gResourceManager.getText(u"d3dapp.switchingToReference"));
        }
        qv::showMessageBox(nullptr, windowTitle, text, qv::MessageBoxIcon::Warning);
    }
    return code;
}

// Placement is read from and written to the global configuration.
bool CD3DApplication::restoreWindowPlacement(qv::WindowPlacement& placement) {
    return ::restoreWindowPlacement(gConfig, placement);
}

void CD3DApplication::storeWindowPlacement(const qv::WindowPlacement& placement) {
    ::storeWindowPlacement(gConfig, placement);
}

void CD3DApplication::saveWindowPlacement() {
    if (!window_) {
        return;
    }
    // cfgIsMaximized is saved on every call. The placement and window size are saved only when
    // windowed and not maximized, so a maximized or full-screen size never replaces the restored
    // one.
    const bool maximized = window_->isMaximized();
    gConfig.setValue(u"cfgIsMaximized", maximized ? u"1" : u"0");
    gConfig.saveValue(u"cfgIsMaximized");
    if (windowed && !maximized) {
        storeWindowPlacement(window_->placement());
        clientRect = window_->clientRect();
        // The size the window has: the next start asks for it, whatever the first start asked
        // for and the minimum size made of that.
        gResourceManager.saveWindowSize(clientRect.width(), clientRect.height());
    }
}

void CD3DApplication::readScreenSize() {
    int32_t width = 0;
    int32_t height = 0;
    // On failure the old sizes stay; they start at 0, which makes isScreenAtLeast1024x768() false.
    if (qv::desktopSize(width, height)) {
        screenWidth = width;
        screenHeight = height;
    }
}

void CD3DApplication::clientCursor(int32_t& x, int32_t& y) const {
    // Both coordinates are 0 when there is no pump yet.
    x = pump_ ? pump_->cursorX() : 0;
    y = pump_ ? pump_->cursorY() : 0;
}

void CD3DApplication::captureSystemMouse(bool capture) {
    if (window_) {
        // SDL's capture is global to the program; the window is only checked to exist.
        SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
    }
}

bool CD3DApplication::isShiftDown() const {
    // False without a pump, and isControlDown() is likewise.
    return pump_ && pump_->isShiftDown();
}

bool CD3DApplication::isControlDown() const {
    return pump_ && pump_->isControlDown();
}

void CD3DApplication::copyToClipboard(const std::u16string& text) {
    qv::copyToClipboard(text);
}

void CD3DApplication::pasteFromClipboard(std::u16string& text) {
    qv::pasteFromClipboard(text);
}

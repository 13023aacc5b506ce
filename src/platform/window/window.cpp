/*
 * Wraps one SDL window for the game. create brings up SDL's video subsystem, sets the hints and
 * OpenGL frame buffer attributes, and makes the window; the destructor destroys it and shuts the
 * subsystem down again. Each call that can change position, size or state reports the result to a
 * PlacementTracker through noteGeometry. observe does the same for window events the pump passes
 * on. Together these let placement() give the normal rectangle even after the window was
 * maximised, minimised or made full screen.
 */
#include "platform/window/window.h"

#include <SDL.h>
#include <SDL_hints.h>

#include "platform/text.h"
#include "platform/window/window_log.h"

namespace qv {

namespace {

// Logs SDL's reason and hands it to the caller that asked for it.
void logSdlFailure(const char* what, std::string* error = nullptr) {
    const std::string reason = SDL_GetError();
    windowLog(1, utf8ToUtf16(std::string("Window::") + what + " failed: " + reason));
    if (error != nullptr) {
        *error = reason;
    }
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowSpec& spec, std::string* error) {
    // Closing the window is the game's own business (a close message), never a quit event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The click that activates the window is delivered, as on the desktop the game came from.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Losing the focus leaves a full-screen window on screen instead of minimising it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logSdlFailure("create SDL_InitSubSystem", error);
        return nullptr;
    }
    // Set before SDL_CreateWindow, because the visual offering these depth and stencil sizes is
    // chosen when the window is made.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, spec.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, spec.stencilBits);
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    flags |= spec.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    // Only the exact value kCentered (INT32_MIN) centres; any other number, negative ones
    // included, is a screen position.
    const int x = spec.x == WindowSpec::kCentered ? SDL_WINDOWPOS_CENTERED : spec.x;
    const int y = spec.y == WindowSpec::kCentered ? SDL_WINDOWPOS_CENTERED : spec.y;
    SDL_Window* sdl = SDL_CreateWindow(utf16ToUtf8(spec.title).c_str(), x, y, spec.clientWidth,
                                       spec.clientHeight, flags);
    if (sdl == nullptr) {
        logSdlFailure("create SDL_CreateWindow", error);
        // Undoes the SDL_InitSubSystem above, as no Window will exist whose destructor would do
        // it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(sdl));
    // A minimum is set when either side is positive; the other side is passed on as given, 0
    // included.
    if (spec.minClientWidth > 0 || spec.minClientHeight > 0) {
        window->setMinimumClientSize(spec.minClientWidth, spec.minClientHeight);
    }
    // Records the first state and rectangle, so a window that is never moved still has a normal
    // rectangle.
    window->noteGeometry();
    return window;
}

Window::~Window() {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t Window::id() const {
    return SDL_GetWindowID(window_);
}

void Window::show() {
    SDL_ShowWindow(window_);
}
void Window::hide() {
    SDL_HideWindow(window_);
}

void Window::maximize() {
    // While the window is still normal, the note before the change stores its current rectangle as
    // the normal one, in case it moved since the last event. The note after records the new state.
    noteGeometry();
    SDL_MaximizeWindow(window_);
    noteGeometry();
}

void Window::minimize() {
    // The note before the change makes the tracker's last state current, so minimising a maximised
    // window is recorded as one that restores to maximised.
    noteGeometry();
    SDL_MinimizeWindow(window_);
    noteGeometry();
}

void Window::restore() {
    SDL_RestoreWindow(window_);
    noteGeometry();
}

bool Window::setFullscreen(bool fullscreen) {
    noteGeometry();
    // SDL_WINDOW_FULLSCREEN_DESKTOP sizes the window to the desktop without changing the display
    // mode; 0 returns to a window.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logSdlFailure("setFullscreen");
        return false;
    }
    noteGeometry();
    return true;
}

bool Window::isVisible() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
}
bool Window::isMaximized() const {
    return state() == WindowState::Maximized;
}
bool Window::isMinimized() const {
    return state() == WindowState::Minimized;
}
bool Window::isFullscreen() const {
    return state() == WindowState::Fullscreen;
}

WindowState Window::state() const {
    const uint32_t flags = SDL_GetWindowFlags(window_);
    // Minimised is tested first, so a minimised full-screen or maximised window reports Minimized;
    // full screen is tested before maximised for the same reason.
    if (flags & SDL_WINDOW_MINIMIZED) {
        return WindowState::Minimized;
    }
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so any overlap,
    // exclusive full screen too, counts as Fullscreen.
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        return WindowState::Fullscreen;
    }
    if (flags & SDL_WINDOW_MAXIMIZED) {
        return WindowState::Maximized;
    }
    return WindowState::Normal;
}

void Window::setResizable(bool resizable) {
    SDL_SetWindowResizable(window_, resizable ? SDL_TRUE : SDL_FALSE);
}

void Window::setTitle(const std::u16string& title) {
    SDL_SetWindowTitle(window_, utf16ToUtf8(title).c_str());
}

void Window::setMinimumClientSize(int32_t width, int32_t height) {
    SDL_SetWindowMinimumSize(window_, width, height);
    // A smaller window has just grown to the minimum; its placement must say so.
    noteGeometry();
}

bool Window::setIcon(int32_t width, int32_t height, const uint32_t* argb) {
    if (width <= 0 || height <= 0 || argb == nullptr) {
        return false;
    }
    // The surface wraps the caller's buffer with a pitch of width * 4 bytes; the const_cast exists
    // only because SDL's signature takes a non-const pointer.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(argb), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        logSdlFailure("setIcon");
        return false;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    return true;
}

void Window::moveTo(int32_t x, int32_t y) {
    SDL_SetWindowPosition(window_, x, y);
    noteGeometry();
}

void Window::resizeClient(int32_t width, int32_t height) {
    SDL_SetWindowSize(window_, width, height);
    noteGeometry();
}

WindowRect Window::screenRect() const {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    // Right and bottom are exclusive: a 640 x 480 client area at (100, 50) gives {100, 50, 740,
    // 530}.
    return WindowRect{x, y, x + w, y + h};
}

WindowRect Window::outerRect() const {
    WindowRect r = screenRect();
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // When SDL cannot report the borders, the client rectangle is returned unchanged.
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        r = WindowRect{r.left - left, r.top - top, r.right + right, r.bottom + bottom};
    }
    return r;
}

WindowRect Window::clientRect() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return WindowRect{0, 0, w, h};
}

void Window::applyPlacement(const WindowPlacement& placement) {
    // A maximised, minimised or full-screen window is first brought back to normal, so the
    // position and size below set its normal frame.
    if (state() != WindowState::Normal) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_RestoreWindow(window_);
    }
    const WindowRect& normal = placement.normal;
    SDL_SetWindowPosition(window_, normal.left, normal.top);
    SDL_SetWindowSize(window_, normal.width(), normal.height());
    // The tracker takes the given rectangle at once rather than waiting for SDL to report it.
    tracker_.setNormal(normal);
    // A minimised placement that restores to maximised is maximised first. The tracker then sees
    // Maximized before Minimized and keeps the restore-to-maximised flag.
    if (placement.showCommand == kShowMaximized ||
        (placement.showCommand == kShowMinimized &&
         (placement.flags & kPlacementRestoreToMaximized))) {
        SDL_MaximizeWindow(window_);
        tracker_.observe(state(), screenRect());
    }
    if (placement.showCommand == kShowMinimized) {
        SDL_MinimizeWindow(window_);
    }
    tracker_.observe(state(), screenRect());
    // Set again last, because the observations above can replace the normal rectangle with
    // whatever SDL reported while the window was normal.
    tracker_.setNormal(normal);
}

bool Window::captureMouse(bool capture) {
    // True when SDL granted the capture; SDL_CaptureMouse takes no window and acts on the window
    // that has the focus.
    return SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE) == 0;
}

void Window::confineCursor(bool confine) {
    SDL_SetWindowMouseGrab(window_, confine ? SDL_TRUE : SDL_FALSE);
}

bool Window::setRelativeMouseMode(bool relative) {
    if (SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) != 0) {
        logSdlFailure("setRelativeMouseMode");
        return false;
    }
    return true;
}

void Window::noteGeometry() {
    tracker_.observe(state(), screenRect());
}

void Window::observe(const SDL_Event& event) {
    // Anything that is not a window event for this window is ignored.
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != id()) {
        return;
    }
    switch (event.window.event) {
        // Only changes of position, size or state are noted; focus and other window events are
        // ignored.
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            noteGeometry();
            return;
        default:
            return;
    }
}

bool desktopSize(int32_t& width, int32_t& height) {
    SDL_DisplayMode mode;
    // Display 0 is taken as the primary display.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return false;
    }
    width = mode.w;
    height = mode.h;
    return true;
}

}  // namespace qv

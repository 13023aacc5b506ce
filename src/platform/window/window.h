// The game's one window over SDL2, made to carry an OpenGL context that the drawing device
// creates on it: placement, size, state (normal, maximised, minimised, desktop-sized full
// screen), title, icon, and the mouse modes (capture, confinement, relative motion).
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/window/window_placement.h"

namespace qv {

struct WindowSpec {
    std::u16string title;
    // Top-left corner of the client area on the screen; kCentered centres the window.
    static constexpr int32_t kCentered = INT32_MIN;
    int32_t x = kCentered;
    int32_t y = kCentered;
    int32_t clientWidth = 640;
    int32_t clientHeight = 480;
    int32_t minClientWidth = 0;
    int32_t minClientHeight = 0;
    bool visible = true;
    // The OpenGL frame buffer the window's visual must offer. X11 fixes the visual when the
    // window is made, so these cannot wait for the drawing device's context.
    int32_t depthBits = 24;
    int32_t stencilBits = 8;
};

class Window {
public:
    // Brings SDL's video up for the window's lifetime. Null, with a log line, on failure; then
    // `error` (when given) receives SDL's reason.
    static std::unique_ptr<Window> create(const WindowSpec& spec, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // For the drawing device alone, which makes its OpenGL context on this window.
    SDL_Window* sdlWindow() const { return window_; }
    uint32_t id() const;

    void show();
    void hide();
    void maximize();
    void minimize();
    void restore();
    // Desktop-sized full screen and back; false with a log line when SDL refuses.
    bool setFullscreen(bool fullscreen);

    bool isVisible() const;
    bool isMaximized() const;
    bool isMinimized() const;
    bool isFullscreen() const;
    WindowState state() const;

    // X11 leaves the caption to the window manager, whose double click maximises; a window
    // that may not change size (while the game loads) is made fixed instead.
    void setResizable(bool resizable);
    void setTitle(const std::u16string& title);
    void setMinimumClientSize(int32_t width, int32_t height);
    // width x height pixels, 0xAARRGGBB, row 0 at the top. The caller decodes the image.
    bool setIcon(int32_t width, int32_t height, const uint32_t* argb);

    void moveTo(int32_t x, int32_t y);
    void resizeClient(int32_t width, int32_t height);
    // The client area: in screen pixels, and from (0, 0).
    WindowRect screenRect() const;
    WindowRect clientRect() const;
    // The whole window in screen pixels: the client area plus the window manager's borders,
    // where it reports them (none in full screen or without a window manager).
    WindowRect outerRect() const;

    // The normal rectangle stays the last one the window had while neither maximised,
    // minimised nor full screen.
    WindowRect normalRect() const { return tracker_.normal(); }
    WindowPlacement placement() const { return tracker_.placement(); }
    // Moves and sizes the window to the normal rectangle, then maximises or minimises it as
    // the show command says.
    void applyPlacement(const WindowPlacement& placement);

    // The system mouse capture; SDL grants it only while the window has the focus.
    bool captureMouse(bool capture);
    // Keeps the cursor inside the window.
    void confineCursor(bool confine);
    // Hidden cursor and motion without bounds, for the relative mouse in full screen.
    bool setRelativeMouseMode(bool relative);

    // The message pump shows the window every event of it before translating it.
    void observe(const SDL_Event& event);

private:
    explicit Window(SDL_Window* window) : window_(window) {}
    void noteGeometry();

    SDL_Window* window_ = nullptr;
    PlacementTracker tracker_;
};

// The primary display's desktop size; false when SDL's video is not up.
bool desktopSize(int32_t& width, int32_t& height);

}  // namespace qv

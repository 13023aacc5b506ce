// Desktop services of the window layer: the Unicode clipboard, message boxes, opening a web
// page and the double-click time. The clipboard and message boxes need SDL's video, which a
// Window brings up. With QUILVARINE_HEADLESS=1 message boxes and web pages are written to the
// window log instead, so that nothing waits for a person.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class Window;

bool isHeadless();

// With no display to show a window on (no X11 or Wayland server: over ssh, on a console),
// SDL's video falls back to a driver that draws nowhere ("offscreen", "dummy"). The sentence
// that tells the person so, naming DISPLAY and WAYLAND_DISPLAY; empty when the driver SDL
// picked shows on a display, or when SDL_VIDEODRIVER asked for the one in use. Call it once
// SDL's video is up (or has failed to come up).
std::string noDisplayMessage();
// The same from its inputs: the driver in use (null when SDL's video did not come up) and the
// environment's SDL_VIDEODRIVER, DISPLAY and WAYLAND_DISPLAY (null when unset).
std::string noDisplayMessage(const char* driver, const char* requested, const char* display,
                             const char* wayland);

// What could not be made for the game to show itself.
enum class DisplayFailure : uint8_t { Window, DrawingDevice };
// The one-line sentence for a window or drawing device that could not be made: what failed,
// under which SDL_VIDEODRIVER, DISPLAY and WAYLAND_DISPLAY (null or empty: not set), and the
// reason SDL or the drawing system gave. Line breaks in any part become spaces.
std::string displayFailureMessage(DisplayFailure failed, const char* requested, const char* display,
                                  const char* wayland, std::string_view reason);
// The same with the three variables read from the environment.
std::string displayFailureMessage(DisplayFailure failed, std::string_view reason);

// The clipboard holds UTF-8; the game's text is UTF-16. A lone surrogate cannot be carried
// and is copied as U+FFFD.
bool copyToClipboard(std::u16string_view text);
// True when the clipboard holds text, which then replaces `text` (an empty clipboard text
// empties it). Clipboard text that is not valid UTF-8 leaves `text` unchanged (false).
bool pasteFromClipboard(std::u16string& text);

enum class MessageBoxIcon : uint8_t { Information, Warning, Error };

// Blocks until the person closes the box. The owner may be null.
void showMessageBox(const Window* owner, std::u16string_view caption, std::u16string_view text,
                    MessageBoxIcon icon);

// Hands the address to the desktop's browser; false with a log line when that fails.
bool openWebPage(std::u16string_view url);

// Milliseconds within which a second press pairs with the first: 500 unless the desktop says
// otherwise through SDL's SDL_MOUSE_DOUBLE_CLICK_TIME hint.
uint32_t doubleClickTimeMs();

// True when `text` is well-formed UTF-8 (no over-long forms, surrogates or values past
// U+10FFFF).
bool isValidUtf8(std::string_view text);

}  // namespace qv

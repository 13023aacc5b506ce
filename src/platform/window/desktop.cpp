/*
 * Wraps desktop services through SDL: messages for display failures, the clipboard, message boxes,
 * opening web pages and the double-click time. With QUILVARINE_HEADLESS set to exactly "1",
 * message boxes and web pages are only logged. Each message builder takes its environment values
 * as parameters, and a second overload reads them from the environment and SDL.
 */
#include "platform/window/desktop.h"

#include <SDL_clipboard.h>
#include <SDL_error.h>
#include <SDL_hints.h>
#include <SDL_messagebox.h>
#include <SDL_misc.h>
#include <SDL_stdinc.h>
#include <SDL_video.h>

#include <cstdlib>
#include <cstring>

#include "platform/text.h"
#include "platform/window/window.h"
#include "platform/window/window_log.h"

namespace qv {

namespace {

constexpr uint32_t kDefaultDoubleClickMs = 500;

}  // namespace

bool isHeadless() {
    const char* value = std::getenv("QUILVARINE_HEADLESS");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

std::string noDisplayMessage(const char* driver, const char* requested, const char* display,
                             const char* wayland) {
    // A null value and an empty one both count as not set.
    auto given = [](const char* value) { return value != nullptr && *value != '\0'; };
    const bool showsNothing = driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
                              std::strcmp(driver, "dummy") == 0;
    // An empty result means no hint is needed: SDL runs a driver that shows a window, or the user
    // chose a driver through SDL_VIDEODRIVER.
    if (!showsNothing || given(requested)) {
        return {};
    }
    auto state = [&given](const char* name, const char* value) {
        return given(value) ? std::string(name) + "=" + value + " could not be opened"
                            : std::string(name) + " is not set";
    };
    // With DISPLAY unset and WAYLAND_DISPLAY=wayland-0, the parenthesis reads "DISPLAY is not set,
    // WAYLAND_DISPLAY=wayland-0 could not be opened".
    return "found no display to open the game's window on (" + state("DISPLAY", display) + ", " +
           state("WAYLAND_DISPLAY", wayland) + "); start it from an X11 or Wayland desktop session";
}

std::string noDisplayMessage() {
    return noDisplayMessage(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"),
                            std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}

std::string displayFailureMessage(DisplayFailure failed, const char* requested, const char* display,
                                  const char* wayland, std::string_view reason) {
    auto variable = [](const char* name, const char* value) {
        return value != nullptr && *value != '\0' ? std::string(name) + "=" + value
                                                  : std::string(name) + " is not set";
    };
    std::string message = failed == DisplayFailure::Window
                              ? "could not open the game's window ("
                              : "could not create the game's drawing device (";
    message += variable("SDL_VIDEODRIVER", requested) + ", " + variable("DISPLAY", display) + ", " +
               variable("WAYLAND_DISPLAY", wayland) + "): ";
    message += reason.empty() ? std::string_view("no reason was given") : reason;
    // Keeps the message on one line: newlines and carriage returns in SDL's reason turn into
    // spaces.
    for (char& c : message) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return message;
}

std::string displayFailureMessage(DisplayFailure failed, std::string_view reason) {
    return displayFailureMessage(failed, std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                                 std::getenv("WAYLAND_DISPLAY"), reason);
}

// Follows the same rules as utf8ToUtf16 but rejects where that replaces: a lead of 0xF5 passes the
// lead test, yet its value exceeds 0x10FFFF and fails.
bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, so entries 0 and 1 are unused.
        static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool copyToClipboard(std::u16string_view text) {
    // SDL reports success with 0; any other value is logged with SDL's error text.
    if (SDL_SetClipboardText(utf16ToUtf8(text).c_str()) != 0) {
        windowLog(1, utf8ToUtf16(std::string("copyToClipboard failed: ") + SDL_GetError()));
        return false;
    }
    return true;
}

bool pasteFromClipboard(std::u16string& text) {
    if (!SDL_HasClipboardText()) {
        return false;
    }
    char* utf8 = SDL_GetClipboardText();
    if (utf8 == nullptr) {
        return false;
    }
    const std::string_view view(utf8);
    // Invalid text leaves text unchanged rather than pasting replacement characters; the SDL
    // buffer is freed either way.
    const bool valid = isValidUtf8(view);
    if (valid) {
        text = utf8ToUtf16(view);
    }
    SDL_free(utf8);
    return valid;
}

void showMessageBox(const Window* owner, std::u16string_view caption, std::u16string_view text,
                    MessageBoxIcon icon) {
    if (isHeadless()) {
        windowLog(1, u"Message box [" + std::u16string(caption) + u"] " + std::u16string(text));
        return;
    }
    const uint32_t flags = icon == MessageBoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
                           : icon == MessageBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                             : SDL_MESSAGEBOX_INFORMATION;
    // A given owner's window becomes the box's parent; a box that fails to show is logged so its
    // text is not lost.
    if (SDL_ShowSimpleMessageBox(flags, utf16ToUtf8(caption).c_str(), utf16ToUtf8(text).c_str(),
                                 owner != nullptr ? owner->sdlWindow() : nullptr) != 0) {
        windowLog(1, u"Message box could not be shown [" + std::u16string(caption) + u"] " +
                         std::u16string(text));
    }
}

bool openWebPage(std::u16string_view url) {
    if (isHeadless()) {
        windowLog(1, u"Web page " + std::u16string(url));
        // In headless mode the page counts as opened.
        return true;
    }
    if (SDL_OpenURL(utf16ToUtf8(url).c_str()) != 0) {
        windowLog(1, u"openWebPage failed for " + std::u16string(url));
        return false;
    }
    return true;
}

uint32_t doubleClickTimeMs() {
    const char* hint = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
    if (hint != nullptr) {
        char* end = nullptr;
        const long value = std::strtol(hint, &end, 10);
        // Only a whole decimal number from 1 to 5000 is taken: "300ms", "0" or an empty hint fall
        // back to 500.
        if (end != hint && *end == '\0' && value > 0 && value <= 5000) {
            return static_cast<uint32_t>(value);
        }
    }
    return kDefaultDoubleClickMs;
}

}  // namespace qv

/*
 * Maps SDL keycodes to the game's virtual-key codes and to control characters, and turns script
 * key names into SDL keycodes. Letters and digits are handled by range arithmetic. Every other
 * supported key lives in one table that serves both the virtual-key lookup and the name lookup, so
 * adding a row makes a key both nameable in scripts and known to the game.
 */
#include "platform/window/key_codes.h"

#include <SDL_scancode.h>

#include <array>
#include <cctype>

#include "platform/window/window_message.h"

namespace qv {

namespace {

// One row of the table: the script name, the SDL key it yields, and the virtual-key code the game
// receives for that key.
struct NamedKey {
    std::string_view name;
    SDL_Keycode key;
    uint32_t virtualKey;
};

// Left and right Shift, Ctrl and Alt, and both Enter keys, share one virtual-key code each, so the
// game cannot tell the sides apart. Lookups scan in order and take the first match.
constexpr std::array kNamedKeys{
    NamedKey{"Backspace", SDLK_BACKSPACE, vk::kBack},
    NamedKey{"Tab", SDLK_TAB, vk::kTab},
    NamedKey{"Enter", SDLK_RETURN, vk::kReturn},
    NamedKey{"KeypadEnter", SDLK_KP_ENTER, vk::kReturn},
    NamedKey{"Shift", SDLK_LSHIFT, vk::kShift},
    NamedKey{"RightShift", SDLK_RSHIFT, vk::kShift},
    NamedKey{"Ctrl", SDLK_LCTRL, vk::kControl},
    NamedKey{"RightCtrl", SDLK_RCTRL, vk::kControl},
    NamedKey{"Alt", SDLK_LALT, vk::kMenu},
    NamedKey{"RightAlt", SDLK_RALT, vk::kMenu},
    NamedKey{"Pause", SDLK_PAUSE, vk::kPause},
    NamedKey{"Escape", SDLK_ESCAPE, vk::kEscape},
    NamedKey{"Space", SDLK_SPACE, vk::kSpace},
    NamedKey{"PageUp", SDLK_PAGEUP, vk::kPrior},
    NamedKey{"PageDown", SDLK_PAGEDOWN, vk::kNext},
    NamedKey{"End", SDLK_END, vk::kEnd},
    NamedKey{"Home", SDLK_HOME, vk::kHome},
    NamedKey{"Left", SDLK_LEFT, vk::kLeft},
    NamedKey{"Up", SDLK_UP, vk::kUp},
    NamedKey{"Right", SDLK_RIGHT, vk::kRight},
    NamedKey{"Down", SDLK_DOWN, vk::kDown},
    NamedKey{"PrintScreen", SDLK_PRINTSCREEN, vk::kSnapshot},
    NamedKey{"Insert", SDLK_INSERT, vk::kInsert},
    NamedKey{"Delete", SDLK_DELETE, vk::kDelete},
    NamedKey{"F1", SDLK_F1, vk::kF1},
    NamedKey{"F2", SDLK_F2, vk::kF1 + 1},
    NamedKey{"F3", SDLK_F3, vk::kF1 + 2},
    NamedKey{"F4", SDLK_F4, vk::kF1 + 3},
    NamedKey{"F5", SDLK_F5, vk::kF1 + 4},
    NamedKey{"F6", SDLK_F6, vk::kF1 + 5},
    NamedKey{"F7", SDLK_F7, vk::kF1 + 6},
    NamedKey{"F8", SDLK_F8, vk::kF1 + 7},
    NamedKey{"F9", SDLK_F9, vk::kF1 + 8},
    NamedKey{"F10", SDLK_F10, vk::kF1 + 9},
    NamedKey{"F11", SDLK_F11, vk::kF1 + 10},
    NamedKey{"F12", SDLK_F12, vk::kF12},
};

// Byte-wise comparison through tolower; the unsigned char cast keeps bytes above 127 from reaching
// tolower as negative values. Strings of different length differ at once.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

uint32_t virtualKeyFromSdl(SDL_Keycode key) {
    // SDL's letter keycodes are the lower-case ASCII codes, so SDLK_a to SDLK_z shift to 'A' to
    // 'Z'; SDLK_c gives 'C'.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<uint32_t>(key - SDLK_a) + 'A';
    }
    // Digit keycodes already equal their ASCII codes, which serve as the virtual-key code
    // unchanged.
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<uint32_t>(key);
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key) {
            return named.virtualKey;
        }
    }
    // A key in neither range nor the table gives 0.
    return 0;
}

uint32_t controlCharacterFor(SDL_Keycode key, bool controlDown, bool altDown) {
    switch (key) {
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_TAB:
            return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return 13;
        case SDLK_ESCAPE:
            return 27;
        default:
            break;
    }
    // Ctrl with a letter, but not Ctrl with Alt, gives 1 to 26: Ctrl+C is 'c' minus 'a' plus 1,
    // that is 3. With Alt also down the press gives 0.
    if (controlDown && !altDown && key >= SDLK_a && key <= SDLK_z) {
        return static_cast<uint32_t>(key - SDLK_a) + 1;
    }
    return 0;
}

SDL_Keycode sdlKeyFromName(std::string_view name) {
    if (name.size() == 1) {
        // A single character is folded to lower case because SDL's letter keycodes are lower case;
        // "Q" and "q" both give SDLK_q. Any other single character falls through to the table,
        // where no name is one character long, so it ends as SDLK_UNKNOWN.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            return static_cast<SDL_Keycode>(c);
        }
    }
    for (const NamedKey& named : kNamedKeys) {
        if (equalsIgnoringCase(named.name, name)) {
            return named.key;
        }
    }
    return SDLK_UNKNOWN;
}

}  // namespace qv

// Translation between SDL's keys and the virtual-key codes and control characters of the
// game's window procedure, and the key names of the input script.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string_view>

namespace qv {

// The virtual-key code of an SDL key, 0 for keys the game has no code for. Letters are their
// upper-case ASCII code and digits their ASCII code, whatever the keyboard layout says.
uint32_t virtualKeyFromSdl(SDL_Keycode key);

// The control character a text edit receives for a key press that SDL delivers no text for
// (Backspace 8, Tab 9, Enter 13, Escape 27, Ctrl+A to Ctrl+Z as 1 to 26), or 0 when the press
// types nothing of that kind.
uint32_t controlCharacterFor(SDL_Keycode key, bool controlDown, bool altDown);

// Script key names: a single letter or digit, or a name such as "PageUp", "F5", "Enter" or
// "Ctrl" (case-insensitive). SDLK_UNKNOWN for a name that is not known.
SDL_Keycode sdlKeyFromName(std::string_view name);

}  // namespace qv

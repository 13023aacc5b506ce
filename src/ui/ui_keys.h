// The key codes the controls act on: characters (isChar set) and virtual-key codes (isChar
// clear), with the values the window layer delivers.
#pragma once

#include <cstdint>

inline constexpr int32_t kEnterChar = 13;
inline constexpr int32_t kSpaceChar = 32;

inline constexpr int32_t kKeyLeft = 37;
inline constexpr int32_t kKeyUp = 38;
inline constexpr int32_t kKeyRight = 39;
inline constexpr int32_t kKeyDown = 40;

// Enter and Space typed as characters activate buttons, check boxes and sliders.
inline bool isActivationKey(int32_t code, bool isChar) {
    return isChar && (code == kEnterChar || code == kSpaceChar);
}

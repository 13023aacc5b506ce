// The window messages the message pump hands to the window procedure: mouse, keys, typed
// characters, activation, size, close and quit, with the meanings the game's procedure expects
// (client coordinates, virtual-key codes, wheel steps of 120, UTF-16 characters).
#pragma once

#include <cstdint>

namespace qv {

enum class WindowMessageType : uint8_t {
    MouseMove,
    LeftButtonDown,
    LeftButtonUp,
    RightButtonDown,
    RightButtonUp,
    MiddleButtonDown,
    MiddleButtonUp,
    MouseWheel,   // wheelDelta
    KeyDown,      // code = virtual key, repeat
    KeyUp,        // code = virtual key
    Char,         // code = one UTF-16 unit (control characters included)
    Activate,     // active, minimized
    ActivateApp,  // active
    Size,         // sizeKind, width, height (client size)
    Close,
    Quit,  // code = the quit code
    // Desktop notices X11 has no event for; the application's procedure handles them when they
    // are sent to it.
    NonClientMouseMove,
    NonClientMouseLeave,
    SetCursor,
    GetMinMaxInfo,
    NonClientLeftDoubleClick,
    SysCommand,  // code = the command
    CaptureChanged,
    PowerBroadcast,  // code = the event
    EnterSizeMove,
    ExitSizeMove,
};

enum class SizeKind : uint8_t { Restored, Minimized, Maximized };

// Bits of WindowMessage::keyState: the state right after the event.
enum KeyStateBit : uint32_t {
    kLeftButtonBit = 1u << 0,
    kRightButtonBit = 1u << 1,
    kMiddleButtonBit = 1u << 2,
    kShiftBit = 1u << 3,
    kControlBit = 1u << 4,
    kAltBit = 1u << 5,
};

struct WindowMessage {
    WindowMessageType type = WindowMessageType::MouseMove;
    int32_t x = 0;  // cursor position in client pixels when the event happened
    int32_t y = 0;
    int32_t wheelDelta = 0;  // multiples of 120, positive away from the user
    uint32_t code = 0;
    bool repeat = false;     // KeyDown: the key was already down
    bool active = false;     // Activate, ActivateApp
    bool minimized = false;  // Activate
    SizeKind sizeKind = SizeKind::Restored;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t keyState = 0;
    uint32_t timeMs = 0;  // SDL's millisecond clock when the event was queued
};

// Virtual-key codes the game's procedure and controls name.
namespace vk {
constexpr uint32_t kBack = 8;
constexpr uint32_t kTab = 9;
constexpr uint32_t kReturn = 13;
constexpr uint32_t kShift = 16;
constexpr uint32_t kControl = 17;
constexpr uint32_t kMenu = 18;  // Alt
constexpr uint32_t kPause = 19;
constexpr uint32_t kEscape = 27;
constexpr uint32_t kSpace = 32;
constexpr uint32_t kPrior = 33;  // Page Up
constexpr uint32_t kNext = 34;   // Page Down
constexpr uint32_t kEnd = 35;
constexpr uint32_t kHome = 36;
constexpr uint32_t kLeft = 37;
constexpr uint32_t kUp = 38;
constexpr uint32_t kRight = 39;
constexpr uint32_t kDown = 40;
constexpr uint32_t kSnapshot = 44;  // Print Screen
constexpr uint32_t kInsert = 45;
constexpr uint32_t kDelete = 46;
constexpr uint32_t kF1 = 112;  // F1 to F12 are 112 to 123
constexpr uint32_t kF12 = 123;
}  // namespace vk

}  // namespace qv

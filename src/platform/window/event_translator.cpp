/*
 * Turns SDL events into WindowMessages for one window and keeps the input state they imply.
 * translate picks a case by event type and drops other windows' events through ourWindow, except
 * SDL_QUIT. It updates the cursor, button or modifier state first and only then builds the message
 * with make, so each message carries the state after its own event. append keeps at most one Size
 * message per pass, the latest, and losing the focus clears every held button and modifier.
 */
#include "platform/window/event_translator.h"

#include <algorithm>

#include "platform/text.h"
#include "platform/window/key_codes.h"

namespace qv {

namespace {

// wheelDelta units per notch: a wheel.y of 2 becomes 240, a flipped 1 becomes -120.
constexpr int32_t kWheelStep = 120;

// Any other button number gives 0, which translate takes as the sign to drop the event.
uint32_t buttonBit(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return kLeftButtonBit;
        case SDL_BUTTON_RIGHT:
            return kRightButtonBit;
        case SDL_BUTTON_MIDDLE:
            return kMiddleButtonBit;
        default:
            return 0;
    }
}

// The default gives the left messages; translate calls this only after buttonBit accepted the
// button, so it is reached for the left button.
WindowMessageType buttonMessage(uint8_t button, bool down) {
    switch (button) {
        case SDL_BUTTON_RIGHT:
            return down ? WindowMessageType::RightButtonDown : WindowMessageType::RightButtonUp;
        case SDL_BUTTON_MIDDLE:
            return down ? WindowMessageType::MiddleButtonDown : WindowMessageType::MiddleButtonUp;
        default:
            return down ? WindowMessageType::LeftButtonDown : WindowMessageType::LeftButtonUp;
    }
}

// Minimized is tested first, so flags holding both SDL_WINDOW_MINIMIZED and SDL_WINDOW_MAXIMIZED
// count as minimized.
SizeKind sizeKindOf(uint32_t windowFlags) {
    if (windowFlags & SDL_WINDOW_MINIMIZED) {
        return SizeKind::Minimized;
    }
    if (windowFlags & SDL_WINDOW_MAXIMIZED) {
        return SizeKind::Maximized;
    }
    return SizeKind::Restored;
}

}  // namespace

// A modifier counts as down when either side key was seen going down or SDL's mask from the last
// key event holds it. The mask catches a Shift pressed while another window had the focus: its
// key-down was never seen here, but the next key event still reports KMOD_SHIFT.
uint32_t EventTranslator::keyState() const {
    uint32_t state = buttons_;
    if (leftShift_ || rightShift_ || (lastKeyMod_ & KMOD_SHIFT)) {
        state |= kShiftBit;
    }
    if (leftControl_ || rightControl_ || (lastKeyMod_ & KMOD_CTRL)) {
        state |= kControlBit;
    }
    if (leftAlt_ || rightAlt_ || (lastKeyMod_ & KMOD_ALT)) {
        state |= kAltBit;
    }
    return state;
}

// The position and keyState are a snapshot taken now; callers fill the type-specific fields
// afterwards.
WindowMessage EventTranslator::make(WindowMessageType type, uint32_t timeMs) const {
    WindowMessage message;
    message.type = type;
    message.x = cursorX_;
    message.y = cursorY_;
    message.keyState = keyState();
    message.timeMs = timeMs;
    return message;
}

// The earlier size message is erased, not overwritten, so the new one lands last: [Size A,
// MouseMove] plus Size B gives [MouseMove, Size B].
void EventTranslator::append(WindowMessage message, std::vector<WindowMessage>& pass) const {
    if (message.type == WindowMessageType::Size) {
        std::erase_if(pass,
                      [](const WindowMessage& m) { return m.type == WindowMessageType::Size; });
    }
    pass.push_back(message);
}

void EventTranslator::translate(const SDL_Event& event, uint32_t windowFlags,
                                std::vector<WindowMessage>& pass) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (!ourWindow(event.motion.windowID)) {
                return;
            }
            cursorX_ = event.motion.x;
            cursorY_ = event.motion.y;
            append(make(WindowMessageType::MouseMove, event.motion.timestamp), pass);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& button = event.button;
            const uint32_t bit = buttonBit(button.button);
            // A button buttonBit does not know neither moves the cursor nor sends a message.
            if (!ourWindow(button.windowID) || bit == 0) {
                return;
            }
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            cursorX_ = button.x;
            cursorY_ = button.y;
            // buttons_ changes before make, so a LeftButtonDown already carries kLeftButtonBit and
            // a LeftButtonUp no longer does.
            buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
            append(make(buttonMessage(button.button, down), button.timestamp), pass);
            return;
        }
        case SDL_MOUSEWHEEL: {
            const SDL_MouseWheelEvent& wheel = event.wheel;
            // A purely horizontal scroll has y 0 and sends nothing.
            if (!ourWindow(wheel.windowID) || wheel.y == 0) {
                return;
            }
            WindowMessage message = make(WindowMessageType::MouseWheel, wheel.timestamp);
            // SDL reports flipped wheels with the opposite sign; turning it back keeps one sign
            // per direction of the user's motion.
            const int32_t steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
            message.wheelDelta = steps * kWheelStep;
            append(message, pass);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (ourWindow(event.key.windowID)) {
                translateKey(event.key, pass);
            }
            return;
        case SDL_TEXTINPUT: {
            if (!ourWindow(event.text.windowID)) {
                return;
            }
            // One Char message per UTF-16 unit: a character past U+FFFF gives two messages, high
            // surrogate first, with the same time.
            for (char16_t unit : utf8ToUtf16(event.text.text)) {
                WindowMessage message = make(WindowMessageType::Char, event.text.timestamp);
                message.code = unit;
                append(message, pass);
            }
            return;
        }
        case SDL_WINDOWEVENT:
            if (ourWindow(event.window.windowID)) {
                translateWindowEvent(event.window, windowFlags, pass);
            }
            return;
        case SDL_QUIT:
            // A request from outside (a signal): close the window in order.
            append(make(WindowMessageType::Close, event.quit.timestamp), pass);
            return;
        default:
            return;
    }
}

// The side keys are tracked before any message is made, so pressing LCTRL yields a KeyDown whose
// keyState already has kControlBit.
void EventTranslator::translateKey(const SDL_KeyboardEvent& event,
                                   std::vector<WindowMessage>& pass) {
    const bool down = event.type == SDL_KEYDOWN;
    const SDL_Keycode key = event.keysym.sym;
    switch (key) {
        case SDLK_LSHIFT:
            leftShift_ = down;
            break;
        case SDLK_RSHIFT:
            rightShift_ = down;
            break;
        case SDLK_LCTRL:
            leftControl_ = down;
            break;
        case SDLK_RCTRL:
            rightControl_ = down;
            break;
        case SDLK_LALT:
            leftAlt_ = down;
            break;
        case SDLK_RALT:
            rightAlt_ = down;
            break;
        default:
            break;
    }
    // Replaced by every key event, down or up, so the mask always follows SDL's view at the latest
    // key.
    lastKeyMod_ = event.keysym.mod;
    const uint32_t virtualKey = virtualKeyFromSdl(key);
    // Keys virtualKeyFromSdl maps to 0 send no KeyDown or KeyUp, but a press may still yield a
    // Char below.
    if (virtualKey != 0) {
        WindowMessage message =
            make(down ? WindowMessageType::KeyDown : WindowMessageType::KeyUp, event.timestamp);
        message.code = virtualKey;
        // Only presses can repeat; a KeyUp always has repeat false.
        message.repeat = down && event.repeat != 0;
        append(message, pass);
    }
    if (!down) {
        return;
    }
    const uint32_t state = keyState();
    // Ctrl and Alt come from keyState, so both the tracked side keys and the last mask count; 0
    // means no character for this key and these modifiers.
    const uint32_t character =
        controlCharacterFor(key, (state & kControlBit) != 0, (state & kAltBit) != 0);
    if (character != 0) {
        WindowMessage message = make(WindowMessageType::Char, event.timestamp);
        message.code = character;
        message.repeat = event.repeat != 0;
        append(message, pass);
    }
}

void EventTranslator::translateWindowEvent(const SDL_WindowEvent& event, uint32_t windowFlags,
                                           std::vector<WindowMessage>& pass) {
    switch (event.event) {
        // The size is stored so later minimize, maximize and restore messages can report it; a
        // minimized window reports 0 by 0 while the stored size stays.
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            clientWidth_ = event.data1;
            clientHeight_ = event.data2;
            WindowMessage message = make(WindowMessageType::Size, event.timestamp);
            message.sizeKind = sizeKindOf(windowFlags);
            message.width = message.sizeKind == SizeKind::Minimized ? 0 : clientWidth_;
            message.height = message.sizeKind == SizeKind::Minimized ? 0 : clientHeight_;
            append(message, pass);
            return;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        // These events carry no size; the last stored client size is used, and a minimized message
        // leaves width and height as make left them.
        case SDL_WINDOWEVENT_RESTORED: {
            WindowMessage message = make(WindowMessageType::Size, event.timestamp);
            message.sizeKind = event.event == SDL_WINDOWEVENT_MINIMIZED   ? SizeKind::Minimized
                               : event.event == SDL_WINDOWEVENT_MAXIMIZED ? SizeKind::Maximized
                                                                          : SizeKind::Restored;
            if (message.sizeKind != SizeKind::Minimized) {
                message.width = clientWidth_;
                message.height = clientHeight_;
            }
            append(message, pass);
            return;
        }
        // Gaining the focus sends ActivateApp before Activate; losing it sends them in the
        // opposite order.
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            WindowMessage app = make(WindowMessageType::ActivateApp, event.timestamp);
            app.active = true;
            append(app, pass);
            WindowMessage activate = make(WindowMessageType::Activate, event.timestamp);
            activate.active = true;
            activate.minimized = (windowFlags & SDL_WINDOW_MINIMIZED) != 0;
            append(activate, pass);
            return;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            // Keys and buttons released while another window has the focus are never seen.
            buttons_ = 0;
            leftShift_ = rightShift_ = leftControl_ = rightControl_ = leftAlt_ = rightAlt_ = false;
            lastKeyMod_ = 0;
            // The reset comes before make, so both messages carry a keyState with no buttons or
            // modifiers, and active is not set on either.
            WindowMessage activate = make(WindowMessageType::Activate, event.timestamp);
            activate.minimized = (windowFlags & SDL_WINDOW_MINIMIZED) != 0;
            append(activate, pass);
            append(make(WindowMessageType::ActivateApp, event.timestamp), pass);
            return;
        }
        case SDL_WINDOWEVENT_CLOSE:
            append(make(WindowMessageType::Close, event.timestamp), pass);
            return;
        default:
            return;
    }
}

}  // namespace qv

// Turns SDL events into the game's window messages and keeps the input state they imply
// (cursor position, mouse buttons, Shift, Ctrl, Alt) from the events themselves, so that
// injected events count exactly like the user's. Needs no display: tests feed it events.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <vector>

#include "platform/window/window_message.h"

namespace qv {

class EventTranslator {
public:
    // Events of other windows are ignored; 0 accepts every window's events.
    void setWindowId(uint32_t id) { windowId_ = id; }
    void setClientSize(int32_t width, int32_t height) {
        clientWidth_ = width;
        clientHeight_ = height;
    }

    // Appends the messages for one event to the messages of the current pass. windowFlags are
    // the window's SDL flags when the event is taken (they tell a maximised size from a
    // restored one). A size message replaces any earlier size message of the same pass.
    void translate(const SDL_Event& event, uint32_t windowFlags, std::vector<WindowMessage>& pass);

    int32_t cursorX() const { return cursorX_; }
    int32_t cursorY() const { return cursorY_; }
    uint32_t keyState() const;

private:
    void append(WindowMessage message, std::vector<WindowMessage>& pass) const;
    void translateWindowEvent(const SDL_WindowEvent& event, uint32_t windowFlags,
                              std::vector<WindowMessage>& pass);
    void translateKey(const SDL_KeyboardEvent& event, std::vector<WindowMessage>& pass);
    WindowMessage make(WindowMessageType type, uint32_t timeMs) const;
    bool ourWindow(uint32_t id) const { return windowId_ == 0 || id == windowId_; }

    uint32_t windowId_ = 0;
    int32_t clientWidth_ = 0;
    int32_t clientHeight_ = 0;
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
    uint32_t buttons_ = 0;  // kLeftButtonBit, kRightButtonBit, kMiddleButtonBit
    bool leftShift_ = false;
    bool rightShift_ = false;
    bool leftControl_ = false;
    bool rightControl_ = false;
    bool leftAlt_ = false;
    bool rightAlt_ = false;
    uint16_t lastKeyMod_ = 0;  // SDL's modifiers of the last key event
};

}  // namespace qv

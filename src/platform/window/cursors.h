// The system cursors the game switches between (arrow, text beam, wait) and hiding the cursor.
// Needs SDL's video, which a Window brings up; make it after the window and drop it before.
#pragma once

#include <SDL_events.h>
#include <SDL_mouse.h>

#include <cstdint>

namespace qv {

enum class CursorShape : uint8_t { Arrow, TextBeam, Wait, Hidden };

class CursorSet {
public:
    CursorSet();
    ~CursorSet();
    CursorSet(const CursorSet&) = delete;
    CursorSet& operator=(const CursorSet&) = delete;

    // Setting the shape already shown does nothing.
    void use(CursorShape shape);
    CursorShape current() const { return current_; }

private:
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* textBeam_ = nullptr;
    SDL_Cursor* wait_ = nullptr;
    CursorShape current_ = CursorShape::Arrow;
    bool applied_ = false;
};

}  // namespace qv

/*
 * Owns three SDL system cursors for its lifetime and tracks the shape last applied, so repeated
 * use calls with the same shape skip SDL. The destructor sets SDL's default cursor and shows it
 * before freeing the three, so none of them stays set once freed.
 */
#include "platform/window/cursors.h"

namespace qv {

CursorSet::CursorSet()
    : arrow_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)),
      textBeam_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM)),
      wait_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT)) {}

CursorSet::~CursorSet() {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_ShowCursor(SDL_ENABLE);
    SDL_FreeCursor(arrow_);
    SDL_FreeCursor(textBeam_);
    SDL_FreeCursor(wait_);
}

void CursorSet::use(CursorShape shape) {
    // applied_ makes the first call reach SDL even when it asks for the initial Arrow.
    if (applied_ && shape == current_) {
        return;
    }
    current_ = shape;
    applied_ = true;
    if (shape == CursorShape::Hidden) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_Cursor* cursor = shape == CursorShape::TextBeam ? textBeam_
                         : shape == CursorShape::Wait   ? wait_
                                                        : arrow_;
    // A cursor SDL could not make leaves the one shown.
    if (cursor != nullptr) {
        SDL_SetCursor(cursor);
    }
    // Showing again undoes an earlier Hidden.
    SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace qv

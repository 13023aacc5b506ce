// What scene objects ask of the client game that owns them: drawing a text as 3D geometry in
// the current world transform and material, and the shot clock's seconds. The client game
// implements it; tests fake it.
#pragma once

#include <cstdint>
#include <string>

class SceneHost {
public:
    virtual ~SceneHost() = default;

    // Draws the text in full light at the current world transform; useGdiFont picks the
    // system-font path, false the bitmap font.
    virtual void draw3DText(const std::u16string& text, bool useGdiFont) = 0;
    // Whole seconds left on the shot clock; negative once it has run out.
    virtual int32_t getShotClockSecondsLeft() = 0;
};

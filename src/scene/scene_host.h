// What scene objects ask of the client game that owns them: drawing a text as 3D geometry in
// the current world transform and material, and the shot clock's seconds. The client game
// implements it; tests fake it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/math/vec.h"

class CLIAvatar;
class CMNPlayer;

class SceneHost {
public:
    virtual ~SceneHost() = default;

    // Draws the text in full light at the current world transform; useGdiFont picks the
    // system-font path, false the bitmap font.
    virtual void draw3DText(const std::u16string& text, bool useGdiFont) = 0;
    // Whole seconds left on the shot clock; negative once it has run out.
    virtual int32_t getShotClockSecondsLeft() = 0;

    // Characters and frogs.
    // The first player's character, in seat order, that exists, has not fallen and is not
    // the chaser; null when none is left.
    virtual CLIAvatar* findAvatarToFollow(CLIAvatar* chaser) = 0;
    // Players whose progress equals the position.
    virtual int32_t countFrogsAt(int32_t position) = 0;
    // The track point of a position at a pile level.
    virtual qv::Vec3 getFrogTrackPoint(int32_t position, int32_t level) = 0;
    // Where and at which level a frog hopping to the position lands; the asker's own frog
    // does not count.
    virtual void getFrogStackIndex(int32_t position, qv::Vec3& point, int32_t& level,
                                   CMNPlayer* asker) = 0;
    // The point a frog standing at the position is put, raised for those already there.
    virtual qv::Vec3 getFrogSpot(int32_t position) = 0;
    // Makes the standing frogs above a leaving frog drop one level.
    virtual void lowerFrogsAbove(int32_t position, int32_t level) = 0;
};

// What scene objects ask of the client game that owns them: drawing a text as 3D geometry in
// the current world transform and material, the shot clock's seconds, and what bonus balls and
// shadows need (the screen size, the terrain, the local player, scoring and tutorial hooks). The
// client game implements it; tests fake it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/math/vec.h"

class CLIObject3D;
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

    // Effects, bonus balls and shadows.
    // The back buffer's size in pixels, which a shadow's darkening quad covers.
    virtual int32_t getBackBufferWidth() = 0;
    virtual int32_t getBackBufferHeight() = 0;
    // The table's terrain, whose world box is where bonus balls bounce; null before it exists.
    virtual CLIObject3D* getTerrain() = 0;
    // The player at this computer; null before a game is set up.
    virtual CMNPlayer* getLocalPlayer() = 0;
    virtual void showPointsPopup(int32_t points, const std::u16string& label,
                                 const qv::Vec3& position) = 0;
    virtual void onBonusBallHit(bool extraBall) = 0;
    virtual void onBonusBallExpired(bool extraBall) = 0;
    virtual void endGame(int32_t reason) = 0;
    // A networked game ends with the server's result alone.
    virtual bool isNetworkGame() = 0;
    // Passed on to the tutorial only while a lesson runs.
    virtual void tutorialBonusBallHit() = 0;
    virtual void tutorialBonusBallExpired() = 0;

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

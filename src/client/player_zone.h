// A box over another player's place at the table that is never drawn: the mouse over it makes
// that player the hovered seat and a press there sends the camera to the player.
#pragma once

#include <cstdint>

#include "scene/object_3d.h"

class CMNPlayer;

class CLIPlayerZone : public CLIObject3D {
public:
    CLIPlayerZone();
    ~CLIPlayerZone() override;

    void update(float) override {}
    void render(qv::gfx::Device*) override {}
    void setEnabled(bool) override {}
    void releaseMesh() override {}
    void restoreDeviceObjects() override {}
    // The box over the seat; the position plays no part.
    void getWorldBounds(qv::Vec3& outMin, qv::Vec3& outMax) override;
    void computeBounds() override;
    void clearMarker(qv::Vec3 origin, qv::Vec3 direction, qv::Vec3 screenPoint) override;

    void setPlayer(CMNPlayer* p);

    CMNPlayer* player = nullptr;
    int32_t playerIndex = -1;
    CLIObject3D* marker = nullptr;
};

// An object that is never drawn itself: the client game moves it under the cards being
// dragged so that, with stencil shadows, they throw a shadow on the table.
#pragma once

#include "scene/object_3d.h"

class CLICardPlane : public CLIObject3D {
public:
    ~CLICardPlane() override = default;
    // Drifts along x at 5 units a second; velocity and acceleration are not applied.
    void update(float dt) override;
    // Draws only a shadow volume, and none exists without stencil shadows.
    void render(qv::gfx::Device* target) override;
    void releaseMesh() override;
    void restoreDeviceObjects() override;
    // Alpha 0.9, "cardplane.x" at scale 1 with its bounds.
    void create(qv::gfx::Device* target) override;
};

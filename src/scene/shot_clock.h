// The shot clock in the scene: a clock mesh with the seconds left, taken from the owning
// game, written over it in the bitmap font.
#pragma once

#include "scene/object_3d.h"

class CLIShotClock : public CLIObject3D {
public:
    ~CLIShotClock() override = default;
    void update(float dt) override;
    void render(qv::gfx::Device* target) override;
    // Keeps its mesh index over a device reset.
    void releaseMesh() override;
    void restoreDeviceObjects() override;
    // Scale 0.3, alpha 0.8, "shotclock.x".
    void create(qv::gfx::Device* target) override;

    // The world transform of the seconds' text.
    qv::gfx::Matrix4 textMatrix() const;
};

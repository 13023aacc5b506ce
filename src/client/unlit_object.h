// The table's one point light: a scene object without a mesh that drives a device light slot.
// The client game switches it off and on around texts drawn in full light.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"
#include "scene/object_3d.h"

class CLIUnlitObject : public CLIObject3D {
public:
    CLIUnlitObject() = default;

    void update(float) override {}
    void render(qv::gfx::Device* target) override;
    void setEnabled(bool on) override;
    void releaseMesh() override {}
    void restoreDeviceObjects() override;

    // Fills the light record from the object's position, direction and colour.
    void setupLight();

    int32_t lightIndex = -1;
    qv::gfx::ColorValue colour{1, 1, 1, 0};
    float attenuation = 0.00005f;
    float range = 2000;
    qv::Vec3 direction;
    qv::gfx::Light light;
};

/*
 * A mesh-less scene object that drives one device light slot. setupLight builds the light record
 * from the object's fields, restoreDeviceObjects writes that record to slot lightIndex, and
 * setEnabled switches the slot on or off. While lightIndex is -1 or no device is set, both calls
 * change only the object. render turns device lighting off around the base class's drawing.
 */
#include "client/unlit_object.h"

#include <cmath>

#include "platform/gfx/device.h"

void CLIUnlitObject::setupLight() {
    light = {};
    light.type = qv::gfx::LightType::Point;
    // The colour's alpha is not passed on; the diffuse alpha is always 0.
    light.diffuse = {colour.r, colour.g, colour.b, 0};
    light.position = {position.x, position.y, position.z};
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                   direction.z * direction.z);
    // A zero direction gives a zero vector instead of dividing by zero.
    if (length > 0) {
        light.direction = {direction.x / length, direction.y / length, direction.z / length};
    } else {
        light.direction = {};
    }
    light.range = range;
    light.attenuation1 = attenuation;
}

void CLIUnlitObject::restoreDeviceObjects() {
    if (device != nullptr && lightIndex >= 0) {
        device->setLight(static_cast<uint32_t>(lightIndex), light);
    }
}

void CLIUnlitObject::setEnabled(bool on) {
    enabled = on;
    if (device != nullptr && lightIndex >= 0) {
        device->lightEnable(static_cast<uint32_t>(lightIndex), on);
    }
}

void CLIUnlitObject::render(qv::gfx::Device* target) {
    if (target == nullptr) {
        return;
    }
    target->setRenderState(qv::gfx::RenderState::Lighting, 0);
    CLIObject3D::render(target);
    // Lighting is turned back on afterwards whatever it was before the call.
    target->setRenderState(qv::gfx::RenderState::Lighting, 1);
}

/*
 * Each update lifts the text and lowers its alpha, marking it dead once alpha would go below zero;
 * each render turns it toward the camera, sets a material carrying the current alpha and has the
 * game host draw the string.
 */
#include "scene/floating_text.h"

#include "platform/gfx/device.h"
#include "platform/math/mat4.h"
#include "scene/camera_controller.h"
#include "scene/mesh_drawing.h"
#include "scene/scene_host.h"

namespace {

constexpr float kRiseSpeed = 30;
constexpr float kFadeSpeed = 0.3f;

}  // namespace

CLIFloatingText::CLIFloatingText() {
    objectType = kObjectFloatingText;
    visible = false;
    alpha = 1.0f;
    scale = 3.0f;
}

void CLIFloatingText::update(float dt) {
    position.y += kRiseSpeed * dt;
    alpha -= kFadeSpeed * dt;
    if (alpha < 0) {
        alpha = 0;
        dead = true;
    }
}

void CLIFloatingText::render(qv::gfx::Device* target) {
    if (target == nullptr) {
        return;
    }
    float yaw = 0, pitch = 0;
    if (camera != nullptr) {
        camera->getAnglesTo(position, yaw, pitch);
    }
    const qv::Mat4 world =
        qv::rotationX(pitch) * qv::rotationY(-yaw) * qv::scaling(scale) * qv::translation(position);
    target->setTransform(qv::gfx::TransformKind::World, toDevice(world));
    qv::gfx::Material look = material;
    // Without its own material the text is drawn in one fixed colour; only the alpha comes from
    // the fade.
    if (!useOwnMaterial) {
        look = {};
        look.diffuse = {1, 1, 0, 0};
        look.ambient = {1, 1, 0, 0};
    }
    look.diffuse.a = alpha;
    look.ambient.a = alpha;
    target->setMaterial(look);
    if (game != nullptr) {
        game->draw3DText(text, true);
    }
}

/*
 * Draws the shot clock. The base object renders the clock mesh first. The world transform then
 * moves to a point above the dial, and the owning game writes its remaining seconds there as
 * yellow 3D text in the object's alpha. create sets scale 0.3 and alpha 0.8 and loads the mesh,
 * and a device restore runs create again.
 */
#include "scene/shot_clock.h"

#include <string>

#include "platform/gfx/device.h"
#include "platform/math/mat4.h"
#include "platform/text.h"
#include "scene/mesh_drawing.h"
#include "scene/scene_host.h"

namespace {

// The text sits above the dial; a clock drawn smaller than 1 writes three times larger.
const qv::Vec3 kTextOffset{-2, 29, -7};
constexpr float kTextScale = 3;

}  // namespace

void CLIShotClock::create(qv::gfx::Device*) {
    setScale(0.3f);
    alpha = 0.8f;
    loadMesh(u"shotclock.x");
}

// Re-running create also resets scale and alpha to 0.3 and 0.8, so values set since are lost after
// a restore.
void CLIShotClock::restoreDeviceObjects() {
    create(device);
}

void CLIShotClock::update(float dt) {
    CLIObject3D::update(dt);
}

void CLIShotClock::releaseMesh() {}

qv::gfx::Matrix4 CLIShotClock::textMatrix() const {
    qv::Mat4 world = qv::translation(position + kTextOffset);
    // Any scale other than exactly 1 enlarges the text, and create's 0.3 always takes this branch.
    if (scale != 1.0f) {
        world = qv::scaling(kTextScale) * world;
    }
    return toDevice(world);
}

void CLIShotClock::render(qv::gfx::Device* target) {
    if (target == nullptr) {
        return;
    }
    CLIObject3D::render(target);
    // Set after the base render so the text, not the mesh, uses this transform.
    target->setTransform(qv::gfx::TransformKind::World, textMatrix());
    qv::gfx::Material look;
    // Diffuse and ambient are both yellow, and both carry the object's alpha, 0.8 after create.
    look.diffuse = {1, 1, 0, alpha};
    look.ambient = {1, 1, 0, alpha};
    target->setMaterial(look);
    if (game != nullptr) {
        game->draw3DText(qv::utf8ToUtf16(std::to_string(game->getShotClockSecondsLeft())), false);
    }
}

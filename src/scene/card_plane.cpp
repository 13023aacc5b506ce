/*
 * A shadow-only plane: create loads its mesh and, with stencil shadows on, a shadow volume; update
 * drifts it along x and rebuilds that volume, and render draws only the volume.
 */
#include "scene/card_plane.h"

#include "foundation/config.h"
#include "resources/resource_manager.h"
#include "scene/mesh_drawing.h"
#include "scene/shadow_volume.h"

namespace {

constexpr float kDriftSpeed = 5;
constexpr float kLightY = 150;

void rebuildShadow(CLIObject3D& object) {
    if (!object.shadow) {
        return;
    }
    // The volume is emptied and rebuilt from the current mesh; a missing mesh is passed as null.
    object.shadow->vertexCount = 0;
    const MeshEntry* mesh = drawableMesh(object.meshIndex);
    object.shadow->buildFromMesh(mesh != nullptr ? mesh->mesh.get() : nullptr, 0, kLightY, 0);
}

}  // namespace

void CLICardPlane::create(qv::gfx::Device*) {
    alpha = 0.9f;
    loadMesh(u"cardplane.x");
    setScale(1.0f);
    computeBounds();
    if (gConfig.getBool(u"cfgUseStencilShadow", false)) {
        createShadow();
    }
    rebuildShadow(*this);
}

void CLICardPlane::restoreDeviceObjects() {
    create(device);
}

void CLICardPlane::update(float dt) {
    // The base update is not called, so this drift is the only movement.
    position.x += kDriftSpeed * dt;
    rebuildShadow(*this);
}

void CLICardPlane::render(qv::gfx::Device* target) {
    if (shadow) {
        shadow->renderToStencil(target, *this);
        shadow->drawShadow(target);
    }
}

void CLICardPlane::releaseMesh() {
    if (shadow) {
        shadow->releaseShadowQuad();
    }
    // The shadow quad goes first, then the base lets go of the mesh.
    CLIObject3D::releaseMesh();
}

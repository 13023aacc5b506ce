#include "scene/card_plane.h"

namespace {

constexpr float kDriftSpeed = 5;

}  // namespace

void CLICardPlane::create(qv::gfx::Device*) {
    alpha = 0.9f;
    loadMesh(u"cardplane.x");
    setScale(1.0f);
    computeBounds();
}

void CLICardPlane::restoreDeviceObjects() {
    create(device);
}

void CLICardPlane::update(float dt) {
    position.x += kDriftSpeed * dt;
}

void CLICardPlane::render(qv::gfx::Device*) {}

void CLICardPlane::releaseMesh() {
    CLIObject3D::releaseMesh();
}

/*
 * Base scene object: position, velocity, acceleration, scale, yaw-pitch-roll, a material and an
 * index into the resource manager's mesh cache, drawn subset by subset. Its axis-aligned bounds
 * are measured from the mesh's vertices at the current scale and shifted by position for the
 * overlap and ray tests. ObjectLink observes an object through a shared flag the object clears
 * when it is destroyed, so a link's get returns null afterwards. Losing or deleting device objects
 * drops the mesh index; restoring reloads it from the file loadMesh remembered.
 */
#include "scene/object_3d.h"

#include <cmath>

#include "platform/gfx/device.h"
#include "platform/math/bounds.h"
#include "platform/math/mat4.h"
#include "platform/xfile/mesh_data.h"
#include "resources/resource_manager.h"
#include "scene/mesh_drawing.h"
#include "scene/scene_host.h"
#include "scene/shadow_volume.h"

// A null object gets no flag, so get always returns null for it.
ObjectLink::ObjectLink(CLIObject3D* object)
    : object_(object), alive_(object != nullptr ? object->alive_ : nullptr) {}

CLIObject3D* ObjectLink::get() const {
    return alive_ && *alive_ ? object_ : nullptr;
}

bool ObjectLink::refersTo(const CLIObject3D* object) const {
    return object != nullptr && get() == object;
}

void ObjectLink::reset() {
    object_ = nullptr;
    alive_.reset();
}

CLIObject3D::CLIObject3D() : alive_(std::make_shared<bool>(true)) {
    setMaterialColor(0, 0, 0, 1);
}

// Links still share the flag after the object is gone, so they read false here instead of touching
// freed memory.
CLIObject3D::~CLIObject3D() {
    *alive_ = false;
}

// Velocity is stepped before position, so position moves with the new velocity: from rest with
// acceleration 2 and dt 0.5, velocity becomes 1 and position moves 0.5.
void CLIObject3D::update(float dt) {
    velocity += acceleration * dt;
    position += velocity * dt;
}

// Rotation is applied first, then scale, then translation; identity scale or rotation is skipped.
qv::gfx::Matrix4 CLIObject3D::worldMatrix() const {
    qv::Mat4 world = qv::translation(position);
    if (scale != 1.0f) {
        world = qv::scaling(scale) * world;
    }
    if (rotation.yaw != 0 || rotation.pitch != 0 || rotation.roll != 0) {
        world = qv::rotationYawPitchRoll(rotation.yaw, rotation.pitch, rotation.roll) * world;
    }
    return toDevice(world);
}

void CLIObject3D::render(qv::gfx::Device* target) {
    if (target == nullptr) {
        return;
    }
    target->setTransform(qv::gfx::TransformKind::World, worldMatrix());
    const MeshEntry* mesh = drawableMesh(meshIndex);
    // The early return comes before lighting is touched, so no render state is left changed.
    if (mesh == nullptr) {
        return;
    }
    if (!lit) {
        target->setRenderState(qv::gfx::RenderState::Lighting, 0);
    }
    for (uint32_t i = 0; i < mesh->materialCount; ++i) {
        target->setMaterial(useOwnMaterial ? material : meshMaterial(*mesh, i));
        // A subset past the texture list gets index -1, which draws untextured.
        target->setTexture(
            0, cachedTexture(i < mesh->textureIndices.size() ? mesh->textureIndices[i] : -1));
        drawMeshSubset(*target, *mesh, i);
    }
    if (!lit) {
        // Lighting is set back to on, not to whatever it was before this draw.
        target->setRenderState(qv::gfx::RenderState::Lighting, 1);
    }
}

void CLIObject3D::setEnabled(bool) {}

bool CLIObject3D::isVisible() {
    return visible;
}

void CLIObject3D::setVisible(bool v) {
    visible = v;
}

void CLIObject3D::releaseMesh() {
    meshIndex = -1;
}

void CLIObject3D::initDeviceObjects() {}

// Both device paths drop the index; restoreMesh reloads it, and with no remembered file the object
// stays at -1 and draws nothing.
void CLIObject3D::deleteDeviceObjects() {
    releaseMesh();
}

void CLIObject3D::invalidateDeviceObjects() {
    releaseMesh();
}

void CLIObject3D::restoreDeviceObjects() {
    restoreMesh();
}

void CLIObject3D::restoreMesh() {
    if (!meshFile.empty()) {
        meshIndex = gResourceManager.loadXMeshResource(meshFile);
    }
}

void CLIObject3D::setAuxValue(float value) {
    auxValue = value;
}

void CLIObject3D::setPosition(float x, float y, float z) {
    position = {x, y, z};
}

void CLIObject3D::setScale(float s) {
    if (s == scale) {
        return;
    }
    if (scale == 0) {
        // No ratio leads away from a zero box: measure the mesh again at the new scale.
        scale = s;
        computeBounds();
        return;
    }
    // Existing bounds are rescaled instead of measured again: going from scale 2 to 3, a corner at
    // (2, 4, 2) becomes (3, 6, 3).
    const float ratio = s / scale;
    boundsMin *= ratio;
    boundsMax *= ratio;
    scale = s;
}

void* CLIObject3D::getAuxPointer() {
    return auxPointer;
}

// Without a drawable mesh the old bounds stay; rotation is never applied to the box.
void CLIObject3D::computeBounds() {
    const MeshEntry* mesh = drawableMesh(meshIndex);
    if (mesh == nullptr) {
        return;
    }
    const auto& vertices = mesh->mesh->vertices;
    const qv::Box box = qv::boundingBox(vertices.data(), vertices.size(), sizeof(qv::MeshVertex));
    boundsMin = box.min * scale;
    boundsMax = box.max * scale;
}

void CLIObject3D::getWorldBounds(qv::Vec3& outMin, qv::Vec3& outMax) {
    outMin = boundsMin + position;
    outMax = boundsMax + position;
}

void CLIObject3D::create(qv::gfx::Device*) {}

void CLIObject3D::spareHook() {}

void CLIObject3D::setAuxFlag(bool on) {
    auxFlag = on;
}

void CLIObject3D::onLeftButtonUp(qv::Vec3, qv::Vec3, qv::Vec3) {}
void CLIObject3D::onLeftButtonDown(qv::Vec3, qv::Vec3, qv::Vec3) {}
void CLIObject3D::onLeftDoubleClick(qv::Vec3, qv::Vec3, qv::Vec3) {}
void CLIObject3D::onOtherMouseEvent(qv::Vec3, qv::Vec3, qv::Vec3) {}
void CLIObject3D::clearMarker(qv::Vec3, qv::Vec3, qv::Vec3) {}

namespace {

struct WorldBox {
    qv::Vec3 min, max;
};

WorldBox worldBox(CLIObject3D& object) {
    WorldBox box;
    object.getWorldBounds(box.min, box.max);
    return box;
}

// Strict comparisons, so boxes that only touch (one's max.x equal to the other's min.x) do not
// overlap.
bool overlapX(const WorldBox& a, const WorldBox& b) {
    return a.max.x > b.min.x && a.min.x < b.max.x;
}
bool overlapY(const WorldBox& a, const WorldBox& b) {
    return a.max.y > b.min.y && a.min.y < b.max.y;
}
bool overlapZ(const WorldBox& a, const WorldBox& b) {
    return a.max.z > b.min.z && a.min.z < b.max.z;
}

}  // namespace

// True when this box's bottom is strictly higher than the other's top and their footprints overlap
// in x and z.
bool CLIObject3D::isAbove(CLIObject3D* other) {
    const WorldBox a = worldBox(*this), b = worldBox(*other);
    return a.min.y > b.max.y && overlapX(a, b) && overlapZ(a, b);
}

bool CLIObject3D::overlapsFootprint(CLIObject3D* other) {
    const WorldBox a = worldBox(*this), b = worldBox(*other);
    return overlapX(a, b) && overlapZ(a, b);
}

bool CLIObject3D::boxesOverlap(CLIObject3D* other) {
    const WorldBox a = worldBox(*this), b = worldBox(*other);
    return overlapY(a, b) && overlapX(a, b) && overlapZ(a, b);
}

// The file is remembered for restoreMesh; the result is always 0, whether or not the load
// succeeded.
int32_t CLIObject3D::loadMesh(const std::u16string& file) {
    meshFile = file;
    meshIndex = gResourceManager.loadXMeshResource(file);
    return 0;
}

void CLIObject3D::setMaterialColor(float r, float g, float b, float a) {
    // Every other material field goes back to its default.
    material = {};
    material.diffuse = {r, g, b, a};
    material.ambient = {r, g, b, a};
}

bool CLIObject3D::intersectRay(float ox, float oy, float oz, float dx, float dy, float dz,
                               qv::Vec3& point) {
    qv::Box box;
    getWorldBounds(box.min, box.max);
    return qv::intersectRayBox({ox, oy, oz}, {dx, dy, dz}, box, point);
}

bool CLIObject3D::intersectGroundPlane(float ox, float oy, float oz, float dx, float dy, float dz,
                                       qv::Vec3& point) {
    // The plane lies at the object's own height.
    return qv::intersectRayPlaneY({ox, oy, oz}, {dx, dy, dz}, position.y, point);
}

float CLIObject3D::distanceTo(float x, float y, float z) const {
    return qv::distance(position, {x, y, z});
}

void CLIObject3D::createShadow() {
    shadow = ShadowVolumePtr(new ShadowVolume, deleteShadowVolume);
    float width = 0;
    // The shadow quad covers the back buffer, read from the scene host, else from the device, else
    // 0 by 0.
    float height = 0;
    if (game != nullptr) {
        width = static_cast<float>(game->getBackBufferWidth());
        height = static_cast<float>(game->getBackBufferHeight());
    } else if (device != nullptr) {
        const qv::gfx::SurfaceDesc desc = device->backBufferDesc();
        width = static_cast<float>(desc.width);
        height = static_cast<float>(desc.height);
    }
    shadow->createShadowQuad(device, width, height);
}

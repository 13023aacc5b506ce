// The base of every object in the 3D table scene: transform, simple motion, a mesh from the
// resource manager with its materials, a local bounding box, visibility and life flags, the
// links to the device, camera, particles and owning game, and the fixed table of virtual
// operations through which the client game updates, draws, picks and rebuilds its objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "platform/math/vec.h"

namespace qv::gfx {
class Device;
}
class CameraController;
class ParticleManager;
class SceneHost;
class ShadowVolume;
class CLIObject3D;

// The shadow volume is made and freed by its own module, which hands the deleter over with it.
using ShadowVolumePtr = std::unique_ptr<ShadowVolume, void (*)(ShadowVolume*)>;

// Yaw about +y, pitch about x, roll about z, in radians.
struct Rotation3 {
    float yaw = 0, pitch = 0, roll = 0;
    bool operator==(const Rotation3&) const = default;
};

// A link to a scene object that goes empty when the object is destroyed, for followers and
// chasers that must not outlive what they follow. Window thread only.
class ObjectLink {
public:
    ObjectLink() = default;
    explicit ObjectLink(CLIObject3D* object);

    // The object while it lives; null once it is gone or for an empty link.
    CLIObject3D* get() const;
    bool empty() const { return get() == nullptr; }
    // Whether the link names this living object.
    bool refersTo(const CLIObject3D* object) const;
    void reset();

private:
    CLIObject3D* object_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

// Object kind codes the client game tests when picking, releasing and laying out.
enum ObjectType : int32_t {
    kObjectPlain = 0,
    kObjectCard = 3,
    kObjectAvatar = 4,
    kObjectFloatingText = 5,
    kObjectCardStack = 6,
    kObjectPlayerZone = 7,
    kObjectHintPointer = 8,
    kObjectFrog = 9,
};

class CLIObject3D {
public:
    CLIObject3D();
    CLIObject3D(const CLIObject3D&) = delete;
    CLIObject3D& operator=(const CLIObject3D&) = delete;

    // The virtual slots, in their fixed order.
    virtual ~CLIObject3D();
    virtual void update(float dt);
    virtual void render(qv::gfx::Device* device);
    virtual void setEnabled(bool on);
    virtual bool isVisible();
    virtual void setVisible(bool v);
    virtual void releaseMesh();
    virtual void initDeviceObjects();
    virtual void deleteDeviceObjects();
    virtual void invalidateDeviceObjects();
    virtual void restoreDeviceObjects();
    virtual void setAuxValue(float value);
    virtual void setPosition(float x, float y, float z);
    virtual void setScale(float s);
    virtual void* getAuxPointer();
    virtual void computeBounds();
    virtual void getWorldBounds(qv::Vec3& outMin, qv::Vec3& outMax);
    virtual void create(qv::gfx::Device* device);
    virtual void spareHook();
    virtual void setAuxFlag(bool on);
    // Mouse operations: the pick ray's origin, its normalised direction, and the mouse in
    // window pixels as (x, 0, -y).
    virtual void onLeftButtonUp(qv::Vec3 origin, qv::Vec3 direction, qv::Vec3 screenPoint);
    virtual void onLeftButtonDown(qv::Vec3 origin, qv::Vec3 direction, qv::Vec3 screenPoint);
    virtual void onLeftDoubleClick(qv::Vec3 origin, qv::Vec3 direction, qv::Vec3 screenPoint);
    virtual void onOtherMouseEvent(qv::Vec3 origin, qv::Vec3 direction, qv::Vec3 screenPoint);
    virtual void clearMarker(qv::Vec3 origin, qv::Vec3 direction, qv::Vec3 screenPoint);
    virtual bool isAbove(CLIObject3D* other);
    virtual bool overlapsFootprint(CLIObject3D* other);

    // Stores the name and loads the mesh through the resource manager (index -1 on failure);
    // always 0.
    int32_t loadMesh(const std::u16string& file);
    // Reloads meshFile, when there is one, after a device reset.
    void restoreMesh();
    void setMaterialColor(float r, float g, float b, float a);
    bool intersectRay(float ox, float oy, float oz, float dx, float dy, float dz, qv::Vec3& point);
    // The line's meeting point with the plane at this object's height, behind the origin too.
    bool intersectGroundPlane(float ox, float oy, float oz, float dx, float dy, float dz,
                              qv::Vec3& point);
    qv::Vec3 getPosition() const { return position; }
    float distanceTo(float x, float y, float z) const;
    // Strict overlap of the world boxes on all three axes.
    bool boxesOverlap(CLIObject3D* other);
    // The world transform the base draws with: rotation x scale x translation, identity
    // factors left out.
    qv::gfx::Matrix4 worldMatrix() const;
    ObjectLink link() { return ObjectLink(this); }
    // A new shadow volume (replacing any earlier one) with its darkening quad over the back
    // buffer.
    void createShadow();

    bool auxFlag = false;
    qv::gfx::Material material;
    bool useOwnMaterial = false;
    bool visible = true;
    int32_t objectType = kObjectPlain;
    CameraController* camera = nullptr;
    ParticleManager* particles = nullptr;
    ShadowVolumePtr shadow{nullptr, nullptr};
    float alpha = 1.0f;
    void* auxPointer = nullptr;
    std::u16string name = u"Unknown Name";
    std::u16string meshFile;
    qv::Vec3 position;
    Rotation3 rotation;
    qv::Vec3 velocity;
    qv::Vec3 acceleration;
    // Local box, already scaled, not yet moved by position.
    qv::Vec3 boundsMin;
    qv::Vec3 boundsMax;
    float scale = 1.0f;
    float auxValue = 100.0f;
    bool dead = false;
    bool enabled = true;
    int32_t meshIndex = -1;
    bool drawn = true;
    qv::gfx::Device* device = nullptr;
    SceneHost* game = nullptr;
    int32_t objectId = 0;
    bool lit = true;

private:
    friend class ObjectLink;
    // Shared with the links; the destructor clears it.
    std::shared_ptr<bool> alive_;
};

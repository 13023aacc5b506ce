/*
 * Moves and draws one character in the scene with a model borrowed from the resource manager's
 * character pool. setCharacterType borrows the model for a skin type and has to come first:
 * without a model, update and render do nothing. setState picks the model's animation for each
 * state. Each update advances that animation, then steers by state, either running sideways from a
 * pursuer or running at a chase target until it is within catch distance. It then stops outward
 * motion at the walk area's edges, turns to face the velocity and sets the height by floor region.
 * deleteDeviceObjects and the destructor give the model back.
 */
#include "scene/avatar.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/gfx/device.h"
#include "platform/math/mat4.h"
#include "platform/random.h"
#include "resources/resource_manager.h"
#include "scene/scene_host.h"
#include "scene/skinned_mesh_model.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Fleeing and chasing both set the horizontal velocity to this length.
constexpr float kRunSpeed = 80.0f;
// A chaser closer than this, measured on the ground plane, knocks its target over.
constexpr float kCatchDistance = 20.0f;
// The walk area's edges; within kWalkMargin of an edge, motion outwards is stopped.
constexpr float kWalkMinX = -515.0f;
constexpr float kWalkMaxX = 295.0f;
constexpr float kWalkMinZ = -350.0f;
constexpr float kWalkMaxZ = 370.0f;
constexpr float kWalkMargin = 3.0f;
constexpr uint32_t kPlainVertexFormat = 0x112;

// A direction with no length gives no motion rather than a division by zero.
qv::Vec3 unitOrZero(const qv::Vec3& v) {
    // For (3, 0, 4) the length is 5, which gives (0.6, 0, 0.8).
    const float len = qv::length(v);
    return len > 0 ? v * (1.0f / len) : qv::Vec3{};
}

// Any other state gives -1, which leaves the model's animation unchanged. The taunt state picks
// one of two taunts at random each time it is set.
int32_t animationFor(int32_t state) {
    switch (state) {
        case kAvatarStand:
            return qv::scene::kAnimStand;
        case kAvatarWalk:
        case kAvatarFlee:
        case kAvatarChase:
            return qv::scene::kAnimWalk;
        case kAvatarJump:
            return qv::scene::kAnimJump;
        case kAvatarCelebrate:
            return qv::scene::kAnimCelebration;
        case kAvatarTaunt:
            return (qv::wfRand() & 1) == 0 ? qv::scene::kAnimTaunt1 : qv::scene::kAnimTaunt2;
        case kAvatarFallen:
            return qv::scene::kAnimFall;
        case kAvatarStill:
            return qv::scene::kAnimStatic;
        default:
            return -1;
    }
}

qv::gfx::Matrix4 toDevice(const qv::Mat4& m) {
    qv::gfx::Matrix4 out;
    // Copies the whole matrix memory, so both types have to store their elements in the same
    // order.
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}

}  // namespace

// The yaw that faces from one point towards another on the x-z plane: +z gives π, +x gives -π/2
// and -z gives 0. The quadrant branches add π or 2π, so dx=1, dz=1 gives 5π/4, and dx=-1, dz=-1
// gives 9π/4, the same heading as π/4. Equal points give 0.
float yawTowards(const qv::Vec3& from, const qv::Vec3& to) {
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    if (dx == 0) {
        return dz > 0 ? kPi : 0.0f;
    }
    if (dz == 0) {
        return dx > 0 ? -kPi / 2 : kPi / 2;
    }
    if (dx < 0 && dz < 0) {
        return std::atan(dx / dz) + 2 * kPi;
    }
    if (dx > 0 && dz < 0) {
        return 3 * kPi / 2 - std::atan(dz / dx);
    }
    return std::atan(dx / dz) + kPi;
}

CLIAvatar::CLIAvatar(ResourceManager* resources)
    : resources_(resources != nullptr ? resources : &gResourceManager) {
    objectType = kObjectAvatar;
    visible = false;
}

CLIAvatar::~CLIAvatar() {
    releaseModel();
}

CLIAvatar* CLIAvatar::getChaseTarget() const {
    return static_cast<CLIAvatar*>(chaseTarget.get());
}

// The state is stored even without a model. The animation is set only when a model is present, and
// setCharacterType reapplies the state after it gets one.
void CLIAvatar::setState(int32_t newState, float /*parameter*/) {
    if (model != nullptr) {
        const int32_t animation = animationFor(newState);
        if (animation >= 0) {
            model->setAnimation(animation);
            auxFlag = true;
        }
    }
    state = newState;
}

void CLIAvatar::fleeFrom(CLIObject3D* object) {
    setState(kAvatarFlee, 0);
    fleeTarget = ObjectLink(object);
}

void CLIAvatar::follow(CLIAvatar* target) {
    setState(kAvatarChase, 0);
    chaseTarget = ObjectLink(target);
}

void CLIAvatar::setCharacterType(int32_t type) {
    characterType = type;
    // Type 3 is drawn at five times size. A model of another type goes back to the pool first.
    // Acquiring can give null (a type outside 1 to 4, or a model dynamic_cast cannot turn into a
    // SkinnedMeshModel), which leaves the avatar without a model.
    scale = type == 3 ? 5.0f : 1.0f;
    if (model != nullptr && model->skinType() != type) {
        releaseModel();
    }
    if (model == nullptr) {
        model = dynamic_cast<qv::scene::SkinnedMeshModel*>(resources_->acquireCharacterModel(type));
    }
    setState(state, 0);
}

void CLIAvatar::setModelScale(float modelScale) {
    if (model != nullptr) {
        model->setModelScale(modelScale);
    }
}

void CLIAvatar::releaseModel() {
    if (model == nullptr) {
        return;
    }
    // The release takes a PooledModel* by reference and clears it, so a local of that type is
    // passed and the member is cleared here.
    PooledModel* lent = model;
    resources_->releaseCharacterModel(lent);
    model = nullptr;
}

void CLIAvatar::faceVelocity() {
    rotation.yaw = yawTowards(position, position + velocity);
}

void CLIAvatar::keepInWalkArea() {
    // With the margin of 3, a z above 367 stops only positive z motion, so the avatar can still
    // walk back in; the position itself is never corrected.
    if (position.z > kWalkMaxZ - kWalkMargin && velocity.z > 0) {
        velocity.z = 0;
    }
    if (position.z < kWalkMinZ + kWalkMargin && velocity.z < 0) {
        velocity.z = 0;
    }
    if (position.x > kWalkMaxX - kWalkMargin && velocity.x > 0) {
        velocity.x = 0;
    }
    if (position.x < kWalkMinX + kWalkMargin && velocity.x < 0) {
        velocity.x = 0;
    }
}

void CLIAvatar::flee() {
    CLIObject3D* from = fleeTarget.get();
    // Nothing to flee from, or a pursuer standing still, gives no direction: stand still.
    const qv::Vec3 w = from != nullptr ? unitOrZero(from->velocity) : qv::Vec3{};
    // Runs at right angles to the pursuer's motion: a pursuer moving along +x sends it along -z at
    // 80.
    velocity = unitOrZero({w.z, 0, -w.x}) * kRunSpeed;
    keepInWalkArea();
    faceVelocity();
}

void CLIAvatar::chase() {
    CLIAvatar* target = getChaseTarget();
    // With no target, a new one is sought from the game on each update; if none is found, the
    // chase ends in celebration.
    if (target == nullptr && game != nullptr) {
        target = game->findAvatarToFollow(this);
        chaseTarget = ObjectLink(target);
    }
    if (target == nullptr) {
        setState(kAvatarCelebrate, 0);
        velocity = {};
        faceVelocity();
        return;
    }
    const qv::Vec3 there = target->position;
    // Distance is measured at the target's own height, so only the ground-plane gap counts towards
    // the catch.
    const float d = qv::distance(there, {position.x, there.y, position.z});
    velocity = unitOrZero({there.x - position.x, 0, there.z - position.z}) * kRunSpeed;
    keepInWalkArea();
    // When a next target exists, the velocity set towards the fallen target is kept for this
    // update.
    if (d < kCatchDistance) {
        target->setState(kAvatarFallen, 0);
        target->velocity = {};
        CLIAvatar* next = game != nullptr ? game->findAvatarToFollow(this) : nullptr;
        if (next != nullptr) {
            chaseTarget = ObjectLink(next);
        } else {
            chaseTarget.reset();
            setState(kAvatarCelebrate, 0);
            velocity = {};
        }
    }
    faceVelocity();
}

void CLIAvatar::update(float dt) {
    // Without a model the avatar neither moves nor animates, not even by its base motion.
    if (model == nullptr) {
        return;
    }
    CLIObject3D::update(dt);
    model->advanceTime();
    switch (state) {
        case kAvatarFlee:
            flee();
            break;
        case kAvatarChase:
            chase();
            break;
        default:
            // Other states stop vertical motion once the avatar is below -1000, so a fall does not
            // go on for ever.
            if (position.y < -1000.0f) {
                velocity.y = 0;
                acceleration.y = 0;
            }
            break;
    }
    if (followGround) {
        // Ground height by region: (-200, 200) gives 2.3, (0, 0) gives 4.6 and (-200, 0) gives 0.
        if (position.x < -140.0f && position.z > 148.0f) {
            position.y = 2.3f;
        } else if (position.x >= -140.0f && position.z > -28.0f) {
            position.y = 4.6f;
        } else {
            position.y = 0;
        }
    }
}

void CLIAvatar::render(qv::gfx::Device* target) {
    if (model == nullptr || target == nullptr) {
        return;
    }
    const qv::Mat4 t = qv::translation(position);
    const qv::Mat4 r = qv::rotationYawPitchRoll(rotation.yaw, rotation.pitch, rotation.roll);
    // Scale goes only into the transform set on the target; the model gets the rotation and
    // translation separately.
    const qv::Mat4 world = scale != 1.0f ? r * qv::scaling(scale) * t : r * t;
    target->setTransform(qv::gfx::TransformKind::World, toDevice(world));
    model->render(r, t);
    // The vertex format is reset on the device kept by create, not on the target passed in.
    if (device != nullptr) {
        device->setVertexFormat(kPlainVertexFormat);
    }
}

void CLIAvatar::deleteDeviceObjects() {
    releaseModel();
}

void CLIAvatar::restoreDeviceObjects() {
    // Only vertical motion is reset. No model is acquired here, so after deleteDeviceObjects the
    // avatar stays undrawn until setCharacterType is called again.
    velocity.y = 0;
    acceleration.y = 0;
}

void CLIAvatar::computeBounds() {
    // Type 3's scale of 5 gives a cube 110 units across; a scale of 1 gives 22.
    const float half = 11.0f * scale;
    boundsMin = {-half, -half, -half};
    boundsMax = {half, half, half};
}

void CLIAvatar::getWorldBounds(qv::Vec3& outMin, qv::Vec3& outMax) {
    // Bounds are recomputed on every call, so they follow any change of scale.
    computeBounds();
    outMin = boundsMin + position;
    outMax = boundsMax + position;
}

void CLIAvatar::create(qv::gfx::Device* target) {
    device = target;
    CLIObject3D::setScale(1.0f);
    velocity.y = 0;
    acceleration.y = 0;
}

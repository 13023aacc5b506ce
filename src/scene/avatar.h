// A player's animated character on the table: a pooled skinned model driven by a small state
// machine (stand, walk, jump, celebrate, taunt, fall, flee, chase, still). The client game
// runs the closing chase through it; the options dialog keeps one as its preview.
#pragma once

#include <cstdint>

#include "platform/math/vec.h"
#include "scene/object_3d.h"

class ResourceManager;

namespace qv::scene {
class SkinnedMeshModel;
}

// Behaviour states; other values are stored but do nothing.
enum AvatarState : int32_t {
    kAvatarStand = 2,
    kAvatarWalk = 3,
    kAvatarJump = 4,
    kAvatarCelebrate = 5,
    kAvatarTaunt = 6,
    kAvatarFallen = 7,
    kAvatarFlee = 9,
    kAvatarChase = 10,
    kAvatarStill = 14,
};

// The yaw at which a character faces along (to - from) in x and z; no offset gives 0.
float yawTowards(const qv::Vec3& from, const qv::Vec3& to);

class CLIAvatar : public CLIObject3D {
public:
    // Models come from `resources`' pools and go back there.
    explicit CLIAvatar(ResourceManager* resources = nullptr);
    ~CLIAvatar() override;

    void update(float dt) override;
    void render(qv::gfx::Device* target) override;
    void deleteDeviceObjects() override;
    void invalidateDeviceObjects() override {}
    void restoreDeviceObjects() override;
    void computeBounds() override;
    void getWorldBounds(qv::Vec3& outMin, qv::Vec3& outMax) override;
    void create(qv::gfx::Device* target) override;

    // The parameter is not used by any state.
    void setState(int32_t newState, float parameter = 0);
    void fleeFrom(CLIObject3D* object);
    void follow(CLIAvatar* target);
    void setCharacterType(int32_t type);
    void setModelScale(float modelScale);
    void releaseModel();
    void faceVelocity();

    qv::scene::SkinnedMeshModel* getModel() const { return model; }
    CLIAvatar* getChaseTarget() const;

    int32_t characterType = 0;
    int32_t state = kAvatarStand;
    bool followGround = true;

private:
    void chase();
    void flee();
    void keepInWalkArea();

    ResourceManager* resources_;
    qv::scene::SkinnedMeshModel* model = nullptr;
    // Weak, so that a target destroyed mid-scene stops the chase instead of dangling.
    ObjectLink chaseTarget;
    ObjectLink fleeTarget;
};

// A player's frog on the race track: a pooled skinned model that carries out a queue of
// commands, hopping to track positions in short flights and dropping down the pile of frogs
// on its position when a frog below it leaves.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/math/vec.h"
#include "scene/object_3d.h"

class CMNPlayer;
class ResourceManager;

namespace qv::scene {
class SkinnedMeshModel;
}

enum FrogCommandType : int32_t {
    kFrogHop = 1,
    kFrogBounce = 2,
};

enum FrogState : int32_t {
    kFrogStanding = 0,
    kFrogHopping = 1,
    kFrogBouncing = 2,
};

struct FrogCommand {
    int32_t type = 0;
    int32_t trackPosition = 0;
    int32_t stackIndex = 0;
    int32_t unused[3] = {0, 0, 0};
};

// The yaw at which the frog faces along (to - from) in x and z.
float frogYawTowards(const qv::Vec3& from, const qv::Vec3& to);
float pointDistance(const qv::Vec3& a, const qv::Vec3& b);

class CLIFrog : public CLIObject3D {
public:
    // Models come from `resources`' pool and go back there.
    explicit CLIFrog(CMNPlayer* owner, ResourceManager* resources = nullptr);
    ~CLIFrog() override;

    void update(float dt) override;
    void render(qv::gfx::Device* target) override;
    void initDeviceObjects() override;
    void deleteDeviceObjects() override;
    void invalidateDeviceObjects() override {}
    // Stops a standing frog's vertical motion; a flight goes on.
    void restoreDeviceObjects() override;
    void create(qv::gfx::Device* target) override;

    void queueHop(int16_t position);
    void queueBounce(int16_t level);
    // Stands the frog at once on the track position: on the level it already holds when it
    // stands there or flies there, else on the lowest level free there, letting the frogs
    // above the place it held drop.
    void placeAt(int16_t position);
    // Stands the frog at once on the track position at the given level of the pile there,
    // facing along the track, with nothing queued: a table laid out for a game in progress.
    void standAt(int16_t position, int32_t level);
    // The parameter is not used.
    void setState(int32_t newState, float parameter = 0);
    void pause() { paused = true; }
    // Where the frog stands, or stands once its hop or drop is over: the track position and
    // its level in the pile of frogs there.
    int32_t restingSquare() const;
    int32_t restingLevel() const;
    // A frog below it has left: it takes the level under the one it held at once, and drops
    // to it once it has landed, unless a hop takes it away first.
    void dropOneLevel();
    // Standing with nothing queued and no drop owed.
    bool atRest() const {
        return state == kFrogStanding && commandQueue.empty() && !settlePending_;
    }
    // The frog goes on where it stopped; nothing in its flight depends on wall time.
    void shiftTime(double seconds);
    void releaseModel();

    qv::scene::SkinnedMeshModel* getModel() const { return model; }
    CMNPlayer* getOwner() const { return owner; }

    std::deque<FrogCommand> commandQueue;
    int32_t state = kFrogStanding;
    FrogCommand currentCommand;
    qv::Vec3 flightStart;
    qv::Vec3 flightTarget;
    bool paused = false;
    float startYaw = 0;
    float endYaw = 0;
    int32_t stackIndex = 0;
    int32_t trackPosition = 0;

private:
    void fly(float dt);
    void takeCommand();
    void startHop();
    void startBounce();
    // Drops to the point of its level when it is not there.
    void settle();
    // The point of a level of a track position; on the start square every level stands on the
    // start point.
    qv::Vec3 restPoint(int32_t position, int32_t level) const;

    ResourceManager* resources_;
    qv::scene::SkinnedMeshModel* model = nullptr;
    CMNPlayer* owner;
    // Its level was lowered: once it stands with nothing queued it drops to that level.
    bool settlePending_ = false;
};

/*
 * Moves a frog piece along a track from a queue of hop and bounce commands: update flies it while
 * it hops or bounces and, once standing, starts the next command or settles onto its resting
 * point. A hop asks the game host for the landing point and level and sets a velocity reaching it
 * within a short time; a bounce moves straight up or down under gravity onto a level's point. fly
 * clamps each axis at the target and, when all three arrive, lands the frog with the command's
 * square and level. placeAt and standAt set it in place and clear the queue.
 */
#include "scene/frog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/gfx/device.h"
#include "platform/math/mat4.h"
#include "resources/resource_manager.h"
#include "scene/particle_manager.h"
#include "scene/scene_host.h"
#include "scene/skinned_mesh_model.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kGravity = -300.0f;
constexpr float kBounceTime = 0.13f;
constexpr float kBounceRate = 7.692308f;
// A hop lasts 0.0033333334 s per unit of distance, two thirds of that beyond kLongHop units, and
// never more than kMaxHopTime: 30 units give 0.1 s, 90 units give 0.2 s.
constexpr float kMaxHopTime = 0.2f;
constexpr float kHopTimePerUnit = 0.0033333334f;
constexpr float kLongHop = 60.0f;
constexpr uint32_t kAmbientLit = 0xffaaaaaa;
constexpr uint32_t kAmbientDark = 0xff000000;
constexpr uint32_t kPlainVertexFormat = 0x112;

qv::gfx::Matrix4 toDevice(const qv::Mat4& m) {
    qv::gfx::Matrix4 out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}

// Indexes a vector's axes by 0, 1 and 2 so the flight code can treat x, y and z in one loop; any
// other index gives z.
float& axis(qv::Vec3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

}  // namespace

// Yaw about the y axis with 0 facing +z and pi/2 facing +x: a target 1 along -z gives pi, one
// along -x gives -pi/2, and equal points give pi.
float frogYawTowards(const qv::Vec3& from, const qv::Vec3& to) {
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    if (dx == 0) {
        return dz > 0 ? 0.0f : kPi;
    }
    if (dz == 0) {
        return dx > 0 ? kPi / 2 : -kPi / 2;
    }
    if (dx < 0 && dz < 0) {
        return std::atan(dx / dz) + kPi;
    }
    if (dx > 0 && dz < 0) {
        return kPi / 2 - std::atan(dz / dx);
    }
    return std::atan(dx / dz);
}

float pointDistance(const qv::Vec3& a, const qv::Vec3& b) {
    return qv::distance(a, b);
}

CLIFrog::CLIFrog(CMNPlayer* owningPlayer, ResourceManager* resources)
    : resources_(resources != nullptr ? resources : &gResourceManager), owner(owningPlayer) {
    useOwnMaterial = true;
    objectType = kObjectFrog;
    acceleration.y = kGravity;
}

CLIFrog::~CLIFrog() {
    releaseModel();
}

void CLIFrog::queueHop(int16_t position) {
    FrogCommand command;
    command.type = kFrogHop;
    command.trackPosition = position;
    commandQueue.push_back(command);
}

void CLIFrog::queueBounce(int16_t level) {
    FrogCommand command;
    command.type = kFrogBounce;
    command.stackIndex = level;
    commandQueue.push_back(command);
}

void CLIFrog::placeAt(int16_t position) {
    // Square and level are read before setState, since both depend on whether the frog is
    // standing; in flight they are the current command's.
    const int32_t square = restingSquare();
    int32_t level = restingLevel();
    setState(kFrogStanding, 0);
    if (game != nullptr) {
        // Only a move to another square lowers the frogs stacked above its old spot and takes a
        // new level from the host; the same square keeps its level.
        if (square != position) {
            game->lowerFrogsAbove(square, level);
            qv::Vec3 landing;
            game->getFrogStackIndex(position, landing, level, owner);
        }
        flightTarget = restPoint(position, level);
        this->position = flightTarget;
    }
    stackIndex = std::max(level, 0);
    trackPosition = position;
    commandQueue.clear();
    settlePending_ = false;
}

void CLIFrog::standAt(int16_t position, int32_t level) {
    setState(kFrogStanding, 0);
    if (game != nullptr) {
        flightTarget = game->getFrogTrackPoint(position, level);
        this->position = flightTarget;
        // As a hop's landing leaves it: turned towards the next position.
        rotation.yaw = frogYawTowards(flightTarget, game->getFrogSpot(position + 1));
        startYaw = endYaw = rotation.yaw;
    }
    trackPosition = position;
    stackIndex = level;
    commandQueue.clear();
    settlePending_ = false;
}

int32_t CLIFrog::restingSquare() const {
    // Standing, the frog's own square and level count; otherwise those of the command it is
    // carrying out, where it will land.
    return state == kFrogStanding ? trackPosition : currentCommand.trackPosition;
}

int32_t CLIFrog::restingLevel() const {
    return state == kFrogStanding ? stackIndex : currentCommand.stackIndex;
}

void CLIFrog::dropOneLevel() {
    // Lowers whichever level will be the frog's resting one, so a frog in flight lands one lower;
    // settlePending_ makes a standing frog drop on a later update.
    int32_t& level = state == kFrogStanding ? stackIndex : currentCommand.stackIndex;
    if (level > 0) {
        --level;
        settlePending_ = true;
    }
}

qv::Vec3 CLIFrog::restPoint(int32_t square, int32_t level) const {
    // Square 0 and below always use level 0, whatever level is passed.
    return game->getFrogTrackPoint(square, square > 0 ? level : 0);
}

void CLIFrog::setState(int32_t newState, float /*parameter*/) {
    if (newState == kFrogHopping || newState == kFrogStanding) {
        if (model != nullptr) {
            model->setAnimation(newState == kFrogHopping ? qv::scene::kAnimJump
                                                         : qv::scene::kAnimStand);
        }
        auxFlag = true;
    }
    state = newState;
}

void CLIFrog::shiftTime(double /*seconds*/) {
    paused = false;
}

void CLIFrog::releaseModel() {
    if (model == nullptr) {
        return;
    }
    PooledModel* lent = model;
    resources_->releaseFrogModel(lent);
    model = nullptr;
}

void CLIFrog::update(float dt) {
    if (paused || model == nullptr) {
        return;
    }
    // A landing in fly lets the standing branch below run in the same update, so the next command
    // starts without waiting a frame.
    if (state == kFrogHopping || state == kFrogBouncing) {
        fly(dt);
    }
    if (state == kFrogStanding) {
        if (!commandQueue.empty()) {
            takeCommand();
        } else if (settlePending_) {
            settle();
        }
    }
}

void CLIFrog::settle() {
    settlePending_ = false;
    // Settling bounces onto the current square's point at the new level, skipped when the frog
    // already rests there.
    if (game == nullptr || restPoint(trackPosition, stackIndex) == position) {
        return;
    }
    currentCommand = FrogCommand{};
    currentCommand.type = kFrogBounce;
    currentCommand.stackIndex = stackIndex;
    flightStart = position;
    startBounce();
}

void CLIFrog::fly(float dt) {
    CLIObject3D::update(dt);
    model->advanceTime();
    for (int i = 0; i < 3; ++i) {
        const float target = axis(flightTarget, i);
        float& coordinate = axis(position, i);
        // Each axis's direction comes from the start point; an axis whose start equals its target
        // is treated as falling.
        const bool rising = axis(flightStart, i) < target;
        if (rising ? coordinate >= target : coordinate <= target) {
            coordinate = target;
            axis(acceleration, i) = 0;
        }
    }
    if (position == flightTarget) {
        setState(kFrogStanding, 0);
        if (particles != nullptr) {
            particles->spawnDustPuff(position.x, position.y, position.z);
        }
        rotation.yaw = endYaw;
        stackIndex = currentCommand.stackIndex;
        trackPosition = currentCommand.trackPosition;
    }
    // A flight that starts where it ends has nothing to turn through: the yaw stays.
    const float length = pointDistance(flightTarget, flightStart);
    if (length > 0) {
        // The yaw turns in proportion to the distance covered: halfway to the target it is halfway
        // between startYaw and endYaw.
        const float f = std::min(pointDistance(flightStart, position) / length, 1.0f);
        rotation.yaw = startYaw + (endYaw - startYaw) * f;
    }
}

void CLIFrog::takeCommand() {
    currentCommand = commandQueue.front();
    commandQueue.pop_front();
    flightStart = position;
    if (currentCommand.type == kFrogHop) {
        startHop();
    } else if (currentCommand.type == kFrogBounce) {
        startBounce();
    }
}

void CLIFrog::startHop() {
    const int32_t n = currentCommand.trackPosition;
    // The frogs above drop as it leaves, before its landing is counted, so a hop back onto its
    // own square (at the finish) keeps its level rather than climbing over those that drop.
    const bool leaves = n != trackPosition;
    if (game != nullptr && leaves) {
        game->lowerFrogsAbove(trackPosition, stackIndex);
    }
    settlePending_ = false;
    setState(kFrogHopping, 0);
    // -1 marks the level as unknown until the host or the same-square branch fills it in.
    currentCommand.stackIndex = -1;
    qv::Vec3 next = position;
    if (game != nullptr) {
        if (leaves) {
            game->getFrogStackIndex(n, flightTarget, currentCommand.stackIndex, owner);
        } else {
            currentCommand.stackIndex = stackIndex;
            flightTarget = restPoint(n, stackIndex);
        }
        next = game->getFrogSpot(n + 1);
    }
    acceleration = {0.2f, 0.1f, 0.2f};
    const float d = pointDistance(position, flightTarget);
    float t = d * kHopTimePerUnit;
    if (d > kLongHop) {
        t = t * 2.0f / 3.0f;
    }
    t = std::min(t, kMaxHopTime);
    startYaw = rotation.yaw;
    endYaw = frogYawTowards(flightTarget, next);
    if (d == 0) {
        // Already there: land at once, keeping the yaw, rather than divide by a zero time.
        velocity = {};
        acceleration = {};
        endYaw = startYaw;
        setState(kFrogStanding, 0);
        stackIndex = currentCommand.stackIndex;
        trackPosition = currentCommand.trackPosition;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        const float from = axis(position, i);
        const float to = axis(flightTarget, i);
        if (from == to) {
            axis(velocity, i) = 0;
            axis(acceleration, i) = 0;
        } else {
            // Solves to = from + v t + a t² / 2 for v: a 10-unit move with t = 0.0333 and a = 0.2
            // gives v about 300 less 0.0033.
            axis(velocity, i) = (to - from - axis(acceleration, i) * 0.5f * t * t) * (1.0f / t);
        }
    }
}

void CLIFrog::startBounce() {
    acceleration = {0, kGravity, 0};
    if (game != nullptr) {
        flightTarget = restPoint(trackPosition, currentCommand.stackIndex);
    }
    currentCommand.trackPosition = trackPosition;
    velocity =
        (flightTarget - position - acceleration * 0.5f * kBounceTime * kBounceTime) * kBounceRate;
    velocity.x = 0;
    velocity.z = 0;
    // state is set directly rather than through setState, so a bounce keeps the current animation
    // and leaves auxFlag alone.
    state = kFrogBouncing;
    startYaw = rotation.yaw;
    endYaw = rotation.yaw;
}

void CLIFrog::render(qv::gfx::Device* target) {
    if (model == nullptr || target == nullptr) {
        return;
    }
    const qv::Mat4 t = qv::translation(position);
    const qv::Mat4 r = qv::rotationYawPitchRoll(rotation.yaw, rotation.pitch, rotation.roll);
    const qv::Mat4 world = scale != 1.0f ? r * qv::scaling(scale) * t : r * t;
    target->setTransform(qv::gfx::TransformKind::World, toDevice(world));
    if (device != nullptr) {
        // Ambient is raised only while the model draws, then set dark and the vertex format reset
        // for whatever draws next.
        device->setRenderState(qv::gfx::RenderState::Ambient, kAmbientLit);
    }
    model->render(r, t);
    if (device != nullptr) {
        device->setRenderState(qv::gfx::RenderState::Ambient, kAmbientDark);
        device->setVertexFormat(kPlainVertexFormat);
    }
}

void CLIFrog::initDeviceObjects() {
    setState(kFrogStanding, 0);
}

void CLIFrog::deleteDeviceObjects() {
    releaseModel();
}

void CLIFrog::restoreDeviceObjects() {
    // A frog in the air (a window resize restores the table mid-flight) keeps its flight and
    // lands where it was going; its landing waits for the height it flies to.
    if (state == kFrogStanding) {
        velocity.y = 0;
        acceleration.y = 0;
    }
}

void CLIFrog::create(qv::gfx::Device* /*target*/) {
    // Each create drops the previous model and any queued commands; the cast yields null for
    // another kind of model, and update then does nothing.
    objectId = 0;
    releaseModel();
    model = dynamic_cast<qv::scene::SkinnedMeshModel*>(resources_->acquireFrogModel());
    commandQueue.clear();
}

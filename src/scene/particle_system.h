// One point-sprite particle emitter: its live particles (records borrowed from the particle
// manager's pool), emission at its position for a while, motion and ageing every frame, and the
// sprites streamed through one dynamic vertex buffer with a short trail behind fast particles.
// The effect kinds derive from it and set its parameters. Window thread only.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "platform/gfx/device.h"
#include "platform/math/vec.h"
#include "scene/object_3d.h"

class ParticleManager;

struct ParticleColor {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Particle {
    uint8_t head = 0;  // firework and starburst: 1 a flying spark, 0 one left behind
    qv::Vec3 position;
    qv::Vec3 velocity;  // units per second
    qv::Vec3 previousPosition;
    qv::Vec3 initialVelocity;
    float birthTime = 0;
    ParticleColor startColor;  // at full life
    ParticleColor endColor;    // at zero life
    float lifeDecay = 0;       // per second
    float life = 0;
};

// The sprite vertex: position and ARGB colour.
struct ParticleVertex {
    float x, y, z;
    uint32_t color;
};
inline constexpr uint32_t kParticleVertexFormat = 0x42;

// A colour component as a byte: 255 from 1 up, 0 from 0 down, rounded in between.
uint32_t packColorComponent(float value);
uint32_t packColor(const ParticleColor& c);
// Points drawn for a particle of squared speed s: 1 without a trail, else k x steps for k from
// 2 to 8 by s against 1, 4, 9, 12.25, 16 and 20.25 units.
uint32_t trailPointCount(float speedSquared, float speedUnit, float steps);
// The lock flags of a chunk that starts at the vertex: discard at the start, else no-overwrite.
uint32_t chunkLockFlags(uint32_t base);

class ParticleSystem {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // The virtual slots, in their fixed order.
    virtual void init(ParticleManager* owner) = 0;
    virtual ~ParticleSystem();
    // kFail with nothing changed when the buffer cannot be made.
    virtual qv::gfx::Result restoreDeviceObjects(qv::gfx::Device* device);
    virtual void invalidateDeviceObjects();
    virtual void update();
    virtual void shiftTime(double seconds);
    virtual qv::gfx::Result render(qv::gfx::Device* device);
    virtual void setStopping(bool on);

    size_t particleCount() const { return particles.size(); }

    int32_t textureIndex = -1;
    qv::gfx::VertexBufferId vertexBuffer = 0;
    std::list<Particle*> particles;  // oldest first
    float lastUpdateTime = 0;
    qv::Vec3 emitterPosition;
    ParticleColor startColor;
    ParticleColor endColor;
    float lifeDecay = 0;
    int32_t emitRate = 0;
    uint32_t maxParticles = 0;
    // The fraction of a particle the last emission count dropped.
    float emitCarry = 0;
    float emitDuration = 0;
    float emitStartTime = 0;
    bool stopping = false;
    bool alive = true;
    uint32_t vbBase = 2048;
    uint32_t vbFlush = 512;
    uint32_t vbDiscard = 2048;
    ParticleManager* manager = nullptr;
    float pointSize = 1, pointSizeMin = 0, pointScaleA = 0, pointScaleB = 0, pointScaleC = 1;
    float updateInterval = 1;
    qv::Vec3 velocitySpread;
    qv::Vec3 positionSpread;
    float trailSpeedUnit = 0;
    float trailFade = 1;
    float trailSteps = 0;
    float trailLength = 0;
    float gravity = 0;
    float minLife = 0;
    // Weak: a deleted object leaves it empty.
    ObjectLink followedObject;
    int32_t renderGroup = 0;
    std::u16string textureName;

protected:
    // Sets the fields every kind shares: manager, texture, streaming, clock, flags.
    void initCommon(ParticleManager* owner, const std::u16string& texture, float lastUpdate);
    // Stop handling and following; false when the emitter has just died (nothing else to do).
    bool beginUpdate(float now);
    // A new or reborn particle at the emitter with random spreads and the emitter's colours.
    void seed(Particle& p, float now) const;
    // Takes and seeds up to the count rule's number of particles; returns how many.
    uint32_t emit(float now, float dt, uint8_t head);
    void release(Particle* p);
    // The draw with the source blend factor the kind asks for.
    qv::gfx::Result renderWithSourceBlend(qv::gfx::Device* device, uint32_t sourceBlend);

private:
    qv::gfx::Result streamPoints(qv::gfx::Device& device);

    qv::gfx::Device* device_ = nullptr;  // the one the buffer was made on
};

// A random number from 0 to 1.
float randomUnit();
// A random number from -1 to 1.
inline float randomSigned() {
    return 2 * randomUnit() - 1;
}

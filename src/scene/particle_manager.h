// The one owner of every particle emitter: a pool of particle records so that running effects
// do not allocate, the per-frame update and drawing, the deletion of finished emitters, the
// pause of their clocks, and one spawn operation per effect. Window thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "scene/particle_system.h"

class CLIObject3D;

class ParticleManager {
public:
    static constexpr size_t kPreallocatedParticles = 2500;

    explicit ParticleManager(qv::gfx::Device* device = nullptr) : device_(device) {}
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    void setDevice(qv::gfx::Device* device) { device_ = device; }
    void preallocateParticles();
    // The pool only grows; clear frees its records.
    Particle* takeParticle();
    void returnParticle(Particle* p);
    size_t freeParticleCount() const { return freeList_.size(); }

    // Initialises and restores the emitter and takes it over; the new number of emitters.
    size_t addEmitter(std::unique_ptr<ParticleSystem> emitter);
    void update();
    void render(int32_t group);
    void pause();
    void resume();
    void restoreDeviceObjects(qv::gfx::Device* device);
    void invalidateDeviceObjects();
    void removeAllEmitters();
    void clear();

    void spawnDustPuff(float x, float y, float z);
    // Sparks and smoke at the point.
    void spawnBurst(float x, float y, float z);
    void attachTrail(CLIObject3D* object, float r, float g, float b, float a);
    // Deletes the object's first trail; nothing without one.
    void detachTrail(const CLIObject3D* object);
    // Both rise 100 to 130 above the point.
    void spawnStarburst(float x, float y, float z);
    void spawnFirework(float x, float y, float z);

    const std::vector<std::unique_ptr<ParticleSystem>>& emitters() const { return emitters_; }

private:
    void spawnAt(std::unique_ptr<ParticleSystem> emitter, float x, float y, float z);

    std::vector<std::unique_ptr<Particle>> records_;  // every record the pool made
    std::vector<Particle*> freeList_;
    std::vector<std::unique_ptr<ParticleSystem>> emitters_;
    qv::gfx::Device* device_ = nullptr;
    double pauseTime_ = 0;
};

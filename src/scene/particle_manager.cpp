/*
 * Keeps a pool of particle records and a list of owned emitters, and drives each emitter through
 * init, device restore, update, drawing and removal. Records leave through takeParticle and come
 * back through returnParticle when an emitter releases them, so destroying an emitter hands its
 * particles back to the free list. The spawn helpers place an emitter with spawnAt and pass it to
 * addEmitter. For a vertex buffer, the device must already be set by the constructor, setDevice or
 * restoreDeviceObjects.
 */
#include "scene/particle_manager.h"

#include "foundation/app_clock.h"
#include "scene/particle_kinds.h"

ParticleManager::~ParticleManager() {
    clear();
}

void ParticleManager::preallocateParticles() {
    // Reserving both vectors first keeps the 2500 push_backs from reallocating.
    records_.reserve(records_.size() + kPreallocatedParticles);
    freeList_.reserve(freeList_.size() + kPreallocatedParticles);
    for (size_t i = 0; i < kPreallocatedParticles; ++i) {
        records_.push_back(std::make_unique<Particle>());
        freeList_.push_back(records_.back().get());
    }
}

Particle* ParticleManager::takeParticle() {
    if (freeList_.empty()) {
        // A record made when the list is empty goes straight out; it joins the free list only when
        // returned.
        records_.push_back(std::make_unique<Particle>());
        return records_.back().get();
    }
    Particle* p = freeList_.back();
    freeList_.pop_back();
    return p;
}

void ParticleManager::returnParticle(Particle* p) {
    freeList_.push_back(p);
}

size_t ParticleManager::addEmitter(std::unique_ptr<ParticleSystem> emitter) {
    // The manager is set before init so that seed and release can reach the pool from the start.
    emitter->manager = this;
    emitter->init(this);
    // The result is ignored. With no device the emitter has no vertex buffer, and render then
    // draws nothing for it.
    emitter->restoreDeviceObjects(device_);
    emitters_.push_back(std::move(emitter));
    return emitters_.size();
}

void ParticleManager::update() {
    for (size_t i = 0; i < emitters_.size();) {
        emitters_[i]->update();
        if (emitters_[i]->alive) {
            ++i;
        } else {
            // i is not advanced after an erase, so the emitter moved into place is updated in the
            // same pass. Its destructor returns its particles.
            emitters_.erase(emitters_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void ParticleManager::render(int32_t group) {
    for (auto& emitter : emitters_) {
        if (emitter->renderGroup == group) {
            emitter->render(device_);
        }
    }
}

void ParticleManager::pause() {
    pauseTime_ = gCurrentTime.load();
}

void ParticleManager::resume() {
    const double paused = gCurrentTime.load() - pauseTime_;
    for (auto& emitter : emitters_) {
        // Moving every clock forward by the paused span keeps ages and emit windows from counting
        // the pause. For example, pause at 10.0 and resume at 12.5 shift everything by 2.5.
        emitter->shiftTime(paused);
    }
}

void ParticleManager::restoreDeviceObjects(qv::gfx::Device* device) {
    // Stored so that emitters added later get a buffer on this device.
    device_ = device;
    for (auto& emitter : emitters_) {
        emitter->restoreDeviceObjects(device);
    }
}

void ParticleManager::invalidateDeviceObjects() {
    for (auto& emitter : emitters_) {
        emitter->invalidateDeviceObjects();
    }
}

void ParticleManager::removeAllEmitters() {
    emitters_.clear();
}

void ParticleManager::clear() {
    invalidateDeviceObjects();
    // Emitters go first because their destructors push records back onto freeList_. Clearing the
    // list afterwards keeps it from holding pointers into the freed records.
    emitters_.clear();
    freeList_.clear();
    records_.clear();
}

void ParticleManager::spawnAt(std::unique_ptr<ParticleSystem> emitter, float x, float y, float z) {
    // seed reads emitterPosition, so it must be set before addEmitter's init and first update.
    emitter->emitterPosition = {x, y, z};
    addEmitter(std::move(emitter));
}

void ParticleManager::spawnDustPuff(float x, float y, float z) {
    spawnAt(std::make_unique<DustParticleSystem>(), x, y, z);
}

void ParticleManager::spawnBurst(float x, float y, float z) {
    spawnAt(std::make_unique<SparkParticleSystem>(), x, y, z);
    spawnAt(std::make_unique<SmokeParticleSystem>(), x, y, z);
}

void ParticleManager::attachTrail(CLIObject3D* object, float r, float g, float b, float a) {
    if (object == nullptr) {
        return;
    }
    auto trail = std::make_unique<TrailParticleSystem>(object);
    // Set before init, which leaves startColor of a trail untouched.
    trail->startColor = {r, g, b, a};
    spawnAt(std::move(trail), object->position.x, object->position.y, object->position.z);
}

void ParticleManager::detachTrail(const CLIObject3D* object) {
    for (size_t i = 0; i < emitters_.size(); ++i) {
        if (emitters_[i]->followedObject.refersTo(object)) {
            // Erasing destroys the trail, handing its particles back to the pool.
            emitters_.erase(emitters_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void ParticleManager::spawnStarburst(float x, float y, float z) {
    const float rise = 100 + 30 * randomUnit();
    spawnAt(std::make_unique<StarburstParticleSystem>(false), x, y + rise, z);
}

void ParticleManager::spawnFirework(float x, float y, float z) {
    const float rise = 100 + 30 * randomUnit();
    spawnAt(std::make_unique<FireworkParticleSystem>(), x, y + rise, z);
}

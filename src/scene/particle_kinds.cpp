/*
 * Sets the tuning of each particle effect on top of the shared emitter, and gives fireworks,
 * starbursts and trails their own update steps. Each init calls initCommon first, which sets the
 * manager, texture and clocks, and then overwrites the effect's fields. The lastUpdate it passes
 * decides how large the first update's time step is. The custom updates all begin with
 * beginUpdate, which handles stopping, death and following. They then age their particles, hand
 * finished records back through release, and add new ones either through emit or straight from the
 * manager's pool.
 */
#include "scene/particle_kinds.h"

#include <cmath>

#include "foundation/app_clock.h"
#include "scene/particle_manager.h"

namespace {

constexpr const char16_t* kSparkTexture = u"particle.bmp";
constexpr const char16_t* kSmokeTexture = u"smoke.particle.bmp";

float now() {
    return static_cast<float>(gCurrentTime.load());
}

qv::Vec3 even(float s) {
    return {s, s, s};
}

// All four channels, alpha included, so a fading particle darkens and turns transparent together.
ParticleColor scaled(const ParticleColor& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a * f};
}

// One colour of 0.2 to 1.2 a channel per emitter; the drawing clamps it.
ParticleColor randomBrightColor() {
    ParticleColor c;
    c.r = 0.2f + randomUnit();
    c.g = 0.2f + randomUnit();
    c.b = 0.2f + randomUnit();
    c.a = 1;
    return c;
}

// The rocket and starburst motion: speed fades with life, gravity grows with age.
void flyFading(Particle& p, float t, float time, float gravity) {
    // The velocity is rebuilt from initialVelocity on every step, so the gravity term is not
    // summed over frames. For example, life 0.5, initial y speed 100, age 0.5 s and gravity -70
    // give a y speed of 50 - 35 = 15.
    p.position = p.previousPosition + p.velocity * t;
    p.previousPosition = p.position;
    p.velocity = p.initialVelocity * p.life;
    p.velocity.y += (time - p.birthTime) * gravity;
}

}  // namespace

void SparkParticleSystem::init(ParticleManager* owner) {
    // Starting the clock one second back makes the first update's dt about 1, so emitRate 10
    // yields about ten sparks at once.
    initCommon(owner, kSparkTexture, now() - 1);
    startColor = {1, 1, 1, 1};
    endColor = {0.4f, 0.25f, 0.1f, 0};
    lifeDecay = 2.0f;
    emitRate = 10;
    maxParticles = 1000;
    // beginUpdate stops emission once 0.09 s have passed since initCommon, so the burst comes
    // almost entirely from that first large step.
    emitDuration = 0.09f;
    pointSize = 10;
    velocitySpread = even(100);
    positionSpread = {};
    trailSpeedUnit = 1000;
    trailFade = 0.8f;
    trailSteps = 1;
    trailLength = -0.1f;
    gravity = -10;
    minLife = 0;
    updateInterval = 1;
}

void SmokeParticleSystem::init(ParticleManager* owner) {
    initCommon(owner, kSmokeTexture, now() - 1);
    startColor = {0.15f, 0.09f, 0.09f, 1};
    endColor = {0, 0.05f, 0.05f, 0};
    lifeDecay = 0.4f;
    emitRate = 10;
    // The smoke cloud never holds more than 20 puffs, however long dt grows.
    maxParticles = 20;
    emitDuration = 0.5f;
    pointSize = 100;
    velocitySpread = {20, 40, 20};
    positionSpread = even(20);
    trailSpeedUnit = 1000;
    trailFade = 0.2f;
    trailSteps = 1;
    trailLength = -0.5f;
    gravity = -10;
    minLife = 0;
    updateInterval = 1;
}

void DustParticleSystem::init(ParticleManager* owner) {
    initCommon(owner, kSmokeTexture, now() - 1);
    startColor = {0.09f, 0.09f, 0.09f, 1};
    endColor = {0, 0, 0, 0};
    lifeDecay = 2.0f;
    emitRate = 8;
    maxParticles = 1000;
    emitDuration = 0.1f;
    pointSize = 40;
    velocitySpread = even(80);
    positionSpread = {10, 0, 10};
    trailSpeedUnit = 1000;
    trailFade = 0.2f;
    trailSteps = 1;
    trailLength = -0.5f;
    gravity = -10;
    minLife = 0;
    updateInterval = 1;
}

void FireworkParticleSystem::init(ParticleManager* owner) {
    initCommon(owner, kSparkTexture, now() - 1);
    startColor = randomBrightColor();
    endColor = startColor;
    lifeDecay = 2.0f;
    emitRate = 100;
    maxParticles = 1000;
    emitDuration = 1.0f;
    pointSize = 3;
    velocitySpread = even(50 + 100 * randomUnit());
    positionSpread = {};
    // With trailSteps 0, trailPointCount gives one point per particle, so fireworks draw no
    // streaks.
    trailSpeedUnit = 0;
    trailFade = 1;
    trailSteps = 0;
    trailLength = -0.1f;
    gravity = -70;
    minLife = 0.1f;
    updateInterval = 1;
}

void FireworkParticleSystem::update() {
    const float time = now();
    if (!beginUpdate(time)) {
        return;
    }
    const float t = time - lastUpdateTime;
    // Sparks left behind in this update are appended past the end and not aged until the next.
    size_t count = particles.size();
    // The count snapshot bounds the loop, rather than end(), so sparks pushed during this pass are
    // skipped until the next update.
    for (auto it = particles.begin(); count > 0; --count) {
        Particle* p = *it;
        // head 1 marks a rocket, set by emit below; sparks get head 0.
        const bool rocket = p->head == 1;
        if (rocket) {
            flyFading(*p, t, time, gravity);
            // Decay is proportional to life, so it shrinks geometrically. With life 1, t 0.1 and
            // lifeDecay 2, a rocket drops to 0.8.
            p->life -= p->life * t * p->lifeDecay;
        } else {
            // Sparks do not move and fade 1.5 times faster. The same step takes a spark from 1 to
            // 0.7.
            p->life -= 1.5f * p->life * t * p->lifeDecay;
        }
        // The colours are rebuilt from the emitter's colours scaled by life, not from the
        // particle's last colours.
        p->startColor = scaled(startColor, p->life);
        p->endColor = scaled(endColor, p->life);
        if (p->life > minLife) {
            // Each living rocket drops one spark per update at its current position, while the
            // emitter has room.
            if (rocket && particles.size() < maxParticles && manager != nullptr) {
                Particle* spark = manager->takeParticle();
                *spark = Particle{};
                spark->head = 0;
                spark->birthTime = time;
                spark->position = p->position;
                spark->previousPosition = p->position;
                spark->life = p->life;
                spark->startColor = p->startColor;
                spark->endColor = p->endColor;
                spark->lifeDecay = p->lifeDecay;
                particles.push_back(spark);
            }
            ++it;
        } else if (!rocket || stopping) {
            release(p);
            it = particles.erase(it);
        } else {
            // A faded rocket is relaunched from the emitter position instead of being removed,
            // keeping the display going until emitDuration ends.
            seed(*p, time);
            p->head = 1;
            ++it;
        }
    }
    // New particles from emit are rockets.
    emit(time, t, 1);
    lastUpdateTime = time;
}

void StarburstParticleSystem::init(ParticleManager* owner) {
    // lastUpdate 0 makes the first dt equal the whole clock reading. emitRate 200 times that is
    // clamped by emit to the 200 free places, so the full sphere appears in one update.
    initCommon(owner, kSparkTexture, 0);
    startColor = randomBrightColor();
    endColor = startColor;
    lifeDecay = 1.0f;
    emitRate = 200;
    maxParticles = 200;
    emitDuration = 1.0f;
    pointSize = 7;
    // The speed is 120 plus up to 100 times randomUnit for a large burst, otherwise 50 plus up to
    // 80 times randomUnit.
    const float speed = largeBurst ? 120 + 100 * randomUnit() : 50 + 80 * randomUnit();
    // Only the x component is read back below, as the common speed of every spark.
    velocitySpread = even(speed * 2.0f / 3.0f);
    positionSpread = {};
    trailSpeedUnit = 0;
    trailFade = 1;
    trailSteps = 0;
    trailLength = -0.1f;
    gravity = 0;
    minLife = 0.1f;
    updateInterval = 1;
}

void StarburstParticleSystem::update() {
    const float time = now();
    if (!beginUpdate(time)) {
        return;
    }
    const float t = time - lastUpdateTime;
    for (auto it = particles.begin(); it != particles.end();) {
        Particle* p = *it;
        flyFading(*p, t, time, gravity);
        p->life -= p->life * t * p->lifeDecay;
        p->startColor = scaled(startColor, p->life);
        p->endColor = scaled(endColor, p->life);
        if (p->life > minLife) {
            ++it;
        } else {
            release(p);
            it = particles.erase(it);
        }
    }
    // Remembering the size before emit lets the loop below reach only the particles just emitted.
    const size_t before = particles.size();
    emit(time, t, 1);
    for (auto it = std::next(particles.begin(), static_cast<std::ptrdiff_t>(before));
         it != particles.end(); ++it) {
        Particle* p = *it;
        qv::Vec3 direction;
        direction.x = randomSigned();
        direction.y = randomSigned();
        direction.z = randomSigned();
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                       direction.z * direction.z);
        // A zero-length draw would divide by zero, so it falls back to straight up.
        direction = length > 0 ? direction * (1.0f / length) : qv::Vec3{0, 1, 0};
        // Replacing seed's per-axis velocity with a unit direction gives every spark the same
        // speed. For example, speed 90 gives spread 60, so each spark starts at 60 units per
        // second.
        p->velocity = direction * velocitySpread.x;
        p->initialVelocity = p->velocity;
    }
    lastUpdateTime = time;
}

void TrailParticleSystem::init(ParticleManager* owner) {
    initCommon(owner, kSmokeTexture, 0);
    // The start colour is the one the trail was attached with.
    endColor = {0, 0, 0, 0};
    // Linear decay of 4 per second gives each trail point a quarter of a second of life.
    lifeDecay = 4.0f;
    emitRate = 1;
    maxParticles = 40;
    // beginUpdate stops the trail after 40 seconds even if the object still moves.
    emitDuration = 40;
    pointSize = 18;
    velocitySpread = even(100);
    positionSpread = {};
    trailSpeedUnit = 1000;
    trailFade = 1;
    trailSteps = 1;
    trailLength = -0.1f;
    gravity = -10;
    minLife = 0;
    // Updates closer together than this are skipped.
    updateInterval = 0.014f;
}

void TrailParticleSystem::setStopping(bool on) {
    stopping = on;
    if (on) {
        // Dropping the link freezes emitterPosition where it was, and detachTrail no longer finds
        // this trail.
        followedObject.reset();
    }
}

void TrailParticleSystem::update() {
    const float time = now();
    if (!beginUpdate(time)) {
        return;
    }
    CLIObject3D* object = followedObject.get();
    // Once the followed object is destroyed, the trail stops adding points; the remaining ones
    // fade, and beginUpdate then marks it dead.
    if (object == nullptr) {
        setStopping(true);
    }
    const float dt = time - lastUpdateTime;
    // lastUpdateTime is left alone on this early return, so dt keeps growing until it reaches the
    // interval.
    if (dt < updateInterval) {
        return;
    }
    for (auto it = particles.begin(); it != particles.end();) {
        Particle* p = *it;
        p->position = p->previousPosition + p->velocity * dt;
        p->previousPosition = p->position;
        p->life -= dt * p->lifeDecay;
        if (p->life > 0) {
            ++it;
        } else {
            release(p);
            it = particles.erase(it);
        }
    }
    // When full, the oldest point is dropped to make room for the new one.
    if (particles.size() >= maxParticles) {
        release(particles.front());
        particles.pop_front();
    }
    // The trail adds exactly one point per passing update, at the object's position, and does not
    // use emit or emitRate.
    if (particles.size() < maxParticles && !stopping && object != nullptr && manager != nullptr) {
        Particle* p = manager->takeParticle();
        *p = Particle{};
        p->birthTime = time;
        p->position = emitterPosition;
        p->previousPosition = emitterPosition;
        p->life = 1;
        p->startColor = startColor;
        p->endColor = endColor;
        p->lifeDecay = lifeDecay;
        // A thousandth of the object's velocity lets each point drift slightly along the motion.
        p->velocity = object->velocity * 0.001f;
        p->initialVelocity = p->velocity;
        p->head = 0;
        particles.push_back(p);
    }
    lastUpdateTime = time;
}

qv::gfx::Result TrailParticleSystem::render(qv::gfx::Device* device) {
    // Source alpha blending, unlike the base's One, lets the trail's alpha thin it out.
    return renderWithSourceBlend(device, qv::gfx::v(qv::gfx::Blend::SrcAlpha));
}

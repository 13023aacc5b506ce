/*
 * Implements the shared emitter: seeding, rate-based emission, per-frame aging, clock shifting
 * after a pause, and drawing as point sprites through a ring-buffered dynamic vertex buffer.
 * Particle records belong to the manager's pool; an emitter only holds pointers and returns them
 * with release. Each frame, update calls beginUpdate, moves or reseeds each particle and then
 * calls emit. Later, render sets the point-sprite state, streams the points in chunks through
 * streamPoints and puts the shared state back. initCommon must run before restoreDeviceObjects,
 * since the buffer size comes from vbDiscard.
 */
#include "scene/particle_system.h"

#include <algorithm>
#include <cmath>

#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "platform/random.h"
#include "resources/resource_manager.h"
#include "scene/mesh_drawing.h"
#include "scene/particle_manager.h"

using qv::gfx::Blend;
using qv::gfx::RenderState;
using qv::gfx::v;

float randomUnit() {
    return static_cast<float>(qv::wfRand()) / 32767.0f;
}

uint32_t packColorComponent(float value) {
    // Clamps to the byte range and rounds, so 0.5 gives 128.
    if (value >= 1.0f) {
        return 255;
    }
    if (value <= 0.0f) {
        return 0;
    }
    return static_cast<uint32_t>(value * 255.0f + 0.5f);
}

uint32_t packColor(const ParticleColor& c) {
    // Alpha goes in the top byte, then red, green and blue.
    return packColorComponent(c.a) << 24 | packColorComponent(c.r) << 16 |
           packColorComponent(c.g) << 8 | packColorComponent(c.b);
}

uint32_t trailPointCount(float speedSquared, float speedUnit, float steps) {
    // Zero steps always means a single point.
    if (steps == 0) {
        return 1;
    }
    static constexpr float kBounds[] = {1, 4, 9, 12.25f, 16, 20.25f};
    uint32_t k = 2;
    // k grows while the squared speed reaches each bound times speedUnit, so it ends between 2 and
    // 8. For example, speed 50 with unit 1000 gives 2500, which passes the first bound (1000) but
    // not the second (4000), so k is 3.
    while (k - 2 < std::size(kBounds) && !(speedSquared < kBounds[k - 2] * speedUnit)) {
        ++k;
    }
    const float count = static_cast<float>(k) * steps;
    // A fractional steps value can bring the count below one, and the particle is then skipped.
    return count >= 1 ? static_cast<uint32_t>(count) : 0;
}

uint32_t chunkLockFlags(uint32_t base) {
    // Discard is used whenever the ring wraps back to the start; no-overwrite for later chunks
    // appended in the same pass.
    return base == 0 ? qv::gfx::lockflag::kDiscard : qv::gfx::lockflag::kNoOverwrite;
}

ParticleSystem::~ParticleSystem() {
    invalidateDeviceObjects();
    for (Particle* p : particles) {
        release(p);
    }
    particles.clear();
}

void ParticleSystem::release(Particle* p) {
    // Records only ever come from the manager's pool.
    if (manager != nullptr) {
        manager->returnParticle(p);
    }
}

qv::gfx::Result ParticleSystem::restoreDeviceObjects(qv::gfx::Device* device) {
    if (device == nullptr) {
        return qv::gfx::kFail;
    }
    // The new buffer is made before the old one is invalidated, so a failure leaves the previous
    // buffer in place.
    const qv::gfx::VertexBufferId buffer = device->createVertexBuffer(
        vbDiscard * sizeof(ParticleVertex),
        qv::gfx::usage::kDynamic | qv::gfx::usage::kPoints | qv::gfx::usage::kWriteOnly,
        kParticleVertexFormat);
    if (buffer == 0) {
        gLog.log(1, u"ParticleSystem::restoreDeviceObjects--> no vertex buffer");
        return qv::gfx::kFail;
    }
    // Releases the old buffer through the previously stored device.
    invalidateDeviceObjects();
    vertexBuffer = buffer;
    device_ = device;
    textureIndex = gResourceManager.fetchTextureIndex(textureName);
    return qv::gfx::kOk;
}

void ParticleSystem::invalidateDeviceObjects() {
    if (vertexBuffer != 0 && device_ != nullptr) {
        device_->releaseBuffer(vertexBuffer);
    }
    vertexBuffer = 0;
}

void ParticleSystem::setStopping(bool on) {
    stopping = on;
}

void ParticleSystem::shiftTime(double seconds) {
    const float shift = static_cast<float>(seconds);
    for (Particle* p : particles) {
        p->birthTime += shift;
    }
    emitStartTime += shift;
    lastUpdateTime += shift;
}

void ParticleSystem::initCommon(ParticleManager* owner, const std::u16string& texture,
                                float lastUpdate) {
    manager = owner;
    textureName = texture;
    setStopping(false);
    pointSizeMin = 0;
    pointScaleA = 0;
    pointScaleB = 0;
    pointScaleC = 1;
    vbFlush = 512;
    vbDiscard = 2048;
    vbBase = 2048;
    emitCarry = 0;
    emitStartTime = static_cast<float>(gCurrentTime.load());
    lastUpdateTime = lastUpdate;
    alive = true;
}

bool ParticleSystem::beginUpdate(float now) {
    // Emission ends once emitDuration has passed since initCommon.
    if (!stopping && now - emitStartTime >= emitDuration) {
        setStopping(true);
    }
    // An emitter is dead only when it is stopping and its last particle is gone. The manager's
    // update deletes it.
    if (stopping && particles.empty()) {
        alive = false;
        return false;
    }
    // A followed object moves the emitter with it before anything is seeded.
    if (CLIObject3D* object = followedObject.get()) {
        emitterPosition = object->position;
    }
    return true;
}

void ParticleSystem::seed(Particle& p, float now) const {
    p.birthTime = now;
    p.position = emitterPosition;
    // Axes with no spread skip their random draw, which changes the sequence of later draws.
    if (positionSpread.x != 0) {
        p.position.x += randomSigned() * positionSpread.x;
    }
    if (positionSpread.y != 0) {
        p.position.y += randomSigned() * positionSpread.y;
    }
    if (positionSpread.z != 0) {
        p.position.z += randomSigned() * positionSpread.z;
    }
    p.previousPosition = p.position;
    p.life = 1.0f;
    p.startColor = startColor;
    p.endColor = endColor;
    p.lifeDecay = lifeDecay;
    // Separate statements keep the draws in x, y, z order.
    p.velocity.x = randomSigned() * velocitySpread.x;
    p.velocity.y = randomSigned() * velocitySpread.y;
    p.velocity.z = randomSigned() * velocitySpread.z;
    p.initialVelocity = p.velocity;
}

uint32_t ParticleSystem::emit(float now, float dt, uint8_t head) {
    if (particles.size() >= maxParticles || stopping || manager == nullptr) {
        return 0;
    }
    // The fractional part carries to the next call, so low rates still emit. emitRate 10 at dt
    // 0.016 adds 0.16 a frame and emits one particle about every seventh frame.
    const float x = static_cast<float>(emitRate) * dt + emitCarry;
    const float whole = x > 0 ? std::floor(x) : 0.0f;
    emitCarry = x - whole;
    const uint32_t room = maxParticles - static_cast<uint32_t>(particles.size());
    // Clamped to the free places under maxParticles.
    const uint32_t n = whole >= static_cast<float>(room) ? room : static_cast<uint32_t>(whole);
    for (uint32_t i = 0; i < n; ++i) {
        Particle* p = manager->takeParticle();
        seed(*p, now);
        p->head = head;
        particles.push_back(p);
    }
    return n;
}

void ParticleSystem::update() {
    const float now = static_cast<float>(gCurrentTime.load());
    if (!beginUpdate(now)) {
        return;
    }
    const float dt = now - lastUpdateTime;
    for (auto it = particles.begin(); it != particles.end();) {
        Particle* p = *it;
        p->position = p->previousPosition + p->velocity * dt;
        p->previousPosition = p->position;
        // Here gravity accumulates into the velocity, unlike in flyFading.
        p->velocity.y += dt * gravity;
        p->life -= dt * p->lifeDecay;
        if (p->life > 0) {
            ++it;
        } else if (stopping) {
            release(p);
            it = particles.erase(it);
        } else {
            seed(*p, now);
            ++it;
        }
    }
    emit(now, dt, 0);
    lastUpdateTime = now;
}

qv::gfx::Result ParticleSystem::render(qv::gfx::Device* device) {
    // A One source factor makes the particles add light rather than cover what lies behind them.
    return renderWithSourceBlend(device, v(Blend::One));
}

qv::gfx::Result ParticleSystem::renderWithSourceBlend(qv::gfx::Device* device,
                                                      uint32_t sourceBlend) {
    // Nothing is drawn and no state is touched, so there is nothing to put back.
    if (particles.empty() || device == nullptr || vertexBuffer == 0) {
        return qv::gfx::kOk;
    }
    device->setRenderState(RenderState::ZWriteEnable, 0);
    device->setTexture(0, cachedTexture(textureIndex));
    device->setRenderState(RenderState::PointSpriteEnable, 1);
    device->setRenderState(RenderState::PointScaleEnable, 1);
    device->setRenderStateFloat(RenderState::PointSize, pointSize);
    device->setRenderStateFloat(RenderState::PointSizeMin, pointSizeMin);
    device->setRenderStateFloat(RenderState::PointScaleA, pointScaleA);
    device->setRenderStateFloat(RenderState::PointScaleB, pointScaleB);
    device->setRenderStateFloat(RenderState::PointScaleC, pointScaleC);
    device->setRenderState(RenderState::Lighting, 0);
    device->setRenderState(RenderState::SrcBlend, v(Blend::SrcAlpha));
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    // This overrides the SrcBlend set two lines above.
    device->setRenderState(RenderState::SrcBlend, sourceBlend);
    device->setRenderState(RenderState::DestBlend, v(Blend::InvSrcColor));
    device->setStreamSource(vertexBuffer, sizeof(ParticleVertex));
    device->setVertexFormat(kParticleVertexFormat);
    qv::gfx::Matrix4 identity;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            identity.m[i][j] = i == j ? 1.0f : 0.0f;
        }
    }
    // Particle positions are already in world space.
    device->setTransform(qv::gfx::TransformKind::World, identity);

    const qv::gfx::Result result = streamPoints(*device);

    // Set back on every way out, a failed lock included.
    device->setRenderState(RenderState::PointSpriteEnable, 0);
    device->setRenderState(RenderState::PointScaleEnable, 0);
    device->setRenderState(RenderState::ZWriteEnable, 1);
    device->setRenderState(RenderState::Lighting, 1);
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, v(Blend::SrcAlpha));
    device->setRenderState(RenderState::DestBlend, v(Blend::InvSrcAlpha));
    return result;
}

qv::gfx::Result ParticleSystem::streamPoints(qv::gfx::Device& device) {
    const auto lockChunk = [&](ParticleVertex*& out) {
        void* bits = nullptr;
        if (!device.lockBuffer(vertexBuffer, vbBase * sizeof(ParticleVertex),
                               vbFlush * sizeof(ParticleVertex), &bits, chunkLockFlags(vbBase))) {
            return false;
        }
        out = static_cast<ParticleVertex*>(bits);
        return true;
    };
    const auto advance = [&] {
        vbBase += vbFlush;
        if (vbBase >= vbDiscard) {
            vbBase = 0;
        }
    };

    // vbBase starts at vbDiscard (2048), so the first advance wraps it to 0, and the first lock of
    // a fresh buffer discards.
    advance();
    ParticleVertex* chunk = nullptr;
    if (!lockChunk(chunk)) {
        return qv::gfx::kFail;
    }
    uint32_t inChunk = 0;
    for (const Particle* p : particles) {
        const qv::Vec3 vel = p->velocity;
        const float s = vel.x * vel.x + vel.y * vel.y + vel.z * vel.z;
        const uint32_t m = trailPointCount(s, trailSpeedUnit, trailSteps);
        if (m == 0) {
            continue;
        }
        // trailLength is negative, so the points run back behind the particle along its motion.
        const qv::Vec3 step = vel * (trailLength / static_cast<float>(m));
        // Interpolates from endColor at life 0 to startColor at life 1.
        ParticleColor c{p->endColor.r + p->life * (p->startColor.r - p->endColor.r),
                        p->endColor.g + p->life * (p->startColor.g - p->endColor.g),
                        p->endColor.b + p->life * (p->startColor.b - p->endColor.b),
                        p->endColor.a + p->life * (p->startColor.a - p->endColor.a)};
        qv::Vec3 at = p->position;
        for (uint32_t i = 0; i < m; ++i) {
            chunk[inChunk++] = ParticleVertex{at.x, at.y, at.z, packColor(c)};
            // Each point behind the head is dimmer by trailFade. At 0.8, three points get 1, 0.8
            // and 0.64 of the head colour.
            c = {c.r * trailFade, c.g * trailFade, c.b * trailFade, c.a * trailFade};
            at += step;
            if (inChunk == vbFlush) {
                device.unlockBuffer(vertexBuffer);
                // Drawn at vbBase in vertices. The next chunk then follows at 512, 1024 and 1536
                // before wrapping to 0.
                device.drawPrimitive(qv::gfx::PrimitiveType::PointList, vbBase, vbFlush);
                advance();
                inChunk = 0;
                if (!lockChunk(chunk)) {
                    return qv::gfx::kFail;
                }
            }
        }
    }
    device.unlockBuffer(vertexBuffer);
    // A chunk that was just relocked with nothing written is unlocked without a draw.
    if (inChunk > 0) {
        device.drawPrimitive(qv::gfx::PrimitiveType::PointList, vbBase, inChunk);
    }
    return qv::gfx::kOk;
}

// The six particle effects: sparks, smoke and dust on the base emitter's rules; fireworks and
// starbursts with their own flight and fading; a glowing trail behind a moving scene object.
#pragma once

#include "scene/particle_system.h"

class SparkParticleSystem : public ParticleSystem {
public:
    void init(ParticleManager* owner) override;
};

class SmokeParticleSystem : public ParticleSystem {
public:
    void init(ParticleManager* owner) override;
};

class DustParticleSystem : public ParticleSystem {
public:
    void init(ParticleManager* owner) override;
};

// Rockets of one random colour that fall under gravity and leave fading sparks behind.
class FireworkParticleSystem : public ParticleSystem {
public:
    void init(ParticleManager* owner) override;
    void update() override;
};

// A sphere of sparks of one random colour flying out at one speed.
class StarburstParticleSystem : public ParticleSystem {
public:
    explicit StarburstParticleSystem(bool large = false) : largeBurst(large) {}
    void init(ParticleManager* owner) override;
    void update() override;

    bool largeBurst;
};

class TrailParticleSystem : public ParticleSystem {
public:
    explicit TrailParticleSystem(CLIObject3D* object) { followedObject = ObjectLink(object); }
    void init(ParticleManager* owner) override;
    void update() override;
    qv::gfx::Result render(qv::gfx::Device* device) override;
    void setStopping(bool on) override;
};

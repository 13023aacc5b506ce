// A bonus ball: a card-suit symbol that flies across the table, bounces once and expires after
// a few seconds unless the local player clicks it first for bonus points and progress. An extra
// ball is smaller, faster, trails a glow and scores three times as much.
#pragma once

#include <cstdint>
#include <string>

#include "scene/object_3d.h"

// Diffuse and ambient (r, g, b, a), everything else cleared.
void initMaterial(qv::gfx::Material& material, float r, float g, float b, float a);

// The points of a hit with the bonus counter at n before it, and the label that goes with them.
int32_t bonusBallPoints(int32_t n, bool extraBall);
std::u16string bonusBallLabel(int32_t n);

class CLIBonusBall : public CLIObject3D {
public:
    static constexpr int kHitSound = 6;
    static constexpr int kBounceSound = 12;
    // What a hit adds to the bonus counter and to the progress: 1 each for a normal ball.
    static constexpr int32_t kExtraCounterStep = 3;
    static constexpr int32_t kExtraProgress = 2;

    CLIBonusBall();
    ~CLIBonusBall() override;
    void update(float dt) override;
    void render(qv::gfx::Device* target) override;
    // Lets go of the shadow's quad only; the mesh index stays.
    void releaseMesh() override;
    void restoreDeviceObjects() override;
    // Suit, scale, shadow, start point and velocity, and an extra ball's trail.
    void create(qv::gfx::Device* target) override;
    void onLeftButtonDown(qv::Vec3 origin, qv::Vec3 direction, qv::Vec3 screenPoint) override;

    bool isRedSuit() const { return redSuit_; }

    bool extraBall = false;
    int32_t creationSecond;  // whole seconds of the clock at construction

private:
    void rebuildShadow();

    bool redSuit_ = false;
};

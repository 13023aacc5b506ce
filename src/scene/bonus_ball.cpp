/*
 * Bonus ball behaviour: create picks a suit mesh, size, shadow and a random launch from the left
 * of the table, update bounces it off the terrain, render draws it and retires it once it is too
 * old, and a click scores it. The dead flag is shared by expiry and the click, so whichever comes
 * first wins and the other does nothing; both detach the particle trail and tell the game. The
 * shadow volume, when one exists, is rebuilt from the mesh after each create and update.
 */
#include "scene/bonus_ball.h"

#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "model/player.h"
#include "platform/random.h"
#include "resources/audio_manager.h"
#include "resources/resource_manager.h"
#include "scene/mesh_drawing.h"
#include "scene/particle_manager.h"
#include "scene/scene_host.h"
#include "scene/shadow_volume.h"

using qv::gfx::RenderState;

namespace {

constexpr float kLightY = 150;
constexpr float kExtraScale = 0.6f;
// A falling ball bounces once its y is below 2 units while it is inside the terrain's x and z
// bounds.
constexpr float kBounceHeight = 2.0f;
// A bounce is loud, with dust and sound, only when the rebound's vertical speed exceeds 30; the
// rebound keeps half, so the impact must be faster than 60.
constexpr float kLoudBounce = 30;
// Compared with the clock minus the truncated creation second, so a ball lives between 3 and 4
// seconds: one made at 10.7 expires once the clock passes 14, 3.3 seconds later.
constexpr double kLifeSeconds = 4.0;
constexpr uint32_t kBrightAmbient = 0xffaaaaaa;
constexpr uint32_t kDarkAmbient = 0xff000000;

void blendOver(qv::gfx::Device* device) {
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, qv::gfx::v(qv::gfx::Blend::SrcAlpha));
    device->setRenderState(RenderState::DestBlend, qv::gfx::v(qv::gfx::Blend::InvSrcAlpha));
}

}  // namespace

void initMaterial(qv::gfx::Material& material, float r, float g, float b, float a) {
    material = qv::gfx::Material{};
    material.diffuse = {r, g, b, a};
    material.ambient = {r, g, b, a};
}

int32_t bonusBallPoints(int32_t n, bool extraBall) {
    // n = 0 gives (0 + 10) * 20 = 200 points and n = 2 gives 400; an extra ball triples them to
    // 600 and 1200.
    const int32_t points = (5 * n + 10) * 20;
    return extraBall ? 3 * points : points;
}

std::u16string bonusBallLabel(int32_t n) {
    // A first hit (n = 0) has no label; n = 2 gives (x3), the label showing n + 1.
    if (n < 1) {
        return {};
    }
    const std::string digits = std::to_string(n + 1);
    return u" (x" + std::u16string(digits.begin(), digits.end()) + u")";
}

CLIBonusBall::CLIBonusBall() : creationSecond(static_cast<int32_t>(gCurrentTime.load())) {}

CLIBonusBall::~CLIBonusBall() = default;

void CLIBonusBall::restoreDeviceObjects() {
    create(device);
}

void CLIBonusBall::create(qv::gfx::Device*) {
    // A restore runs create again; the earlier trail must not stay behind.
    if (particles != nullptr) {
        particles->detachTrail(this);
    }
    // Three chained one-in-four draws: Heart 1/4, Spade 3/16, Club 9/64, and the default Diamond
    // the remaining 27/64; only Heart and Diamond are red.
    const char16_t* suit = u"Diamond.x";
    redSuit_ = true;
    if (qv::wfRand() % 4 == 0) {
        suit = u"Heart.x";
    } else if (qv::wfRand() % 4 == 0) {
        suit = u"Spade.x";
        redSuit_ = false;
    } else if (qv::wfRand() % 4 == 0) {
        suit = u"Club.x";
        redSuit_ = false;
    }
    loadMesh(suit);
    setScale(extraBall ? kExtraScale : 1.0f);
    computeBounds();
    // Without a mesh the ball still flies and can be clicked, but any shadow is dropped.
    const bool hasMesh = drawableMesh(meshIndex) != nullptr;
    if (!hasMesh) {
        gLog.log(1, u"CLIBonusBall::create--> no mesh %ls; the ball stays invisible",
                 std::u16string(suit));
        shadow.reset();
    } else if (gConfig.getBool(u"cfgUseStencilShadow", false)) {
        createShadow();
    }
    // One draw a statement, so the order of the draws is fixed.
    if (!extraBall) {
        // A normal ball starts at x -450..-351 and y 100..199 and moves right at 100..299 while
        // falling; an extra ball starts further left and lower and moves right at 450..549.
        position.x = static_cast<float>(-450 + qv::wfRand() % 100);
        position.y = static_cast<float>(100 + qv::wfRand() % 100);
        position.z = static_cast<float>(qv::wfRand() % 300);
        velocity.x = static_cast<float>(100 + qv::wfRand() % 200);
        velocity.y = static_cast<float>(-(10 + qv::wfRand() % 200));
        velocity.z = static_cast<float>(-200 + qv::wfRand() % 400);
    } else {
        position.x = static_cast<float>(-550 + qv::wfRand() % 100);
        position.y = static_cast<float>(20 + qv::wfRand() % 50);
        position.z = static_cast<float>(qv::wfRand() % 300);
        velocity.x = static_cast<float>(450 + qv::wfRand() % 100);
        velocity.y = static_cast<float>(-(40 + qv::wfRand() % 80));
        velocity.z = static_cast<float>(-200 + qv::wfRand() % 400);
        if (particles != nullptr) {
            if (redSuit_) {
                particles->attachTrail(this, 0.5f, 0, 0, 1);
            } else {
                particles->attachTrail(this, 0.25f, 0.25f, 0.25f, 1);
            }
        }
    }
    // Cleared so that a restore does not keep an acceleration from before.
    acceleration = {};
    rebuildShadow();
}

void CLIBonusBall::rebuildShadow() {
    if (!shadow) {
        return;
    }
    // The count goes back to 0 so that the volume is rebuilt from nothing each time.
    shadow->vertexCount = 0;
    const MeshEntry* mesh = drawableMesh(meshIndex);
    shadow->buildFromMesh(mesh != nullptr ? mesh->mesh.get() : nullptr, 0, kLightY, 0);
}

void CLIBonusBall::update(float dt) {
    CLIObject3D::update(dt);
    // The bounce needs the terrain's box; with no game or no terrain the ball keeps flying.
    CLIObject3D* terrain = game != nullptr ? game->getTerrain() : nullptr;
    if (terrain != nullptr) {
        qv::Vec3 lo;
        qv::Vec3 hi;
        terrain->getWorldBounds(lo, hi);
        if (position.x >= lo.x && position.x <= hi.x && position.z >= lo.z && position.z <= hi.z &&
            position.y < kBounceHeight && velocity.y < 0) {
            // Horizontal speed drops by 30% and the vertical speed turns upward at half: falling
            // at -100, the ball rises at 50, which counts as loud.
            velocity = {0.7f * velocity.x, -0.5f * velocity.y, 0.7f * velocity.z};
            if (velocity.y < -kLoudBounce || velocity.y > kLoudBounce) {
                if (particles != nullptr) {
                    particles->spawnDustPuff(position.x, position.y, position.z);
                }
                gAudioManager.playSound(kBounceSound);
            }
        }
    }
    rebuildShadow();
}

void CLIBonusBall::render(qv::gfx::Device* target) {
    if (target == nullptr) {
        return;
    }
    // The ball is drawn under a raised ambient, then the ambient goes back to black for what
    // follows.
    target->setRenderState(RenderState::Ambient, kBrightAmbient);
    blendOver(target);
    CLIObject3D::render(target);
    target->setRenderState(RenderState::Ambient, kDarkAmbient);
    // Expiry is checked in the draw, not in update; the tutorial hook runs before the game learns
    // which kind of ball expired.
    if (!dead && gCurrentTime.load() - creationSecond > kLifeSeconds) {
        if (game != nullptr) {
            game->tutorialBonusBallExpired();
        }
        if (particles != nullptr) {
            particles->detachTrail(this);
        }
        dead = true;
        if (game != nullptr) {
            game->onBonusBallExpired(extraBall);
        }
    }
    // Blending is set again for the shadow pass after the base draw.
    blendOver(target);
    if (shadow) {
        shadow->renderToStencil(target, *this);
        shadow->drawShadow(target);
    }
}

void CLIBonusBall::releaseMesh() {
    if (shadow) {
        shadow->releaseShadowQuad();
    }
}

void CLIBonusBall::onLeftButtonDown(qv::Vec3, qv::Vec3, qv::Vec3) {
    // A ball already hit or gone scores nothing.
    if (dead) {
        return;
    }
    CMNPlayer* player = game != nullptr ? game->getLocalPlayer() : nullptr;
    // The counter as it stands before this hit sets the points and the label; it is raised only
    // afterwards.
    const int32_t n = player != nullptr ? player->bonusCount : 0;
    if (particles != nullptr) {
        particles->spawnBurst(position.x, position.y, position.z);
        particles->detachTrail(this);
    }
    dead = true;
    const int32_t points = bonusBallPoints(n, extraBall);
    const std::u16string label = bonusBallLabel(n);
    if (player != nullptr) {
        // A normal ball adds 1 to both counter and progress, an extra ball adds 3 and 2.
        player->bonusCount += extraBall ? kExtraCounterStep : 1;
        player->setProgress(player->progress + (extraBall ? kExtraProgress : 1), 0);
        player->setPoints(player->points + points);
    }
    gAudioManager.playSound(kHitSound);
    if (game == nullptr) {
        return;
    }
    game->showPointsPopup(points, label, position);
    game->tutorialBonusBallHit();
    game->onBonusBallHit(extraBall);
    // A hit that takes the player out ends a game of this table's own; a networked game is the
    // server's to end, by its result.
    if (player != nullptr && player->hasGoneOut() && !game->isNetworkGame()) {
        game->endGame(1);
    }
}

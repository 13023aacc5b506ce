// A stand-in for the client game in scene tests: it records every 3D text it is asked to draw
// with the world transform and material in force, answers the shot clock's seconds, and offers
// a terrain box and a model player while it records pop-ups, ball hits, expiries and game ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/player.h"
#include "platform/gfx/device.h"
#include "scene/object_3d.h"
#include "scene/scene_host.h"

namespace qvtest {

class FakeSceneHost : public SceneHost {
public:
    struct Text {
        std::u16string text;
        bool useGdiFont = false;
        qv::gfx::Matrix4 world;
        qv::gfx::Material material;
    };

    explicit FakeSceneHost(qv::gfx::Device* device = nullptr) : device_(device) {}

    void draw3DText(const std::u16string& text, bool useGdiFont) override;
    int32_t getShotClockSecondsLeft() override { return secondsLeft; }

    int32_t getBackBufferWidth() override { return backBufferWidth; }
    int32_t getBackBufferHeight() override { return backBufferHeight; }
    CLIObject3D* getTerrain() override { return terrain; }
    CMNPlayer* getLocalPlayer() override { return &player; }
    void showPointsPopup(int32_t points, const std::u16string& label,
                         const qv::Vec3& position) override {
        popups.push_back({points, label, position});
    }
    void onBonusBallHit(bool extraBall) override { hits.push_back(extraBall); }
    void onBonusBallExpired(bool extraBall) override { expiries.push_back(extraBall); }
    void endGame(int32_t reason) override { gameEnds.push_back(reason); }
    void tutorialBonusBallHit() override { ++tutorialHits; }
    void tutorialBonusBallExpired() override { ++tutorialExpiries; }

    struct Popup {
        int32_t points;
        std::u16string label;
        qv::Vec3 position;
    };

    int32_t secondsLeft = 0;
    std::vector<Text> texts;
    int32_t backBufferWidth = 1024;
    int32_t backBufferHeight = 768;
    CLIObject3D* terrain = nullptr;
    CMNPlayer player;
    std::vector<Popup> popups;
    std::vector<bool> hits;
    std::vector<bool> expiries;
    std::vector<int32_t> gameEnds;
    int tutorialHits = 0;
    int tutorialExpiries = 0;

private:
    qv::gfx::Device* device_;
};

}  // namespace qvtest

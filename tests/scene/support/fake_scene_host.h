// A stand-in for the client game in scene tests: it records every 3D text it is asked to draw
// with the world transform and material in force, answers the shot clock's seconds, and offers
// a terrain box and a model player while it records pop-ups, ball hits, expiries and game ends.
#pragma once

#include <cstdint>
#include <functional>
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
    bool isNetworkGame() override { return networked; }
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
    bool networked = false;
    int tutorialHits = 0;
    int tutorialExpiries = 0;

    // Characters and frogs: the follow list hands out its characters in order, skipping the
    // chaser and the fallen; the track answers come from the table below.
    CLIAvatar* findAvatarToFollow(CLIAvatar* chaser) override;
    int32_t countFrogsAt(int32_t position) override;
    qv::Vec3 getFrogTrackPoint(int32_t position, int32_t level) override;
    void getFrogStackIndex(int32_t position, qv::Vec3& point, int32_t& level,
                           CMNPlayer* asker) override;
    qv::Vec3 getFrogSpot(int32_t position) override;
    void lowerFrogsAbove(int32_t position, int32_t level) override;

    struct TrackAnswer {
        qv::Vec3 point;     // the track point at level 0
        int32_t frogs = 0;  // countFrogsAt
        int32_t level = 0;  // getFrogStackIndex's level
    };
    struct Lowered {
        int32_t position;
        int32_t level;
    };
    // By track position; positions not listed answer the origin with no frogs.
    std::vector<std::pair<int32_t, TrackAnswer>> track;
    std::vector<CLIAvatar*> followList;
    std::vector<Lowered> lowered;
    std::vector<CMNPlayer*> stackAskers;

private:
    TrackAnswer answerAt(int32_t position) const;
    qv::gfx::Device* device_;
};

}  // namespace qvtest

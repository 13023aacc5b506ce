// A screen host for the screens' tests: the toolkit's test host (input routed by the
// application's rules) plus the screens' services, with a settable statistics overlay and a
// log of what the screens asked for.
#pragma once

#include <string>
#include <vector>

#include "app/screen_host.h"
#include "support/fake_control_host.h"

class FakeScreenHost : public FakeControlHost, public ScreenHost {
public:
    void setScreensReady(bool ready) override { screensReady = ready; }
    bool statsOverlayShown() const override { return statsOverlay; }
    std::u16string frameStatsText() const override { return statsText; }
    CMNGameInstance* getClientGame() override { return game; }
    void clearClientGame() override { ++clientGameClears; }
    void playMusic(int32_t musicId, int32_t repeats, int32_t mode) override {
        music.push_back({musicId, repeats, mode});
    }
    void exitGame() override { ++exits; }

    bool screensReady = false;
    bool statsOverlay = false;
    std::u16string statsText = u"60.00 fps (1024x768)";
    CMNGameInstance* game = nullptr;
    int clientGameClears = 0;
    struct Music {
        int32_t id, repeats, mode;
        bool operator==(const Music&) const = default;
    };
    std::vector<Music> music;
    int exits = 0;
};

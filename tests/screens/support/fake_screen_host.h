// A screen host for the screens' tests: the toolkit's test host (input routed by the
// application's rules) plus the screens' services, with a settable statistics overlay, window,
// display and mode, and a log of what the screens asked for.
#pragma once

#include <string>
#include <vector>

#include "app/chat_flood_limit.h"
#include "app/screen_host.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/string_utils.h"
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
    bool allowChatMessage() override { return chatFlood.allow(gCurrentTime.load()); }
    std::u16string getCardBackTexture() override { return cardBack; }
    void setCardBackTexture(const std::u16string& name) override;
    ParticleManager* getParticleManager() override { return particles; }
    bool isWindowed() const override { return windowed; }
    void getWindowOuterSize(int32_t& width, int32_t& height) override {
        width = windowWidth;
        height = windowHeight;
    }
    void setFullscreenChosen(bool chosen) override { fullscreenChosen = chosen; }
    bool isFullscreenChosen() const override { return fullscreenChosen; }
    void readScreenSize() override {
        screenWidth = displayWidth;
        screenHeight = displayHeight;
    }
    bool isScreenAtLeast1024x768() const override {
        return screenWidth >= 1024 && screenHeight >= 768;
    }
    void saveWindowPlacement() override { ++placementSaves; }
    // Flips the mode; a switch to the failing mode leaves it as it was and answers -1.
    int32_t ToggleFullscreen() override;
    // The internet requests, recorded one line each (never the password).
    void login(const std::u16string& userName, const std::u16string&) override {
        requests.push_back(u"login " + userName);
    }
    void createAccount(const std::u16string& userName, const std::u16string&,
                       const std::u16string& email) override {
        requests.push_back(u"createAccount " + userName + u" " + email);
    }
    void requestPasswordReminder(const std::u16string& email) override {
        requests.push_back(u"reminder " + email);
    }
    bool enterLobby(const std::u16string& address, int32_t port) override {
        requests.push_back(u"enterLobby " + address + u":" + intToWString(port));
        return enterLobbyAnswer;
    }
    CMNLoginReplyMsg* lobbyList() const override { return reply; }
    void openUpdatePage() override { requests.push_back(u"openUpdatePage"); }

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
    ChatFloodLimit chatFlood;

    // The options dialog's side: card back, window, display and mode.
    std::u16string cardBack = u"cardBack06.png";
    ParticleManager* particles = nullptr;
    bool windowed = true;
    int32_t windowWidth = 1024;
    int32_t windowHeight = 768;
    bool fullscreenChosen = false;
    int32_t displayWidth = 1280;  // what readScreenSize reads
    int32_t displayHeight = 1024;
    int32_t screenWidth = 1280;  // the last reading
    int32_t screenHeight = 1024;
    int placementSaves = 0;
    int toggles = 0;
    bool failToFullscreen = false;
    // What the dialog saw at each toggle: the full-screen-chosen flag, before the switch.
    std::vector<bool> chosenAtToggle;

    // The internet side.
    std::vector<std::u16string> requests;
    bool enterLobbyAnswer = true;
    CMNLoginReplyMsg* reply = nullptr;
};

inline void FakeScreenHost::setCardBackTexture(const std::u16string& name) {
    cardBack = name;
    gConfig.setValue(u"cbtexture", name);
}

inline int32_t FakeScreenHost::ToggleFullscreen() {
    ++toggles;
    chosenAtToggle.push_back(fullscreenChosen);
    if (windowed && failToFullscreen) {
        return -1;
    }
    windowed = !windowed;
    return 0;
}

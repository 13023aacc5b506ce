// A screen manager for the application's tests: it records what the application forwards to
// it and holds one focusable control that counts the mouse and keys it receives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/screen_manager.h"
#include "screens/screen.h"
#include "ui/ui_fader.h"

// A control that keeps a log of what reached it; the log outlives the control.
class CountingControl : public WFControl {
public:
    CountingControl() { focusable = true; }
    void onLeftButtonDown(WFPoint* point) override {
        log->push_back("down " + std::to_string(point->x) + "," + std::to_string(point->y));
    }
    void onLeftButtonUp(WFPoint* point) override {
        log->push_back("up " + std::to_string(point->x) + "," + std::to_string(point->y));
    }
    void onKey(int32_t code, bool isChar) override {
        log->push_back((isChar ? "char " : "key ") + std::to_string(code));
    }
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

class FakeScreenManager : public WFScreenManager {
public:
    FakeScreenManager() {
        auto owned = std::make_unique<CountingControl>();
        control = owned.get();
        addChild(owned.release());
    }

    void setParticleManager(ParticleManager* value) override { particles = value; }
    void setSession(CLINetSession* value) override { session = value; }
    WFScreen* effectiveScreen() override { return onGameScreen ? &game : &menu; }
    WFScreen* gameScreen() override { return &game; }
    void pauseScreen() override { calls.push_back("pause"); }
    void resumeScreen() override { calls.push_back("resume"); }
    void onStatsOverlayToggled() override { calls.push_back("stats"); }
    UIFader& fader() override { return fader_; }
    void placeOptionsCharacter() override { calls.push_back("placeOptionsCharacter"); }
    bool isNetRequestCancelled() override { return cancelled; }
    bool hasServerAnswered() override { return answered; }
    void onConnectFailed(int32_t code) override {
        calls.push_back("connectFailed " + std::to_string(code));
    }
    void oneTimeInit() override { calls.push_back("oneTimeInit"); }

    CountingControl* control = nullptr;
    ParticleManager* particles = nullptr;
    CLINetSession* session = nullptr;
    bool onGameScreen = false;
    bool cancelled = true;
    bool answered = false;
    std::vector<std::string> calls;

private:
    WFScreen menu;
    WFScreen game;
    UIFader fader_;
};

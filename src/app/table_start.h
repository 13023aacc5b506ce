// The table straight from the command line: a full-window control in the screen manager's
// place that starts a game of the chosen variant, players and difficulty and does for it what
// the game screen will do: the count-down once the table is laid out, the frame update with the
// particles, the camera and the drawing of the board, the table and its effects, the mouse
// over the table handed to the client game as pick rays, and the keys of the end of a game.
// Until the game screen's buttons exist its keys stand in for them: H a hint (kept), U an
// undo, M the in-game menu, E the end of the game (once play has begun, so that its end can
// be seen at once); each is logged.
#pragma once

#include <cstdint>

#include "ui/control.h"

class CLIGameInstance;
class ClientHost;
class CameraController;
class ParticleManager;

namespace qv::gfx {
class Device;
}

struct TableOptions {
    int32_t gameType = 0;  // CMNGameType; 5 picks one at random
    int32_t players = 4;
    int32_t difficulty = 2;
};

class TableStart : public WFControl {
public:
    TableStart(CLIGameInstance& game, CameraController& camera, ParticleManager& particles,
               const TableOptions& options);

    void frameMove(float seconds) override;
    void render() override;
    WFControl* onMouseMove(WFPoint* point) override;
    void onLeftButtonDown(WFPoint* point) override;
    void onLeftButtonUp(WFPoint* point) override;
    void onLeftDoubleClick() override;
    void onAppDeactivate() override;
    // Keys arrive from the application whatever has the focus.
    void onKey(int32_t code, bool isChar) override;
    void setDevice(qv::gfx::Device* device) { device_ = device; }
    // Who turns the cursor into a pick ray (the application).
    void setRaySource(ClientHost* host) { rays_ = host; }

    bool gameStarted() const { return started_; }

private:
    CLIGameInstance& game_;
    CameraController& camera_;
    ParticleManager& particles_;
    TableOptions options_;
    qv::gfx::Device* device_ = nullptr;
    ClientHost* rays_ = nullptr;
    bool started_ = false;
    bool endRequested_ = false;
    bool hintAsked_ = false;
};

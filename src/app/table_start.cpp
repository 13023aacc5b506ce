#include "app/table_start.h"

#include "client/client_game.h"
#include "client/client_host.h"
#include "foundation/log.h"
#include "scene/camera_controller.h"
#include "scene/particle_manager.h"

TableStart::TableStart(CLIGameInstance& game, CameraController& camera, ParticleManager& particles,
                       const TableOptions& options)
    : game_(game), camera_(camera), particles_(particles), options_(options) {
    // A press on the table gives it the focus, so the application's keys (F11) reach it.
    focusable = true;
}

void TableStart::frameMove(float) {
    if (!started_) {
        started_ = true;
        gLog.log(1, u"TableStart--> new game of type %d, %d players, difficulty %d",
                 options_.gameType, options_.players, options_.difficulty);
        game_.newGame(options_.players, options_.gameType, options_.difficulty, 0, false);
    }
    // Every laid-out game, the first and each one after a key, starts with its count-down.
    if (game_.isBoardLoaded() && game_.getGameState() == eGameStateNone &&
        game_.getPlayerCount() > 0) {
        game_.setGameState(eGameStateCountDown);
    }
    if (!game_.isDisplayOnHold()) {
        particles_.update();
    }
    // An E typed before play ends the game as soon as play begins.
    if (endRequested_ && game_.getGameState() == eGameStatePlay) {
        endRequested_ = false;
        gLog.log(1, u"TableStart--> E ends the game");
        game_.requestEndGame();
    }
    game_.update();
    camera_.update();
}

void TableStart::render() {
    game_.renderBoard(device_);
    game_.render();
    const int32_t state = game_.getGameState();
    if (state >= eGameStateCountDown && state <= eGameStateOver) {
        particles_.render(0);
    }
}

void TableStart::onKey(int32_t code, bool isChar) {
    if (game_.getGameState() == eGameStateOver) {
        game_.onKey();
    } else if (isChar && (code == 'e' || code == 'E')) {
        endRequested_ = true;
    }
}

namespace {

struct Ray {
    qv::Vec3 origin;
    qv::Vec3 direction;
    qv::Vec3 cursor;
};

Ray rayFrom(ClientHost* host) {
    Ray ray;
    if (host != nullptr) {
        host->getPickRay(ray.origin, ray.direction, ray.cursor);
    }
    return ray;
}

}  // namespace

WFControl* TableStart::onMouseMove(WFPoint* point) {
    if (rays_ != nullptr) {
        const Ray ray = rayFrom(rays_);
        game_.onMouseMove(ray.origin, ray.direction, ray.cursor);
    }
    return WFControl::onMouseMove(point);
}

void TableStart::onLeftButtonDown(WFPoint*) {
    if (rays_ != nullptr) {
        const Ray ray = rayFrom(rays_);
        game_.onLeftButtonDown(ray.origin, ray.direction, ray.cursor);
    }
}

void TableStart::onLeftButtonUp(WFPoint*) {
    if (rays_ != nullptr) {
        const Ray ray = rayFrom(rays_);
        game_.onLeftButtonUp(ray.origin, ray.direction, ray.cursor);
    }
}

void TableStart::onLeftDoubleClick() {
    if (rays_ != nullptr) {
        const Ray ray = rayFrom(rays_);
        game_.onLeftDoubleClick(ray.origin, ray.direction, ray.cursor);
    }
}

void TableStart::onAppDeactivate() {
    game_.onAppDeactivate();
}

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
    if (!countDownStarted_ && game_.isBoardLoaded()) {
        countDownStarted_ = true;
        game_.setGameState(eGameStateCountDown);
    }
    if (!game_.isDisplayOnHold()) {
        particles_.update();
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

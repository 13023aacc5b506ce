/*
 * Turns the command-line table options into a running game and drives it each frame the way the
 * game screen would. The game is started on the first frameMove, not in the constructor, and later
 * frames move the game on, then the camera. Three flags carry state between calls: started_,
 * endRequested_ (set by the E key, acted on in frameMove once play begins) and hintAsked_ (set by
 * H, cleared when the hint is kept). Mouse events become pick rays from the ray source, and
 * nothing reaches the game until setRaySource has been called.
 */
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

// Order matters here. The game is started once, the count-down is armed, particles move unless the
// display is on hold, and a pending E is acted on. Only then are the game and then the camera
// updated, and a finished hint search is kept after that update.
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
    // While the game holds its display the particles stand still, and render still draws them in
    // their last place.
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
    // The hint is kept once its search has been reported.
    if (hintAsked_ && game_.hintModeOn && game_.hintState == CLIGameInstance::eHintIdle) {
        hintAsked_ = false;
        gLog.log(1, u"TableStart--> hint kept");
        game_.keepHintMove();
    }
}

void TableStart::onKey(int32_t code, bool isChar) {
    // After a game any key plays on.
    if (game_.getGameState() == eGameStateOver) {
        game_.onKey();
        return;
    }
    // Letters arrive as characters, in either case.
    if (!isChar) {
        return;
    }
    // Lower-case letters are folded to upper case: 'h' (104) becomes 104 - 97 + 65 = 72, which is
    // 'H'. Other codes pass unchanged and fall to the default.
    switch (code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code) {
        case 'H':
            if (!game_.canHint()) {
                gLog.log(1, u"TableStart--> key H: no hint now");
                return;
            }
            gLog.log(1, u"TableStart--> key H: hint asked");
            hintAsked_ = true;
            game_.requestHint();
            game_.setHintWaiting();
            break;
        case 'U':
            if (!game_.canUndo()) {
                gLog.log(1, u"TableStart--> key U: nothing to undo");
                return;
            }
            gLog.log(1, u"TableStart--> key U: undo");
            // The undo is done in one step: the prompt is opened, the move undone and the prompt
            // closed with true, all in this call.
            game_.openUndoPrompt();
            game_.undoMove();
            game_.closeUndoPrompt(true);
            break;
        case 'M':
            if (game_.isMenuOpen()) {
                gLog.log(1, u"TableStart--> key M: menu closed");
                game_.closeGameMenu();
            } else {
                gLog.log(1, u"TableStart--> key M: menu opened");
                game_.openGameMenu();
            }
            break;
        case 'E':
            // Typed before play, it ends the game as soon as play begins.
            gLog.log(1, u"TableStart--> key E: end of game asked");
            endRequested_ = true;
            break;
        default:
            break;
    }
}

void TableStart::render() {
    game_.renderBoard(device_);
    game_.render();
    const int32_t state = game_.getGameState();
    // This relies on the order of the state values, so particles are drawn only from the
    // count-down through game over, both included.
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

// A null host leaves all three vectors default-constructed. The callers check rays_ first anyway.
Ray rayFrom(ClientHost* host) {
    Ray ray;
    if (host != nullptr) {
        host->getPickRay(ray.origin, ray.direction, ray.cursor);
    }
    return ray;
}

}  // namespace

// Unlike the button handlers, a move is also passed to the base control after the game has seen
// it.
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

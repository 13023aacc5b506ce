#include "client/client_player.h"

#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/player_zone.h"
#include "resources/resource_manager.h"
#include "scene/avatar.h"
#include "scene/frog.h"

CLIPlayer::~CLIPlayer() {
    releaseZone();
    if (avatar != nullptr) {
        avatar->dead = true;
        avatar = nullptr;
    }
}

CLIGameInstance* CLIPlayer::clientGame() const {
    return dynamic_cast<CLIGameInstance*>(game);
}

bool CLIPlayer::touchTopCard(const CMNCard* card) {
    CLIGameInstance* g = clientGame();
    auto* dragged = g != nullptr ? dynamic_cast<CLICardStack*>(g->getDraggedObject()) : nullptr;
    if (card != nullptr && dragged != nullptr) {
        CMNCard* top = dragged->topCard();
        if (top != nullptr && top->rank == card->rank && top->suit == card->suit) {
            top->touch();
            return true;
        }
    }
    return CMNPlayer::touchTopCard(card);
}

void CLIPlayer::setProgress(int32_t value, int32_t placedAtOnce) {
    progress =
        static_cast<uint32_t>(value) > static_cast<uint32_t>(kMaxProgress) ? kMaxProgress : value;
    if (game == nullptr || game->options.type != eGameRuvodAdad) {
        return;
    }
    if (placedAtOnce != 0) {
        if (frog != nullptr) {
            frog->placeAt(static_cast<int16_t>(progress));
        }
        return;
    }
    if (CLIGameInstance* g = clientGame()) {
        g->raiseMusicLevel(progress);
    }
    if (frog != nullptr) {
        frog->queueHop(static_cast<int16_t>(progress));
    }
}

bool CLIPlayer::canFinish() const {
    return canAutoFinishAsPlayed();
}

void CLIPlayer::createZone() {
    CLIGameInstance* g = clientGame();
    if (g == nullptr) {
        return;
    }
    auto made = std::make_unique<CLIPlayerZone>();
    made->setPlayer(this);
    made->game = g;
    zone = static_cast<CLIPlayerZone*>(g->adoptObject(std::move(made)));
}

void CLIPlayer::releaseZone() {
    if (zone != nullptr) {
        zone->dead = true;
        zone = nullptr;
    }
}

void CLIPlayer::createFrog(qv::gfx::Device* device) {
    CLIGameInstance* g = clientGame();
    if (g == nullptr) {
        return;
    }
    auto made = std::make_unique<CLIFrog>(this, &gResourceManager);
    made->game = g;
    made->camera = g->getCamera();
    made->particles = g->getParticles();
    made->create(device);
    const qv::Vec3 spot = g->getFrogSpot(0);
    made->setPosition(spot.x, spot.y, spot.z);
    // A table laid out again for a game in progress (an undo, a hint taken back, a table sent
    // anew) stands the frog on its player's square at the level a hop there would land on,
    // above the frogs laid out there before it; a new game's frogs all start on square 0, where
    // every frog stands at level 0.
    if (progress > 0) {
        qv::Vec3 point;
        int32_t level = 0;
        g->getFrogStackIndex(progress, point, level, this);
        made->standAt(static_cast<int16_t>(progress), level);
    }
    frog = static_cast<CLIFrog*>(g->adoptObject(std::move(made)));
}

void CLIPlayer::pauseFrog() {
    if (frog != nullptr) {
        frog->pause();
    }
}

void CLIPlayer::resumeFrog(double seconds) {
    if (frog != nullptr) {
        frog->shiftTime(seconds);
    }
}

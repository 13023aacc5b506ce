// Client game, board layout: the load thread places the shared piles, every seat's piles,
// characters, zones and frogs, and starts the solver of a single-player game.
#include <numbers>

#include "ai/solver_manager.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_player.h"
#include "client/table_layout.h"
#include "client/tutorial_hooks.h"
#include "foundation/log.h"
#include "resources/resource_manager.h"
#include "scene/avatar.h"

namespace tl = table_layout;

// Hands the object this game's device, camera and particle system; layoutSeat calls it on each new
// avatar before positioning it.
void CLIGameInstance::linkObject(CLIObject3D* object) {
    object->game = this;
    object->device = device_;
    object->camera = camera_;
    object->particles = particles_;
}

// Returns null and changes nothing when the pile has no card stack. The pickable flag is what sets
// the stack's visibility, and netLocked is only ever cleared here, never set.
CLICardStack* CLIGameInstance::placePile(CMNPile* pile, float scale, bool pickable,
                                         const qv::Vec3& at, bool flat, bool clearLock) {
    CLICardStack* stack = stackOf(pile);
    if (stack == nullptr) {
        return nullptr;
    }
    stack->flat = flat;
    stack->setScale(scale);
    stack->setVisible(pickable);
    if (clearLock) {
        stack->netLocked = false;
    }
    stack->setPosition(at.x, at.y, at.z);
    stack->layoutCards(false);
    addRenderObject(stack);
    return stack;
}

void CLIGameInstance::layoutBoard() {
    // The solver starts before any pile is placed, and only in a single-player game that has one,
    // not while a tutorial scripts the opponents.
    if (isSinglePlayer() && solver_ != nullptr &&
        !(tutorialMode && tutorial::opponentsScripted(tutorial_))) {
        solver_->startGame(*this);
    }
    for (size_t i = 0; i < foundations.size(); ++i) {
        placePile(foundations[i].get(), 1.0f, true, tl::foundation(static_cast<int32_t>(i)));
    }
    // Shared decks are added flat and hidden without a position of their own, unlike the piles
    // placed through placePile.
    for (const auto& deck : sharedDecks) {
        if (CLICardStack* s = stackOf(deck.get())) {
            s->flat = true;
            s->setVisible(false);
            addRenderObject(s);
        }
    }
    // The frog track is filled only while empty, so laying the board out again keeps the track
    // already built.
    if (options.type == eGameRuvodAdad && frogTrack_.empty()) {
        frogTrack_.assign(tl::frogTrack().begin(), tl::frogTrack().end());
    }
    if (options.middlePileCount > 0) {
        for (size_t i = 0; i < middlePiles.size(); ++i) {
            placePile(middlePiles[i].get(), 1.0f, false, tl::middlePile(static_cast<int32_t>(i)));
        }
    }
    // The frog pile is placed hidden, with its network lock cleared.
    if (options.hasFrogPiles && frogPile) {
        placePile(frogPile.get(), 1.0f, false, tl::kFrogPile, false, true);
    }
    // A player's index is its seat: index 0 is laid out as the own seat, every other index as an
    // opponent's.
    for (size_t k = 0; k < players.size(); ++k) {
        layoutSeat(static_cast<CLIPlayer*>(players[k].get()), static_cast<int32_t>(k));
    }
    setupTableForGameType();
    restoreRenderObjects();
    gLog.log(1, u"CLIGameInstance::layoutBoard--> %d players, %d objects on the table",
             getPlayerCount(), static_cast<int32_t>(renderList_.size()));
}

void CLIGameInstance::layoutSeat(CLIPlayer* player, int32_t seat) {
    auto avatar = std::make_unique<CLIAvatar>(&gResourceManager);
    linkObject(avatar.get());
    avatar->setCharacterType(player->character);
    avatar->setModelScale(1.0f);
    const qv::Vec3 at = tl::character(seat, player->character);
    // Only seat 0's avatar is turned a half turn (pi radians) about its yaw.
    if (seat == 0) {
        avatar->rotation.yaw = std::numbers::pi_v<float>;
    }
    avatar->setPosition(at.x, at.y, at.z);
    // The raw pointer is taken before the move into adoptObject, which leaves the unique_ptr
    // empty.
    player->avatar = avatar.get();
    adoptObject(std::move(avatar));

    // Every seat's deck is parked flat and hidden at the same spot, keeping its current scale,
    // with its lock cleared.
    if (CLICardStack* deck = stackOf(player->deck.get())) {
        deck->flat = true;
        placePile(deck, deck->CLIObject3D::scale, false, tl::kDeckParking, true, true);
    }
    // The own seat's piles are full size and visible; other seats' piles use kSmallScale, stay
    // hidden and have their locks cleared.
    const bool own = seat == 0;
    const float scale = own ? 1.0f : tl::kSmallScale;
    // The other seats' piles are a small copy of a table, never picked; their cards arrive
    // and leave there during flights.
    auto place = [&](CMNPile* pile, const qv::Vec3& p, bool flat = false) {
        // Null piles are skipped; the flat argument only takes effect for other seats, so the own
        // seat's columns are never laid flat.
        if (pile != nullptr) {
            placePile(pile, scale, own, p, !own && flat, !own);
        }
    };
    if (options.hasStock) {
        place(player->stock.get(), tl::stock(seat));
    }
    if (options.hasWaste || options.hasDiscard) {
        place(player->waste.get(), tl::waste(seat));
    }
    // freeCell gets both the index and the count, so a cell's spot depends on how many cells the
    // seat has.
    const int32_t cells = player->getFreeCellCount();
    for (int32_t j = 0; j < cells; ++j) {
        place(player->getFreeCell(j), tl::freeCell(seat, j, cells));
    }
    if (options.type == eGameThirteen) {
        place(player->thirteenPile.get(), tl::thirteenPile(seat), true);
        // A Thirteen seat is laid out for four columns: any other count is logged at level 5, and
        // columns past the fourth get no place.
        if (player->getColumnCount() != 4) {
            gLog.log(5, u"CLIGameInstance::layoutBoard expects four columns, found %d",
                     player->getColumnCount());
        }
        for (int32_t j = 0; j < player->getColumnCount() && j < 4; ++j) {
            place(player->getColumn(j), tl::thirteenColumn(seat, j), true);
        }
    } else if (options.hasColumns || options.hasGolfColumns || options.hasFrogColumns) {
        for (int32_t j = 0; j < player->getColumnCount(); ++j) {
            place(player->getColumn(j), tl::column(seat, j, options.type), true);
        }
    }
    // Only the other seats get a zone.
    if (!own) {
        player->createZone();
    }
    // In Ruvod Adad the stock and waste placed above are hidden again through CLIObject3D's
    // setVisible, laid flat and relaid before the frog is made.
    if (options.type == eGameRuvodAdad) {
        for (CMNPile* pile : {player->stock.get(), player->waste.get()}) {
            if (CLICardStack* s = stackOf(pile)) {
                s->flat = true;
                s->CLIObject3D::setVisible(false);
                s->layoutCards(false);
            }
        }
        player->createFrog(device_);
    }
}

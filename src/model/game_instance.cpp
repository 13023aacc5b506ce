// Game instance, part one: structure, the factory defaults, players and pile look-ups.
#include "model/game_instance.h"

#include "foundation/app_clock.h"

// The derived part is gone by now, so this runs this class's clear; a subclass that must see its
// own teardown calls clear in its own destructor, as the basic instance does.
CMNGameInstance::~CMNGameInstance() {
    CMNGameInstance::clear();
}

// Players go before the shared piles, so discardPile's per-player forgetPile loop then has nobody
// to visit.
void CMNGameInstance::clear() {
    removeAllPlayers();
    deleteSharedPiles();
    lateMoveCount = 0;
    finalPhase = false;
    pot = 0;
    winner = nullptr;
}

// Only the first player with the id is removed; an unknown id does nothing. Other players keep
// their old index until renumberPlayers runs.
void CMNGameInstance::removePlayer(int32_t playerId) {
    for (auto it = players.begin(); it != players.end(); ++it) {
        if ((*it)->id == playerId) {
            // Moving the player out before erase keeps it alive until return, so every
            // forgetPlayer below still gets a live pointer.
            std::unique_ptr<CMNPlayer> gone = std::move(*it);
            players.erase(it);
            if (winner == gone.get()) {
                winner = nullptr;
            }
            // Piles and cards that stay must not keep a link to the deleted player.
            for (const auto* list : {&foundations, &middlePiles, &sharedDecks}) {
                for (const auto& pile : *list) {
                    pile->forgetPlayer(gone.get());
                }
            }
            if (frogPile) {
                frogPile->forgetPlayer(gone.get());
            }
            for (const auto& p : players) {
                for (CMNPile* pile : p->allPiles()) {
                    pile->forgetPlayer(gone.get());
                }
            }
            return;
        }
    }
}

std::unique_ptr<CMNPile> CMNGameInstance::createPile() {
    auto pile = std::make_unique<CMNPile>();
    pile->setId(nextObjectId());
    pile->setGame(this);
    pile->getBaseCard();
    return pile;
}

std::unique_ptr<CMNPlayer> CMNGameInstance::createPlayer() {
    return std::make_unique<CMNPlayer>(this);
}

// Destroying the owned pointer destroys the pile; discardPile and the players' teardown send their
// piles here.
void CMNGameInstance::deletePile(std::unique_ptr<CMNPile> pile) {
    pile.reset();
}

// Each player forgets the pile before it is destroyed, so no player keeps a pointer to it. A null
// pile returns at once.
void CMNGameInstance::discardPile(std::unique_ptr<CMNPile> pile) {
    if (!pile) {
        return;
    }
    for (const auto& p : players) {
        if (p) {  // empty while that player is being deleted
            p->forgetPile(pile.get());
        }
    }
    deletePile(std::move(pile));
}

// Index becomes list position: after removing the second of three players, the former index 2
// becomes 1.
void CMNGameInstance::renumberPlayers() {
    for (size_t i = 0; i < players.size(); ++i) {
        players[i]->index = static_cast<int32_t>(i);
    }
}

// 0 for a null player or one with no thirteen pile.
int32_t CMNGameInstance::getThirteenPileCount(const CMNPlayer* player) const {
    return player != nullptr && player->thirteenPile ? player->thirteenPile->getNumCards() : 0;
}

CMNPlayer* CMNGameInstance::getPlayerById(int32_t id) const {
    for (const auto& p : players) {
        if (p->id == id) {
            return p.get();
        }
    }
    return nullptr;
}

// Out of range, such as -1 or getPlayerCount(), answers null.
CMNPlayer* CMNGameInstance::getPlayer(int32_t index) const {
    return index >= 0 && index < getPlayerCount() ? players[static_cast<size_t>(index)].get()
                                                  : nullptr;
}

// A null player is ignored; its index is not set here.
void CMNGameInstance::appendPlayer(std::unique_ptr<CMNPlayer> player) {
    if (player) {
        players.push_back(std::move(player));
    }
}

// Resetting slot by slot fixes destruction from first to last; while a player is destroyed its
// slot is already null, which discardPile skips.
void CMNGameInstance::removeAllPlayers() {
    winner = nullptr;
    // First to last; each player releases its piles through deletePile.
    for (auto& p : players) {
        p.reset();
    }
    players.clear();
}

// Each pile leaves its list before discardPile destroys it, so no list holds a pile
// mid-destruction. A null frog pile just returns from discardPile.
void CMNGameInstance::deleteSharedPiles() {
    for (auto* list : {&foundations, &sharedDecks, &middlePiles}) {
        while (!list->empty()) {
            std::unique_ptr<CMNPile> pile = std::move(list->front());
            list->erase(list->begin());
            discardPile(std::move(pile));
        }
    }
    discardPile(std::move(frogPile));
    frogPile.reset();
}

// The hook runs even when no player has the id.
void CMNGameInstance::setPlayerState(int32_t playerId, int32_t state) {
    if (CMNPlayer* p = getPlayerById(playerId)) {
        p->state = state;
    }
    onPlayerStateChanged(playerId, state);
}

CMNPile* CMNGameInstance::findFoundationById(int32_t id) const {
    for (const auto& f : foundations) {
        if (f->id == id) {
            return f.get();
        }
    }
    return nullptr;
}

// First match wins: foundations, then the frog pile and middle piles in Ruvod Adad only, then each
// player's piles. Shared decks are never searched.
CMNPile* CMNGameInstance::findPileById(int32_t id) const {
    if (CMNPile* f = findFoundationById(id)) {
        return f;
    }
    if (options.type == eGameRuvodAdad) {
        if (frogPile && frogPile->id == id) {
            return frogPile.get();
        }
        for (const auto& m : middlePiles) {
            if (m->id == id) {
                return m.get();
            }
        }
    }
    for (const auto& p : players) {
        if (CMNPile* pile = p->findPileById(id)) {
            return pile;
        }
    }
    return nullptr;
}

// Foundation and middle-pile types need no player. Stock, waste, discard and thirteen ignore the
// index: getPile(ePileWaste, 3, p) returns p's waste.
CMNPile* CMNGameInstance::getPile(int32_t pileType, int32_t index, CMNPlayer* player) const {
    // Indices and types may come from the network: anything outside a list answers none.
    auto at = [index](const std::vector<std::unique_ptr<CMNPile>>& list) -> CMNPile* {
        return index >= 0 && index < static_cast<int32_t>(list.size())
                   ? list[static_cast<size_t>(index)].get()
                   : nullptr;
    };
    switch (pileType) {
        case ePileFoundation:
            return at(foundations);
        case ePileFrogMiddle:
            return at(middlePiles);
        default:
            break;
    }
    if (player == nullptr) {
        return nullptr;
    }
    switch (pileType) {
        case ePileStock:
            return player->stock.get();
        case ePileColumn:
        case ePileGolfColumn:
        case ePileFrogColumn:
            return player->getColumn(index);
        case ePileWaste:
        case ePileDiscard:
            return player->waste.get();
        case ePileFreeCell:
            return player->getFreeCell(index);
        case ePileThirteen:
            return player->thirteenPile.get();
        default:
            return nullptr;
    }
}

// With a player index, searches that player (if it exists), foundations, then in Ruvod Adad the
// frog pile and middle piles. With a negative index, searches frog pile, middle piles, then
// foundations, whatever the game type.
CMNCard* CMNGameInstance::findCard(int32_t rank, int32_t suit, int32_t playerIndex) const {
    auto inList = [rank, suit](const std::vector<std::unique_ptr<CMNPile>>& list) -> CMNCard* {
        for (const auto& p : list) {
            if (CMNCard* c = p->findCard(rank, suit)) {
                return c;
            }
        }
        return nullptr;
    };
    auto inFrogPile = [&]() -> CMNCard* {
        return frogPile ? frogPile->findCard(rank, suit) : nullptr;
    };
    if (playerIndex >= 0) {
        if (CMNPlayer* p = getPlayer(playerIndex)) {
            if (CMNCard* c = p->findCard(rank, suit)) {
                return c;
            }
        }
        if (CMNCard* c = inList(foundations)) {
            return c;
        }
        if (options.type == eGameRuvodAdad) {
            if (CMNCard* c = inFrogPile()) {
                return c;
            }
            return inList(middlePiles);
        }
        return nullptr;
    }
    if (CMNCard* c = inFrogPile()) {
        return c;
    }
    if (CMNCard* c = inList(middlePiles)) {
        return c;
    }
    return inList(foundations);
}

CMNCard* CMNGameInstance::getCardInPile(int32_t pileType, int32_t pileIndex, int32_t cardIndex,
                                        int32_t playerIndex) const {
    // An invalid player index gives a null player, so only foundation and middle-pile types can
    // still resolve.
    CMNPile* pile = getPile(pileType, pileIndex, getPlayer(playerIndex));
    return pile != nullptr ? pile->getCardAt(cardIndex) : nullptr;
}

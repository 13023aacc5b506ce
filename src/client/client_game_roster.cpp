// Client game, restarts and the lessons' helpers: the network game's roster with its restart
// flags, the way back to the lobby state and the next game's request, the tutorial mode and
// the card helpers the lessons set their tables up with.
#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_player.h"
#include "foundation/log.h"
#include "net/session/net_session.h"
#include "scene/camera_controller.h"

namespace {

// Number of cards in a full foundation. fillFoundationsInOrder also uses it as the top rank.
constexpr int32_t kFullFoundation = 13;

}  // namespace

void CLIGameInstance::restartNetworkGame() {
    // rebuildRoster reads players, so it runs before clear(). A failed or impossible new-game
    // request is only logged, and the state is not rolled back.
    rebuildRoster();
    clear();
    resetToLobby();
    if (netSession_ == nullptr || !netSession_->sendNewGameRequest()) {
        gLog.log(3, u"CLIGameInstance::restartGame--> the new-game request was not sent");
    }
}

void CLIGameInstance::rebuildRoster() {
    // First, flags recorded on lobby members are copied onto the matching players, so marks set
    // through setRosterFlagA/B/C survive the rebuild. Members whose id matches no player are
    // simply dropped.
    for (const auto& member : lobbyGame_.members) {
        if (auto* player = static_cast<CLIPlayer*>(getPlayerById(member->playerId))) {
            player->wantsRestart = member->wantsRestart;
            player->restartLoading = member->restartLoading;
            player->restartReady = member->restartReady;
        }
    }
    // The member list is then rebuilt from players, in players order, with the flags just merged.
    lobbyGame_.clearMembers();
    for (const auto& p : players) {
        const auto* player = static_cast<const CLIPlayer*>(p.get());
        auto member = std::make_unique<CMNLobbyPlayer>();
        member->playerId = player->id;
        member->name = player->name;
        // The computer flag is stored as 1 or 0.
        member->computer = player->isComputer ? 1 : 0;
        member->state = player->state;
        member->wantsRestart = player->wantsRestart;
        member->restartLoading = player->restartLoading;
        member->restartReady = player->restartReady;
        // Straight in: the roster mirrors the table whatever the lobby game's limit says.
        lobbyGame_.members.push_back(std::move(member));
    }
}

void CLIGameInstance::setRosterFlagA(int32_t playerId) {
    // Sets the flag on the lobby member only; it reaches the player at the next rebuildRoster. An
    // unknown id is ignored. B and C work the same way.
    if (CMNLobbyPlayer* member = lobbyGame_.findMember(playerId)) {
        member->wantsRestart = 1;
    }
}

void CLIGameInstance::setRosterFlagB(int32_t playerId) {
    if (CMNLobbyPlayer* member = lobbyGame_.findMember(playerId)) {
        member->restartLoading = 1;
    }
}

void CLIGameInstance::setRosterFlagC(int32_t playerId) {
    if (CMNLobbyPlayer* member = lobbyGame_.findMember(playerId)) {
        member->restartReady = 1;
    }
}

void CLIGameInstance::resetToLobby() {
    // Back to the no-game state with the first presentation step and camera view 0.
    gameState = eGameStateNone;
    presentationStep = 0;
    if (camera_ != nullptr) {
        camera_->currentView = 0;
        camera_->update();
    }
}

void CLIGameInstance::clearRoster() {
    lobbyGame_.clearMembers();
}

void CLIGameInstance::enterTutorialMode() {
    // The tutorial pauses the game while it runs; leaveTutorialMode resumes it.
    tutorialMode = true;
    pauseGame();
}

void CLIGameInstance::leaveTutorialMode() {
    tutorialMode = false;
    resumeGame();
}

void CLIGameInstance::swapCardValues(int32_t rank, int32_t suit, int32_t pileType,
                                     int32_t pileIndex, int32_t cardIndex, int32_t playerIndex) {
    // Makes the card at the given pile position show rank/suit. The card that already had those
    // values takes over the placed card's old values, so no value appears twice. For example, if
    // the slot holds the 9 of suit 3 and the 5 of suit 2 is elsewhere, the slot becomes the 5 of
    // suit 2 and the other card becomes the 9 of suit 3.
    CMNCard* found = findCard(rank, suit, playerIndex);
    CMNCard* placed = getCardInPile(pileType, pileIndex, cardIndex, playerIndex);
    if (placed == nullptr || found == placed) {
        return;
    }
    // If no card carries the wanted values, the placed card is simply overwritten.
    if (found != nullptr) {
        found->rank = placed->rank;
        found->suit = placed->suit;
        static_cast<CLICard*>(found)->reloadTextures();
    }
    placed->rank = rank;
    placed->suit = suit;
    static_cast<CLICard*>(placed)->reloadTextures();
}

void CLIGameInstance::fillFoundationsInOrder() {
    for (const auto& f : foundations) {
        if (f->getNumCards() == kFullFoundation) {
            f->reverse(true);
        }
    }
    for (const auto& p : players) {
        p->collectCards();
    }
    size_t deck = 0;
    // Walks the players' decks in order, skipping empty ones. The index never moves back, so a
    // deck is never revisited once passed.
    auto nextDeck = [&]() -> CMNPile* {
        while (deck < players.size()) {
            CMNPile* d = players[deck]->deck.get();
            if (d != nullptr && !d->isEmpty()) {
                return d;
            }
            ++deck;
        }
        return nullptr;  // every deck is empty
    };
    for (const auto& f : foundations) {
        // Each foundation is topped up to 13 cards. Once every deck is empty the loop stops and
        // leaves the foundation short.
        while (f->getNumCards() < kFullFoundation) {
            CMNPile* source = nextDeck();
            if (source == nullptr) {
                break;
            }
            f->pushCard(source->popCard());
        }
    }
    for (size_t i = 0; i < foundations.size(); ++i) {
        CMNPile* f = foundations[i].get();
        for (int32_t c = 0; c < f->getNumCards(); ++c) {
            CMNCard* card = f->getCardAt(c);
            // Position c gets rank c + 1, so the bottom card is 1 and the 13th is 13. The suit
            // cycles 1 to 4 by foundation index, so foundation 4 gets suit 1 again.
            card->rank = c + 1;
            card->suit = static_cast<int32_t>(i % 4) + 1;
            static_cast<CLICard*>(card)->reloadTextures();
        }
        f->setAllFaceUp(true);
        f->reverse(true);
        if (CLICardStack* s = stackOf(f)) {
            s->layoutCards(false);
            // The stacks are laid out and then hidden, both now and after a move.
            s->setVisible(false);
            s->setVisibleAfterMove(false);
        }
    }
}

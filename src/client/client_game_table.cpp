// Client game, what cards and piles ask of the table: the card back, the tutorial's consent to
// a stock click, pile layouts, sounds and the double-click time. Drags and drops are in
// client_game_input.cpp, moves in client_game_moves.cpp.
#include <algorithm>

#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/tutorial_hooks.h"
#include "foundation/app_clock.h"
#include "model/player.h"

namespace {

constexpr double kDefaultDoubleClickSeconds = 0.5;

}  // namespace

std::u16string CLIGameInstance::getCardBackTexture() {
    return host_ != nullptr ? host_->getCardBackTexture() : u"cardBack01.png";
}

bool CLIGameInstance::allowStockClick(CMNPlayer* player) {
    return !tutorialMode || tutorial::allowStockClick(tutorial_, player);
}

void CLIGameInstance::layOutPile(CMNPile* pile, bool animated) {
    if (CLICardStack* s = stackOf(pile)) {
        s->layoutCards(animated);
    }
}

void CLIGameInstance::playSound(int32_t soundId) {
    if (host_ != nullptr) {
        host_->playSound(soundId);
    }
}

double CLIGameInstance::getDoubleClickSeconds() {
    return host_ != nullptr ? host_->getDoubleClickSeconds() : kDefaultDoubleClickSeconds;
}

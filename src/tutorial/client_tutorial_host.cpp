/*
 * Turns the tutorial's requests into calls on the client game, the resource and audio managers,
 * and the solver. Piles come in as model piles and are cast to client card stacks for layout and
 * positions; piles that are not stacks are skipped or give a zero vector. requestMove goes through
 * the game's move play. moveCardsNow, dealNow and reloadNow change piles directly and relayout
 * them without animation. Most checks on input bounds, null and missing players are made here.
 */
#include "tutorial/client_tutorial_host.h"

#include "ai/solver_manager.h"
#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_player.h"
#include "model/card.h"
#include "model/pile.h"
#include "model/player.h"
#include "resources/audio_manager.h"
#include "resources/resource_manager.h"
#include "scene/frog.h"

namespace {

// Passed to playMusic as the loop count so the current music keeps repeating.
constexpr int32_t kLoopForever = -1;

CLICardStack* stackOf(CMNPile* pile) {
    // Null for a pile that is not a client stack; each caller then skips layout or returns a
    // default position.
    return dynamic_cast<CLICardStack*>(pile);
}

}  // namespace

std::u16string ClientTutorialHost::text(std::u16string_view key) {
    return gResourceManager.getText(key);
}

std::u16string ClientTutorialHost::rankOfSuitText(int32_t rank, int32_t suit) {
    return gResourceManager.getRankOfSuitText(rank, suit);
}

void ClientTutorialHost::playCurrentMusic() {
    gAudioManager.playMusic(gAudioManager.getCurrentMusic(), kLoopForever, 0);
}

void ClientTutorialHost::stopAllMusic() {
    gAudioManager.stopAllMusic();
}

void ClientTutorialHost::pauseGame() {
    game.pauseGame();
}

void ClientTutorialHost::resumeGame() {
    game.resumeGame();
}

void ClientTutorialHost::pauseFrogPileTimers() {
    game.pauseFrogPileTimers();
}

void ClientTutorialHost::newPresetGame(int32_t players, int32_t gameType,
                                       const std::function<void()>& preset) {
    game.clear();
    // Preset games are always easy. The fourth newGame argument, 1, sits where
    // startSinglePlayerGame passes seriesMode.
    int32_t difficulty = eDifficultyEasy;
    game.newGame(players, gameType, difficulty, 1, false, preset);
    // The game is put straight into play so the lesson can act on the table at once.
    game.setGameState(eGameStatePlay);
}

void ClientTutorialHost::swapCardValues(int32_t rank, int32_t suit, int32_t pileType,
                                        int32_t pileIndex, int32_t cardIndex, int32_t playerIndex) {
    game.swapCardValues(rank, suit, pileType, pileIndex, cardIndex, playerIndex);
}

void ClientTutorialHost::fillFoundationsInOrder() {
    game.fillFoundationsInOrder();
}

void ClientTutorialHost::layoutPile(CMNPile* pile, bool animated) {
    if (CLICardStack* s = stackOf(pile)) {
        s->layoutCards(animated);
    }
}

void ClientTutorialHost::settleTable() {
    game.settleForLesson();
}

bool ClientTutorialHost::tableLoaded() {
    return game.isBoardLoaded();
}

void ClientTutorialHost::startSolver() {
    solver.startGame(game);
}

void ClientTutorialHost::stopSolver() {
    solver.stopGame();
}

CMNPlayer* ClientTutorialHost::player(int32_t index) {
    return game.getPlayer(index);
}

int32_t ClientTutorialHost::playerCount() {
    return game.getPlayerCount();
}

CMNPile* ClientTutorialHost::pile(int32_t pileType, int32_t pileIndex, int32_t playerIndex) {
    return game.getPile(pileType, pileIndex, game.getPlayer(playerIndex));
}

bool ClientTutorialHost::requestMove(int32_t playerIndex, CMNPile* source, CMNPile* target,
                                     int32_t cardIndex) {
    // Rejects null piles and any index outside the source before takeCards is called; for a source
    // of 5 cards only 0 to 4 pass.
    if (source == nullptr || target == nullptr || cardIndex < 0 ||
        cardIndex >= source->getNumCards()) {
        return false;
    }
    // Unlike moveCardsNow, this goes through the game's playMove with the taken cards.
    return game.playMove(game.getPlayer(playerIndex), source, target, source->takeCards(cardIndex),
                         false);
}

void ClientTutorialHost::spawnBonusBalls(int32_t count) {
    game.spawnBonusBalls(count);
}

bool ClientTutorialHost::moveCardsNow(CMNPile* source, CMNPile* target, int32_t cardIndex) {
    if (source == nullptr || target == nullptr || cardIndex < 0 ||
        cardIndex >= source->getNumCards()) {
        return false;
    }
    // The taken cards go to a temporary pile, all of them move onto the target, and both piles are
    // laid out without animation.
    std::unique_ptr<CMNPile> moving = source->takeCards(cardIndex);
    target->moveAllFrom(*moving);
    layoutPile(source, false);
    layoutPile(target, false);
    return true;
}

void ClientTutorialHost::dealNow(int32_t playerIndex, int32_t count) {
    CMNPile* stock = pile(ePileStock, 0, playerIndex);
    CMNPile* waste = pile(ePileWaste, 0, playerIndex);
    if (stock == nullptr || waste == nullptr) {
        return;
    }
    // Stops early when the stock runs out; a count of 3 with 2 cards left moves 2. Each card is
    // turned face up on the waste.
    for (int32_t i = 0; i < count && stock->getNumCards() > 0; ++i) {
        CMNCard* card = stock->popCard();
        card->setFaceUp(true);
        waste->pushCard(card);
    }
    layoutPile(stock, false);
    layoutPile(waste, false);
}

void ClientTutorialHost::reloadNow(int32_t playerIndex) {
    CMNPile* stock = pile(ePileStock, 0, playerIndex);
    CMNPile* waste = pile(ePileWaste, 0, playerIndex);
    if (stock == nullptr || waste == nullptr) {
        return;
    }
    // The waste is reversed before it goes back, so its order is flipped on the stock; both piles
    // are then laid out.
    waste->reverse(true);
    stock->moveAllFrom(*waste);
    layoutPile(stock, false);
    layoutPile(waste, false);
}

void ClientTutorialHost::closeFoundationNow(CMNPile* foundation) {
    if (foundation != nullptr) {
        game.closeFoundation(foundation, true);
    }
}

void ClientTutorialHost::setProgressNow(int32_t playerIndex, int32_t squares) {
    if (CMNPlayer* p = game.getPlayer(playerIndex)) {
        p->setProgress(squares, 1);
    }
}

qv::Vec3 ClientTutorialHost::pilePosition(CMNPile* pile) {
    CLICardStack* s = stackOf(pile);
    return s != nullptr ? s->getPosition() : qv::Vec3{};
}

qv::Vec3 ClientTutorialHost::cardPosition(CMNPile* pile, int32_t cardIndex) {
    auto* card = pile != nullptr ? dynamic_cast<CLICard*>(pile->getCardAt(cardIndex)) : nullptr;
    // Falls back to the pile's own position when the pile is null or the card is missing or is not
    // a client card.
    return card != nullptr ? card->getPosition() : pilePosition(pile);
}

qv::Vec3 ClientTutorialHost::nextCardPosition(CMNPile* pile) {
    CLICardStack* s = stackOf(pile);
    return s != nullptr ? s->getNextCardPosition() : qv::Vec3{};
}

qv::Vec3 ClientTutorialHost::cardOffset(CMNPile* pile, int32_t cardIndex, int32_t cardCount) {
    qv::Vec3 out;
    if (CLICardStack* s = stackOf(pile)) {
        // Asks the stack where the card at cardIndex of cardCount cards would sit.
        s->getCardPosition(out, cardIndex, cardCount, false);
    }
    return out;
}

bool ClientTutorialHost::frogPosition(int32_t playerIndex, qv::Vec3& out) {
    auto* p = dynamic_cast<CLIPlayer*>(game.getPlayer(playerIndex));
    // Returns false when the player is not a client player or has no frog; out is left unchanged
    // then.
    if (p == nullptr || p->getFrog() == nullptr) {
        return false;
    }
    out = p->getFrog()->getPosition();
    return true;
}

CLIHintPointer* ClientTutorialHost::createHintPointer(const std::u16string& text,
                                                      const qv::Vec3& position,
                                                      const qv::Vec3& target) {
    return game.createHintPointer(text, position, target);
}

void ClientTutorialHost::showHoldButtonPrompt(double seconds) {
    game.showHoldButtonPrompt(seconds);
}

void ClientTutorialHost::hideHoldButtonPrompt() {
    game.hideHoldButtonPrompt();
}

void ClientTutorialHost::setLessonPanelHigh(bool high) {
    game.setLessonPanelHigh(high);
}

// The same as newPresetGame except that the caller chooses the difficulty.
void ClientTutorialHost::newPresetGameAt(int32_t players, int32_t gameType, int32_t difficulty,
                                         const std::function<void()>& preset) {
    game.clear();
    game.newGame(players, gameType, difficulty, 1, false, preset);
    game.setGameState(eGameStatePlay);
}

// TutorialHost: everything the tutorial reaches outside itself, in one place: the client game
// (pausing, deals, preset cards, moves, hints, prompts and the table's geometry), the computer
// players' solver, the music and the language texts. The program hands the manager a
// ClientTutorialHost; tests may fake it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/math/vec.h"

class CLIHintPointer;
class CMNPile;
class CMNPlayer;

class TutorialHost {
public:
    virtual ~TutorialHost() = default;

    // Texts in the current language; empty for a missing key.
    virtual std::u16string text(std::u16string_view key) = 0;
    virtual std::u16string rankOfSuitText(int32_t rank, int32_t suit) = 0;

    // Music: the current piece again (looping), and silence.
    virtual void playCurrentMusic() = 0;
    virtual void stopAllMusic() = 0;

    // The game's clocks and the frog piles' timers.
    virtual void pauseGame() = 0;
    virtual void resumeGame() = 0;
    virtual void pauseFrogPileTimers() = 0;

    // Tables. A new game of the variant whose preset runs after the deal and before the
    // table is laid out; the game is then put into play.
    virtual void newPresetGame(int32_t players, int32_t gameType,
                               const std::function<void()>& preset) = 0;
    virtual void swapCardValues(int32_t rank, int32_t suit, int32_t pileType, int32_t pileIndex,
                                int32_t cardIndex, int32_t playerIndex) = 0;
    virtual void fillFoundationsInOrder() = 0;
    virtual void layoutPile(CMNPile* pile, bool animated) = 0;
    // Nothing in the air: a drag is dropped back, flights go home, foundation turns land.
    virtual void settleTable() = 0;
    virtual bool tableLoaded() = 0;
    virtual void startSolver() = 0;
    virtual void stopSolver() = 0;

    // Players and piles: index 0 is the local player; none outside the list.
    virtual CMNPlayer* player(int32_t index) = 0;
    virtual int32_t playerCount() = 0;
    virtual CMNPile* pile(int32_t pileType, int32_t pileIndex, int32_t playerIndex) = 0;
    // The cards from `cardIndex` to the top of the pile fly to the target for that player
    // (none for the dealer); false when the pile has no such card.
    virtual bool requestMove(int32_t playerIndex, CMNPile* source, CMNPile* target,
                             int32_t cardIndex) = 0;
    virtual void spawnBonusBalls(int32_t count) = 0;

    // A lesson's catch-up, at once and unscored: cards from `cardIndex` up move over and both
    // piles are laid out; a stock deals `count` cards face up to its waste pile, or takes the
    // waste pile back face down; a full foundation closes; a frog stands on a square.
    virtual bool moveCardsNow(CMNPile* source, CMNPile* target, int32_t cardIndex) = 0;
    virtual void dealNow(int32_t playerIndex, int32_t count) = 0;
    virtual void reloadNow(int32_t playerIndex) = 0;
    virtual void closeFoundationNow(CMNPile* foundation) = 0;
    virtual void setProgressNow(int32_t playerIndex, int32_t squares) = 0;

    // The table's geometry, in table coordinates.
    virtual qv::Vec3 pilePosition(CMNPile* pile) = 0;
    virtual qv::Vec3 cardPosition(CMNPile* pile, int32_t cardIndex) = 0;
    virtual qv::Vec3 nextCardPosition(CMNPile* pile) = 0;
    virtual qv::Vec3 cardOffset(CMNPile* pile, int32_t cardIndex, int32_t cardCount) = 0;
    // False when the player has no frog.
    virtual bool frogPosition(int32_t playerIndex, qv::Vec3& out) = 0;
    // A hint the table owns; the tutorial only marks it dead.
    virtual CLIHintPointer* createHintPointer(const std::u16string& text, const qv::Vec3& position,
                                              const qv::Vec3& target) = 0;

    // The game screen's lesson prompt and the lesson panel's side.
    virtual void showHoldButtonPrompt(double seconds) = 0;
    virtual void hideHoldButtonPrompt() = 0;
    virtual void setLessonPanelHigh(bool high) = 0;

    // A preset game (see newPresetGame) at a chosen difficulty; a host without levels makes it
    // at its own.
    virtual void newPresetGameAt(int32_t players, int32_t gameType, int32_t /*difficulty*/,
                                 const std::function<void()>& preset) {
        newPresetGame(players, gameType, preset);
    }
};

// The tutorial's host in the program: the client game, the computer players' solver, the
// audio manager and the resource manager's texts.
#pragma once

#include "tutorial/tutorial_host.h"

// Declares the concrete TutorialHost that lessons call into for texts, music, pausing, preset
// deals, piles, card positions, hint pointers, prompts and the solver. It keeps two collaborators,
// a client game instance and a computer players' solver, which every override can reach. Both are
// bound once at construction, so one host serves one game and one solver for its whole life.
class AISolverManager;
class CLICardStack;
class CLIGameInstance;

class ClientTutorialHost : public TutorialHost {
public:
    // Binds both references and does nothing else. The host neither creates nor destroys the game
    // or the solver, so both must outlive it.
    ClientTutorialHost(CLIGameInstance& game, AISolverManager& solver)
        : game(game), solver(solver) {}

    std::u16string text(std::u16string_view key) override;
    std::u16string rankOfSuitText(int32_t rank, int32_t suit) override;
    void playCurrentMusic() override;
    void stopAllMusic() override;
    void pauseGame() override;
    void resumeGame() override;
    void pauseFrogPileTimers() override;
    void newPresetGame(int32_t players, int32_t gameType,
                       const std::function<void()>& preset) override;
    void swapCardValues(int32_t rank, int32_t suit, int32_t pileType, int32_t pileIndex,
                        int32_t cardIndex, int32_t playerIndex) override;
    void fillFoundationsInOrder() override;
    void layoutPile(CMNPile* pile, bool animated) override;
    void settleTable() override;
    bool tableLoaded() override;
    void startSolver() override;
    void stopSolver() override;
    CMNPlayer* player(int32_t index) override;
    int32_t playerCount() override;
    CMNPile* pile(int32_t pileType, int32_t pileIndex, int32_t playerIndex) override;
    bool requestMove(int32_t playerIndex, CMNPile* source, CMNPile* target,
                     int32_t cardIndex) override;
    void spawnBonusBalls(int32_t count) override;
    bool moveCardsNow(CMNPile* source, CMNPile* target, int32_t cardIndex) override;
    void dealNow(int32_t playerIndex, int32_t count) override;
    void reloadNow(int32_t playerIndex) override;
    void closeFoundationNow(CMNPile* foundation) override;
    void setProgressNow(int32_t playerIndex, int32_t squares) override;
    qv::Vec3 pilePosition(CMNPile* pile) override;
    qv::Vec3 cardPosition(CMNPile* pile, int32_t cardIndex) override;
    qv::Vec3 nextCardPosition(CMNPile* pile) override;
    qv::Vec3 cardOffset(CMNPile* pile, int32_t cardIndex, int32_t cardCount) override;
    bool frogPosition(int32_t playerIndex, qv::Vec3& out) override;
    CLIHintPointer* createHintPointer(const std::u16string& text, const qv::Vec3& position,
                                      const qv::Vec3& target) override;
    void showHoldButtonPrompt(double seconds) override;
    void hideHoldButtonPrompt() override;
    void setLessonPanelHigh(bool high) override;
    void newPresetGameAt(int32_t players, int32_t gameType, int32_t difficulty,
                         const std::function<void()>& preset) override;

private:
    // This is a reference member, so it can never be reseated. It also makes the class's copy
    // assignment deleted, while copy construction still binds the copy to the same game.
    CLIGameInstance& game;
    // Held by reference like game, so it stays tied to the solver the constructor received.
    AISolverManager& solver;
};

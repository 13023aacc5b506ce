// The player of the client game: the model's player with the scene objects that show it at
// the table, its character, the pickable zone over another player's place and, in Ruvod
// Adad, its frog. It turns progress into frog hops and raises the music level. The objects
// belong to the client game; the player only links them.
#pragma once

#include <cstdint>

#include "model/player.h"

class CLIAvatar;
class CLIFrog;
class CLIGameInstance;
class CLIPlayerZone;

namespace qv::gfx {
class Device;
}

class CLIPlayer : public CMNPlayer {
public:
    explicit CLIPlayer(CMNGameInstance* owningGame = nullptr) : CMNPlayer(owningGame) {}
    // Releases the zone and marks the character dead; the frog stays in the render list.
    ~CLIPlayer() override;

    // The dragged stack's matching top card lights up first.
    bool touchTopCard(const CMNCard* card) override;
    // Progress above 45 (or negative) is 45. In Ruvod Adad the frog hops there, or is placed
    // at once when placedAtOnce is non-zero.
    void setProgress(int32_t value, int32_t placedAtOnce = 0) override;
    // False while the cards held off the layout (in the hand, turning over), where they lie
    // for the game, keep it from finishing by ordered runs.
    bool canFinish() const override;
    void tick(float seconds) { update(seconds); }

    void createZone();
    void releaseZone();
    void createFrog(qv::gfx::Device* device);
    void pauseFrog();
    void resumeFrog(double seconds);
    CLIAvatar* getAvatar() const { return avatar; }
    CLIFrog* getFrog() const { return frog; }
    CLIPlayerZone* getZone() const { return zone; }

    CLIAvatar* avatar = nullptr;
    // A network series' restart flags, kept across the roster's rebuilds.
    uint8_t wantsRestart = 0;
    uint8_t restartLoading = 0;
    uint8_t restartReady = 0;

private:
    CLIGameInstance* clientGame() const;

    CLIPlayerZone* zone = nullptr;
    CLIFrog* frog = nullptr;
};

// SpyLesson: the spying lesson every course ends its opponent lessons with. While the computer
// players play freely, the player zooms in on each spied player's area in turn and holds the
// button down five seconds there. A variant gives its title, its table and its few answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tutorial/lesson.h"

class SpyLesson : public CLILesson {
public:
    static constexpr double kHoldSeconds = 5.0;

    // Spied players are asked for in the order given; each takes two stages (waiting for the
    // zoom, holding it), and the stage after the last player's hold is the done stage.
    explicit SpyLesson(std::vector<int32_t> spiedPlayers = {1, 2});

    void start() override;
    void finish() override { finishRemovingSpyHint(); }
    void update(float frameSeconds) override;
    // Zooming is never refused: a wrong player only counts for nothing.
    bool allowZoomIn(int32_t playerIndex) override;
    void onZoomOut() override;
    bool isGamePaused() override { return false; }
    bool opponentsScripted() const override { return false; }

    // With two spied players: 1 waiting for the zoom on player 1, 2 holding it, 3 and 4 the
    // same for player 2, 5 done.
    int32_t getSpyStage() const { return spyStage; }
    bool isWrongPlayer() const { return wrongPlayer; }
    double getHoldDeadline() const { return holdDeadline; }
    int32_t doneStage() const { return static_cast<int32_t>(spiedPlayers.size()) * 2 + 1; }

    // Seconds on the gCurrentTime clock.
    double holdDeadline = 0;
    // Set by a zoom on another player while one is asked for; cleared by the right one.
    bool wrongPlayer = false;
    int32_t spyStage = 0;

protected:
    // The player's name as the goal shows it; empty when the table has no such player.
    virtual std::u16string spiedPlayerName(int32_t playerIndex);

private:
    bool isWaitingStage() const { return spyStage >= 1 && spyStage < doneStage() && spyStage % 2; }
    bool isHoldingStage() const {
        return spyStage >= 1 && spyStage < doneStage() && spyStage % 2 == 0;
    }
    // The spied player of a waiting or holding stage.
    int32_t playerOfStage(int32_t stage) const { return spiedPlayers[size_t((stage - 1) / 2)]; }
    double holdLeft() const;
    // The seconds still to hold, rounded and never below 1, then the release text at 0.
    std::u16string holdText();
    // The waiting stage of that player's pair: a fresh five-second goal and the hint over the
    // player's area.
    void askFor(int32_t stage);
    void showHolding();

    std::vector<int32_t> spiedPlayers;
};

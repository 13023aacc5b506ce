// A table of computer players without a screen: the frame loop that plays a game on the
// virtual clock (gCurrentTime), with the solver manager planning between frames. The program's
// headless match and the whole-game tests play through it; it owns neither game nor manager.
#pragma once

#include <cstdint>

#include "model/move_listener.h"

class AISolverManager;
class CMNGameInstance;

class AIHeadlessTable : public CMNMoveListener {
public:
    // frameSeconds is the virtual time one frame advances the clock by; maxBatchesPerFrame
    // caps the solver batches a frame runs on the calling thread.
    AIHeadlessTable(CMNGameInstance& game, AISolverManager& manager, double frameSeconds,
                    int maxBatchesPerFrame);
    ~AIHeadlessTable() override;
    AIHeadlessTable(const AIHeadlessTable&) = delete;
    AIHeadlessTable& operator=(const AIHeadlessTable&) = delete;

    // Makes every seat a computer player (the local seat plays the hints it asks for), runs
    // the count-down on the clock, puts the game in play and starts the manager's game. The
    // game is dealt, and its move listener and computer move source are set, beforehand; the
    // table then listens in front of that listener (and gives it back when destroyed).
    void start();

    // One frame: asks for a hint for seat 0 when its queue is empty (see below), lets the
    // solver plan, advances the clock by a frame, ticks the players in alternating order from
    // frame to frame (as the table does) and updates the game. The planning runs up to
    // maxBatchesPerFrame batches on this thread, or, with the manager's solver thread started,
    // blocks until that thread has caught up (it always does: a batch ends once its work is
    // done).
    //
    // A hint is asked once and then waited for. Once it has been answered and seat 0's queue
    // is empty again, the next one is asked only when a move has been applied to the table
    // since the last request: the same table gives the same answer.
    void runFrame();

    // Runs frames while the game is in play, up to maxFrames frames in all; returns the
    // number of frames run so far.
    int runToEnd(int maxFrames);

    // Off: seat 0 asks no hints and so never moves (the other seats play alone).
    void setLocalSeatPlays(bool on) { localSeatPlays_ = on; }

    int framesRun() const { return frame_; }
    int hintsAsked() const { return hintsAsked_; }
    int64_t movesApplied() const { return movesApplied_; }
    // Moves of a seat that took the cards of its previous move straight back (the same count
    // from the pile they went to onto the pile they came from); a sign of a plan that loops.
    int straightBackMoves(int32_t seat) const;

    // The game's moves pass through here on their way to the game's own listener.
    void onMoveApplied(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t cardCount,
                       bool stockClick) override;

private:
    void askHintWhenDue();

    CMNGameInstance& game_;
    AISolverManager& manager_;
    double frameSeconds_;
    int maxBatchesPerFrame_;
    int frame_ = 0;
    CMNMoveListener* next_ = nullptr;  // the game's listener before start; not owned
    bool listening_ = false;
    int64_t movesApplied_ = 0;
    int64_t movesAtLastHint_ = -1;  // none asked yet
    int hintsAsked_ = 0;
    bool localSeatPlays_ = true;

    struct LastMove {
        const CMNPile* from = nullptr;
        const CMNPile* to = nullptr;
        int32_t count = 0;
    };
    static constexpr int32_t kSeats = 4;
    LastMove lastMove_[kSeats];
    int straightBack_[kSeats] = {};
};

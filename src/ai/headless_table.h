// A table of computer players without a screen: the frame loop that plays a game on the
// virtual clock (gCurrentTime), with the solver manager planning between frames. The program's
// headless match and the whole-game tests play through it; it owns neither game nor manager.
#pragma once

#include <cstdint>

class AISolverManager;
class CMNGameInstance;

class AIHeadlessTable {
public:
    // frameSeconds is the virtual time one frame advances the clock by; maxBatchesPerFrame
    // caps the solver batches a frame runs on the calling thread.
    AIHeadlessTable(CMNGameInstance& game, AISolverManager& manager, double frameSeconds,
                    int maxBatchesPerFrame);

    // Makes every seat a computer player (the local seat plays the hints it asks for), runs
    // the count-down on the clock, puts the game in play and starts the manager's game. The
    // game is dealt, and its move listener and computer move source are set, beforehand.
    void start();

    // One frame: asks for a hint for seat 0 when its queue is empty and none is pending, lets
    // the solver plan, advances the clock by a frame, ticks the players in alternating order
    // from frame to frame (as the table does) and updates the game. The planning runs up to
    // maxBatchesPerFrame batches on this thread, or, with the manager's solver thread started,
    // waits until that thread has caught up (it always does: a batch ends once its work is
    // done).
    void runFrame();

    // Runs frames while the game is in play, up to maxFrames frames in all; returns the
    // number of frames run so far.
    int runToEnd(int maxFrames);

    int framesRun() const { return frame_; }

private:
    CMNGameInstance& game_;
    AISolverManager& manager_;
    double frameSeconds_;
    int maxBatchesPerFrame_;
    int frame_ = 0;
};

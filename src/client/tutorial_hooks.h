// What the client game asks of a running lesson, and the answers it takes when no lesson is
// set: the tutorial implements TutorialHooks; the client game asks through the functions
// below, which give the no-lesson answer for a null hook.
#pragma once

#include <cstdint>

namespace qv::gfx {
class Device;
}
class CMNPile;
class CMNPlayer;

class TutorialHooks {
public:
    virtual ~TutorialHooks() = default;

    // A lesson runs (a completed one keeps answering); every answer below is asked only then.
    virtual bool lessonRunning() = 0;
    virtual bool allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target, CMNPile* stack) = 0;
    virtual bool allowStockClick(CMNPlayer* player) = 0;
    virtual bool allowZoomIn(int32_t game) = 0;
    virtual void onZoomOut() = 0;
    virtual void onDragStart(CMNPile* stack) = 0;
    virtual void onDragEnd() = 0;
    virtual bool allowGameEnd(int32_t reason) = 0;
    virtual bool isGamePaused() = 0;
    virtual bool isTimedPlay() = 0;
    virtual bool opponentsScripted() = 0;
    virtual bool showShotClockCount() = 0;
    virtual bool allowBonusBalls() = 0;
    virtual void render(qv::gfx::Device* device) = 0;
    virtual void onBonusBallHit() = 0;
    virtual void onBonusBallExpired() = 0;
};

namespace tutorial {

inline bool running(TutorialHooks* t) {
    return t != nullptr && t->lessonRunning();
}
inline bool allowMove(TutorialHooks* t, CMNPlayer* p, CMNPile* s, CMNPile* d, CMNPile* k) {
    return !running(t) || t->allowMove(p, s, d, k);
}
inline bool allowStockClick(TutorialHooks* t, CMNPlayer* p) {
    return !running(t) || t->allowStockClick(p);
}
inline bool allowGameEnd(TutorialHooks* t, int32_t reason) {
    return !running(t) || t->allowGameEnd(reason);
}
inline bool isGamePaused(TutorialHooks* t) {
    return !running(t) || t->isGamePaused();
}
inline bool isTimedPlay(TutorialHooks* t) {
    return !running(t) || t->isTimedPlay();
}
inline bool opponentsScripted(TutorialHooks* t) {
    return !running(t) || t->opponentsScripted();
}
inline bool showShotClockCount(TutorialHooks* t) {
    return running(t) && t->showShotClockCount();
}
inline bool allowBonusBalls(TutorialHooks* t) {
    return running(t) && t->allowBonusBalls();
}

}  // namespace tutorial

// CLILesson: the base of every tutorial lesson. A lesson is a scripted game on the live table:
// it may lay out a preset deal, shows one goal at a time, points at cards with hints, accepts
// only the actions its script expects and says when it is done. The manager forwards the
// client game's questions to the current lesson through the virtual operations below; each
// default is the answer of a lesson that does not care. The try-again box, the start and
// finish sequence and the shared finishes and pauses live here too.
#pragma once

#include <cstdint>
#include <string>

class CLIHintPointer;
class CLITutorialManager;
class CMNPile;
class CMNPlayer;
class TutorialHost;
namespace qv::gfx {
class Device;
}

class CLILesson {
public:
    CLILesson() = default;
    CLILesson(const CLILesson&) = delete;
    CLILesson& operator=(const CLILesson&) = delete;
    virtual ~CLILesson() = default;

    virtual void start();
    virtual void finish();
    virtual void update(float /*frameSeconds*/) {}
    virtual void render(qv::gfx::Device* /*device*/) {}
    virtual bool allowMove(CMNPlayer* /*player*/, CMNPile* /*source*/, CMNPile* /*target*/,
                           CMNPile* /*stack*/) {
        return true;
    }
    virtual bool allowStockClick(CMNPlayer* /*player*/) { return true; }
    // The index of the player whose zone was clicked.
    virtual bool allowZoomIn(int32_t /*playerIndex*/) { return true; }
    virtual void onZoomOut() {}
    virtual void onDragStart(CMNPile* /*stack*/) {}
    virtual void onDragEnd() {}
    virtual bool allowGameEnd(int32_t /*reason*/) { return false; }
    virtual bool isGamePaused() { return true; }
    virtual bool isTimedPlay() { return true; }
    // Asked on the table-loading thread too: every lesson answers with a constant.
    virtual bool opponentsScripted() const { return true; }
    virtual bool showShotClockCount() { return false; }
    virtual bool allowBonusBalls() { return false; }
    virtual void setupDeal() = 0;
    virtual void pause() {}
    virtual void resume() {}
    virtual void onSkipDialogOpened() {}
    virtual void onSkipDialogClosed() {}
    virtual void onBonusBallExpired() {}
    virtual void onBonusBallHit() {}
    virtual void onTryAgainShown() {}
    virtual void onTryAgainClosedHook() {}

    void setTitle(const std::u16string& text) { title = text; }
    void setDescription(const std::u16string& text) { description = text; }
    // Stores the goal and shows it in the lesson dialog.
    void setGoal(const std::u16string& text);
    // At most one box at a time: the game pauses until the player closes it.
    void showTryAgain();
    void onTryAgainClosed();

    // Hints: a hint of the key into the slot (see CLITutorialManager::showHint), and the
    // removal of the one a slot holds.
    void showHint(std::u16string_view key, CLIHintPointer** slot, CMNPile* pile, int32_t cardIndex,
                  int32_t area = 0, int32_t fan = -1);
    void removeHint(CLIHintPointer** slot);

    // The finishes several lessons share in place of finish: remove their hints, then finish.
    void finishRemovingTwoHints();
    void finishRemovingOneHint();
    void finishRemovingSpyHint();
    // Scripted opponents stop, and go on three seconds after they are let go again.
    void pauseScriptedOpponents() { scriptPaused = true; }
    void resumeScriptedOpponents();

    CLITutorialManager* manager = nullptr;
    TutorialHost* host = nullptr;
    bool paused = false;
    bool completed = false;
    std::u16string title;
    std::u16string goal;
    std::u16string description;

    int32_t step = 0;
    CLIHintPointer* firstHint = nullptr;
    CLIHintPointer* secondHint = nullptr;
    CLIHintPointer* spyHint = nullptr;
    bool scriptPaused = false;
    double nextScriptedMoveTime = 0;

    static constexpr double kScriptedResumeSeconds = 3.0;
};

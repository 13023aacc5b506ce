// CLITutorialManager: the one tutorial manager (gTutorialManager). It holds the lessons of the
// variant on the table, starts one at a time and moves the course on; it answers every
// question of the client game (as its TutorialHooks) by asking the current lesson while a
// lesson runs and with fixed defaults otherwise, so a normal game is never affected; and it
// owns the course's texts, the goal reminder, the hints on the table and the goal texts.
// Implementation: tutorial_manager.cpp (course and forwarding), tutorial_hints.cpp (hints
// and goals), goal_texts.cpp (the goal-text getters).
//
// Threads: the window thread does everything; the table-loading thread only asks
// lessonRunning and opponentsScripted, which read answers the window thread keeps current.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/tutorial_hooks.h"
#include "model/game_options.h"
#include "platform/math/vec.h"
#include "scene/object_3d.h"
#include "screens/tutorial_course.h"

class CLIHintPointer;
class CLILesson;
class CMNPile;
class TutorialHost;
class TutorialLessonDlg;

class CLITutorialManager : public TutorialHooks, public TutorialCourse {
public:
    static constexpr uint32_t kRunningBackground = 0xffdadadau;
    static constexpr uint32_t kRunningText = 0xff000000u;
    static constexpr uint32_t kCompletedBackground = 0xff004966u;
    static constexpr uint32_t kCompletedText = 0xffffff00u;

    // Builds the lessons of a game type; the lesson issues register theirs. None: no lessons.
    using CourseBuilder = std::function<void(CLITutorialManager&, int32_t gameType)>;

    CLITutorialManager();
    ~CLITutorialManager() override;

    void setHost(TutorialHost* tutorialHost) { host = tutorialHost; }
    TutorialHost* getHost() const { return host; }
    void setCourseBuilder(CourseBuilder builder) { courseBuilder = std::move(builder); }
    TutorialLessonDlg* getDialog() const { return dialog; }

    // The course (TutorialCourse).
    void nextLesson() override;
    void onSkipDialogOpened() override;
    void onSkipDialogClosed() override;
    void restartStoppedMusic() override;
    int32_t getState() const override { return state; }
    void setState(int32_t newState) override;
    void buildLessons(const CMNGameOptions& options) override;
    int32_t getLessonCount() const override { return static_cast<int32_t>(lessons.size()); }
    std::u16string getLessonTitle(int32_t index) const override;
    const std::u16string& getGettingStartedText() const override { return gettingStartedText; }
    bool isLessonAdvanced() const override { return lessonAdvanced; }
    void startLesson() override;
    void clearLessons() override;
    const CMNGameOptions& getSavedOptions() const override { return savedOptions; }
    void update(float frameSeconds) override;
    void showGoalReminder() override;
    void setDialog(TutorialLessonDlg* lessonDialog) override { dialog = lessonDialog; }

    void addLesson(std::unique_ptr<CLILesson> lesson);
    CLILesson* getCurrentLesson() const { return currentLesson; }
    int32_t getCurrentIndex() const { return currentIndex; }
    CLILesson* getLesson(int32_t index) const;
    void onAllLessonsDone();
    void onNextLessonReady();
    void showSkipButton();
    void showContinueButton();
    void focusDialogButton();
    // A lesson runs: there is a current lesson and the state is running.
    bool isRunning() const { return currentLesson != nullptr && state == eRunning; }
    // Brings the answers the loading thread reads up to date; the lessons call it when their
    // paused flag changes.
    void refreshAnswers();
    // The try-again box's OK: the lesson that opened it, if it is still there, goes on.
    void onTryAgainBoxClosed();

    // The client game's questions (TutorialHooks).
    bool lessonRunning() override { return runningAnswer.load(std::memory_order_acquire); }
    bool allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target, CMNPile* stack) override;
    bool allowStockClick(CMNPlayer* player) override;
    bool allowZoomIn(int32_t playerIndex) override;
    void onZoomOut() override;
    void onDragStart(CMNPile* stack) override;
    void onDragEnd() override;
    bool allowGameEnd(int32_t reason) override;
    bool isGamePaused() override;
    bool isTimedPlay() override;
    bool opponentsScripted() override { return scriptedAnswer.load(std::memory_order_acquire); }
    bool showShotClockCount() override;
    bool allowBonusBalls() override;
    void render(qv::gfx::Device* device) override;
    void onBonusBallHit() override;
    void onBonusBallExpired() override;

    // Hints and goals (tutorial_hints.cpp). The key decides the kind and colour; its text is
    // shown. "Shot Clock" is a literal, shown as it is. Before the table is laid out a hint
    // waits and is placed by the first update after the load.
    void showHint(std::u16string_view key, CLIHintPointer** slot, CMNPile* pile, int32_t cardIndex,
                  int32_t area, int32_t fan);
    void removeSlotHint(CLIHintPointer** slot);
    void showFrogHint(int32_t playerIndex);
    void removeHint(int32_t unused = 0);
    void showGoal(const std::u16string& goal);
    CLIHintPointer* getFrogHint() const;
    bool hasWaitingHints() const { return !waitingHints.empty(); }

    // Goal texts (goal_texts.cpp): cards as rank and suit.
    std::u16string getDoubleClickOnAceText(int32_t suit);
    std::u16string getDoubleClickOnCardText(int32_t r1, int32_t s1, int32_t r2, int32_t s2);
    std::u16string getDoubleClickAndWinText(int32_t r1, int32_t s1, int32_t r2, int32_t s2);
    std::u16string getClickOnStockMultipleTimesText(int32_t count);
    std::u16string getClickOnCardToOtherText(int32_t r1, int32_t s1, int32_t r2, int32_t s2);
    std::u16string getClickOnCardToOtherForWinText(int32_t r1, int32_t s1, int32_t r2, int32_t s2);
    std::u16string getDragCardToFreeCellText(int32_t rank, int32_t suit);
    std::u16string getDragCardToEmptyTabText(int32_t rank, int32_t suit);
    std::u16string getDragThreeCardsToEmptyTabText(int32_t r1, int32_t s1, int32_t r2, int32_t s2,
                                                   int32_t r3, int32_t s3);
    std::u16string getDragCardToEmptyTabAndWinText(int32_t rank, int32_t suit);
    std::u16string getDragOneCardToOtherText(int32_t r1, int32_t s1, int32_t r2, int32_t s2);
    std::u16string getDragCardForSquaresText(int32_t r1, int32_t s1, int32_t r2, int32_t s2,
                                             int32_t squares);
    std::u16string getDragCardForFinishLineText(int32_t r1, int32_t s1, int32_t r2, int32_t s2);
    std::u16string getDragCardToInterruptSeriesText(int32_t r1, int32_t s1, int32_t r2, int32_t s2,
                                                    const std::u16string& playerName);
    std::u16string getWaitForPlayerText(const std::u16string& playerName, int32_t r1, int32_t s1,
                                        int32_t r2, int32_t s2);
    std::u16string getClickOverPlayerText(const std::u16string& playerName);
    std::u16string getHoldForSecondsText(int32_t seconds);
    std::u16string getDragTwoCardsToOtherText(int32_t r1, int32_t s1, int32_t r2, int32_t s2,
                                              int32_t r3, int32_t s3);
    std::u16string getDragThreeCardsToOtherText(int32_t r1, int32_t s1, int32_t r2, int32_t s2,
                                                int32_t r3, int32_t s3, int32_t r4, int32_t s4);
    std::u16string getDragFourCardsToOtherText(int32_t r1, int32_t s1, int32_t r2, int32_t s2,
                                               int32_t r3, int32_t s3, int32_t r4, int32_t s4,
                                               int32_t r5, int32_t s5);
    std::u16string getDragOverFourCardsToOtherText(int32_t r1, int32_t s1, int32_t r2, int32_t s2,
                                                   int32_t r3, int32_t s3, int32_t r4, int32_t s4);

    bool skipDialogOpen = false;
    bool lessonAdvanced = false;
    std::u16string gettingStartedText;
    bool congratsShown = false;
    bool musicStopped = false;
    qv::Vec3 frogPosition;

private:
    struct WaitingHint {
        CLIHintPointer** slot;
        std::u16string key;
        CMNPile* pile;
        int32_t cardIndex, area, fan;
    };
    void placeHint(const WaitingHint& hint);
    void placeWaitingHints();
    // A refusal of the local player's action opens the lesson's box.
    void refused(CMNPlayer* player);
    // Slots 12 to 16 are asked only of a running lesson that is not paused.
    bool askable() const;
    std::u16string cardText(int32_t rank, int32_t suit);
    std::u16string filled(std::u16string_view key,
                          std::initializer_list<std::pair<std::u16string_view, std::u16string>>);

    TutorialHost* host = nullptr;
    TutorialLessonDlg* dialog = nullptr;
    CourseBuilder courseBuilder;
    CLILesson* currentLesson = nullptr;
    int32_t currentIndex = -1;
    std::vector<std::unique_ptr<CLILesson>> lessons;
    CMNGameOptions savedOptions{};
    int32_t state = eOff;
    // The game owns the hint and drops it with the table (a new game, a cleared scene): a weak
    // link, never a pointer left dangling.
    ObjectLink frogHint;
    std::vector<WaitingHint> waitingHints;
    std::atomic<bool> runningAnswer{false};
    std::atomic<bool> scriptedAnswer{true};
};

extern CLITutorialManager gTutorialManager;

/*
 * Runs the course of lessons for the chosen game variant and stands between the game and the
 * current lesson. buildLessons clears the old course and lets courseBuilder fill it. startLesson,
 * update and nextLesson then walk currentIndex through the lessons, moving state to eNextReady
 * after each lesson and to eAllDone after the last. The game's questions (moves, stock clicks,
 * zoom, pausing, bonus balls) reach the current lesson only while the tutorial is running, and
 * otherwise get fixed defaults. After each change, refreshAnswers stores the running and scripted
 * answers in atomics with release ordering, for readers that load them.
 */
#include "tutorial/tutorial_manager.h"

#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "model/player.h"
#include "screens/tutorial_lesson_dlg.h"
#include "tutorial/fill_token.h"
#include "tutorial/lesson.h"
#include "tutorial/tutorial_host.h"

CLITutorialManager gTutorialManager;

namespace {

// Maps game type 0 to 4 to the variant's name key. Any other type gives nullptr, so buildLessons
// fills no name and builds no lessons.
const char16_t* variantNameKey(int32_t gameType) {
    switch (gameType) {
        case 0:
            return u"quilvarine.klondike";
        case 1:
            return u"quilvarine.freecell";
        case 2:
            return u"quilvarine.thirteenInMiddle";
        case 3:
            return u"quilvarine.golf";
        case 4:
            return u"quilvarine.speedFrog";
        default:
            return nullptr;
    }
}

}  // namespace

CLITutorialManager::CLITutorialManager() = default;

CLITutorialManager::~CLITutorialManager() {
    waitingHints.clear();
    lessons.clear();
}

// Scripted is true whenever the lesson can't be asked (not running, or paused). askable is tested
// first, so the lesson is asked only when askable holds.
void CLITutorialManager::refreshAnswers() {
    const bool running = isRunning();
    runningAnswer.store(running, std::memory_order_release);
    const bool scripted = !askable() || currentLesson->opponentsScripted();
    scriptedAnswer.store(scripted, std::memory_order_release);
}

bool CLITutorialManager::askable() const {
    return isRunning() && !currentLesson->paused;
}

void CLITutorialManager::setState(int32_t newState) {
    state = newState;
    if (newState == eOff) {
        // Turning the tutorial off drops the frog hint.
        removeHint();
    }
    refreshAnswers();
}

// The lesson gets the host as it is now; a host set later doesn't reach lessons already added.
void CLITutorialManager::addLesson(std::unique_ptr<CLILesson> lesson) {
    lesson->manager = this;
    lesson->host = host;
    lessons.push_back(std::move(lesson));
}

CLILesson* CLITutorialManager::getLesson(int32_t index) const {
    if (index < 0 || index >= getLessonCount()) {
        return nullptr;
    }
    return lessons[size_t(index)].get();
}

std::u16string CLITutorialManager::getLessonTitle(int32_t index) const {
    const CLILesson* lesson = getLesson(index);
    return lesson != nullptr ? lesson->title : std::u16string();
}

// currentLesson is nulled before any lesson is destroyed, so it never points at a freed lesson.
// Lessons leave the list one at a time from the front, each destroyed after it leaves.
void CLITutorialManager::clearLessons() {
    waitingHints.clear();
    currentLesson = nullptr;
    currentIndex = -1;
    while (!lessons.empty()) {
        std::unique_ptr<CLILesson> lesson = std::move(lessons.front());
        lessons.erase(lessons.begin());
        lesson.reset();
    }
    lessonAdvanced = false;
    refreshAnswers();
}

void CLITutorialManager::buildLessons(const CMNGameOptions& options) {
    clearLessons();
    savedOptions = options;
    gettingStartedText = host != nullptr ? host->text(u"tutorial.gettingStartedPlaying") : u"";
    // With an unknown variant, no course is built, the list stays empty and currentIndex stays -1.
    if (const char16_t* key = variantNameKey(options.type)) {
        const std::u16string name = host != nullptr ? host->text(key) : std::u16string();
        fillToken(gettingStartedText, u"%*%nameOfGame%*%", name);
        if (courseBuilder) {
            courseBuilder(*this, options.type);
        }
    }
    if (!lessons.empty()) {
        currentIndex = 0;
        currentLesson = lessons.front().get();
    }
    refreshAnswers();
}

void CLITutorialManager::startLesson() {
    if (currentLesson == nullptr) {
        gLog.log(2, u"CLITutorialManager::startLesson without a lesson");
        return;
    }
    if (dialog != nullptr) {
        dialog->setBackgroundColor(kRunningBackground);
        dialog->setTextColor(kRunningText);
    }
    congratsShown = false;
    currentLesson->start();
    if (dialog != nullptr && host != nullptr) {
        std::u16string text = host->text(u"tutorial.lessonIndexOfTotal");
        // The index is shown from 1: currentIndex 0 of 8 lessons fills in 1 and 8.
        fillToken(text, u"%*%currentLessonIndex%*%", intToWString(currentIndex + 1));
        fillToken(text, u"%*%totalNumLessons%*%", intToWString(getLessonCount()));
        fillToken(text, u"%*%nameOfLesson%*%", currentLesson->title);
        dialog->title = text;
    }
    refreshAnswers();
}

void CLITutorialManager::nextLesson() {
    skipDialogOpen = false;
    if (currentLesson != nullptr) {
        // A card still in the air would land unscripted under the next lesson.
        if (host != nullptr) {
            host->settleTable();
        }
        currentLesson->finish();
    }
    // Queued hints of the finished lesson are dropped so they don't appear in the next one.
    waitingHints.clear();
    // The index advances only while below the last: with 8 lessons, finishing index 7 ends the
    // course.
    if (!lessons.empty() && currentIndex < getLessonCount() - 1) {
        ++currentIndex;
        lessonAdvanced = true;
        currentLesson = lessons[size_t(currentIndex)].get();
        onNextLessonReady();
    } else {
        onAllLessonsDone();
    }
}

void CLITutorialManager::onAllLessonsDone() {
    currentLesson = nullptr;
    currentIndex = -1;
    setState(eAllDone);
}

void CLITutorialManager::onNextLessonReady() {
    setState(eNextReady);
}

// Music stopped by showGoalReminder starts again only once, when the skip dialog closes.
void CLITutorialManager::restartStoppedMusic() {
    if (musicStopped) {
        if (host != nullptr) {
            host->playCurrentMusic();
        }
        musicStopped = false;
    }
}

void CLITutorialManager::onSkipDialogOpened() {
    skipDialogOpen = true;
    if (state == eRunning && currentLesson != nullptr) {
        currentLesson->onSkipDialogOpened();
    }
}

void CLITutorialManager::onSkipDialogClosed() {
    skipDialogOpen = false;
    if (state == eRunning && currentLesson != nullptr) {
        currentLesson->onSkipDialogClosed();
    }
    restartStoppedMusic();
}

void CLITutorialManager::showSkipButton() {
    if (dialog != nullptr) {
        dialog->setSkipMode();
    }
}

void CLITutorialManager::showContinueButton() {
    if (dialog != nullptr) {
        dialog->setContinueMode();
    }
}

void CLITutorialManager::focusDialogButton() {
    if (dialog != nullptr) {
        dialog->focusButton();
    }
}

void CLITutorialManager::update(float frameSeconds) {
    placeWaitingHints();
    if (currentLesson != nullptr && !currentLesson->paused) {
        currentLesson->update(frameSeconds);
        // The lesson is read again after its update. The congratulations show once per lesson,
        // since startLesson resets congratsShown.
        if (currentLesson != nullptr && currentLesson->completed && !congratsShown) {
            if (dialog != nullptr) {
                dialog->setBackgroundColor(kCompletedBackground);
                dialog->setTextColor(kCompletedText);
            }
            congratsShown = true;
            currentLesson->setGoal(host != nullptr
                                       ? host->text(u"tutorial.congratsCompletingLesson")
                                       : std::u16string());
            showContinueButton();
            focusDialogButton();
        }
    }
    if (getFrogHint() != nullptr && host != nullptr) {
        qv::Vec3 now;
        // Each position component is compared exactly, so any change in the local frog's position
        // places the hint again.
        if (host->frogPosition(0, now) &&
            (now.x != frogPosition.x || now.y != frogPosition.y || now.z != frogPosition.z)) {
            showFrogHint(0);
        }
    }
    refreshAnswers();
}

void CLITutorialManager::render(qv::gfx::Device* device) {
    if (currentLesson != nullptr) {
        currentLesson->render(device);
    }
}

void CLITutorialManager::showGoalReminder() {
    if (host != nullptr) {
        host->stopAllMusic();
    }
    // Music stops even when no try-again is shown, such as while the skip dialog is open.
    musicStopped = true;
    if (isRunning() && !currentLesson->completed && !skipDialogOpen) {
        currentLesson->showTryAgain();
    }
}

void CLITutorialManager::onTryAgainBoxClosed() {
    // Every paused lesson is told, not only the current one.
    for (const auto& lesson : lessons) {
        if (lesson->paused) {
            lesson->onTryAgainClosed();
        }
    }
}

void CLITutorialManager::refused(CMNPlayer* player) {
    // The dealer moves without a player and is never the local one.
    if (player != nullptr && player->index == 0 && currentLesson != nullptr) {
        currentLesson->showTryAgain();
    }
}

bool CLITutorialManager::allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target,
                                   CMNPile* stack) {
    // While the tutorial isn't running, every move is allowed.
    if (!isRunning()) {
        return true;
    }
    const bool allowed = currentLesson->allowMove(player, source, target, stack);
    if (!allowed) {
        refused(player);
    }
    return allowed;
}

bool CLITutorialManager::allowStockClick(CMNPlayer* player) {
    if (!isRunning()) {
        return true;
    }
    const bool allowed = currentLesson->allowStockClick(player);
    if (!allowed) {
        refused(player);
    }
    return allowed;
}

bool CLITutorialManager::allowZoomIn(int32_t playerIndex) {
    if (!isRunning()) {
        return true;
    }
    // Zoom refusals show try-again whatever the player, unlike moves and stock clicks.
    const bool allowed = currentLesson->allowZoomIn(playerIndex);
    if (!allowed) {
        currentLesson->showTryAgain();
    }
    return allowed;
}

void CLITutorialManager::onZoomOut() {
    if (isRunning()) {
        currentLesson->onZoomOut();
    }
}

void CLITutorialManager::onDragStart(CMNPile* stack) {
    if (isRunning()) {
        currentLesson->onDragStart(stack);
    }
}

void CLITutorialManager::onDragEnd() {
    if (isRunning()) {
        currentLesson->onDragEnd();
    }
}

bool CLITutorialManager::allowGameEnd(int32_t reason) {
    return !isRunning() || currentLesson->allowGameEnd(reason);
}

// When the lesson can't be asked, isGamePaused and isTimedPlay answer true, while
// showShotClockCount and allowBonusBalls answer false.
bool CLITutorialManager::isGamePaused() {
    return !askable() || currentLesson->isGamePaused();
}

bool CLITutorialManager::isTimedPlay() {
    return !askable() || currentLesson->isTimedPlay();
}

bool CLITutorialManager::showShotClockCount() {
    return askable() && currentLesson->showShotClockCount();
}

bool CLITutorialManager::allowBonusBalls() {
    return askable() && currentLesson->allowBonusBalls();
}

void CLITutorialManager::onBonusBallHit() {
    if (isRunning()) {
        currentLesson->onBonusBallHit();
    }
}

void CLITutorialManager::onBonusBallExpired() {
    if (isRunning()) {
        currentLesson->onBonusBallExpired();
    }
}

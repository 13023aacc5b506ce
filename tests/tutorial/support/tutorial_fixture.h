// The manager over a fake host with its lesson dialog in a test control tree, and a lesson
// that records what it is asked and answers as a test sets it.
#pragma once

#include <memory>

#include "foundation/app_clock.h"
#include "model/player.h"
#include "screens/message_dlg.h"
#include "screens/tutorial_lesson_dlg.h"
#include "support/controls_fixture.h"
#include "support/fake_tutorial_host.h"
#include "tutorial/lesson.h"
#include "tutorial/tutorial_manager.h"

// ProbeLesson counts its calls to setupDeal, update, finish, onSkipDialogClosed and
// onBonusBallHit, so a test can check which manager calls reached it. The three permission checks
// all answer with `moves`; the other queries return fixed values.
class ProbeLesson : public CLILesson {
public:
    // The given name becomes the lesson title. buildCourse passes "L1", "L2" and so on, which is
    // what getLessonTitle and the dialog title show.
    explicit ProbeLesson(std::u16string name) { title = std::move(name); }
    void setupDeal() override { ++deals; }
    // allowMove, allowStockClick and allowZoomIn all return `moves`, so setting it false makes the
    // lesson refuse all three at once.
    bool allowMove(CMNPlayer*, CMNPile*, CMNPile*, CMNPile*) override { return moves; }
    bool allowStockClick(CMNPlayer*) override { return moves; }
    bool allowZoomIn(int32_t) override { return moves; }
    bool isGamePaused() override { return false; }
    bool isTimedPlay() override { return false; }
    bool opponentsScripted() const override { return false; }
    bool showShotClockCount() override { return true; }
    bool allowBonusBalls() override { return true; }
    bool allowGameEnd(int32_t) override { return false; }
    void update(float) override { ++updates; }
    // finish is counted before the base class runs, so the count rises even if the base finish
    // changes the lesson's own state, such as its title.
    void finish() override {
        ++finishes;
        CLILesson::finish();
    }
    void onSkipDialogClosed() override { ++skipCloses; }
    void onBonusBallHit() override { ++balls; }
    // The try-again hooks pause the scripted opponents and resume them. The scriptPaused flag and
    // the rescheduled nextScriptedMoveTime that the manager tests check both come from these two
    // calls.
    void onTryAgainShown() override { pauseScriptedOpponents(); }
    void onTryAgainClosedHook() override { resumeScriptedOpponents(); }

    bool moves = true;
    int deals = 0, updates = 0, finishes = 0, skipCloses = 0, balls = 0;
};

class TutorialTest : public ControlsTest {
protected:
    // The clock is fixed at 50.0 before anything reads it. The dialog is added to the control tree
    // and given device objects before the manager and dialog are pointed at each other. Local is
    // index 0 and other is index 1, in that order in the fake host's player list.
    void SetUp() override {
        ControlsTest::SetUp();
        gCurrentTime = 50.0;
        dialog = add(new TutorialLessonDlg());
        dialog->oneTimeInitTree();
        makeDeviceObjects(dialog);
        dialog->setRect(30, 400, 150, 849);
        manager = std::make_unique<CLITutorialManager>();
        manager->setHost(&fake);
        manager->setDialog(dialog);
        dialog->setCourse(manager.get());
        local.index = 0;
        other.index = 1;
        other.name = u"Brann";
        fake.players = {&local, &other};
    }
    void TearDown() override {
        // The manager is destroyed first, while the dialog it holds a pointer to is still in the
        // control tree that the base teardown removes.
        manager.reset();
        ControlsTest::TearDown();
    }
    // A course of `n` probe lessons built for Golf, the first one running.
    void buildCourse(int n) {
        // The manager owns each lesson through addLesson, and `probes` keeps only non-owning
        // pointers in course order. The builder ignores its int32_t argument. For example, i = 2
        // gives the name "L3".
        manager->setCourseBuilder([this, n](CLITutorialManager& m, int32_t) {
            for (int i = 0; i < n; ++i) {
                auto lesson =
                    std::make_unique<ProbeLesson>(u"L" + std::u16string(1, char16_t(u'1' + i)));
                probes.push_back(lesson.get());
                m.addLesson(std::move(lesson));
            }
        });
        CMNGameOptions options;
        options.type = 3;
        manager->buildLessons(options);
    }
    void run() {
        // The running state is set before startLesson, because a course that is built but not
        // running gives only the defaults.
        manager->setState(TutorialCourse::eRunning);
        manager->startLesson();
    }
    // The boxes open under the dialog (the try-again boxes).
    int boxes() {
        // This counts visible MessageDlg children other than the dialog's confirmation, so a
        // closed box that has not yet been deleted is not counted.
        int n = 0;
        for (const auto& child : dialog->children) {
            WFControl* c = child.get();
            auto* box = dynamic_cast<MessageDlg*>(c);
            n += box != nullptr && box != dialog->confirmation && box->visible ? 1 : 0;
        }
        return n;
    }
    MessageDlg* box() {
        // Returns the first box that boxes() would count, or nullptr if there is none.
        for (const auto& child : dialog->children) {
            WFControl* c = child.get();
            auto* b = dynamic_cast<MessageDlg*>(c);
            if (b != nullptr && b != dialog->confirmation && b->visible) {
                return b;
            }
        }
        return nullptr;
    }

    FakeTutorialHost fake;
    TutorialLessonDlg* dialog = nullptr;
    std::unique_ptr<CLITutorialManager> manager;
    // These pointers are valid only while the manager holds the lessons, so tests clear them after
    // clearLessons.
    std::vector<ProbeLesson*> probes;
    CMNPlayer local;
    CMNPlayer other;
};

/*
 * Drives a tutorial course headlessly through the client game. SetUp wires a lesson dialog into a
 * root control and attaches a ClientTutorialHost and a CLITutorialManager to the game; playCourse
 * then reads a course file and feeds each play command to runCommand. Mouse commands become pick
 * rays aimed straight down from above a card or zone, and dialog buttons are clicked through the
 * fake control host. Time moves only through frame, which advances the global clock one fixed step
 * and then updates the game, the manager and the control tree in that order. Expectations compare
 * counts and texts read back from the game, the manager and the dialog.
 */
#include "support/course_runner.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "client/card.h"
#include "client/card_stack.h"
#include "client/player_zone.h"
#include "model/pile.h"
#include "model/player.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/hint_pointer.h"
#include "screens/message_dlg.h"
#include "screens/tutorial_lesson_dlg.h"
#include "tutorial/course_catalog.h"
#include "tutorial/scripted_lesson.h"
#include "ui/menu_button.h"

namespace {

// Every frame, and so every step of run, advances the clock by exactly this many seconds.
constexpr double kFrameSeconds = 0.02;
constexpr int kLoadTimeoutMs = 20000;

// Starts the ray 300 units above the point, so the downward direction every caller passes makes
// the ray reach the point from above.
qv::Vec3 above(const qv::Vec3& at) {
    return at + qv::Vec3{0, 300, 0};
}

}  // namespace

void CourseRunnerTest::SetUp() {
    SetUpGame(11);
    root.rect = WFRect{0, 0, 1023, 767};
    controls.attachRoot(&root);
    root.setDevice(device.get());
    root.setSmallBoldFont(&smallBold);
    root.setSmallFont(&small);
    root.setMediumBoldFont(&mediumBold);
    root.setLargeFont(&large);
    dialog = new TutorialLessonDlg();
    root.addChild(dialog);
    dialog->oneTimeInitTree();
    dialog->initDeviceObjectsTree();
    dialog->restoreDeviceObjectsTree();
    dialog->setRect(30, 400, 150, 849);
    tutorialHost = std::make_unique<ClientTutorialHost>(*game, solver);
    manager = std::make_unique<CLITutorialManager>();
    manager->setHost(tutorialHost.get());
    manager->setDialog(dialog);
    dialog->setCourse(manager.get());
    game->setTutorial(manager.get());
    game->initDeviceObjects();
    game->restoreDeviceObjects();
}

// The game drops its pointer to the manager before the manager is destroyed, and closed message
// boxes are freed before the control tree's device objects go.
void CourseRunnerTest::TearDown() {
    game->setTutorial(nullptr);
    manager.reset();
    MessageDlg::deleteClosedBoxes();
    root.deleteDeviceObjectsTree();
    ClientGameFixture::TearDown();
}

ScriptedLesson* CourseRunnerTest::lesson() const {
    return dynamic_cast<ScriptedLesson*>(manager->getCurrentLesson());
}

int32_t CourseRunnerTest::liveHints() const {
    int32_t n = 0;
    for (CLIObject3D* o : game->renderList()) {
        n += dynamic_cast<CLIHintPointer*>(o) != nullptr && !o->dead ? 1 : 0;
    }
    return n;
}

// Counts visible message boxes among the dialog's children that are not closed, leaving out the
// dialog's confirmation box.
int32_t CourseRunnerTest::openBoxes() const {
    int32_t n = 0;
    for (const auto& child : dialog->children) {
        auto* box = dynamic_cast<MessageDlg*>(child.get());
        n += box != nullptr && box != dialog->confirmation && box->visible && !box->closed ? 1 : 0;
    }
    return n;
}

// The clock moves first, so the game and manager update at the new time. The control tree then
// animates, and boxes closed during the step are deleted.
void CourseRunnerTest::frame() {
    gCurrentTime = gCurrentTime.load() + kFrameSeconds;
    game->update();
    manager->update(float(kFrameSeconds));
    root.frameMoveTree(float(kFrameSeconds));
    MessageDlg::deleteClosedBoxes();
}

// A move comes before the button-down at the same point, so the game sees the pointer over the
// card before the press.
void CourseRunnerTest::press(const qv::Vec3& at) {
    game->onMouseMove(above(at), {0, -1, 0}, {});
    game->onLeftButtonDown(above(at), {0, -1, 0}, {});
}

void CourseRunnerTest::release(const qv::Vec3& at) {
    game->onMouseMove(above(at), {0, -1, 0}, {});
    game->onLeftButtonUp(above(at), {0, -1, 0}, {});
}

// Clicks the centre of the control's rectangle with integer division; for example, left 30 and
// right 150 give x 90.
void CourseRunnerTest::clickControl(WFControl* control) {
    const int32_t x = (control->rect.left + control->rect.right) / 2;
    const int32_t y = (control->rect.top + control->rect.bottom) / 2;
    controls.pressLeft(x, y);
    controls.releaseLeft(x, y);
}

// An empty pile gives the stack's own position. Index -1 selects the top card, and a covered card
// is aimed at the strip of it left showing.
qv::Vec3 CourseRunnerTest::cardPoint(CMNPile* pile, int32_t cardIndex) const {
    if (pile->getNumCards() == 0) {
        return static_cast<CLICardStack*>(pile)->getPosition();
    }
    const int32_t i = cardIndex < 0 ? pile->getNumCards() - 1 : cardIndex;
    auto* card = static_cast<CLICard*>(pile->getCardAt(i));
    qv::Vec3 at = card->getPosition();
    if (i + 1 < pile->getNumCards()) {
        // A card under others: the middle of the strip the card above leaves showing.
        const qv::Vec3 d = static_cast<CLICard*>(pile->getCardAt(i + 1))->getPosition() - at;
        qv::Vec3 lo, hi;
        card->getWorldBounds(lo, hi);
        // The axis with the larger offset to the next card is taken as the fanning direction. With
        // bounds z -50..50 and the next card 20 further along +z, the strip is -50..-30 and the
        // point lands at -40; an offset of -20 gives 50 - 10 = 40.
        if (std::abs(d.z) >= std::abs(d.x)) {
            at.z = d.z > 0 ? lo.z + d.z / 2 : hi.z + d.z / 2;
        } else {
            at.x = d.x > 0 ? lo.x + d.x / 2 : hi.x + d.x / 2;
        }
    }
    return at;
}

// Resolves "<type>:<index>[:<player>]" through the game; returns nullptr when the reference does
// not parse.
CMNPile* CourseRunnerTest::pileOf(const std::string& ref) const {
    PileRef p;
    if (!parsePileRef(ref, p)) {
        return nullptr;
    }
    return game->getPile(p.type, p.index, game->getPlayer(p.player));
}

// Runs one play command. A false return with a reason in failure stops playCourse for any verb
// except expect.
bool CourseRunnerTest::runCommand(const std::vector<std::string>& w, std::string& failure) {
    const std::string& verb = w[0];
    if (verb == "start" || verb == "next") {
        if (verb == "start") {
            game->enterTutorialMode();
            CMNGameOptions options;
            // A course line uses the program's own course builder for that variant; otherwise the
            // builder adds one ScriptedLesson per written lesson, using the first lesson's game
            // type.
            if (course.programCourse >= 0) {
                manager->setCourseBuilder(buildTutorialCourse);
                options.type = course.programCourse;
            } else {
                manager->setCourseBuilder([this](CLITutorialManager& m, int32_t) {
                    // Each script is copied, so turning goal and title keys into texts leaves
                    // course.lessons still holding keys.
                    for (LessonScript script : course.lessons) {
                        for (StepRow& row : script.steps) {
                            row.goal = gResourceManager.getText(row.goal);
                        }
                        const std::u16string title = gResourceManager.getText(script.titleKey);
                        m.addLesson(std::make_unique<ScriptedLesson>(std::move(script), title));
                    }
                });
                options.type = course.lessons.front().gameType;
            }
            manager->buildLessons(options);
        }
        // start and next share this part: the lesson starts, the table must load within the
        // timeout, and one frame runs before the next command.
        manager->setState(TutorialCourse::eRunning);
        manager->startLesson();
        if (!game->waitForLoad(kLoadTimeoutMs)) {
            failure = "the table did not load";
            return false;
        }
        frame();
        return true;
    }
    if (verb == "drag") {
        CMNPile* from = pileOf(optionOf(w, "from"));
        CMNPile* to = pileOf(optionOf(w, "to"));
        if (from == nullptr || to == nullptr) {
            failure = "no such pile";
            return false;
        }
        // A drag takes two frames: one after the press, and one after moving over the target's top
        // card, before the release there.
        press(cardPoint(from, std::stoi(optionOf(w, "card", "-1"))));
        frame();
        game->onMouseMove(above(cardPoint(to, -1)), {0, -1, 0}, {});
        frame();  // the stack follows the pointer over the target
        release(cardPoint(to, -1));
        return true;
    }
    if (verb == "dclick") {
        // What the window reports for a double click: a click, then a press that pairs with it.
        CMNPile* pile = pileOf(optionOf(w, "from"));
        if (pile == nullptr) {
            failure = "no such pile";
            return false;
        }
        const qv::Vec3 at = above(cardPoint(pile, std::stoi(optionOf(w, "card", "-1"))));
        game->onMouseMove(at, {0, -1, 0}, {});
        game->onLeftButtonDown(at, {0, -1, 0}, {});
        game->onLeftDoubleClick(at, {0, -1, 0}, {});
        game->onLeftButtonUp(at, {0, -1, 0}, {});
        return true;
    }
    if (verb == "press") {
        CMNPile* pile = pileOf(optionOf(w, "from"));
        if (pile == nullptr) {
            failure = "no such pile";
            return false;
        }
        press(cardPoint(pile, -1));
        release(cardPoint(pile, -1));
        return true;
    }
    if (verb == "zoom") {
        const int32_t index = std::stoi(optionOf(w, "player", "1"));
        std::vector<CLIObject3D*> objects = game->renderList();
        // Zones are searched in both the render list and the scene objects. The first zone whose
        // player has the wanted index is pressed above the centre of its bounds, and the button
        // stays down until unzoom.
        for (const auto& owned : game->sceneObjects()) {
            objects.push_back(owned.get());
        }
        for (CLIObject3D* o : objects) {
            auto* zone = dynamic_cast<CLIPlayerZone*>(o);
            if (zone != nullptr && zone->player != nullptr && zone->player->index == index) {
                qv::Vec3 lo, hi;
                zone->getWorldBounds(lo, hi);
                game->onLeftButtonDown({(lo.x + hi.x) / 2, hi.y + 300, (lo.z + hi.z) / 2},
                                       {0, -1, 0}, {});
                return true;
            }
        }
        failure = "no zone for that player";
        return false;
    }
    if (verb == "unzoom") {
        game->onLeftButtonUp({0, 300, 0}, {0, -1, 0}, {});
        return true;
    }
    if (verb == "run") {
        const double seconds = w.size() > 1 ? std::stod(w[1]) : kFrameSeconds;
        // The epsilon keeps float drift from adding a frame. For "run 0.1", five steps of 0.02 sum
        // to about 0.1, which is not below 0.1 - 1e-9, so exactly five frames run. With no
        // argument, one frame runs.
        for (double t = 0; t < seconds - 1e-9; t += kFrameSeconds) {
            frame();
        }
        return true;
    }
    if (verb == "skip" || verb == "continue") {
        clickControl(dialog->button);
        return true;
    }
    if (verb == "yes" || verb == "no") {
        clickControl(verb == "yes" ? static_cast<WFControl*>(dialog->confirmation->okButton)
                                   : static_cast<WFControl*>(dialog->confirmation->cancelButton));
        return true;
    }
    if (verb == "ok") {
        for (const auto& child : dialog->children) {
            auto* box = dynamic_cast<MessageDlg*>(child.get());
            // The first visible message box other than the confirmation gets its OK clicked, and
            // closed boxes are freed at once.
            if (box != nullptr && box != dialog->confirmation && box->visible) {
                clickControl(box->okButton);
                MessageDlg::deleteClosedBoxes();
                return true;
            }
        }
        failure = "no box to close";
        return false;
    }
    if (verb == "expect") {
        // Only options present on the line are compared, and each mismatch is appended, so one
        // expect reports all its differences together.
        auto check = [&](const std::string& name, int64_t actual) {
            const std::string want = optionOf(w, name);
            if (!want.empty() && std::stoll(want) != actual) {
                failure += name + " is " + std::to_string(actual) + ", not " + want + "; ";
            }
        };
        // Every lesson, scripted or written out, keeps its step and flags in the base.
        CLILesson* l = manager->getCurrentLesson();
        // A pile expectation checks only that pile and returns before the lesson and manager
        // checks, so the two kinds cannot share one line.
        if (const std::string pile = optionOf(w, "pile"); !pile.empty()) {
            CMNPile* p = pileOf(pile);
            if (p == nullptr) {
                failure = "no such pile " + pile;
                return false;
            }
            check("count", p->getNumCards());
            if (const std::string shown = optionOf(w, "visible"); !shown.empty()) {
                check("visible", static_cast<CLICardStack*>(p)->visible ? 1 : 0);
            }
            if (const std::string up = optionOf(w, "faceup"); !up.empty()) {
                int32_t n = 0;
                for (int32_t i = 0; i < p->getNumCards(); ++i) {
                    n += p->getCardAt(i)->faceUp ? 1 : 0;
                }
                check("faceup", n);
            }
            if (const std::string top = optionOf(w, "top"); !top.empty()) {
                // top is compared as "<rank>:<suit>", or as "none" when no card comes back.
                const CMNCard* c = p->getCardAt(p->getNumCards() - 1);
                const std::string have =
                    c != nullptr ? std::to_string(c->rank) + ":" + std::to_string(c->suit) : "none";
                if (have != top) {
                    failure += "top is " + have + ", not " + top + "; ";
                }
            }
            return failure.empty();
        }
        // With no current lesson, step reads -1 and completed and paused read 0.
        check("step", l != nullptr ? l->step : -1);
        check("completed", l != nullptr && l->completed ? 1 : 0);
        check("paused", l != nullptr && l->paused ? 1 : 0);
        check("hints", liveHints());
        check("boxes", openBoxes());
        check("state", manager->getState());
        check("index", manager->getCurrentIndex());
        // says matches literal text with underscores standing for blanks, while goal resolves a
        // text key first. Both pass when the text is a substring of the dialog's lesson text.
        if (const std::string says = optionOf(w, "says"); !says.empty()) {
            std::string words = says;
            std::replace(words.begin(), words.end(), '_', ' ');
            if (dialog->lessonText.find(qv::utf8ToUtf16(words)) == std::u16string::npos) {
                failure += "goal is \"" + qv::utf16ToUtf8(dialog->lessonText) + "\"; ";
            }
        }
        check("gamestate", game->getGameState());
        check("zoomed", game->zoomed ? 1 : 0);
        if (const std::string goal = optionOf(w, "goal"); !goal.empty()) {
            const std::u16string text = gResourceManager.getText(qv::utf8ToUtf16(goal));
            if (dialog->lessonText.find(text) == std::u16string::npos) {
                failure += "goal is \"" + qv::utf16ToUtf8(dialog->lessonText) + "\"; ";
            }
        }
        if (const std::string names = optionOf(w, "names"); !names.empty()) {
            checkNames(names, failure);
        }
        if (const std::string at = optionOf(w, "hinted"); !at.empty()) {
            checkHinted(at, failure);
        }
        return failure.empty();
    }
    failure = "unknown command " + verb;
    return false;
}

// Each comma-separated name must appear in the lesson text. "p2" is player 2's name, or "?" with
// no such player; "3:1" is the resource text for rank 3 of suit 1. Any other form yields no text
// and fails.
void CourseRunnerTest::checkNames(const std::string& names, std::string& failure) const {
    std::stringstream in(names);
    for (std::string name; std::getline(in, name, ',');) {
        std::u16string text;
        if (name.size() > 1 && name[0] == 'p') {
            CMNPlayer* p = game->getPlayer(std::stoi(name.substr(1)));
            text = p != nullptr ? p->name : u"?";
        } else if (const size_t colon = name.find(':'); colon != std::string::npos) {
            text = gResourceManager.getRankOfSuitText(std::stoi(name.substr(0, colon)),
                                                      std::stoi(name.substr(colon + 1)));
        }
        if (text.empty() || dialog->lessonText.find(text) == std::u16string::npos) {
            failure +=
                "goal \"" + qv::utf16ToUtf8(dialog->lessonText) + "\" does not name " + name + "; ";
        }
    }
}

void CourseRunnerTest::checkHinted(const std::string& at, std::string& failure) const {
    // Splits at the last '@' so the pile reference keeps its colons: "2:3:1@4" is card 4 of that
    // pile.
    const size_t sep = at.rfind('@');
    CMNPile* pile = pileOf(at.substr(0, sep));
    if (pile == nullptr || sep == std::string::npos) {
        failure += "no such pile " + at + "; ";
        return;
    }
    const int32_t index = std::stoi(at.substr(sep + 1));
    if (index >= pile->getNumCards()) {
        failure += "no card " + at + "; ";
        return;
    }
    // A hint matches when it is live and its target lies within 0.1 units (squared distance under
    // 0.01) of the card position offset by 30 along z.
    const qv::Vec3 want =
        static_cast<CLICard*>(pile->getCardAt(index))->getPosition() + qv::Vec3{0, 0, 30};
    for (CLIObject3D* o : game->renderList()) {
        auto* h = dynamic_cast<CLIHintPointer*>(o);
        if (h != nullptr && !h->dead) {
            const qv::Vec3 d = h->getTargetPosition() - want;
            if (d.x * d.x + d.y * d.y + d.z * d.z < 0.01f) {
                return;
            }
        }
    }
    failure += "no hint points at " + at + "; ";
}

// Courses are read from QV_COURSES_DIR. A file that fails to read, or that has neither a course
// line nor lessons, ends the test at once.
void CourseRunnerTest::playCourse(const std::string& name) {
    std::string error;
    ASSERT_TRUE(readCourseFile(std::string(QV_COURSES_DIR) + "/" + name, course, error)) << error;
    ASSERT_TRUE(course.programCourse >= 0 || !course.lessons.empty());
    for (size_t i = 0; i < course.play.size(); ++i) {
        std::string failure;
        const bool ok = runCommand(course.play[i], failure);
        EXPECT_TRUE(ok) << name << ":" << course.playLines[i] << ": " << course.play[i][0] << " "
                        << (course.play[i].size() > 1 ? course.play[i][1] : "") << ": " << failure;
        if (!ok && course.play[i][0] != "expect") {
            return;  // the play cannot go on
        }
    }
}

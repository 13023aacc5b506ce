// Plays a course file headless through the real tutorial host: the client game over the
// recording device with the virtual clock and a seeded random generator, the manager with
// its lesson dialog in a test control tree, mouse input as pick rays straight down at cards
// and zones, and the dialogs' buttons pressed through the test control host.
//
// Play commands, one a line:
//   course <type>                (before play) the program's own course of that variant
//   start                        build the course for the first lesson's variant, run lesson 1
//   drag from=<pile> [card=<i>] to=<pile>   press on the card (default the top), release on
//                                the target pile's top card or its place
//   press from=<pile>            press and release on the pile's top card (a stock click)
//   dclick from=<pile> [card=<i>]  a double click on the card (default the top)
//   zoom player=<i> / unzoom     press on a player's zone / release the button
//   run <seconds>                frames of 0.02 s
//   skip / yes / no / continue / ok   the lesson dialog's button, the skip question's
//                                answers, the continue button, the try-again box's OK
//   next                         start the next lesson (what the game screen does in state 5)
//   expect step=<n> goal=<key> hints=<n> completed=<0|1> boxes=<n> state=<n> index=<n>
//          paused=<0|1> gamestate=<n> zoomed=<0|1>
//   expect pile=<pile> count=<n> [top=<rank>:<suit>] [visible=<0|1>] [faceup=<n>]
//   expect names=<rank>:<suit>,p<player index>,...   the goal names those cards and players
//          says=<text, _ for a blank>   hinted=<pile>@<card index>  a hint points at that card
#pragma once

#include <memory>
#include <string>

#include "support/client_game_fixture.h"
#include "support/course_file.h"
#include "support/fake_control_host.h"
#include "support/recording_font.h"
#include "tutorial/client_tutorial_host.h"
#include "tutorial/tutorial_manager.h"
#include "ui/control.h"

class TutorialLessonDlg;
class ScriptedLesson;

class CourseRunnerTest : public qvtest::ClientGameFixture<> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads and plays the file from tests/tutorial/courses; every failed expectation is a test
    // failure naming its line.
    void playCourse(const std::string& name);

    ScriptedLesson* lesson() const;
    int32_t liveHints() const;
    int32_t openBoxes() const;
    void frame();
    void press(const qv::Vec3& at);
    void release(const qv::Vec3& at);
    void clickControl(WFControl* control);
    qv::Vec3 cardPoint(CMNPile* pile, int32_t cardIndex) const;
    CMNPile* pileOf(const std::string& ref) const;
    bool runCommand(const std::vector<std::string>& words, std::string& failure);
    // The goal names each card ("<rank>:<suit>") or player ("p<index>") of a comma list.
    void checkNames(const std::string& names, std::string& failure) const;
    // A live hint's arrow ends on that card ("<pile>@<card index>").
    void checkHinted(const std::string& at, std::string& failure) const;

    CourseFile course;
    WFControl root;
    FakeControlHost controls;
    RecordingFont smallBold{6};
    RecordingFont small{5};
    RecordingFont mediumBold{7};
    RecordingFont large{30};
    TutorialLessonDlg* dialog = nullptr;
    std::unique_ptr<ClientTutorialHost> tutorialHost;
    std::unique_ptr<CLITutorialManager> manager;
};

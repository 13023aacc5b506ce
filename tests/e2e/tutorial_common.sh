# The tutorial's road through the whole program, shared by the five tutorial_<variant>_e2e.sh
# runs (sourced after e2e_common.sh): the main menu's variant with the players asked for, the
# game screen's tutorial button, the question, the list; the first lesson started, a refused
# move and its try-again box, the lesson skipped and the tutorial ended; then the tutorial again
# with every lesson of the course played through the script the translator makes of the
# headless runner's course file; the finished box and "Start Playing", back to a game with the
# options chosen before the tutorial.
#
# tutorial_run MENU_KEY PLAYERS COURSE REFUSAL
#   MENU_KEY     the main menu's entry of the variant (a language key)
#   PLAYERS      the players to choose in the choose-game panel (1 or 2), "-" where it has none
#   COURSE       the course file's name in tests/tutorial/courses
#   REFUSAL      an input line that the first lesson refuses
# A run may set course_filter to a command that edits the translated course script (stdin to
# stdout), e.g. to take a screenshot in a lesson. Then $shots holds the screenshots.

tools=$(dirname "$program")
shots=$work/shots
course_filter=cat
mkdir -p "$shots"

# tutorial_open: from a table in play to the lesson list, through the tutorial button and its
# question.
tutorial_open() {
    cat <<EOF
wait-until idle 60
click left control tutorial.tutorial
wait-until modal tutorial.tutorial 10
EOF
}

tutorial_run() {
    local menu_key=$1 players=$2 course=$3 refusal=$4
    local translated=$work/course.txt
    "$tools/qv_course_script" "$source_tree/tests/tutorial/courses/$course" > "$translated.raw" ||
        fail "the course $course was not translated"
    $course_filter < "$translated.raw" > "$translated" || fail "the course filter failed"
    {
        cat <<EOF
wait-until screen main-menu 60
click left control mainMenu.chooseGame
wait-until shows $menu_key 10
after 20 click left control $menu_key
wait-until shows playNowDlg.playNow 10
EOF
        if [ "$players" != - ]; then
            # The players list opens at three; Up steps it down one at a time, Enter closes it.
            echo "after 20 click left control chooseGameDlg.three"
            for _ in $(seq "$players" 2); do echo "after 5 key Up"; done
            echo "after 5 key Enter"
        fi
        cat <<EOF
after 10 click left control playNowDlg.playNow
wait-until screen game 60
EOF
        tutorial_open
        cat <<EOF
screenshot $shots/question.png
click left control button.ok
wait-until tutorial 1 10
screenshot $shots/list.png
click left control gameScreen.startLesson
wait-until tutorial 2 1 60
wait-until idle 60
after 17 $refusal
wait-until modal lesson.tryAgain 10
screenshot $shots/try-again.png
click left control button.ok
wait-until modal none 10
click left control lesson.skipLesson
wait-until modal tutorial.tutorial 10
click left control common.yes
wait-until tutorial 1 10
screenshot $shots/skipped.png
click left control gameScreen.endTutorial
wait-until modal tutorial.tutorial 10
click left control common.yes
wait-until tutorial 0 10
dump game
EOF
        tutorial_open
        echo "click left control button.ok"
        cat "$translated"
        cat <<EOF
wait-until modal gameScreen.congratualations 30
screenshot $shots/finished.png
click left control gameScreen.startPlaying
wait-until tutorial 0 10
wait-until modal none 10
wait-until idle 60
wait-until game play 30
dump game
screenshot $shots/playing.png
expect setting cfgWindowWidth $W
quit 0
EOF
    } > "$script"
    local started=$SECONDS
    run_program
    echo "$course: the program ran $((SECONDS - started)) s"
    for shot in question list try-again skipped finished playing; do
        [ -f "$shots/$shot.png" ] || fail "no $shot screenshot"
        keep_shot "$shots/$shot.png" "tutorial-${course%.course}-$shot.png"
    done
}

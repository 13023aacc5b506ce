#!/bin/bash
# The Klondike tutorial through the whole program: its main menu entry, the tutorial's question
# and list, a refused move and a skipped lesson, then every lesson of the course as the headless
# runner plays it, the finished box and back to the game chosen before.
source "$(dirname "$0")/e2e_common.sh"
source "$(dirname "$0")/tutorial_common.sh"

# A screenshot at the start of the second lesson: the King of Spades to the empty tableau, with
# the green "drag" and the red "to here" hints, for the probes below and for the README.
lesson_shot() {
    awk -v shot="$shots/lesson.png" '
        /^# klondike.course:[0-9]+ expect index=1 step=1/ { armed = 1 }
        { print }
        armed && /^expect tutorial 2 1$/ { print "after 30 screenshot " shot; armed = 0 }'
}
course_filter=lesson_shot

tutorial_run chooseGame.playTraditional 2 klondike.course "drag card 2:0:0 top to pile 3:1:0"
expect_in_order "new game of type 0: 2 players" "game: state 5 (play), 2 players"

# The lesson panel stands at the top, left of the scoreboard: its teal title band and its grey
# body; the red "to here" hint stands over the empty first tableau, left of the stock's
# felt, where no red card lies.
probe=$tools/qv_pixel_probe
lesson=$shots/lesson.png
[ "$("$probe" "$lesson" 600 12)" = 004966 ] || fail "no panel band: $("$probe" "$lesson" 600 12)"
[ "$("$probe" "$lesson" 402 100)" = c1c1c1 ] || fail "no panel body: $("$probe" "$lesson" 402 100)"
red=$("$probe" "$lesson" red 140 275 260 420)
[ "$red" -ge 100 ] || fail "no red hint over the first tableau: $red red pixels"
keep_shot "$lesson" lesson.png
echo "the Klondike tutorial: all checks passed"

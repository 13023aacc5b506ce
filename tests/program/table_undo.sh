#!/bin/bash
# Undo and hint at the table under Xvfb: in a Klondike game alone (no computer moves or camera
# shakes in the way) the local player double-clicks the ace of spades, which goes to a
# foundation; the undo button (its box answered with Enter) then takes the move back for 500
# points, and the same double click made again
# proves the ace is back where it was. The hint button then asks for a hint (Enter pays for it),
# which is played and kept with Enter. Times
# count from the start of play, whatever the frame rate. A frame after the hint is saved as a
# screenshot; SHOT_AT=<seconds> takes it at another time instead, KEEP=1 keeps the folder.
set -u
source "$(dirname "$0")/table_common.sh"
ace=$(pixel 190 10 -130)        # column 6's top card, the ace of spades
# double SECONDS: a double click on the ace, which sends it to a foundation, that many seconds
# after play began.
double() {
    printf '%s\n' "playing $1 move $ace" "playing $(($1 + 1)) click left" \
        "playing $(($1 + 1)) click left"
}
# The game screen's buttons sit at the bottom left, 50 pixels wide: menu, chat or tutorial,
# hint, undo; their boxes take Enter on the control that has the focus.
hint='125 678' undo='175 678'
# Events fire in file order, so the lines are sorted by time (the screenshot may go anywhere).
{
    double 2
    printf '%s\n' "playing 10 move $undo" "playing 10 click left" "playing 12 key Enter"
    double 16
    printf '%s\n' "playing 24 move $hint" "playing 24 click left" "playing 26 key Enter" \
        "playing 36 key Enter"
    echo "playing ${SHOT_AT:-40} key F11"
    echo "playing 46 close"
} | sort -s -g -k2,2 > "$work/script.txt"

run_table --variant klondike --players 1 --seed 7

expect_in_order "layoutBoard--> 1 players" "local move of 1 cards, pile 2/6 to 3/0" \
    "WFScreenGame::onUndoButton--> undo asked" \
    "CLIGameInstance::undoMove--> undo 1 of 2, 500 points charged, -500 left" \
    "local move of 1 cards, pile 2/6 to 3/0" "CLIGameInstance::requestHint--> hint 1 of 2 asked" \
    "WFScreenGame::onHintButton--> hint asked" "CLIGameInstance::reportHint" \
    "WFScreenGame::onKeepHint--> hint kept" "WM_CLOSE received" "the loop ended with 0"
[ -f "$work/quilvarine/QVScreenShot01.bmp" ] || fail "no screenshot"
echo "table undo: the move was taken back for 500 points and made again; the hint was kept"

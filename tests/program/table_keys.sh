#!/bin/bash
# The game screen's buttons and menu under Xvfb, on a Ruvod Adad game of three opened from the
# command line: the undo button before any move of the local player's own does nothing, the
# hint button's box is answered with Enter (the solver's move is played and kept with Enter),
# the menu button opens the in-game menu and Escape closes it, and the menu's "Start New Game"
# ends the game; the log shows each in order.
set -u
program=$1
suppressions=$2
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
log=$work/quilvarine/QuilvarineLog1.txt
fail() { echo "FAIL: $*"; [ -f "$log" ] && tail -30 "$log"; exit 1; }

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
# Mesa's shader-cache writer, still busy at exit, can crash the leak checker's tracer.
export MESA_SHADER_CACHE_DISABLE=true
export LSAN_OPTIONS=suppressions=$suppressions
# The buttons sit at the bottom left of the 935x690 drawing area, 50 pixels wide: menu, chat or
# tutorial, hint, undo. Frame counts after the load leave the count-down well behind at any
# likely frame rate. The boxes and the menu take Enter on the control that has the focus.
menu='25 678' hint='125 678' undo='175 678'
printf '%s\n' "loaded 300 move $undo" 'loaded 300 click left' "loaded 320 move $hint" \
    'loaded 320 click left' 'loaded 330 key Enter' 'loaded 500 key Enter' \
    "loaded 560 move $menu" 'loaded 560 click left' 'loaded 565 key Escape' \
    'loaded 570 click left' 'loaded 572 key Down' 'loaded 573 key Enter' 'loaded 590 close' \
    > "$work/script.txt"
env QUILVARINE_HOME="$work" QUILVARINE_SCRIPT="$work/script.txt" \
    timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$program" --table --variant ruvod --players 3 --seed 11 > "$work/out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "table run exit $code: $(tail -5 "$work/out")"

last=0
grep -q "WFScreenGame::onUndoButton" "$log" && fail "the disabled undo button was pressed"
for text in "main--> new game of type 4: 3 players" "WFScreenGame::onHintButton--> hint asked" \
    "CLIGameInstance::requestHint--> hint 1 of 2 asked" "CLIGameInstance::reportHint" \
    "WFScreenGame::onKeepHint--> hint kept" "WFScreenGame::setGamePaused--> the menu is open" \
    "WFScreenGame::setGamePaused--> the menu is closed" \
    "WFScreenGame::onStartNewGame--> the game ends" "CMNGameInstance::endGame" \
    "WM_CLOSE received" "the loop ended with 0"; do
    line=$(grep -n -F -- "$text" "$log" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
    [ -n "$line" ] || fail "no log line [$text] after line $last"
    last=$line
done
grep -F "CLIGameInstance::reportHint" "$log" | head -1

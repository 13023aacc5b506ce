#!/bin/bash
# A series played from the main menu and back under Xvfb: "Play Solitaire" and its Play open
# the game screen; once play has begun Escape opens the in-game menu and its "Start New Game"
# (Down, Enter) ends the game; the results are saved as a screenshot; a key (and, should the
# high-score name box come up, a name and Enter) starts the next game of the series; the menu's
# "Quit to Main Menu" (Escape, Up, Up, Enter) goes back to the main menu. SHOT_COPY=<file>
# keeps the results screenshot.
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
# The main menu's entries and the play-now panel's Play in the 935x690 drawing area. The keys
# wait for play to begin (before it "Start New Game" is disabled, and Down would pass it),
# however long the table's load and count-down take, and come well before the shot clock's
# 90 s run out.
solitaire='100 241' play_now='415 468'
printf '%s\n' "loaded 60 move $solitaire" 'loaded 60 click left' "loaded 105 move $play_now" \
    'loaded 105 click left' 'wait-until game play 120' 'after 5 key Escape' 'after 5 key Down' \
    'after 5 key Enter' 'after 50 key F11' 'after 10 text n' 'after 5 key Enter' \
    'after 10 key Enter' 'wait-until game play 120' 'after 5 key Escape' 'after 5 key Up' \
    'after 5 key Up' 'after 5 key Enter' 'after 45 close' > "$work/script.txt"
env QUILVARINE_HOME="$work" QUILVARINE_SCRIPT="$work/script.txt" \
    timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" > "$work/out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "exit $code: $(tail -5 "$work/out")"

last=0
for text in "WFScreenMainMenu--> new game of type 0: 1 players" \
    "CLIGameInstance::layoutBoard--> 1 players" "WFScreenGame::setGamePaused--> the menu is open" \
    "WFScreenGame::onStartNewGame--> the game ends" "CMNGameInstance::endGame--> The winner" \
    "CLIGameInstance::onKey--> the next game" "CLIGameInstance::layoutBoard--> 1 players" \
    "WFScreenGame::onQuitConfirmed--> leaving the game" "WM_CLOSE received" \
    "the loop ended with 0"; do
    line=$(grep -n -F -- "$text" "$log" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
    [ -n "$line" ] || fail "no log line [$text] after line $last"
    last=$line
done
shot=$(find "$work" -name QVScreenShot01.bmp | head -1)
[ -n "$shot" ] && [ -s "$shot" ] || fail "no screenshot of the results"
[ -n "${SHOT_COPY:-}" ] && cp "$shot" "$SHOT_COPY"
echo "game screen run: a series from the main menu and back"

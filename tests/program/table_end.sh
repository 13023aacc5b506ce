#!/bin/bash
# A game opened from the command line and ended under Xvfb with the in-game menu's "Start New
# Game" (Escape, Down, Enter): the end's presentation runs (the cards left are counted off, the
# results and tables come up), a screenshot is taken while they show, a key starts the next
# game, and a scripted close ends all in order.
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
# Play begins about 30 s in under the sanitizers; the menu's second item ends the game then
# (before play it is disabled, and Down would pass it). The results are up 1.5 s later and
# stay until a key.
printf '%s\n' 'at 45 key Escape' 'at 45.5 key Down' 'at 46 key Enter' 'at 55 key F11' \
    'at 57 text n' 'at 58 key Enter' 'at 60 key Enter' 'at 72 close' > "$work/script.txt"
env QUILVARINE_HOME="$work" QUILVARINE_SCRIPT="$work/script.txt" \
    timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$program" --table --variant golf --players 2 --seed 4 > "$work/out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "table run exit $code: $(tail -5 "$work/out")"

last=0
for text in "main--> new game of type 3: 2 players" "CLIGameInstance::layoutBoard--> 2 players" \
    "WFScreenGame::onStartNewGame--> the game ends" "CMNGameInstance::endGame--> The winner" \
    "CLIGameInstance::onKey--> the next game" "CLIGameInstance::layoutBoard--> 2 players" \
    "WM_CLOSE received" "the loop ended with 0"; do
    line=$(grep -n -F -- "$text" "$log" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
    [ -n "$line" ] || fail "no log line [$text] after line $last"
    last=$line
done
shot=$(find "$work" -name QVScreenShot01.bmp | head -1)
[ -n "$shot" ] && [ -s "$shot" ] || fail "no screenshot of the results"
[ -n "${SHOT_COPY:-}" ] && cp "$shot" "$SHOT_COPY"
echo "table end: presentation shown, next game laid out"

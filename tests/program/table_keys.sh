#!/bin/bash
# The table from the command line driven by its keys under Xvfb: a Ruvod Adad game of three
# where the local player asks for an undo before any move of its own (refused), asks for a
# hint (the solver's move is played and kept), opens and closes the in-game menu and ends the
# game; the log shows each in order.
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
# Letters reach the table as typed text. Frame counts after the load leave the count-down
# well behind at any likely frame rate.
printf '%s\n' 'loaded 300 text u' 'loaded 320 text h' 'loaded 560 text m' 'loaded 565 text m' \
    'loaded 570 text e' 'loaded 590 close' > "$work/script.txt"
env QUILVARINE_HOME="$work" QUILVARINE_SCRIPT="$work/script.txt" \
    timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$program" --table --variant ruvod --players 3 --seed 11 > "$work/out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "table run exit $code: $(tail -5 "$work/out")"

last=0
for text in "TableStart--> new game of type 4, 3 players" "TableStart--> key U" \
    "TableStart--> key H: hint asked" \
    "CLIGameInstance::requestHint--> hint 1 of 2 asked" "CLIGameInstance::reportHint" \
    "TableStart--> hint kept" "TableStart--> key M: menu opened" \
    "TableStart--> key M: menu closed" "TableStart--> key E: end of game asked" \
    "WM_CLOSE received" "the loop ended with 0"; do
    line=$(grep -n -F -- "$text" "$log" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
    [ -n "$line" ] || fail "no log line [$text] after line $last"
    last=$line
done
grep -F "CLIGameInstance::reportHint" "$log" | head -1

#!/bin/bash
# The program opened straight onto a game at the table under Xvfb: the table is laid out with
# every seat's piles and characters, the computers play, and a scripted close ends all in order.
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
printf 'at 25 close\n' > "$work/script.txt"
env QUILVARINE_HOME="$work" QUILVARINE_SCRIPT="$work/script.txt" \
    timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$program" --table --variant freecell --players 4 --seed 3 > "$work/out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "table run exit $code: $(tail -5 "$work/out")"

last=0
for text in "TableStart--> new game of type 1, 4 players" \
    "CLIGameInstance::layoutBoard--> 4 players" "WM_CLOSE received" "the loop ended with 0" \
    "CLIGameInstance::loadGameThreadProc() quit event notified"; do
    line=$(grep -n -F -- "$text" "$log" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
    [ -n "$line" ] || fail "no log line [$text] after line $last"
    last=$line
done
# Four characters, each seat's piles (8 columns, 4 free cells) and the 16 foundations.
objects=$(grep -o "4 players, [0-9]* objects" "$log" | grep -o "[0-9]* objects" | grep -o "[0-9]*")
[ "${objects:-0}" -ge 68 ] || fail "only ${objects:-0} objects on the table"
grep -q "no model maker" "$log" && fail "the characters have no models"
echo "table run: ${objects} objects on the table"

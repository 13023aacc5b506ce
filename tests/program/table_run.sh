#!/bin/bash
# The program opened from the command line onto the game screen under Xvfb: the table is laid
# out with every seat's piles and characters, the computers play, the local player drags the
# top card of its first column onto its first free cell and presses the hint button, whose box
# is answered with Enter; a screenshot is taken and a scripted close ends all in order
# (SHOT_COPY=<file> keeps the screenshot).
set -u
program=$1
suppressions=$2
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
log=$work/quilvarine/QuilvarineLog1.txt
fail() { echo "FAIL: $*"; [ -f "$log" ] && tail -30 "$log"; exit 1; }

# The drawing area the window gets on this screen, and in it the window pixels of the top card
# of the local player's first column, the first of its free cells and the hint button (third at
# the bottom left).
W=935
H=690
top='60 560' cell='75 325' hint='125 678'
cat > "$work/script.txt" <<EOF
loaded 300 move $top
loaded 302 press left
loaded 305 move 65 480
loaded 308 move 70 400
loaded 311 move $cell
loaded 316 release left
loaded 360 move $hint
loaded 360 click left
loaded 365 key Enter
loaded 470 key F11
loaded 480 close
EOF

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
# Mesa's shader-cache writer, still busy at exit, can crash the leak checker's tracer.
export MESA_SHADER_CACHE_DISABLE=true
export LSAN_OPTIONS=suppressions=$suppressions
env QUILVARINE_HOME="$work" QUILVARINE_SCRIPT="$work/script.txt" \
    timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$program" --table --variant freecell --players 4 --seed 3 > "$work/out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "table run exit $code: $(tail -5 "$work/out")"
grep -q "RestoreDeviceObjects--> back buffer ${W}x${H}" "$log" ||
    fail "the drawing area is not ${W}x${H}: the scripted pixels miss"

last=0
for text in "main--> new game of type 1: 4 players" \
    "CLIGameInstance::layoutBoard--> 4 players" "local move of 1 cards, pile 2/0 to 5/0" \
    "WFScreenGame::onHintButton--> hint asked" "WM_CLOSE received" \
    "CLIGameInstance::loadGameThreadProc() quit event notified" "the loop ended with 0"; do
    line=$(grep -n -F -- "$text" "$log" | cut -d: -f1 | awk -v l="$last" '$1 > l' | head -1)
    [ -n "$line" ] || fail "no log line [$text] after line $last"
    last=$line
done
# Four characters, each seat's piles (8 columns, 4 free cells) and the 16 foundations.
objects=$(grep -o "4 players, [0-9]* objects" "$log" | grep -o "[0-9]* objects" | grep -o "[0-9]*")
[ "${objects:-0}" -ge 68 ] || fail "only ${objects:-0} objects on the table"
grep -q "no model maker" "$log" && fail "the characters have no models"
shot=$(find "$work" -name QVScreenShot01.bmp | head -1)
[ -n "$shot" ] && [ -s "$shot" ] || fail "no screenshot"
[ -n "${SHOT_COPY:-}" ] && cp "$shot" "$SHOT_COPY"
echo "table run: ${objects} objects on the table"

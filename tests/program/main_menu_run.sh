#!/bin/bash
# The main menu under Xvfb, driven by scripted input: a press during the fade from white
# reaches nothing; "Play Solitaire" sweeps its panel open and its Play starts a game; "Choose
# Game" slides out the variants, Golf hides the game's choices and Klondike shows them. The
# game screen's menu (Escape, Up to its last item, Enter) and its exit box (Enter) end the
# program with code 0. KEEP_SHOTS=<folder> keeps the screenshots as BMP files.
set -u
program=$1
suppressions=$2
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [ -n "${log:-}" ] && [ -f "$log" ] && tail -30 "$log"; exit 1; }

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
# Mesa's shader-cache writer, still busy at exit, can crash the leak checker's tracer.
export MESA_SHADER_CACHE_DISABLE=true
export LSAN_OPTIONS=suppressions=$suppressions

# run NAME SCRIPT: the program in a fresh home at its first-start size, 935x690; sets log, shot
# and code.
run() {
    local name=$1 script=$2
    local home=$work/$name
    mkdir -p "$home"
    printf '%b' "$script" > "$home/script.txt"
    env QUILVARINE_HOME="$home" QUILVARINE_SCRIPT="$home/script.txt" \
        timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$program" > "$home/out" 2>&1
    code=$?
    log=$home/quilvarine/QuilvarineLog1.txt
    shot=$home/quilvarine/QVScreenShot01.bmp
    [ -f "$shot" ] || fail "$name: no screenshot"
    [ -z "${KEEP_SHOTS:-}" ] || cp "$shot" "$KEEP_SHOTS/menu-$name.bmp"
}

# pixel FILE X Y: the colour (RRGGBB) of a 24-bit bottom-up BMP's pixel.
pixel() {
    local w h row off
    w=$(od -An -t u4 -j 18 -N 4 "$1" | tr -d ' ')
    h=$(od -An -t d4 -j 22 -N 4 "$1" | tr -d ' ')
    row=$(( (w * 3 + 3) / 4 * 4 ))
    off=$(( 54 + (h - 1 - $3) * row + $2 * 3 ))
    od -An -t x1 -j "$off" -N 3 "$1" | awk '{print $3 $2 $1}'
}

# The menu's entries at the left, 45 pixels apart from y 174; with the variants out, the
# entries below them move down by 139 pixels. The panels end 20 pixels inside the right edge.
quilvarine='100 196' solitaire='100 241' choose='100 286' internet='100 331' options='100 376'
klondike='100 322' golf='100 350' exit='100 561'
play_now='415 468'

# A press on Options during the fade, then Play Solitaire, its Play, and the game screen's exit.
run solitaire "loaded 1 move $options\nloaded 1 click left\nloaded 60 move $solitaire
loaded 60 click left\nloaded 100 key F11\nloaded 105 move $play_now\nloaded 105 click left
loaded 300 key Escape\nloaded 305 key Up\nloaded 310 key Enter\nloaded 320 key Enter\n"
[ "$code" -eq 0 ] || fail "solitaire run exit $code"
grep -q "selection 10" "$log" && fail "a press during the fade reached the menu"
grep -q "WFScreenMainMenu--> new game of type 0: 1 players, difficulty 1, series mode 3" "$log" ||
    fail "Play started no solitaire game"
grep -q "WFScreenGame::onExitConfirmed" "$log" || fail "the game screen's exit was not reached"
grep -q "the loop ended with 0" "$log" || fail "Exit did not end the loop"
[ "$(pixel "$shot" 880 187)" = 004966 ] || fail "no title band: $(pixel "$shot" 880 187)"
[ "$(pixel "$shot" 600 420)" = c1c1c1 ] || fail "no panel body: $(pixel "$shot" 600 420)"

# Golf hides the players, difficulty and duration choices; Klondike shows them again.
run golf "loaded 60 move $choose\nloaded 60 click left\nloaded 80 move $golf\nloaded 80 click left
loaded 120 key F11\nloaded 125 close\n"
[ "$code" -eq 0 ] || fail "golf run exit $code"
grep -q "selection 5" "$log" || fail "Golf was not chosen"
[ "$(pixel "$shot" 800 350)" = c1c1c1 ] || fail "Golf shows the choices: $(pixel "$shot" 800 350)"
run klondike "loaded 60 move $choose\nloaded 60 click left\nloaded 80 move $golf\nloaded 80 click left
loaded 100 move $klondike\nloaded 100 click left\nloaded 140 key F11\nloaded 145 close\n"
[ "$code" -eq 0 ] || fail "klondike run exit $code"
grep -q "selection 4" "$log" || fail "Klondike was not chosen"
[ "$(pixel "$shot" 800 350)" != c1c1c1 ] || fail "Klondike hides the choices"

echo "main menu runs: all checks passed"

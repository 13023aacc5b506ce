#!/bin/bash
# The whole program under Xvfb with a FIFO in place of every face file of its data folder: each
# face is refused at once with one log line, the system face draws instead, and the run goes
# through the main menu to a table and ends normally. Then a face table of random bytes and a
# bitmap font's empty metrics file: one log line for each file however many fonts use them.
set -u
program=$1
suppressions=$2
built=$(dirname "$program")
# Beside the build, so that the program can be linked rather than copied: the program finds
# its data folder beside its own path.
work=$(mktemp -d "$built/hostile-faces.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [ -n "${log:-}" ] && [ -f "$log" ] && tail -30 "$log"; exit 1; }

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
# Mesa's shader-cache writer, still busy at exit, can crash the leak checker's tracer.
export MESA_SHADER_CACHE_DISABLE=true
export LSAN_OPTIONS=suppressions=$suppressions

# install NAME: the program and a data folder of links to the built one; sets bin, data.
install() {
    bin=$work/$1
    data=$bin/data
    mkdir -p "$data"
    ln "$program" "$bin/quilvarine" 2>/dev/null || cp "$program" "$bin/quilvarine"
    for file in "$built"/data/*; do
        ln -s "$file" "$data/"
    done
}

# run NAME SCRIPT: the installed program in a fresh home; sets log and code.
run() {
    local home=$work/$1-home
    mkdir -p "$home"
    printf '%b' "$2" > "$home/script.txt"
    env QUILVARINE_HOME="$home" QUILVARINE_SCRIPT="$home/script.txt" \
        timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/quilvarine" > "$home/out" 2>&1
    code=$?
    log=$home/quilvarine/QuilvarineLog1.txt
}

install fifo
faces=0
for face in "$data"/*.ttf; do
    rm "$face"
    mkfifo "$face"
    faces=$((faces + 1))
done
[ "$faces" -gt 0 ] || fail "the data folder has no face files"
# Play Solitaire, its Play, then the game screen's menu and exit box (as in main_menu_run.sh).
run fifo "loaded 60 move 100 241\nloaded 60 click left\nloaded 105 move 415 468
loaded 105 click left\nloaded 400 key Escape\nloaded 405 key Up\nloaded 410 key Enter
loaded 420 key Enter\n"
[ "$code" -eq 0 ] || fail "FIFO faces: exit $code"
[ "$(grep -c "LiberationSans-Regular.ttf: not a regular file; the system face" "$log")" -eq 1 ] ||
    fail "the FIFO is not told once"
grep -q "cannot be made\|no face for the labels" "$log" && fail "a font went without a face"
grep -q "WFScreenMainMenu--> new game of type 0" "$log" || fail "no game from the main menu"
grep -q "WFScreenGame::onExitConfirmed" "$log" || fail "the table was not left"
grep -q "the loop ended with 0" "$log" || fail "the loop did not end"
for face in "$data"/*.ttf; do
    [ -p "$face" ] || fail "$face is no FIFO any more"
done

install tables
rm "$data/fontfaces.txt" "$data/fontArial.txt"
head -c 3000 /dev/urandom | tr -d '\t\n#' > "$data/fontfaces.txt"
: > "$data/fontArial.txt"
run tables "loaded 5 close\n"
[ "$code" -eq 0 ] || fail "bad tables: exit $code"
[ "$(grep -c "fontfaces.txt\] names no file for the face" "$log")" -eq 1 ] ||
    fail "the face table is not told once: $(grep -c "fontfaces.txt\]" "$log")"
[ "$(grep -c "fontArial.txt\]: the file is empty" "$log")" -eq 1 ] ||
    fail "the empty metrics file is not told once"
# Paths are logged as the program opens them, never with the game's own backslashes.
for log in "$work"/*-home/quilvarine/QuilvarineLog1.txt; do
    grep -q '\[/[^]]*\\' "$log" && fail "a logged path mixes separators: $(grep -m1 '\[/[^]]*\\' "$log")"
done
echo "hostile faces: all checks passed"

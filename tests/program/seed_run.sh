#!/bin/bash
# A seed deals the same on every start: the program opened at a table with the same seed twice,
# the first time on a new home (where it also makes the high-score file and the settings) and
# then on the home that start left; the table as dealt is dumped each time and compared, pile
# by pile, for every seat.
set -u
program=$1
suppressions=$2
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
folder=$work/quilvarine
log=$folder/QuilvarineLog1.txt
fail() { echo "FAIL: $*"; [ -f "$log" ] && tail -30 "$log"; exit 1; }

cat > "$work/script.txt" <<EOF2
wait-until game play 120
dump game
quit 0
EOF2

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
# Mesa's shader-cache writer, still busy at exit, can crash the leak checker's tracer.
export MESA_SHADER_CACHE_DISABLE=true QUILVARINE_FIXED_STEP=0.0333333
export LSAN_OPTIONS=suppressions=$suppressions

# deal NAME: one start at the table; the dealt piles go to $work/NAME.
deal() {
    env QUILVARINE_HOME="$work" QUILVARINE_SCRIPT="$work/script.txt" \
        timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$program" --table --variant klondike --players 2 --seed 5 > "$work/out" 2>&1
    local code=$?
    [ "$code" -eq 0 ] || fail "start $1 exit $code: $(tail -5 "$work/out")"
    grep -q "Random seed: 5" "$log" || fail "start $1 was not seeded with 5"
    grep -o "Script dump: pile .*" "$log" > "$work/$1"
    # Two seats: each one's stock and seven columns, the shared foundations.
    [ "$(wc -l < "$work/$1")" -ge 16 ] || fail "start $1 dumped no table"
}

deal first
grep -q "HighScoreFile::open--> creating" "$log" || fail "the first start found a high-score file"
deal second
grep -q "HighScoreFile::open--> creating" "$log" && fail "the second start made the file again"
diff "$work/first" "$work/second" > "$work/diff" ||
    fail "the second start dealt differently: $(head -4 "$work/diff")"
echo "seed run: the same $(wc -l < "$work/first") piles dealt on a new home and on a later start"

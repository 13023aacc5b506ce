#!/bin/bash
# A seed repeats every game a run deals: the program opened at a table with the same seed three
# times, the first time on a new home (where it also makes the high-score file and the
# settings), then on the home that start left, then on another new home. Each start dumps its
# first game as dealt, lets the computer players play it for a while, ends it from the in-game
# menu, starts the series' next game and dumps that as dealt; lets them play that one for
# another while, leaves it for the main menu (Quit to Main Menu) and starts a game there (Play
# Quilvarine, Play Now), dumped as dealt too. The whiles differ from start to start, so that
# the computer players draw the random generator a different number of times. The three games
# are compared, pile by pile, for every seat, with the players' names.
set -u
program=$1
suppressions=$2
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
home=$work
log=$home/quilvarine/QuilvarineLog1.txt
fail() { echo "FAIL: $*"; [ -f "$log" ] && tail -30 "$log"; exit 1; }

# script SECONDS FRAMES: game 1 played for the seconds, then ended (Escape, Down, Enter: "Start
# New Game"); its results come up 1.5 s after the end. Should the high-score name box come up,
# the n is its name and the first Enter its OK; the next Enter starts the next game, which is
# played for the frames (of 1/30 s) and left for the main menu, whose Play Now starts game 3.
script() {
    printf '%s\n' "wait-until game play 120" "dump game" "playing $1 key Escape" \
        "after 5 key Down" "after 5 key Enter" "wait-until game over 120" "after 90 text n" \
        "after 5 key Enter" "after 10 key Enter" "wait-until game play 120" "dump game" \
        "after $2 key Escape" "wait-until shows gameScreen.quitToMainMenu 5" \
        "click left control gameScreen.quitToMainMenu" "wait-until screen main-menu 30" \
        "wait-until idle 30" "click left control mainMenu.playQuilvarine" \
        "wait-until shows playNowDlg.quilvarineDesc 5" \
        "after 10 click left control playNowDlg.playNow" "wait-until screen game 30" \
        "wait-until game play 120" "dump game" "quit 0" > "$work/script.txt"
}

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
# Mesa's shader-cache writer, still busy at exit, can crash the leak checker's tracer.
export MESA_SHADER_CACHE_DISABLE=true QUILVARINE_FIXED_STEP=0.0333333
export LSAN_OPTIONS=suppressions=$suppressions

# deal NAME SECONDS FRAMES [HOME]: one start at the table on HOME ($work unless given), game 1
# played for the seconds, game 2 for the frames; the dealt piles of the three games go to
# $work/NAME.1 to $work/NAME.3.
deal() {
    script "$2" "$3"
    home=${4:-$work}
    log=$home/quilvarine/QuilvarineLog1.txt
    env QUILVARINE_HOME="$home" QUILVARINE_SCRIPT="$work/script.txt" \
        timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$program" --table --variant klondike --players 2 --difficulty 1 --seed 5 \
        > "$work/out" 2>&1
    local code=$?
    [ "$code" -eq 0 ] || fail "start $1 exit $code: $(tail -5 "$work/out")"
    grep -q "Random seed: 5" "$log" || fail "start $1 was not seeded with 5"
    grep -q "CLIGameInstance::onKey--> the next game" "$log" || fail "start $1 played no next game"
    grep -q "WFScreenMainMenu--> new game of type 0: 3 players, difficulty 1" "$log" ||
        fail "start $1 started no game from the main menu"
    # Each dump: the game's state, the series (games played), the players' names, then the piles.
    grep -o "Script dump: \(game:.*\|series:.*\|player [0-9]* \[[^]]*\]\|pile .*\)" "$log" |
        awk -v out="$work/$1" '/dump: game/ { ++game } { print > (out "." game) }'
    local game
    for game in 1 2 3; do
        # Two seats (three in game 3): each one's stock and seven columns, the foundations.
        [ "$(grep -c "dump: pile" "$work/$1.$game" 2> /dev/null)" -ge 16 ] ||
            fail "start $1 dumped no table for game $game"
    done
    grep -q "1 games played" "$work/$1.2" || fail "start $1's second dump is not the next game"
    grep -q "game: .*, 3 players" "$work/$1.3" && grep -q "0 games played" "$work/$1.3" ||
        fail "start $1's third dump is not the main menu's new series"
}

deal first 1 120
grep -q "HighScoreFile::open--> creating" "$log" || fail "the first start found a high-score file"
deal second 4 30
grep -q "HighScoreFile::open--> creating" "$log" && fail "the second start made the file again"
mkdir "$work/other"
deal third 2.5 75 "$work/other"
grep -q "HighScoreFile::open--> creating" "$log" || fail "the third start found a high-score file"
for start in second third; do
    for game in 1 2 3; do
        diff "$work/first.$game" "$work/$start.$game" > "$work/diff" ||
            fail "the $start start dealt game $game differently: $(head -4 "$work/diff")"
    done
done
diff -q "$work/first.1" "$work/first.2" > /dev/null && fail "the next game was dealt as the first"
echo "seed run: a series of two games and the main menu's game after it dealt alike" \
    "($(grep -c "dump: pile" "$work/first.3") piles in the last) on two new homes and on a" \
    "later start"

#!/bin/bash
# Cold start of the program with its window: seconds from the process's start to the first
# frame presented and to the end of the loading thread's work, as the program logs them, over
# several runs in fresh homes under Xvfb with Mesa's software renderer.
#
#   bash bench/cold_start.sh [PROGRAM] [RUNS]    (default build/release/quilvarine, 5 runs)
set -u
program=${1:-build/release/quilvarine}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
printf 'at 1.5 close\n' > "$work/script.txt"
firsts=()
loads=()
for run in $(seq "$runs"); do
    home=$work/home$run
    mkdir -p "$home"
    QUILVARINE_HOME=$home QUILVARINE_SCRIPT=$work/script.txt \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$program" > /dev/null 2>&1
    log=$home/quilvarine/QuilvarineLog1.txt
    firsts+=("$(grep -o 'first frame at [0-9.]*' "$log" | grep -o '[0-9.]*$')")
    loads+=("$(grep -o 'load finished at [0-9.]*' "$log" | grep -o '[0-9.]*$')")
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
echo "runs: $runs"
echo "first frame:   median $(median "${firsts[@]}") s   (all: ${firsts[*]})"
echo "end of load:   median $(median "${loads[@]}") s   (all: ${loads[*]})"

#!/bin/bash
# The processor time an idle main menu costs: the program is started under Xvfb with Mesa's
# software renderer at 1024 x 768 and scripted to the main menu; once the menu is idle the
# process's own processor time (user and system, every thread) is read from /proc, again
# FRAMES frames later, and the program is closed. Prints, for each run and as medians, the
# share of one core the menu took, its frames a second and the processor time of a frame.
#
#   bash bench/idle_menu_cpu.sh [PROGRAM] [RUNS] [FRAMES]
#       (default build/release/quilvarine, 3 runs of 600 frames)
set -u
program=${1:-build/release/quilvarine}
runs=${2:-3}
frames=${3:-600}
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy QUILVARINE_HEADLESS=1
export MESA_SHADER_CACHE_DISABLE=true
ticks_per_second=$(getconf CLK_TCK)

# ticks PID: the process's user plus system time in clock ticks.
ticks() {
    # Fields 14 and 15 after the command name, which may hold blanks, in parentheses.
    sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'
}
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

shares=()
rates=()
costs=()
for run in $(seq "$runs"); do
    home=$work/home$run
    mkdir -p "$home/quilvarine"
    printf '%s\n' cfgWindowWidth=1024 cfgWindowHeight=768 > "$home/quilvarine/settings"
    cat > "$work/script$run.txt" <<EOF
wait-until screen main-menu 120
wait-until idle 30
after 30 dump ui
after $frames dump ui
file $work/done$run close
EOF
    QUILVARINE_HOME=$home QUILVARINE_SCRIPT=$work/script$run.txt \
        xvfb-run -a -s "-screen 0 1280x1024x24" \
        sh -c 'echo $$ > "$0"; exec "$1"' "$work/pid$run" "$program" > "$work/out$run" 2>&1 &
    runner=$!
    log=$home/quilvarine/QuilvarineLog1.txt
    # dumps LOG: how many dumps the log holds so far.
    dumps() {
        local n
        n=$(grep -c "Script dump: ui" "$log" 2>/dev/null)
        echo "${n:-0}"
    }
    until [ "$(dumps)" -ge 1 ]; do
        kill -0 "$runner" 2>/dev/null || { echo "run $run: the program ended early"; exit 1; }
        sleep 0.02
    done
    pid=$(cat "$work/pid$run")
    start=$(ticks "$pid")
    began=$(date +%s.%N)
    until [ "$(dumps)" -ge 2 ]; do
        kill -0 "$runner" 2>/dev/null || { echo "run $run: the program ended early"; exit 1; }
        sleep 0.02
    done
    end=$(ticks "$pid")
    ended=$(date +%s.%N)
    touch "$work/done$run"
    wait "$runner"
    read -r share rate cost < <(awk -v t=$((end - start)) -v hz="$ticks_per_second" \
        -v s="$(echo "$ended - $began" | bc -l)" -v f="$frames" \
        'BEGIN {printf "%.0f %.1f %.1f", 100 * t / hz / s, f / s, 1000 * t / hz / f}')
    shares+=("$share")
    rates+=("$rate")
    costs+=("$cost")
    echo "run $run: ${share} % of a core, ${rate} frames a second, ${cost} ms of processor a frame"
done
echo "idle main menu, medians: $(median "${shares[@]}") % of a core (runs: ${shares[*]}), \
$(median "${rates[@]}") frames a second, $(median "${costs[@]}") ms of processor a frame"

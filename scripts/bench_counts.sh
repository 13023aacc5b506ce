#!/usr/bin/env bash
# The callgrind mode of scripts/bench_compare.sh (see there): instructions of the solver's
# searches and headless matches, an older commit against this tree, samples left out and in.
#
#   bash scripts/bench_counts.sh [BASE_COMMIT]
set -euo pipefail

base=${1:-main}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QV_CALLGRIND_JOBS:-3}
variants="klondike freecell thirteen golf ruvod"
work=$(mktemp -d)
trap 'git -C "$root" worktree remove --force "$work/base" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

build() {  # source folder, build folder, extra CMake options
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BENCH=ON -DQV_TESTS=OFF \
        "${@:3}" >/dev/null
    cmake --build "$2" -j"${QV_BUILD_JOBS:-3}" --target qv_solver_counts >/dev/null
}

if [ -n "${QV_COUNTS_BUILDS:-}" ]; then
    read -r base_on base_off now_on now_off <<<"$QV_COUNTS_BUILDS"
else
    git -C "$root" worktree add --detach "$work/base" "$base" >/dev/null
    # The older commit counts with this tree's program, so both run the same searches.
    mkdir -p "$work/base/bench/callgrind"
    cp "$root/bench/callgrind/solver_counts.cpp" "$work/base/bench/callgrind/"
    cp "$root/bench/solver_bench_fixtures.h" "$work/base/bench/"
    if ! grep -q qv_solver_counts "$work/base/bench/CMakeLists.txt"; then
        sed -n '/^# The solver.s searches and headless matches run once/,$p' \
            "$root/bench/CMakeLists.txt" >>"$work/base/bench/CMakeLists.txt"
    fi
    base_on=$work/base-on
    base_off=$work/base-off
    now_on=$root/build/counts-on
    now_off=$root/build/counts-off
    build "$work/base" "$base_on"
    build "$work/base" "$base_off" -DQV_HOT_PATH_SAMPLES=OFF
    build "$root" "$now_on"
    build "$root" "$now_off" -DQV_HOT_PATH_SAMPLES=OFF
fi

# One run: BUILD MODE VARIANT SAMPLES -> "<instructions> <program output>" in $work/runs.
mkdir -p "$work/runs"
run() {
    local build=$1 mode=$2 variant=$3 samples=$4
    local name
    name=$(basename "$build")-$mode-$variant-$samples
    local output
    output=$(valgrind --tool=callgrind --callgrind-out-file="$work/runs/$name.cg" \
        --toggle-collect='*qvCounted*' "$build/bench/qv_solver_counts" "$mode" "$variant" \
        "$samples" 2>/dev/null)
    local ir
    ir=$(sed -n 's/^totals: //p' "$work/runs/$name.cg")
    echo "$ir $output" >"$work/runs/$name.txt"
}
export -f run
export work

{
    for variant in $variants; do
        for build in "$base_off" "$now_off"; do
            echo "$build search $variant 0"
        done
        for build in "$base_off" "$now_off"; do
            echo "$build match $variant 0"
        done
        for build in "$base_on" "$now_on"; do
            echo "$build match $variant 1"
        done
    done
} | xargs -P "$jobs" -L 1 bash -c 'run "$@"' _

result() {  # BUILD MODE VARIANT SAMPLES -> the run's line
    cat "$work/runs/$(basename "$1")-$2-$3-$4.txt"
}
same() {  # two result lines: whether the program printed the same
    if [ "$(cut -d' ' -f2- <<<"$1")" = "$(cut -d' ' -f2- <<<"$2")" ]; then
        echo same
    else
        echo DIFFERENT
    fi
}

echo "Instructions per expansion of the hint searches (Search/<variant>), samples left out:"
printf '%-10s %10s %10s %9s  %s\n' variant base now change work
for variant in $variants; do
    b=$(result "$base_off" search "$variant" 0)
    n=$(result "$now_off" search "$variant" 0)
    awk -v v="$variant" -v b="$b" -v n="$n" -v w="$(same "$b" "$n")" 'BEGIN {
        split(b, x, " "); split(n, y, " ");
        pb = x[1] / x[3]; pn = y[1] / y[3];
        printf "%-10s %10.0f %10.0f %+8.1f%%  %s (%s expansions)\n", v, pb, pn, 100 * (pn / pb - 1), w, y[3] }'
done
echo
echo "Instructions of a whole seeded four-player match (millions), samples left out / on:"
printf '%-10s %28s %28s  %s\n' variant "base: out / on" "now: out / on" work
for variant in $variants; do
    bo=$(result "$base_off" match "$variant" 0)
    bn=$(result "$base_on" match "$variant" 1)
    no=$(result "$now_off" match "$variant" 0)
    nn=$(result "$now_on" match "$variant" 1)
    work_same="base $(same "$bo" "$bn"), now $(same "$no" "$nn"), base/now $(same "$bo" "$no")"
    awk -v v="$variant" -v bo="$bo" -v bn="$bn" -v no="$no" -v nn="$nn" -v w="$work_same" 'BEGIN {
        split(bo, a, " "); split(bn, b, " "); split(no, c, " "); split(nn, d, " ");
        printf "%-10s %9.1f / %8.1f (%+5.1f%%) %9.1f / %8.1f (%+5.1f%%)  %s\n", v,
            a[1] / 1e6, b[1] / 1e6, 100 * (b[1] / a[1] - 1),
            c[1] / 1e6, d[1] / 1e6, 100 * (d[1] / c[1] - 1), w }'
done

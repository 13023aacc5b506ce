#!/usr/bin/env bash
# Side-by-side speed of the computer opponents: builds the benchmark program of this tree, of
# this tree with the hot-path profiler samples left out of the build, and of an older commit
# (with this tree's benchmarks, so both measure the same positions), then runs the three one
# after the other on one core, each benchmark in turn, and prints their figures.
#
#   bash scripts/bench_compare.sh [BASE_COMMIT] [BENCHMARK_FILTER]
#   bash scripts/bench_compare.sh --callgrind [BASE_COMMIT]
#
# QV_BENCH_CORE picks the core (default 2), QV_BUILD_JOBS the build's parallel jobs (default 3).
# The older commit is checked out in a temporary worktree that is removed afterwards.
#
# --callgrind counts processor instructions under valgrind's callgrind instead, which the
# machine's load does not disturb: it builds the small program qv_solver_counts
# (bench/callgrind/solver_counts.cpp, with this tree's copy of it in the older commit) of both
# trees, each with the hot-path samples built in and left out, and prints two tables: the
# instructions per expansion of every variant's hint searches (Search/<variant>) with the
# samples left out, and the instructions of every variant's whole seeded four-player match
# with the samples left out and built in (on, as shipped). Each line also says whether the
# builds did the same work (the same expansions, or the same frames, moves and points).
# QV_CALLGRIND_JOBS runs that many callgrind runs side by side (default 3);
# QV_COUNTS_BUILDS="BASE_ON BASE_OFF NOW_ON NOW_OFF" names four build folders already holding
# qv_solver_counts, and nothing is built.
set -euo pipefail

if [ "${1:-}" = --callgrind ]; then
    exec bash "$(dirname "$0")/bench_counts.sh" "${@:2}"
fi

base=${1:-main}
filter=${2:-'Search/|MemoryPerNode|HeadlessMatch'}
core=${QV_BENCH_CORE:-2}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'git -C "$root" worktree remove --force "$work/base" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

build() {  # source folder, build folder, extra CMake options
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BENCH=ON -DQV_TESTS=OFF \
        "${@:3}" >/dev/null
    cmake --build "$2" -j"${QV_BUILD_JOBS:-3}" --target qv_bench >/dev/null
}

git -C "$root" worktree add --detach "$work/base" "$base" >/dev/null
# This tree's version of every benchmark file the older commit has (benchmarks of subsystems
# it lacks would not build there).
for file in "$work"/base/bench/*.cpp; do
    if [ -f "$root/bench/$(basename "$file")" ]; then
        cp "$root/bench/$(basename "$file")" "$file"
    fi
done
# and the headers they share.
cp "$root"/bench/*.h "$work/base/bench/"
build "$work/base" "$work/base-build"
build "$root" "$root/build/bench-compare"
build "$root" "$root/build/bench-compare-nosamples" -DQV_HOT_PATH_SAMPLES=OFF

names=$("$root/build/bench-compare/bench/qv_bench" --benchmark_list_tests \
    --benchmark_filter="$filter")
for name in $names; do
    for which in base now now-nosamples; do
        case $which in
            base) program="$work/base-build/bench/qv_bench" ;;
            now) program="$root/build/bench-compare/bench/qv_bench" ;;
            now-nosamples) program="$root/build/bench-compare-nosamples/bench/qv_bench" ;;
        esac
        line=$(taskset -c "$core" "$program" --benchmark_filter="^${name}\$" \
            --benchmark_min_time=0.5 2>/dev/null | grep "^${name} " || true)
        printf '%-14s %s\n' "$which" "${line:-$name (not run)}"
    done
done

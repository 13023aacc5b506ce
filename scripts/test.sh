#!/usr/bin/env bash
# Installs the packages, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test, then the threading tests under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
# Compiler cache entries keyed relative to the checkout, so that another clone on the same
# machine reuses them.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# The test programs share a precompiled header; these let the cache serve files that use it.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON -DQV_BENCH=OFF
cmake --build build/test -j "$jobs"
# intercept_tls_get_addr=0: this compiler's runtime takes a dynamic TLS block that happens to sit
# at one offset in its page for an old C library's header and reads a bogus range from before it,
# so the leak checker's tracer crashes at exit now and then (seen beside Mesa's threads).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 600
if [ -f scripts/tsan-tests.txt ] && grep -q '[^[:space:]]' scripts/tsan-tests.txt; then
    cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TSAN=ON -DQV_BENCH=OFF
    targets=$(grep -v '^#' scripts/tsan-tests.txt | awk '{print $1}' | sort -u)
    cmake --build build/tsan -j "$jobs" --target $targets
    export TSAN_OPTIONS=halt_on_error=1
    grep -v '^#' scripts/tsan-tests.txt | while read -r target filter _; do
        [ -n "$target" ] || continue
        "build/tsan/$target" --gtest_filter="${filter:-*}"
    done
fi

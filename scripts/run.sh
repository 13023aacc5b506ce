#!/usr/bin/env bash
# Installs the packages, builds the program, installs its desktop entry for the user and
# runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=OFF
cmake --build build/release -j "$(nproc)"
# The desktop entry and icons, for the user's menus.
bash scripts/install-desktop.sh build/release/quilvarine build/release/data
exec build/release/quilvarine "$@"

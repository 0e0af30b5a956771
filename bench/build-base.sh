#!/usr/bin/env bash
# Builds the frame bench and the game of another commit (default main) into a build folder of its own, for
# bench/frame-cost.sh and bench/headless_start.py to show beside this one: that commit's sources with this tree's
# bench/ frame driver.
#   bench/build-base.sh [REF] [DIR]
set -euo pipefail
REF=${1:-main}
DIR=${2:-build-base}
SRC="$DIR/src-tree"
rm -rf "$SRC"
mkdir -p "$SRC"
git archive "$REF" | tar -x -C "$SRC"
# The archive dates files by the commit: newer dates, so a build left in DIR from another commit is redone.
find "$SRC" -type f -exec touch {} +
cp bench/level_play.cpp bench/GamePlayBenchScene.h "$SRC/bench/"
cmake -S "$SRC" -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHM_BUILD_TESTS=${BASE_TESTS:-OFF} >/dev/null
cmake --build "$DIR" -j "${JOBS:-4}" --target bench_level_play housemouse

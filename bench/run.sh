#!/usr/bin/env bash
# Runs every benchmark program of the build folder given (default build). BASE_BUILD names a second build folder
# (bench/build-base.sh makes one of another commit) whose level frame is shown beside this one's.
set -euo pipefail
BUILD=${1:-build}
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
echo "== level-9 headless frame (time, game time per wall second, callgrind instructions)${BASE_BUILD:+ beside $BASE_BUILD}"
bash bench/frame-cost.sh "$BUILD" "${BASE_BUILD:-}" || true
echo "== window load (peak memory and CPU share over 30 s, main menu and level 9)"
python3 bench/window_load.py "$BUILD" || true
echo "== window first frame"
python3 bench/window_first_frame.py "$BUILD" || true
echo "== headless start to the first scene${BASE_BUILD:+ beside $BASE_BUILD}"
python3 bench/headless_start.py "$BUILD" ${BASE_BUILD:+"$BASE_BUILD"} || true

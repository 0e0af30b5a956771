#!/usr/bin/env bash
# Runs every benchmark program of the build folder given (default build).
set -euo pipefail
BUILD=${1:-build}
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
echo "== window load (peak memory and CPU share over 30 s, main menu and level 9)"
python3 bench/window_load.py "$BUILD" || true
echo "== window first frame"
python3 bench/window_first_frame.py "$BUILD" || true

#!/usr/bin/env bash
# The level-9 headless frame: microseconds and game time per wall second (Google Benchmark), and instructions per
# frame (callgrind over the timed frames only). Given a second build folder (say one of main, made by
# bench/build-base.sh), its figures are printed beside this build's.
#   bench/frame-cost.sh [BUILD] [BASE_BUILD]
set -euo pipefail
BUILD=${1:-build}
BASE=${2:-}
FRAMES=${FRAME_COST_FRAMES:-1000}
# Frames run before counting: the benchmark's timed frames are mostly the mouse at rest against a wall.
WARM=${FRAME_COST_WARM:-1000}
LEVEL=${FRAME_COST_LEVEL:-9}

# Prints "microseconds game_x" for one binary.
timed() {
  "$1" --benchmark_filter="BM_GamePlayFrameHeadless/${LEVEL}\$" --benchmark_min_time=1 \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"?,/ { us = $4; gx = $NF } END { printf "%.2f %.0f\n", us, gx }'
}

# Prints the instructions per frame for one binary.
counted() {
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
    "$1" --callgrind-frames "$LEVEL" "$FRAMES" "$WARM" >/dev/null 2>&1
  awk -v n="$FRAMES" '/^(summary|totals):/ { t = $2 } END { printf "%.0f\n", t / n }' "$out"
  rm -f "$out"
}

command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 1; }
printf '%-10s %12s %14s %16s\n' build "us/frame" "game s/wall s" "instr/frame"
for b in ${BASE:+"$BASE"} "$BUILD"; do
  bin="$b/bench/bench_level_play"
  [ -x "$bin" ] || { echo "no $bin"; continue; }
  read -r us gx < <(timed "$bin")
  printf '%-10s %12s %14s %16s\n' "$(basename "$b")" "$us" "${gx}x" "$(counted "$bin")"
done
echo "(level $LEVEL; instructions over $FRAMES frames after $WARM; $(nproc) cores, $(nproc --all) in all)"

#!/usr/bin/env bash
# Takes a window picture of each level's start on software GL (no X needed): the mouse just placed, with the
# marker or pointer that shows its first goal. Pictures go to OUT_DIR/level0.png, level1.png ... (one per level).
# Usage: scripts/level-start-shots.sh [OUT_DIR] [BUILD_DIR]   (defaults: shots, build). Levels: LEVELS="2 4".
# MARKS=1 also writes levelN.marks.jsonl beside each picture: where the game drew its guidance (docs/headless.md).
set -u
OUT="${1:-shots}"
BUILD="${2:-build}"
GAME="$BUILD/housemouse"
if [ ! -x "$GAME" ]; then
    echo "level-start-shots: no game binary at $GAME (build first: make build)" >&2
    exit 2
fi
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
. "$(dirname "$0")/levels.sh"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/housemouse-shots.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
status=0
for level in ${LEVELS:-$LEVEL_LIST}; do
    script="$WORK/level$level.script"
    level_start_script "$level" "$OUT/level$level.png" ${MARKS:+marks} >"$script"
    if "$GAME" --quiet --data-dir "$WORK/data$level" --width 1280 --height 720 \
        --pref "$ALL_OPEN" --script "$script"; then
        echo "level $level: $OUT/level$level.png"
    else
        echo "level $level: no picture (exit $?)" >&2
        status=1
    fi
done
exit $status

#!/usr/bin/env bash
# The contrast check of the play guidance: a 1280x720 window picture of each level's start (software GL, no X
# needed), with the screen marks of the guidance in it, measured by tools/contrast/contrast.py. Prints one table,
# a line per level and kind of guidance (the worst ratio and what carries it); exits 1 when one is below 3:1.
# Usage: scripts/contrast-check.sh [BUILD_DIR] [OUT_DIR]   (defaults: build, a temporary folder; pictures and marks
# are kept in OUT_DIR when given). LEVELS="2 4" checks some levels; JOBS=N runs N games at once (default 4);
# ROWS=1 adds a line per element; LEAST=R sets the least ratio; WIDTH=720 HEIGHT=1280 another window size.
set -u
BUILD="${1:-build}"
GAME="$BUILD/housemouse"
HERE="$(cd "$(dirname "$0")" && pwd)"
if [ ! -x "$GAME" ]; then
    echo "contrast-check: no game binary at $GAME (build first: make build)" >&2
    exit 2
fi
. "$HERE/levels.sh"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/housemouse-contrast.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
OUT="${2:-$WORK/shots}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
JOBS="${JOBS:-4}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# The same moment as scripts/level-start-shots.sh (level_start_script). The menus before play run undrawn at the
# fixed step (--start-scene), so only the last seconds take real time.
shoot() {
    local level="$1" script="$WORK/level$1.script"
    level_start_script "$level" "$OUT/level$level.png" marks >"$script"
    if ! "$GAME" --quiet --data-dir "$WORK/data$level" --width "${WIDTH:-1280}" --height "${HEIGHT:-720}" --start-scene GamePlay \
        --pref "$ALL_OPEN" --script "$script" >"$WORK/level$level.log" 2>&1; then
        echo "level $level: no picture (the run failed)" >&2
        sed "s/^/level $level:   /" "$WORK/level$level.log" | head -5 >&2
        return 1
    fi
}

status=0
running=0
pictures=()
for level in ${LEVELS:-$LEVEL_LIST}; do
    pictures+=("$OUT/level$level.png")
    shoot "$level" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n || status=2
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || status=2
    running=$((running - 1))
done
[ "$status" -eq 0 ] || exit "$status"
python3 "$HERE/../tools/contrast/contrast.py" --least "${LEAST:-3}" ${ROWS:+--rows} "${pictures[@]}"

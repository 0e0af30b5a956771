#!/usr/bin/env bash
# The operator's worked example (docs/operators.md): the autopilot and the eye-bot each play every level
# headless against a reference collector of their own on loopback, and the collector's report prints each
# funnel; OUT_DIR keeps the two stores and a page with each funnel drawn.
# Usage: scripts/operator-funnels.sh [BUILD_DIR] [OUT_DIR]   (defaults: build, build/funnels)
set -euo pipefail
BUILD="${1:-build}"
OUT="${2:-$BUILD/funnels}"
GAME="$BUILD/housemouse"
COLLECTOR="$(dirname "$0")/../tools/collector/collector.py"
if [ ! -x "$GAME" ]; then
    echo "operator-funnels: no game binary at $GAME (build first: make build)" >&2
    exit 2
fi
. "$(dirname "$0")/levels.sh"
mkdir -p "$OUT"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/housemouse-funnels.XXXXXX")"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

# collect NAME: starts a collector storing into OUT/NAME.sqlite3 on a free port; sets URL.
collect() {
    rm -f "$OUT/$1.sqlite3" "$OUT/$1.sqlite3-wal" "$OUT/$1.sqlite3-shm"
    "$COLLECTOR" --port 0 --db "$OUT/$1.sqlite3" --quiet >"$WORK/$1.out" &
    PIDS+=($!)
    for _ in $(seq 100); do
        URL="$(sed -n 's/^collector: listening on \(http:[^ ]*\).*/\1/p' "$WORK/$1.out")"
        [ -n "$URL" ] && return 0
        sleep 0.05
    done
    echo "operator-funnels: the collector for $1 did not start" >&2
    exit 1
}

# queued DATA_DIR: events the game still holds unsent (its last moments go with the next launch).
queued() {
    /usr/bin/python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM events").fetchone()[0])' \
        "$1/analytics.sqlite3"
}

# play NAME OPTION [ARGS...]: every level in one data folder (one installation), each a launch of its own.
play() {
    local name="$1" option="$2"
    shift 2
    collect "$name"
    mkdir -p "$WORK/$name"
    for level in $LEVEL_LIST; do
        "$GAME" --headless --quiet --data-dir "$WORK/$name" --analytics-url "$URL" "$@" "$option" "$level" \
            --max-seconds 900 | grep -E '^(AUTOPILOT|EYEBOT) ' | tail -n 1 || true
    done
    echo
    echo "== $name: report of $OUT/$name.sqlite3 (events still queued in the game: $(queued "$WORK/$name"))"
    "$COLLECTOR" report "$OUT/$name.sqlite3" --html "$OUT/$name.html"
    echo
}

play autopilot --autopilot
# The eye-bot finds its levels on the screen: every level is open in its save.
play eyebot --eyebot --pref "$ALL_OPEN"
echo "pages: $OUT/autopilot.html $OUT/eyebot.html"

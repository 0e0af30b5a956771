#!/usr/bin/env bash
# Plays each level with the autopilot (all of them at once, each from a save with every level open) and
# writes BUILD/report/index.html: the autopilot table, each level's map (--map) and each run's trace timeline.
# Usage: scripts/report.sh [BUILD_DIR]   (default: build). Exits 0 once the report is written, 2 when it cannot be.
set -u
BUILD="${1:-build}"
GAME="$BUILD/housemouse"
HERE="$(cd "$(dirname "$0")/.." && pwd)"
TIMELINE="$HERE/tools/trace-timeline.py"
OUT="$BUILD/report"
if [ ! -x "$GAME" ]; then
    echo "report: no game binary at $GAME (build first: make build)" >&2
    exit 2
fi
start=$(date +%s.%N)
rm -rf "$OUT"
mkdir -p "$OUT"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/housemouse-report.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
. "$HERE/scripts/levels.sh"
SAVE="$ALL_OPEN"

play() {
    local level=$1
    "$GAME" --headless --quiet --data-dir "$WORK/data$level" --pref "$SAVE" --autopilot "$level" \
        --max-seconds 900 --trace "$OUT/level$level.jsonl" --map "$OUT/level$level.png" \
        >"$WORK/out$level.txt" 2>"$WORK/err$level.txt"
    echo $? >"$WORK/rc$level.txt"
    "$TIMELINE" "$OUT/level$level.jsonl" "$OUT/level$level-timeline.html" --title "level $level" 2>>"$WORK/err$level.txt"
    "$TIMELINE" "$OUT/level$level.jsonl" "$OUT/level$level-timeline.png" --title "level $level" 2>>"$WORK/err$level.txt"
}
for level in $LEVEL_LIST; do play "$level" & done
wait

# The table: every key=value of each AUTOPILOT line, in the order the first line that has it gives.
keys=()
declare -A cell
won=0
for level in $LEVEL_LIST; do
    line="$(grep '^AUTOPILOT ' "$WORK/out$level.txt" | tail -n 1)"
    [ -n "$line" ] || line="AUTOPILOT level=$level won=0 note=no-result(exit-$(cat "$WORK/rc$level.txt"))"
    rest="${line#AUTOPILOT }"
    # note= is last and may hold spaces.
    note=""
    case "$rest" in *" note="*) note="${rest#* note=}"; rest="${rest%% note=*}" ;; esac
    for kv in $rest; do
        k="${kv%%=*}"
        [[ " ${keys[*]} " == *" $k "* ]] || keys+=("$k")
        cell["$level,$k"]="${kv#*=}"
    done
    if [ -n "$note" ]; then
        [[ " ${keys[*]} " == *" note "* ]] || keys+=("note")
        cell["$level,note"]="$note"
    fi
    [ "${cell[$level,won]:-0}" = 1 ] && won=$((won + 1))
done

esc() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }
{
    echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>House Mouse autopilot report</title>'
    echo '<style>body{font-family:sans-serif;margin:16px} table{border-collapse:collapse} td,th{border:1px solid #bbb;padding:3px 8px}'
    echo '.lost{background:#fdd} img{max-width:100%;border:1px solid #ccc} h2{margin-top:32px}</style></head><body>'
    echo "<h1>Autopilot report</h1><p>$won of $LEVEL_COUNT levels won. Each level played from a save with every level open.</p>"
    echo '<table><tr>'
    for k in "${keys[@]}"; do echo "<th>$k</th>"; done
    echo '<th>map</th><th>timeline</th></tr>'
    for level in $LEVEL_LIST; do
        cls=""
        [ "${cell[$level,won]:-0}" = 1 ] || cls=' class="lost"'
        echo "<tr$cls>"
        for k in "${keys[@]}"; do echo "<td>$(printf '%s' "${cell[$level,$k]:-}" | esc)</td>"; done
        echo "<td><a href=\"#level$level\">map</a></td><td><a href=\"level$level-timeline.html\">timeline</a></td></tr>"
    done
    echo '</table>'
    for level in $LEVEL_LIST; do
        echo "<h2 id=\"level$level\">Level $level</h2>"
        if [ -s "$OUT/level$level.png" ]; then
            echo "<p><img src=\"level$level.png\" width=\"900\" alt=\"map of level $level\"></p>"
        else
            echo "<p>No map: $(grep -h 'level map' "$WORK/err$level.txt" | head -n 1 | esc)</p>"
        fi
        if [ -s "$OUT/level$level-timeline.png" ]; then
            echo "<p><a href=\"level$level-timeline.html\"><img src=\"level$level-timeline.png\" alt=\"timeline of level $level\"></a></p>"
        fi
        # The trace's run header: what build, options and machine made this run.
        if [ -s "$OUT/level$level.jsonl" ]; then
            echo "<p><code>$(head -n 1 "$OUT/level$level.jsonl" | esc)</code></p>"
        fi
        echo "<p><a href=\"level$level-timeline.html\">timeline with hover text</a> &middot; <a href=\"level$level.jsonl\">trace</a></p>"
    done
    echo '</body></html>'
} >"$OUT/index.html"

end=$(date +%s.%N)
echo "report: $OUT/index.html ($won of 10 levels won)"
awk -v a="$start" -v b="$end" 'BEGIN { printf "wall time: %.1f s\n", b - a }'

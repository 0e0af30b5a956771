#!/usr/bin/env bash
# Plays every level with the autopilot from a fresh install (one data folder, so each win opens the next
# level) and prints a table: level, won, game seconds, the level's time limit and the share of it played, the
# share of play frames in which guidance toward the current goal showed, damage taken, health left, ads shown,
# and the total wall time. Beside it, the eye-bot (a player who sees only the screen) plays each level walking and
# sprinting from a save with every level open, and a second table sets share, won and damage of the three side
# by side (and the eye-bot's turn-asides at walls). Only the autopilot's wins decide the exit code.
# Usage: scripts/autopilot-all.sh [BUILD_DIR]   (default: build). Exits 1 unless every level was won.
set -u
BUILD="${1:-build}"
GAME="$BUILD/housemouse"
if [ ! -x "$GAME" ]; then
    echo "autopilot: no game binary at $GAME (build first: make build)" >&2
    exit 2
fi
. "$(dirname "$0")/levels.sh"
DATA="$(mktemp -d "${TMPDIR:-/tmp}/housemouse-autopilot.XXXXXX")"
trap 'rm -rf "$DATA"' EXIT

# field NAME LINE: the value of NAME= in a result line ("-" when missing).
field() {
    local v
    v=$(sed -n "s/.* $1=\(-\{0,1\}[0-9.]*\).*/\1/p" <<<"$2")
    echo "${v:--}"
}
# eyebot LEVEL OPTION: one eye-bot run's line, from its own data folder with every level open.
eyebot() {
    local dir="$DATA/eye-$2-$1"
    mkdir -p "$dir"
    "$GAME" --headless --quiet --data-dir "$dir" --pref "$ALL_OPEN" "$2" "$1" --max-seconds 900 | grep '^EYEBOT ' | tail -n 1
}
declare -a auto_line
printf '%-6s %-4s %-13s %-6s %-7s %-8s %-8s %-7s %-12s %s\n' level won game-seconds limit share% guided% hidden% \
    damage health-left ads-shown
all_won=1
start=$(date +%s.%N)
for level in $LEVEL_LIST; do
    line="$("$GAME" --headless --quiet --data-dir "$DATA" --autopilot "$level" --max-seconds 900 | grep '^AUTOPILOT ' | tail -n 1)"
    won=$(sed -n 's/.* won=\([0-9]*\).*/\1/p' <<<"$line")
    secs=$(sed -n 's/.* seconds=\([0-9.]*\).*/\1/p' <<<"$line")
    health=$(sed -n 's/.* health=\(-\{0,1\}[0-9]*\).*/\1/p' <<<"$line")
    ads=$(sed -n 's/.* ads=\([0-9]*\).*/\1/p' <<<"$line")
    hidden=$(sed -n 's/.* hidden=\([0-9.]*\).*/\1/p' <<<"$line")
    limit=$(sed -n 's/.* limit=\([0-9.]*\).*/\1/p' <<<"$line")
    share=$(sed -n 's/.* share=\([0-9.]*\).*/\1/p' <<<"$line")
    guided=$(sed -n 's/.* guided=\([0-9.]*\).*/\1/p' <<<"$line")
    damage=$(sed -n 's/.* damage=\(-\{0,1\}[0-9]*\).*/\1/p' <<<"$line")
    note=$(sed -n 's/.* note=\(.*\)/\1/p' <<<"$line")
    if [ -z "$line" ]; then
        won=0 secs=- health=- ads=- hidden=- limit=- share=- guided=- damage=- note="no result"
    fi
    [ "$won" = "1" ] || all_won=0
    auto_line[$level]="$line"
    printf '%-6s %-4s %-13s %-6s %-7s %-8s %-8s %-7s %-12s %s %s\n' "$level" "$([ "$won" = 1 ] && echo yes || echo no)" \
        "$secs" "${limit:--}" "${share:--}" "${guided:--}" "${hidden:--}" "${damage:--}" "$health" "$ads" "$note"
done

echo
printf '%-6s | %-25s | %-31s | %-31s\n' "" "autopilot" "eye-bot walking" "eye-bot sprinting"
printf '%-6s | %-4s %-7s %-12s | %-4s %-7s %-7s %-10s | %-4s %-7s %-7s %-10s\n' level won share% damage won share% \
    damage turn-asides won share% damage turn-asides
yesno() { if [ "$1" = 1 ]; then echo yes; elif [ "$1" = - ]; then echo -; else echo no; fi; }
for level in $LEVEL_LIST; do
    a="${auto_line[$level]}"
    w="$(eyebot "$level" --eyebot)"
    r="$(eyebot "$level" --eyebot-sprint)"
    printf '%-6s | %-4s %-7s %-12s | %-4s %-7s %-7s %-10s | %-4s %-7s %-7s %-10s\n' "$level" \
        "$(yesno "$(field won "$a")")" "$(field share "$a")" "$(field damage "$a")" \
        "$(yesno "$(field won "$w")")" "$(field share "$w")" "$(field damage "$w")" "$(field stuck "$w")" \
        "$(yesno "$(field won "$r")")" "$(field share "$r")" "$(field damage "$r")" "$(field stuck "$r")"
done
end=$(date +%s.%N)
awk -v a="$start" -v b="$end" 'BEGIN { printf "wall time: %.1f s\n", b - a }'
[ "$all_won" = 1 ]

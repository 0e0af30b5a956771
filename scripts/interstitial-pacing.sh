#!/usr/bin/env bash
# How many interstitials a player sees who presses Escape every 20 s through 8 minutes of play (resuming when
# the ad has gone, taking the out-of-time and failed panels as they come), headless, for each cooldown given.
# The remote document is served from a loopback port and holds only InterstitialCooldown, so every other ad
# setting takes its fall-back (every switch on, the pause button's interstitial included).
# Usage: scripts/interstitial-pacing.sh [BUILD_DIR] [COOLDOWN ...]   (defaults: build, 0 60)
set -u
BUILD="${1:-build}"
shift || true
COOLDOWNS="${*:-0 60}"
GAME="$BUILD/housemouse"
if [ ! -x "$GAME" ]; then
    echo "interstitial-pacing: no game binary at $GAME (build first: make build)" >&2
    exit 2
fi
WORK="$(mktemp -d "${TMPDIR:-/tmp}/housemouse-pacing.XXXXXX")"
PORT="${PORT:-18765}"
python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$WORK" >"$WORK/http.log" 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 0.5

{
    cat <<'SCRIPT'
until scene MainMenu 12
wait 1
tap PlayButton
until scene CharacterSelection 2
wait 6
tap SlectBtn0
until scene Level 2
wait 6
tap levelButtons0
until scene Loading 2
until scene GamePlay 12
wait 6
log play-begins
SCRIPT
    # One press every 20 s: 8 s of play, Escape, 6 s for an ad to close, resume, 6 s more.
    for _ in $(seq 24); do
        printf 'wait 8\nkey Escape down\nframes 1\nkey Escape up\nwait 6\ntap ResumeBtn\ntap NoThanks\nwait 6\ntap RestartBtn\n'
    done
    printf 'log play-ends\nquit\n'
} >"$WORK/pause20.script"

for cooldown in $COOLDOWNS; do
    printf '{"InterstitialCooldown": "%s"}\n' "$cooldown" >"$WORK/ads-$cooldown.json"
    "$GAME" --headless --quiet --data-dir "$WORK/data-$cooldown" --script "$WORK/pause20.script" \
        --trace "$WORK/trace-$cooldown.jsonl" --remote-config-url "http://127.0.0.1:$PORT/ads-$cooldown.json" ||
        echo "interstitial-pacing: the run with cooldown $cooldown failed" >&2
    python3 - "$WORK/trace-$cooldown.jsonl" "$cooldown" <<'PY'
import json, sys
records = [json.loads(line) for line in open(sys.argv[1])]
marks = {r.get("text"): r["t"] for r in records if r["kind"] == "log"}
begin, end = marks["play-begins"], marks["play-ends"]
shown = [r["t"] for r in records if r["kind"] == "ad" and r.get("event") == "show" and r.get("format") == "interstitial"]
asked = [r for r in records if r["kind"] == "ad" and r.get("op") == "ShowInterstitial"]
held = [r for r in asked if r.get("skipped") == "cooldown"]
inplay = [t for t in shown if begin <= t <= end]
print(f"InterstitialCooldown {sys.argv[2]}: {len(shown)} interstitials ({len(shown) - len(inplay)} before play, "
      f"{len(inplay)} in {end - begin:.0f} s of play); {len(asked)} requests, {len(held)} held back")
PY
done

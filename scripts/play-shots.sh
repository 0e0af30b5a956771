#!/usr/bin/env bash
# Takes the window pictures a reviewer needs of play, on software GL (no X needed), into OUT_DIR:
#   play-level{0,4,9}-WxH.png     the eye-bot some seconds into the level, the route trail on the ground
#                                 (1280x720, 1024x768, 720x1280)
#   pause-1024x768.png            the pause panel beside the big banner, the pause's interstitial closed
#   fight-scorpion-WxH.png        level 4's scorpion chasing or striking the mouse (1280x720, 720x1280)
#   fight-cat-WxH.png             level 9's cat the same
#   camera-kitchen-wall-WxH.png   the mouse backed up to the kitchen's back wall (place -9 21.5, facing out)
#   camera-bookshelf-WxH.png      ... to the living room's bookshelf (place -9 1.9)
#   camera-corner-WxH.png         ... into the living room's corner (place -17.2 11, facing out of it)
#   closing-level4-WxH.png        level 4's closing cut-scene just before the level complete panel
# Each picture is its own run with a fresh data folder. Fights and the closing shot are bursts: the run takes a
# picture every fraction of a second and the one kept is chosen from the snapshot written after each (the
# enemy's state, the closing flag, the panels), so a change of pace in the game moves the moment, not the subject.
# A line per picture says what the snapshot saw (the camera's sight of the mouse, the trail's length ...).
# Usage: scripts/play-shots.sh [OUT_DIR] [BUILD_DIR]   (defaults: shots, build)
#   ONLY='fight pause'  takes only the pictures whose names contain one of the words; JOBS=N runs N at once;
#   TRACES=DIR keeps each run's script and trace there; PLAY_SECONDS=S moves the play-level pictures (default 8);
#   PREFS='Captions=1 UiScale=150' adds preferences to every run.
# Exit status 1 when any picture failed (its line on stderr names it), 2 when the game binary is missing.
set -u
OUT="${1:-shots}"
BUILD="${2:-build}"
GAME="$BUILD/housemouse"
if [ ! -x "$GAME" ]; then
    echo "play-shots: no game binary at $GAME (build first: make build)" >&2
    exit 2
fi
command -v python3 >/dev/null || { echo "play-shots: python3 is needed to read the traces" >&2; exit 2; }
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
GAME="$(cd "$(dirname "$GAME")" && pwd)/$(basename "$GAME")"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/housemouse-play-shots.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
. "$(dirname "$0")/levels.sh"
SAVE="$ALL_OPEN"
JOBS="${JOBS:-1}"

# No full-screen ad in the menus, so every run reaches play at the same pace.
QUIET_ADS='ads first fill interstitial no
ads second fill interstitial no
ads first fill appopen no
ads second fill appopen no'

# burst NAME COUNT SECONDS: COUNT pictures SECONDS apart, each followed by the snapshot of the frame it shows.
burst() {
    local i
    for ((i = 0; i < $2; i++)); do
        printf 'screenshot %s/%s.%03d.png\nframes 1\nstate\nwait %s\n' "$WORK" "$1" "$i" "$3"
    done
}

# The picture's run is done: checks the trace, keeps the chosen picture as OUT/NAME.png, prints one line.
# KIND: single (one picture), pause, fight, closing.
pick() {
    python3 - "$WORK" "$1" "$2" "$OUT" <<'PY'
import json, math, os, shutil, sys

work, name, kind, out = sys.argv[1:5]
shots = []  # [path, ok, state after it]
errors = []
with open(os.path.join(work, name + ".jsonl")) as f:
    for line in f:
        try:
            r = json.loads(line)
        except ValueError:
            continue
        if r.get("kind") == "screenshot":
            shots.append([r.get("path"), r.get("ok"), None])
        elif r.get("kind") == "state" and shots and shots[-1][2] is None:
            shots[-1][2] = r
        elif r.get("kind") == "error":
            errors.append(r.get("text", ""))

def fail(why):
    print(f"{name}: no picture ({why})", file=sys.stderr)
    for e in errors[:5]:
        print(f"{name}:   {e}", file=sys.stderr)
    sys.exit(1)

shots = [s for s in shots if s[1] and s[2] is not None and os.path.exists(s[0])]
if not shots:
    fail("the run saved none")

def play(s):
    return s.get("GamePlay", {})

def sight(s):
    cam = play(s).get("camera")
    if not cam:
        return "play camera off"
    if cam.get("hidden"):
        return f"MOUSE HIDDEN by {cam.get('by') or '?'}"
    return f"mouse in sight, camera {cam.get('distance', 0):.1f} m back, pitch {cam.get('pitch', 0):.0f}"

def enemy(s):
    e = s.get("Enemy") or {}
    states = {0: "patrolling", 1: "chasing", 2: "attacking"}
    if not e:
        return None
    mouse = play(s).get("player", {})
    d = ((e.get("x", 0) - mouse.get("x", 0)) ** 2 + (e.get("z", 0) - mouse.get("z", 0)) ** 2) ** 0.5
    doing = states.get(e.get("state"), e.get("state"))
    return f"{e.get('type')} {doing} {d:.1f} m from the mouse, its health {e.get('health', 0):.0f}"

chosen = None
if kind in ("single", "pause"):
    chosen = shots[-1]
elif kind == "fight":
    def fighting(s, wanted):
        e = s.get("Enemy") or {}
        return e.get("state") == wanted and e.get("health", 0) > 0 and play(s).get("player", {}).get("active")
    def framed(s):
        # The mouse in sight, the camera well back and the enemy ahead of it (within 35 degrees of its heading).
        cam, e, m = play(s).get("camera", {}), s.get("Enemy") or {}, play(s).get("player", {})
        bearing = math.degrees(math.atan2(e.get("x", 0) - m.get("x", 0), e.get("z", 0) - m.get("z", 0)))
        off = abs((bearing - cam.get("yaw", 0) + 180) % 360 - 180)
        return (not cam.get("hidden")) + (cam.get("distance", 0) >= 1.5) + (off <= 35)
    for wanted in (2, 1):
        hits = [x for x in shots if fighting(x[2], wanted)]
        if hits:
            best = max(framed(x[2]) for x in hits)
            best_hits = [x for x in hits if framed(x[2]) == best]
            chosen = best_hits[len(best_hits) // 2]
            break
    if not chosen:
        fail("the enemy never chased or struck the mouse in the pictures taken")
    fights = [x for x in shots if fighting(x[2], 1) or fighting(x[2], 2)]
    close = sum(1 for x in fights if play(x[2]).get("camera", {}).get("distance", 9) < 1.0)
    hidden = sum(1 for x in fights if play(x[2]).get("camera", {}).get("hidden"))
elif kind == "closing":
    before = [x for x in shots
              if play(x[2]).get("closing") and "LevelCompletePanel" not in x[2].get("active", [])]
    if not before:
        fail("no picture of the closing cut-scene before the level complete panel")
    chosen = before[-1]

s = chosen[2]
note = [sight(s)] if kind not in ("closing",) else []
if kind == "single":
    goal = s.get("Goal", {})
    route = goal.get("route") or []
    note.append(f"goal {goal.get('kind')} {goal.get('name') or ''}".rstrip())
    note.append(f"trail {len(route)} points" if route else "NO TRAIL")
    note.append(f"health {play(s).get('player', {}).get('health')}")
if kind == "pause":
    ads = s.get("AdOverlay", {})
    big = [b for b in ads.get("banners", []) if b.get("format") == "bigbanner"]
    if "PausePanel" not in s.get("active", []):
        fail("the pause panel is not open")
    if ads.get("fullScreen"):
        fail("a full-screen ad still covers the pause panel")
    if not big:
        fail("no big banner shows")
    b = big[0]
    note = [f"pause panel open, big banner {b['width']}x{b['height']} at ({b['x']}, {b['y']}), "
            f"interstitials shown {ads.get('shown', {}).get('interstitial', 0)}"]
if kind == "fight":
    note = [enemy(s), sight(s), f"mouse health {play(s).get('player', {}).get('health')}",
            f"of {len(fights)} fight pictures the camera was under 1 m back in {close}, lost the mouse in {hidden}"]
if kind == "closing":
    note = [f"closing cut-scene, picture {shots.index(chosen) + 1} of {len(shots)}, "
            f"the last before the level complete panel"]
shutil.copyfile(chosen[0], os.path.join(out, name + ".png"))
print(f"{name}: {os.path.join(out, name + '.png')}  ({'; '.join(n for n in note if n)})")
PY
}

# shot NAME KIND WIDTH HEIGHT [GAME OPTION]...  (the script on stdin): one run, one picture kept.
shot() {
    local name="$1" kind="$2" width="$3" height="$4"
    shift 4
    if [ -n "${ONLY:-}" ]; then
        local word match=0
        for word in $ONLY; do [[ "$name" == *"$word"* ]] && match=1; done
        [ "$match" = 1 ] || { cat >/dev/null; return 0; }
    fi
    cat >"$WORK/$name.script"
    local prefs=() p
    for p in ${PREFS:-}; do prefs+=(--pref "$p"); done
    "$GAME" --quiet --data-dir "$WORK/$name.data" --width "$width" --height "$height" --pref "$SAVE" \
        --start-scene GamePlay --max-seconds 400 --trace "$WORK/$name.jsonl" --script "$WORK/$name.script" "${prefs[@]}" "$@"
    local rc=$?
    [ -n "${TRACES:-}" ] && mkdir -p "$TRACES" && cp "$WORK/$name.jsonl" "$WORK/$name.script" "$TRACES/" 2>/dev/null
    if [ "$rc" -ne 0 ]; then
        echo "$name: no picture (the run exited $rc)" >&2
        grep '"kind":"error"' "$WORK/$name.jsonl" 2>/dev/null | head -5 | sed "s/^/$name:   /" >&2
        return 1
    fi
    pick "$name" "$kind"
}

# Level 3 has neither traps nor an enemy: the mouse can stand anywhere of the house.
camera_spot() { # NAME WIDTH HEIGHT X Z HEADING
    shot "camera-$1-$2x$3" single "$2" "$3" <<SCRIPT
$QUIET_ADS
until scene MainMenu 30
call GameManager.ChangeScene Level
until scene Level 10
wait 1
tap levelButtons3
until scene GamePlay 30
until active SkipCutCam 10
tap SkipCutCam
until active Player 10
place $4 $5 $6
wait 2
$(burst "camera-$1-$2x$3" 1 0)
SCRIPT
}

jobs_list() {
    local size level
    for level in 0 4 9; do
        for size in 1280x720 1024x768 720x1280; do
            echo "play level $level ${size%x*} ${size#*x}"
        done
    done
    echo "pause"
    for size in 1280x720 720x1280; do
        echo "fight scorpion ${size%x*} ${size#*x}"
        echo "fight cat ${size%x*} ${size#*x}"
        echo "camera kitchen-wall ${size%x*} ${size#*x} -9 21.5 180"
        echo "camera bookshelf ${size%x*} ${size#*x} -9 1.9 0"
        echo "camera corner ${size%x*} ${size#*x} -17.2 11 135"
        echo "closing ${size%x*} ${size#*x}"
    done
}

run_job() {
    set -- $1
    case "$1" in
    play) # level W H: the eye-bot plays from the menus; the picture is some seconds into its walk.
        shot "play-level$3-$4x$5" single "$4" "$5" --eyebot "$3" <<SCRIPT
$QUIET_ADS
until scene GamePlay 60
until active PauseBtn 10
wait ${PLAY_SECONDS:-8}
$(burst "play-level$3-$4x$5" 1 0)
SCRIPT
        ;;
    pause) # The pause panel at 1024x768; the networks fill the big banner and the pause's interstitial, which
        # the viewer watches to its end and closes.
        shot "pause-1024x768" pause 1024 768 <<SCRIPT
$QUIET_ADS
ads first fill bigbanner yes
ads second fill bigbanner yes
ads viewer complete
until scene MainMenu 30
call GameManager.ChangeScene Level
until scene Level 10
wait 1
# From here the networks fill interstitials: the one loaded after the level's start comes up with the pause.
ads first fill interstitial yes
ads second fill interstitial yes
tap levelButtons0
until scene GamePlay 30
until active SkipCutCam 10
tap SkipCutCam
wait 8
tap PauseBtn
until active PausePanel 5
wait 8
$(burst "pause-1024x768" 1 0)
SCRIPT
        ;;
    fight) # enemy W H: the autopilot fights; pictures from the moment it is armed until the fight is over.
        local level=4 armed=Stickbtn
        [ "$2" = cat ] && level=9 armed=KnifeBtn
        shot "fight-$2-$3x$4" fight "$3" "$4" <<SCRIPT
$QUIET_ADS
until scene MainMenu 30
call Autopilot.Begin $level
until scene GamePlay 60
until active $armed 60
$(burst "fight-$2-$3x$4" 60 0.4)
SCRIPT
        ;;
    camera) camera_spot "$2" "$3" "$4" "$5" "$6" "$7" ;;
    closing) # The autopilot wins level 4: pictures through the closing cut-scene until the panel opens.
        shot "closing-level4-$2x$3" closing "$2" "$3" <<SCRIPT
$QUIET_ADS
until scene MainMenu 30
call Autopilot.Begin 4
until scene GamePlay 60
until active EndCutCam4 120
$(burst "closing-level4-$2x$3" 40 0.2)
SCRIPT
        ;;
    esac
}

status=0
running=0
while read -r job; do
    if [ "$JOBS" -le 1 ]; then
        run_job "$job" || status=1
        continue
    fi
    run_job "$job" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
done < <(jobs_list)
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
exit $status

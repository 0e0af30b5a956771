#!/usr/bin/env python3
"""What the game window costs while it sits in a scene: peak memory and CPU share (every thread of the process,
the software rasteriser's included) over a stretch of measured time, in the main menu and in play on level 9.

Usage: bench/window_load.py [BUILD_DIR] [--seconds S] [--scene menu|play|both] [--driver offscreen|xvfb|both]
                            [--binary PATH] [-- game options ...]
Options after `--` go to the game, e.g. `-- --max-fps 0` for an uncapped run. LP_NUM_THREADS and other environment
variables pass through. Prints one line per run: scene, driver, peak RSS, CPU cores (CPU seconds / wall
seconds over the stretch), frames per second of the stretch."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

PLAY_DATA = ('{"LevelCompleted":9,"Coins":0,"TotalScores":0,"CharacterUnlocked":[true,false,false],'
             '"RemoveAds":false,"FirstTime":false}')

MENU_SCRIPT = """until scene MainMenu 60
wait 2
log measure-start
wait {seconds}
log measure-end
quit
"""

# Into level 9 as a player would go, then running about so the frame is a frame of play.
PLAY_SCRIPT = """until scene MainMenu 60
call GameManager.ChangeScene Level
until scene Level 5
wait 6
tap levelButtons9
until scene GamePlay 30
until active Player 30
stick 0.3 0.9
wait 1
log measure-start
{moves}log measure-end
quit
"""


def play_moves(seconds):
    moves, t, turn = "", 0.0, 0
    sticks = ["0.3 0.9", "-0.8 0.4", "0 -1", "0.9 -0.2"]
    while t < seconds:
        step = min(2.0, seconds - t)
        moves += "stick %s\nwait %.2f\n" % (sticks[turn % len(sticks)], step)
        t += step
        turn += 1
    return moves


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks  # utime, stime: all threads


def peak_rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def frame_count(trace_path):
    last = 0
    with open(trace_path) as f:
        for line in f:
            try:
                last = json.loads(line).get("frame", last)
            except ValueError:
                pass
    return last


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        display += chunk
    os.close(r)
    if not display.strip():
        xvfb.kill()
        sys.exit("Xvfb did not start")
    return xvfb, ":" + display.decode().strip()


def run(binary, scene, driver, seconds, extra):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    xvfb = None
    if driver == "xvfb":
        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        env.pop("SDL_VIDEODRIVER", None)
    else:
        env["SDL_VIDEODRIVER"] = "offscreen"
    d = tempfile.mkdtemp()
    try:
        script = os.path.join(d, "load.script")
        trace = os.path.join(d, "trace.jsonl")
        with open(script, "w") as f:
            if scene == "menu":
                f.write(MENU_SCRIPT.format(seconds=seconds))
            else:
                f.write(PLAY_SCRIPT.format(moves=play_moves(seconds)))
        args = [binary, "--data-dir", d, "--quiet", "--script", script, "--trace", trace, "--width", "1280",
                "--height", "720"] + extra
        if scene == "play":
            args += ["--pref", "GameData=" + PLAY_DATA]
        p = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        start = None
        result = None
        deadline = time.monotonic() + seconds + 240
        while p.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
            try:
                text = open(trace).read()
            except OSError:
                continue
            if start is None and "measure-start" in text:
                start = (time.monotonic(), cpu_seconds(p.pid), frame_count(trace))
            if start is not None and "measure-end" in text:
                wall = time.monotonic() - start[0]
                cpu = cpu_seconds(p.pid) - start[1]
                frames = frame_count(trace) - start[2]
                result = (peak_rss_mb(p.pid), cpu / wall, frames / wall, wall)
                break
        if p.poll() is None:
            try:
                p.wait(timeout=30)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        if result is None:
            print("%-4s %-9s  did not reach the measured stretch (exit %s)" % (scene, driver, p.returncode))
            return None
        print("%-4s %-9s  peak RSS %6.0f MB   CPU %5.2f cores   %6.1f fps   over %.1f s" % ((scene, driver) + result))
        return result
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(d, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--seconds", type=float, default=30.0)
    ap.add_argument("--scene", choices=["menu", "play", "both"], default="both")
    ap.add_argument("--driver", choices=["offscreen", "xvfb", "both"], default="both")
    ap.add_argument("--binary")
    argv = sys.argv[1:]
    extra = []
    if "--" in argv:
        extra = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    args = ap.parse_args(argv)
    binary = args.binary or os.path.join(args.build, "housemouse")
    scenes = ["menu", "play"] if args.scene == "both" else [args.scene]
    drivers = ["offscreen", "xvfb"] if args.driver == "both" else [args.driver]
    if "xvfb" in drivers and not shutil.which("Xvfb"):
        print("no Xvfb: the Xvfb runs are left out")
        drivers.remove("xvfb")
    for driver in drivers:
        for scene in scenes:
            run(binary, scene, driver, args.seconds, extra)


if __name__ == "__main__":
    main()

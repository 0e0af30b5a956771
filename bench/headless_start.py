#!/usr/bin/env python3
"""Headless start: wall time from process start to the first scene (the trace's first "scene" record, read from
the game's standard output as it comes), and the shared libraries the process has mapped at that moment.

Usage: bench/headless_start.py BUILD_DIR [BASE_BUILD_DIR] [RUNS]
With a second build (bench/build-base.sh makes one of another commit) the runs alternate between the two, so a
drift in the machine's speed touches both alike. Each run has a fresh data folder. The libraries are counted on a
`--drive` run, which waits at its first scene for a command on standard input while /proc/PID/maps is read; the
ones of SDL, GL, windowing and sound are named."""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

# What a headless run has no use for: SDL and its video, sound and input back-ends, GL, the window module.
DEVICE_LIBS = re.compile(r"lib(SDL2|epoxy|GL|EGL|GLX|gbm|drm|X[a-z]|X11|xcb|xkbcommon|wayland|decor|asound|pulse|"
                         r"samplerate|freetype|harfbuzz|housemouse-window)")


def first_scene_ms(binary, data):
    script = os.path.join(data, "quit.script")
    with open(script, "w") as f:
        f.write("quit\n")
    args = [binary, "--headless", "--quiet", "--data-dir", os.path.join(data, "data"), "--trace", "-",
            "--script", script]
    t0 = time.perf_counter()
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    first = None
    for line in p.stdout:
        if first is None and b'"kind":"scene"' in line:
            first = (time.perf_counter() - t0) * 1000.0
    if p.wait() != 0 or first is None:
        sys.exit("%s did not start its first scene (exit %d)" % (binary, p.returncode))
    return first


def libraries_at_first_scene(binary, data):
    p = subprocess.Popen([binary, "--headless", "--quiet", "--data-dir", os.path.join(data, "data"), "--drive"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    for line in p.stdout:
        if b'"kind":"scene"' in line:
            break
    with open("/proc/%d/maps" % p.pid) as f:
        libs = sorted({os.path.basename(l.split()[-1]) for l in f if ".so" in l.split()[-1]})
    p.stdin.write(b"quit\n")
    p.stdin.close()
    p.stdout.read()
    p.wait()
    return libs


def figures(xs):
    return "min %5.1f  median %5.1f  max %5.1f" % (min(xs), statistics.median(xs), max(xs))


def main():
    builds = [a for a in sys.argv[1:3] if not a.isdigit()] or ["build"]
    numbers = [a for a in sys.argv[1:] if a.isdigit()]
    runs = int(numbers[0]) if numbers else 30
    binaries = [os.path.join(b, "housemouse") for b in builds]
    times = {b: [] for b in binaries}
    with tempfile.TemporaryDirectory() as tmp:
        for b in binaries:  # a warm-up each: the page cache, not the first run, is what a player starts from
            first_scene_ms(b, tempfile.mkdtemp(dir=tmp))
        for _ in range(runs):
            for b in binaries:
                times[b].append(first_scene_ms(b, tempfile.mkdtemp(dir=tmp)))
        libs = {b: libraries_at_first_scene(b, tempfile.mkdtemp(dir=tmp)) for b in binaries}
    print("headless start to the first scene, ms over %d runs each (%d cores; goal at most 12 ms)"
          % (runs, os.cpu_count()))
    for b in binaries:
        device = [l for l in libs[b] if DEVICE_LIBS.match(l)]
        print("  %-28s %s   %3d libraries mapped, %2d of SDL/GL/windowing/sound" % (b, figures(times[b]),
                                                                                   len(libs[b]), len(device)))
    for b in binaries:
        device = [l for l in libs[b] if DEVICE_LIBS.match(l)]
        if device:
            print("  %s maps: %s" % (b, " ".join(device)))


if __name__ == "__main__":
    main()

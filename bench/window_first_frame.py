#!/usr/bin/env python3
"""Time from process start until the window's first frame is on disk (a screenshot at game time 0).

Usage: bench/window_first_frame.py BUILD_DIR [RUNS]. Uses SDL's offscreen driver (software GL, no X needed).
The figure includes writing the PNG, so it slightly overstates the time to the first drawn frame."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
binary = os.path.join(build, "housemouse")
env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"))
times = []
for _ in range(runs):
    with tempfile.TemporaryDirectory() as d:
        shot = os.path.join(d, "first.png")
        t0 = time.perf_counter()
        p = subprocess.Popen([binary, "--data-dir", d, "--quiet", "--screenshot", shot, "--screenshot-at", "0",
                              "--quit-after", "0.5"], env=env)
        while not os.path.exists(shot):
            if p.poll() is not None:
                sys.exit("the game ended without drawing a frame (no GL 3.3 context?)")
            time.sleep(0.001)
        times.append((time.perf_counter() - t0) * 1000.0)
        p.wait()
print("window first frame: min %.0f ms, median %.0f ms, max %.0f ms over %d runs (goal under 400 ms)"
      % (min(times), statistics.median(times), max(times), runs))

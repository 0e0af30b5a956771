#!/usr/bin/env python3
"""Round trips of the live driver: `state` sent, its record read, from the Python client, in level-9 play.

Usage: bench/drive_roundtrip.py GAME_BINARY [N]   (default 1,000 round trips; prints median, p99, max in ms)
"""

import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from housemouse_drive import Game  # noqa: E402

SAVE = ('GameData={"LevelCompleted":9,"Coins":0,"TotalScores":0,"CharacterUnlocked":[true,false,false],'
        '"RemoveAds":false,"FirstTime":false}')


def main():
    binary = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    with tempfile.TemporaryDirectory() as folder, \
            Game(binary, ["--headless", "--quiet", "--data-dir", folder, "--pref", SAVE]) as game:
        for line in ["until scene MainMenu 12", "call GameManager.ChangeScene Level", "until scene Level 2", "wait 6",
                     "tap levelButtons9", "until scene GamePlay 15", "until active SkipCutCam 3", "tap SkipCutCam",
                     "frames 2", "stick 0 1"]:
            game.send(line)
        first = game.state()
        if first["GamePlay"]["level"] != 9 or not first["GamePlay"]["player"]["active"]:
            sys.exit("level 9 did not come into play")
        times = []
        for _ in range(n):
            start = time.perf_counter()
            game.state()
            times.append((time.perf_counter() - start) * 1000.0)
            game.send("frames 1")  # the game moves between reads, as a client's would
        game.close()
    times.sort()
    p99 = times[min(len(times) - 1, int(len(times) * 0.99))]
    print(f"drive round trip (state), level 9, {n} trips: median {statistics.median(times):.3f} ms, "
          f"p99 {p99:.3f} ms, max {times[-1]:.3f} ms")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The live driver: a client steers a running game line by line from what its snapshots show.

Usage: drive_test.py GAME_BINARY SOURCE_DIR (CTest passes both).
"""

import json
import math
import os
import subprocess
import sys
import tempfile
import time
import unittest

GAME, SOURCE = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SOURCE, "tools"))
from housemouse_drive import Game, GameExited  # noqa: E402

TO_LEVEL_0 = ["until scene MainMenu 12", "call GameManager.ChangeScene Level", "until scene Level 2",
              # whatever full-screen ad the menus requested closes first
              "wait 6", "tap levelButtons0", "until scene GamePlay 15", "until active SkipCutCam 3",
              "tap SkipCutCam", "frames 2"]


def stick_toward(snapshot, target):
    """The stick (x right, y forward, relative to the camera's heading) that points the mouse at `target`."""
    player = snapshot["GamePlay"]["player"]
    dx, dz = target[0] - player["x"], target[1] - player["z"]
    yaw = math.radians(snapshot["GamePlay"]["camera"]["yaw"])
    forward, right = dx * math.sin(yaw) + dz * math.cos(yaw), dx * math.cos(yaw) - dz * math.sin(yaw)
    length = math.hypot(forward, right) or 1.0
    return right / length, forward / length


class DriveTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def game(self, *extra, data="data"):
        return Game(GAME, ["--headless", "--quiet", "--data-dir", self.path(data), *extra])

    def test_a_client_walks_the_mouse_home_in_level_0_from_snapshots_only(self):
        with self.game() as game:
            for line in TO_LEVEL_0:
                game.send(line)
            snapshot = game.state()
            self.assertEqual(snapshot["GamePlay"]["level"], 0)
            for _ in range(4 * 90):
                if snapshot["GamePlay"]["closing"]:
                    break
                goal = snapshot["Goal"]
                route = goal.get("route") or [[goal["x"], goal["z"]]]
                x, y = stick_toward(snapshot, route[min(2, len(route) - 1)])
                game.send(f"stick {x:.3f} {y:.3f}")
                game.send("wait 0.25")
                snapshot = game.state()
            self.assertTrue(snapshot["GamePlay"]["closing"], "the mouse did not reach its burrow in 90 s")
            game.send("stick 0 0")
            game.send("until active LevelCompletePanel 8")
            done = game.until(lambda s: s["GameData"]["LevelCompleted"] == 1, seconds=8)
            self.assertEqual(done["GamePlay"]["counterlose"], 0)
            self.assertEqual(game.records("error"), [])
            self.assertEqual(game.close(), 0)

    def test_lines_sent_live_give_the_trace_the_same_lines_give_from_a_file(self):
        lines = TO_LEVEL_0 + ["state", "stick 0 1", "wait 1.5", "state", "key D down", "frames 20", "key D up",
                              "sync here", "state", "quit"]
        with open(self.path("run.script"), "w") as f:
            f.write("\n".join(lines) + "\n")
        subprocess.run([GAME, "--headless", "--quiet", "--data-dir", self.path("file-data"), "--script",
                        self.path("run.script"), "--trace", self.path("file.jsonl")], check=True, timeout=120)
        with self.game(data="live-data") as game:
            for line in lines:
                if line == "state":
                    game.state()  # the client waits on the game here, as a real one does
                else:
                    game.send(line)
            self.assertEqual(game.close(), 0)
            live = game.records()
        with open(self.path("file.jsonl")) as f:
            from_file = [json.loads(line) for line in f]

        def masked(records):
            # Only the data folder's name differs between the two runs, and the run header's command line.
            return [json.loads(json.dumps(r).replace("live-data", "DATA").replace("file-data", "DATA"))
                    for r in records if r["kind"] != "run"]
        live, from_file = masked(live), masked(from_file)
        for i, (a, b) in enumerate(zip(live, from_file)):
            self.assertEqual(a, b, f"record {i} differs")
        self.assertEqual(len(live), len(from_file))
        self.assertEqual(sum(r["kind"] == "state" for r in live), 3)

    def test_a_recording_of_a_driven_session_replays_the_same_game(self):
        recording = self.path("driven.script")
        with self.game("--record", recording, "--seed", "3", data="driven") as game:
            for line in TO_LEVEL_0 + ["stick 0.3 1", "wait 2", "stick 0 0", "frames 5"]:
                game.send(line)
            driven = game.state()
            self.assertEqual(game.close(), 0)
        replay = subprocess.run([GAME, "--headless", "--quiet", "--seed", "3", "--data-dir", self.path("replayed"),
                                 "--script", recording, "--trace", "-"], capture_output=True, text=True, timeout=120)
        self.assertEqual(replay.returncode, 0, replay.stderr)
        replayed = [json.loads(line) for line in replay.stdout.splitlines() if '"kind":"state"' in line][-1]
        for key in ("x", "z", "health"):
            self.assertAlmostEqual(replayed["GamePlay"]["player"][key], driven["GamePlay"]["player"][key], 4)
        self.assertEqual(replayed["frame"], driven["frame"])

    def test_a_bad_line_is_an_error_record_and_the_game_goes_on(self):
        with Game(GAME, ["--headless", "--quiet", "--test-scene", "--data-dir", self.path("data")]) as game:
            game.send("frames 2")
            game.send("jump over the moon")
            game.send('tap "unclosed')
            game.send("frames 3")
            after = game.state()
            errors = game.records("error")
            self.assertEqual([e["line"] for e in errors], [2, 3])
            self.assertIn("jump", errors[0]["text"])
            self.assertIn("unclosed quote", errors[1]["text"])
            self.assertEqual(after["frame"], 5)
            self.assertEqual(game.close(), 0)

    def test_closing_the_input_without_quit_ends_the_game_with_its_usual_code(self):
        with Game(GAME, ["--headless", "--quiet", "--test-scene", "--data-dir", self.path("data")]) as game:
            game.send("frames 4")
            game.send("expect scene == Nowhere")  # a failed expectation: exit code 3, as a script file gives
            self.assertEqual(game.close(timeout=20), 3)
            self.assertEqual(game.records()[-1]["kind"], "quit")

    def test_waiting_on_a_game_that_has_quit_names_its_last_records(self):
        with Game(GAME, ["--headless", "--quiet", "--test-scene", "--data-dir", self.path("data")]) as game:
            game.send("log last words")
            game.send("quit")
            with self.assertRaises(GameExited) as caught:
                game.until(lambda s: False, seconds=5)
            self.assertIn("last words", str(caught.exception))

    def test_a_headless_game_steps_no_frame_while_no_line_waits(self):
        with Game(GAME, ["--headless", "--quiet", "--test-scene", "--data-dir", self.path("data")]) as game:
            first = game.state()["frame"]
            time.sleep(0.3)  # wall time only: the game must not have moved
            self.assertEqual(game.state()["frame"], first)
            game.send("frames 7")
            self.assertEqual(game.state()["frame"], first + 7)
            game.close()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)

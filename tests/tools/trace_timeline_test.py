#!/usr/bin/python3
"""The trace timeline: a failing scenario's failures land in the errors lane, with their text as hover.

Usage: trace_timeline_test.py GAME_BINARY SOURCE_DIR (CTest passes both).
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

GAME, SOURCE = sys.argv[1], sys.argv[2]
TOOL = os.path.join(SOURCE, "tools", "trace-timeline.py")
FAILING = """# Two failures: an expectation and a wait that times out.
expect scene == Nowhere
until active NoSuchPanel 0.5
tap PingButton
expect HarnessProbe.count == 1
"""


def lane(html_text, name):
    m = re.search(r'<g class="lane" data-lane="%s"[^>]*>(.*?)</g>(?=<g class="lane"|\s*</svg>)' % re.escape(name),
                  html_text, re.S)
    return m.group(1) if m else None


class TimelineTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def run_game(self, script):
        with open(self.path("run.script"), "w") as f:
            f.write(script)
        return subprocess.run([GAME, "--headless", "--quiet", "--test-scene", "--data-dir", self.path("data"),
                               "--script", self.path("run.script"), "--trace", self.path("trace.jsonl")],
                              capture_output=True, text=True, timeout=120).returncode

    def timeline(self, out):
        r = subprocess.run([sys.executable, TOOL, self.path("trace.jsonl"), self.path(out)], capture_output=True,
                           text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.path(out), encoding="utf-8") as f:
            return f.read()

    def test_failing_scenario_shows_its_failures_in_the_errors_lane(self):
        self.assertEqual(self.run_game(FAILING), 3)
        page = self.timeline("t.html")
        errors = lane(page, "errors")
        self.assertIsNotNone(errors, "the page has an errors lane")
        marks = re.findall(r'<g class="mark point error"><title>(.*?)</title>', errors, re.S)
        self.assertEqual(len(marks), 2, marks)
        self.assertIn("expect scene == Nowhere failed", marks[0])
        self.assertIn("until active NoSuchPanel timed out", marks[1])
        # The tap that worked is in its own lane, not among the errors.
        taps = lane(page, "taps")
        self.assertIsNotNone(taps)
        self.assertIn("name=PingButton, result=ok", taps)

    def test_passing_run_has_an_empty_errors_lane(self):
        self.assertEqual(self.run_game("tap PingButton\nexpect HarnessProbe.count == 1\n"), 0)
        page = self.timeline("t.html")
        self.assertNotIn("mark point error", lane(page, "errors"))
        self.assertIn('id="error-count">0<', page)

    def test_unreadable_lines_are_errors_not_a_crash(self):
        with open(self.path("trace.jsonl"), "w") as f:
            f.write(json.dumps({"t": 0.0, "frame": 0, "kind": "scene", "name": "A"}) + "\n")
            f.write('{"t": 1.0, "frame": 60, "kind": "sce\n')
            f.write(json.dumps({"t": 2.0, "frame": 120, "kind": "quit"}) + "\n")
        errors = lane(self.timeline("t.html"), "errors")
        self.assertIn("unreadable line 2", errors)

    def test_png_form_is_a_picture(self):
        self.assertEqual(self.run_game(FAILING), 3)
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            self.skipTest("matplotlib is not installed for this interpreter")
        self.timeline_png = self.path("t.png")
        r = subprocess.run([sys.executable, TOOL, self.path("trace.jsonl"), self.timeline_png], capture_output=True,
                           timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.timeline_png, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

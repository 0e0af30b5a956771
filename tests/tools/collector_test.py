#!/usr/bin/python3
"""The reference collector (tools/collector/collector.py): batches as docs/analytics.md has them are stored once by
`uid` and answered only once committed; malformed and oversized ones are refused with a reason; it serves on
loopback unless told otherwise; the game posts to it across a restart; and the report counts a known run.

Usage: collector_test.py GAME_BINARY SOURCE_DIR (CTest passes both).
"""

import base64
import http.client
import json
import os
import re
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import unittest

GAME, SOURCE = sys.argv[1], sys.argv[2]
COLLECTOR = os.path.join(SOURCE, "tools", "collector", "collector.py")
INSTALLATION = "3f2b6c1e-8a4d-4f0b-9c7e-2d5a1b3c4e6f"
OTHER = "0d6f1a2b-3c4d-4e5f-8a6b-7c8d9e0f1a2b"


def event(event_id, status="start", p1="Mode 0", p2="GameplayStartWithLevel1", installation=INSTALLATION, **extra):
    e = {"id": event_id, "time": "2024-05-01T12:00:%02d.250Z" % (event_id % 60), "status": status, "p1": p1,
         "p2": p2, "installation": installation, "uid": "%s-%d" % (installation, event_id)}
    e.update(extra)
    return e


class Collector:
    """One collector process on loopback; the port stays the same across a restart."""

    def __init__(self, db, port=0, *args):
        self.db, self.args = db, list(args)
        self.start(port)

    def start(self, port):
        self.process = subprocess.Popen([sys.executable, COLLECTOR, "--port", str(port), "--db", self.db, "--quiet"]
                                        + self.args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        m = re.match(r"collector: listening on http://([\d.]+):(\d+)/", line)
        if not m:
            raise AssertionError("the collector did not start: %r %s" % (line, self.process.stderr.read()))
        self.host, self.port = m.group(1), int(m.group(2))
        self.url = "http://%s:%d/" % (self.host, self.port)

    def kill(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()

    def restart(self):
        self.kill()
        self.start(self.port)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            code = self.process.wait(timeout=10)
            self.process.stdout.close()
            self.process.stderr.close()
            if code != 0:
                raise AssertionError("the collector ended with %d on SIGTERM" % code)

    def post(self, body, content_type="application/json", host=None):
        if not isinstance(body, (bytes, str)):
            body = json.dumps(body)
        connection = http.client.HTTPConnection(host or self.host, self.port, timeout=10)
        try:
            connection.request("POST", "/collect", body=body, headers={"Content-Type": content_type})
            answer = connection.getresponse()
            return answer.status, answer.read().decode("utf-8")
        finally:
            connection.close()

    def rows(self):
        with sqlite3.connect(self.db) as db:
            return db.execute("SELECT uid, installation, id, status, p1, p2 FROM events ORDER BY installation, id") \
                .fetchall()


class CollectorTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def collector(self, *args, port=0):
        c = Collector(self.path("store.sqlite3"), port, *args)
        self.addCleanup(c.stop)
        return c

    def test_each_event_is_stored_once_by_its_uid(self):
        c = self.collector()
        self.assertEqual(c.post([event(1), event(2, "fail", p2="Level1Failed")]),
                         (200, '{"stored": 2, "duplicates": 0}\n'))
        # The same batch again (its answer lost on the way back), with one new event and a later version's member.
        self.assertEqual(c.post([event(1), event(2, "fail", p2="Level1Failed"), event(3, future="x")]),
                         (200, '{"stored": 1, "duplicates": 2}\n'))
        # The same id from another installation is another event; a later copy of a stored uid changes nothing.
        self.assertEqual(c.post([event(1, installation=OTHER), event(1, "complete", p2="Level1Completed")]),
                         (200, '{"stored": 1, "duplicates": 1}\n'))
        self.assertEqual([(r[2], r[3]) for r in c.rows()], [(1, "start"), (1, "start"), (2, "fail"), (3, "start")])

    def test_malformed_batches_are_refused_with_the_reason(self):
        c = self.collector()
        c.post([event(1)])
        bad_uid = event(5)
        bad_uid["uid"] = INSTALLATION + "-6"
        no_time = event(5)
        del no_time["time"]
        cases = [
            ("not JSON", b'[{"id": 1', 400, "not JSON: "),
            ("not UTF-8", b'["\xff"]', 400, "not UTF-8"),
            ("NaN", b'[{"id": NaN}]', 400, "NaN is no JSON number"),
            ("an object", {"events": [event(5)]}, 400, "a batch is a JSON array of events, not dict"),
            ("51 events", [event(i) for i in range(5, 56)], 400, "a batch holds at most 50 events, this one 51"),
            ("a number", [event(5), 7], 400, "event 2 of 2 is not a JSON object"),
            ("no time", [no_time], 400, "event 1 of 1 has no `time`"),
            ("id as text", [event(5, id="5")], 400, "`id` must be a whole number"),
            ("id true", [event(5, id=True)], 400, "`id` must be a whole number"),
            ("id 0", [event(0)], 400, "`id` must be from 1 up, not 0"),
            ("local time", [event(5, time="2024-05-01 12:00:00")], 400, "`time` must be UTC ISO 8601"),
            ("no such day", [event(5, time="2024-02-30T12:00:00.250Z")], 400, "`time` must be UTC ISO 8601"),
            ("status", [event(5, "won")], 400, "`status` must be one of initialize, start, complete, fail, not 'won'"),
            ("no p1", [event(5, p1="")], 400, "a start event needs a `p1`"),
            ("p2 null", [event(5, p2=None)], 400, "`p2` must be a string"),
            ("installation", [event(5, installation="not-a-uuid")], 400, "`installation` must be a UUID"),
            ("uid", [bad_uid], 400, "`uid` must be `installation`-`id` (%s-5)" % INSTALLATION),
        ]
        for name, body, status, reason in cases:
            with self.subTest(name):
                got_status, text = c.post(body)
                self.assertEqual(got_status, status, text)
                self.assertIn(reason, text)
        self.assertEqual(c.post([event(5)], content_type="text/plain")[0], 415)
        connection = http.client.HTTPConnection(c.host, c.port, timeout=10)
        connection.request("GET", "/collect")
        self.assertEqual(connection.getresponse().status, 405)
        connection.close()
        # A refused batch stores nothing of itself, not even its good events.
        self.assertEqual([r[2] for r in c.rows()], [1])

    def test_an_oversized_request_is_refused_with_413(self):
        c = self.collector("--max-bytes", "4096")
        batch = [event(1, pad="")]
        batch[0]["pad"] = "x" * (4096 - len(json.dumps(batch)))
        self.assertEqual(len(json.dumps(batch)), 4096)
        self.assertEqual(c.post(batch)[0], 200, "a body of exactly the cap is taken")
        batch = [event(2, pad="x" * 4096)]
        status, text = c.post(batch)
        self.assertEqual(status, 413)
        self.assertIn("the batch is %d bytes; this collector takes at most 4096" % len(json.dumps(batch)), text)
        # A declared length far past the cap is answered at once, with nothing sent after the headers.
        with socket.create_connection((c.host, c.port), timeout=10) as s:
            s.sendall(b"POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 99999999999"
                      b"\r\n\r\n")
            s.shutdown(socket.SHUT_WR)
            self.assertTrue(s.makefile("rb").readline().startswith(b"HTTP/1.1 413"))
        self.assertEqual([r[2] for r in c.rows()], [1])

    def test_it_serves_on_loopback_only_unless_told_otherwise(self):
        c = self.collector()
        self.assertEqual(c.host, "127.0.0.1")
        self.assertEqual(c.post([event(1)])[0], 200)
        with self.assertRaises(ConnectionRefusedError):
            c.post([event(2)], host="127.0.0.2")
        other = Collector(self.path("other.sqlite3"), 0, "--bind", "127.0.0.2")
        self.addCleanup(other.stop)
        self.assertEqual(other.host, "127.0.0.2")
        self.assertEqual(other.post([event(2)])[0], 200)

    def test_an_answered_batch_is_in_the_store_even_if_the_collector_dies_at_once(self):
        c = self.collector()
        self.assertEqual(c.post([event(i) for i in range(1, 51)])[0], 200)
        c.kill()
        self.assertEqual([r[2] for r in c.rows()], list(range(1, 51)))

    def run_game(self, name, url, play=True):
        """One launch: the autopilot plays the first level, or (play False) the game goes to the main menu and quits.
        The events the launch queued, from its trace."""
        trace = self.path(name + ".jsonl")
        if play:
            how = ["--autopilot", "0", "--max-seconds", "900"]
        else:
            with open(self.path("menu.script"), "w") as f:
                f.write("until scene MainMenu 30\nquit\n")
            how = ["--script", self.path("menu.script")]
        subprocess.run([GAME, "--headless", "--quiet", "--data-dir", self.path("data"), "--analytics-url", url,
                        "--trace", trace] + how, check=True, capture_output=True, timeout=120)
        with open(trace) as f:
            return [(r["status"], r["p1"], r["p2"]) for r in map(json.loads, f) if r["kind"] == "analytics"]

    def queued(self):
        with sqlite3.connect(self.path("data/analytics.sqlite3")) as db:
            return {row[0]: tuple(row[1:]) for row in db.execute("SELECT id, status, p1, p2 FROM events")}

    # Launches on one data folder: one that plays with the collector up, one with it down (its events stay queued),
    # and one with it back on the same port (the queue goes first). The store ends with each event once, in the
    # game's order.
    def test_the_game_posts_every_event_once_across_a_collector_restart(self):
        c = self.collector()
        traced = self.run_game("up", c.url)
        self.assertGreater(len(c.rows()), 0)
        c.kill()
        stored_before = len(c.rows())
        traced += self.run_game("down", c.url, play=False)
        self.assertEqual(len(c.rows()), stored_before, "nothing arrives while the collector is down")
        self.assertTrue(set(range(stored_before + 1, len(traced) + 1)) <= set(self.queued()))
        c.start(c.port)
        # A launch sends what was queued before it as it opens, and may quit with its own last events still queued
        # for the next one: every launch but the last must arrive whole.
        for launch in range(3):
            sent_before = len(traced)
            traced += self.run_game("back%d" % launch, c.url, play=False)
            if set(range(1, sent_before + 1)) <= {r[2] for r in c.rows()}:
                break

        rows = c.rows()
        self.assertEqual(len({r[1] for r in rows}), 1, "one installation")
        for _, _, event_id, status, p1, p2 in rows:
            self.assertEqual((status, p1, p2), traced[event_id - 1], event_id)
        stored = {r[2] for r in rows}
        self.assertTrue(set(range(1, sent_before + 1)) <= stored, "every launch but the last arrived whole")
        self.assertEqual(stored | set(self.queued()), set(range(1, len(traced) + 1)))

        # One play of the first level, won; every launch began with `initialize`.
        report = subprocess.run([sys.executable, COLLECTOR, "report", c.db], capture_output=True, text=True,
                                check=True).stdout
        sessions = sum(1 for i in stored if traced[i - 1] == ("initialize", "", ""))
        self.assertIn("installations: 1\nsessions: %d (launches" % sessions, report)
        # Every launch but the last began whole in the store (the last one's `initialize` may still be queued).
        self.assertGreaterEqual(sessions, 2 + launch)
        self.assertIn("\nMain_Menu            1\n", report)
        self.assertRegex(report, r"\n1 +1 +1 +1 +0 +100 +1 +1\n")

    def test_the_report_counts_a_known_run(self):
        c = self.collector()
        a, b = INSTALLATION, OTHER

        def play(installation, first_id, *events):
            return [event(first_id + i, status, p1, p2, installation=installation)
                    for i, (status, p1, p2) in enumerate(events)]

        start = lambda n: ("start", "Mode 0", "GameplayStartWithLevel%d" % n)
        win = lambda n: ("complete", "Mode 0", "Level%dCompleted" % n)
        lose = lambda n: ("fail", "Mode 0", "Level%dFailed" % n)
        init = ("initialize", "", "")
        # a: level 1 lost then won, level 2 won at once. b: level 1 won at the third try over two launches, won
        # again, level 2 left unfinished.
        batch_a = play(a, 1, init, ("start", "Main_Menu", ""), start(1), lose(1), start(1), win(1), start(2), win(2))
        batch_b = play(b, 1, init, ("start", "Main_Menu", ""), start(1), lose(1), start(1), lose(1), init, start(1),
                       win(1), start(1), win(1), start(2))
        for batch in (batch_a, batch_b[:6], batch_b[4:]):  # b's second batch repeats two events
            self.assertEqual(c.post(batch)[0], 200)
        report = subprocess.run([sys.executable, COLLECTOR, "report", c.db, "--html", self.path("funnel.html")],
                                capture_output=True, text=True, check=True).stdout
        self.assertEqual(report.split("\n\nplayers:")[0], "\n".join([
            "installations: 2",
            "sessions: 3 (launches: `initialize` events)",
            "events: 20",
            "",
            "screen               installations (once each)",
            "Main_Menu            2",
            "",
            "level  players  starts  completes  fails  completion%  median-tries  winners",
            "1      2        6       3          3      50           2.5           2",
            "2      2        2       1          0      50           1             1",
        ]))
        with open(self.path("funnel.html"), encoding="utf-8") as f:
            page = f.read()
        png = base64.b64decode(re.search(r'src="data:image/png;base64,([^"]+)"', page).group(1))
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        self.assertIn("1      2        6       3", page)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)

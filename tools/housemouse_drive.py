#!/usr/bin/env python3
"""Drives a running game live (`housemouse --drive`): script lines in, trace records out, frame by frame.

    from housemouse_drive import Game
    with Game("build/housemouse", ["--headless", "--data-dir", folder]) as game:
        game.send("until scene MainMenu 12")
        snapshot = game.state()
        game.until(lambda s: s["scene"] == "Level", seconds=5)
        code = game.close()

Headless, the game steps no frame while it waits for the next line, so what a client does between lines costs
no game time and a run is repeatable. Standard library only.
"""

import collections
import json
import subprocess
import threading
import time


class GameExited(RuntimeError):
    """The game ended while the client still waited for it."""


class Game:
    def __init__(self, binary, args=(), stderr=subprocess.DEVNULL):
        self.proc = subprocess.Popen([binary, "--drive", *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=stderr)
        self._records = []
        self._lines = collections.deque(maxlen=20)  # the last raw lines, for the message when the game exits early
        self._cond = threading.Condition()
        self._eof = False
        self._syncs = 0
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.close()

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            try:
                record = json.loads(line)
            except ValueError:
                record = None
            with self._cond:
                self._lines.append(line)
                if isinstance(record, dict):
                    self._records.append(record)
                self._cond.notify_all()
        with self._cond:
            self._eof = True
            self._cond.notify_all()

    def _exited(self, waiting_for):
        code = self.proc.wait()
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        last = "\n  ".join(self._lines) or "(none)"
        return GameExited(f"the game exited (code {code}) while waiting for {waiting_for}; its last records:\n  {last}")

    def send(self, line):
        """One script line, as it would stand in a script file."""
        if "\n" in line:
            raise ValueError("one line at a time")
        try:
            self.proc.stdin.write((line + "\n").encode("utf-8"))
            self.proc.stdin.flush()
        except (BrokenPipeError, ValueError):
            raise self._exited(f"the line {line!r} to be read") from None

    def wait_record(self, match, start=0, waiting_for="a record", seconds=60):
        """The first record from index `start` on for which `match` is true; its index and the record."""
        deadline = time.monotonic() + seconds
        with self._cond:
            i = start
            while True:
                while i < len(self._records):
                    if match(self._records[i]):
                        return i, self._records[i]
                    i += 1
                if self._eof:
                    break
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"no {waiting_for} within {seconds} s")
                self._cond.wait(left)
        raise self._exited(waiting_for)

    def sync(self):
        """Returns once every line sent so far has run."""
        self._syncs += 1
        token = f"c{self._syncs}"
        start = len(self._records)
        self.send(f"sync {token}")
        self.wait_record(lambda r: r.get("kind") == "sync" and r.get("token") == token, start, f"sync {token}")

    def state(self):
        """The snapshot (the `state` record) as a dict, once every earlier line has run."""
        with self._cond:
            start = len(self._records)
        self.send("state")
        return self.wait_record(lambda r: r.get("kind") == "state", start, "the state record")[1]

    def until(self, predicate, seconds, step=0.25):
        """Reads the snapshot every `step` seconds of game time until `predicate(snapshot)` holds; the snapshot.
        TimeoutError after `seconds` of game time."""
        waited = 0.0
        while True:
            snapshot = self.state()
            if predicate(snapshot):
                return snapshot
            if waited >= seconds:
                raise TimeoutError(f"not so within {seconds} s of game time")
            self.send(f"wait {step}")
            waited += step

    def records(self, kind=None):
        """The records so far (of one kind when given)."""
        with self._cond:
            return [r for r in self._records if kind is None or r.get("kind") == kind]

    def close(self, timeout=60):
        """Ends the input (the game reads it as `quit`) and returns the game's exit code."""
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        code = self.proc.wait(timeout)
        self._reader.join(timeout)
        self.proc.stdout.close()
        return code

#!/usr/bin/python3
"""The reference analytics collector: takes the game's batches exactly as docs/analytics.md describes them, keeps
each event once, and reports the funnel. Python standard library only (matplotlib for --html).

  collector.py --port PORT --db FILE [--bind ADDR] [--max-bytes N] [--quiet]
      Serves on ADDR (127.0.0.1 unless told otherwise) and PORT (0 picks a free one; the first line printed names
      the address). A batch is answered 200 only once it is committed to FILE; a malformed one 400 with the
      reason, one over N bytes (default 1 MiB) 413. Each event is kept once, by its `uid`.

  collector.py report DB [--html OUT]
      Prints installations, sessions, the screens reached and, per level, plays started, completed and failed,
      the completion rate and the median number of tries to the first complete. --html OUT also writes a page
      with the funnel drawn.
"""

import argparse
import base64
import datetime
import html
import io
import json
import pathlib
import re
import signal
import sqlite3
import statistics
import sys
import threading
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MAX_EVENTS = 50
DEFAULT_MAX_BYTES = 1 << 20
STATUSES = ("initialize", "start", "complete", "fail")
TIME = re.compile(r"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z")
UUID = re.compile(r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")
MAX_ID = (1 << 63) - 1

SCHEMA = """
CREATE TABLE IF NOT EXISTS events(
    uid TEXT PRIMARY KEY NOT NULL,
    installation TEXT NOT NULL,
    id INTEGER NOT NULL,
    time TEXT NOT NULL,
    status TEXT NOT NULL,
    p1 TEXT NOT NULL,
    p2 TEXT NOT NULL,
    received TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS events_by_installation ON events(installation, id);
"""


class Refused(Exception):
    """A batch that is not as documented: answered 400 with this reason."""


def _no_constants(name):
    raise Refused("not JSON: %s is no JSON number" % name)


def parse_batch(body):
    """The events of a request body, checked member by member; raises Refused naming the first fault."""
    try:
        text = body.decode("utf-8")
    except UnicodeDecodeError as e:
        raise Refused("not UTF-8: %s" % e)
    try:
        batch = json.loads(text, parse_constant=_no_constants)
    except json.JSONDecodeError as e:
        raise Refused("not JSON: %s" % e)
    if not isinstance(batch, list):
        raise Refused("a batch is a JSON array of events, not %s" % type(batch).__name__)
    if len(batch) > MAX_EVENTS:
        raise Refused("a batch holds at most %d events, this one %d" % (MAX_EVENTS, len(batch)))
    return [check_event("event %d of %d" % (i + 1, len(batch)), event) for i, event in enumerate(batch)]


def check_event(where, event):
    if not isinstance(event, dict):
        raise Refused("%s is not a JSON object" % where)

    def member(name, kind):
        if name not in event:
            raise Refused("%s has no `%s`" % (where, name))
        value = event[name]
        # A JSON true is a Python int too; it is no id.
        if not isinstance(value, kind) or isinstance(value, bool):
            raise Refused("%s: `%s` must be %s" % (where, name, "a whole number" if kind is int else "a string"))
        return value

    event_id = member("id", int)
    if not 1 <= event_id <= MAX_ID:
        raise Refused("%s: `id` must be from 1 up, not %d" % (where, event_id))
    time = member("time", str)
    if not TIME.fullmatch(time) or not _valid_time(time):
        raise Refused("%s: `time` must be UTC ISO 8601 with milliseconds (2024-05-01T12:00:00.250Z), not %r"
                      % (where, time))
    status = member("status", str)
    if status not in STATUSES:
        raise Refused("%s: `status` must be one of %s, not %r" % (where, ", ".join(STATUSES), status))
    p1, p2 = member("p1", str), member("p2", str)
    if status != "initialize" and not p1:
        raise Refused("%s: a %s event needs a `p1`" % (where, status))
    installation = member("installation", str)
    if not UUID.fullmatch(installation):
        raise Refused("%s: `installation` must be a UUID in lower-case hex, not %r" % (where, installation))
    uid = member("uid", str)
    if uid != "%s-%d" % (installation, event_id):
        raise Refused("%s: `uid` must be `installation`-`id` (%s-%d), not %r" % (where, installation, event_id, uid))
    return (uid, installation, event_id, time, status, p1, p2)


def _valid_time(text):
    try:
        datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S.%fZ")
        return True
    except ValueError:
        return False


def open_store(path):
    db = sqlite3.connect(path, check_same_thread=False, isolation_level=None)
    db.execute("PRAGMA journal_mode=WAL")
    # Every commit is on disk before the answer goes out: a 200 is a promise the store keeps through a crash.
    db.execute("PRAGMA synchronous=FULL")
    db.executescript(SCHEMA)
    return db


class Store:
    """One connection, one writer at a time."""

    def __init__(self, path):
        self.db = open_store(path)
        self.lock = threading.Lock()

    def add(self, events):
        """Stores the batch in one transaction; the number of events new to the store."""
        received = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.%f")[:-3] + "Z"
        with self.lock:
            before = self.db.total_changes
            self.db.execute("BEGIN IMMEDIATE")
            try:
                self.db.executemany("INSERT OR IGNORE INTO events(uid, installation, id, time, status, p1, p2, "
                                    "received) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                                    [event + (received,) for event in events])
                self.db.execute("COMMIT")
            except BaseException:
                self.db.execute("ROLLBACK")
                raise
            return self.db.total_changes - before


class Handler(BaseHTTPRequestHandler):
    server_version = "housemouse-collector/1"
    protocol_version = "HTTP/1.1"
    # A client that stalls mid-request loses its connection, not a thread for good.
    timeout = 10
    # How much of a refused, oversized body is read away after the answer, so the close does not reset the
    # connection before the client has read why.
    DRAIN_BYTES = 16 << 20

    def do_POST(self):
        try:
            self.take_batch()
        except OSError:
            self.close_connection = True

    def take_batch(self):
        length = self.headers.get("Content-Length")
        if self.headers.get("Transfer-Encoding") or length is None:
            return self.answer(HTTPStatus.LENGTH_REQUIRED, "a batch needs a Content-Length", close=True)
        try:
            length = int(length)
            if length < 0:
                raise ValueError
        except ValueError:
            return self.answer(HTTPStatus.BAD_REQUEST, "bad Content-Length %r" % length, close=True)
        if length > self.server.max_bytes:
            self.answer(HTTPStatus.REQUEST_ENTITY_TOO_LARGE, "the batch is %d bytes; this collector takes at most %d"
                        % (length, self.server.max_bytes), close=True)
            left = min(length, self.DRAIN_BYTES)
            while left > 0:
                chunk = self.rfile.read(min(left, 1 << 16))
                if not chunk:
                    break
                left -= len(chunk)
            return
        body = self.rfile.read(length)
        if len(body) < length:
            self.close_connection = True
            return
        media = self.headers.get("Content-Type", "").split(";")[0].strip().lower()
        if media != "application/json":
            return self.answer(HTTPStatus.UNSUPPORTED_MEDIA_TYPE, "a batch is application/json, not %r" % media)
        try:
            events = parse_batch(body)
        except Refused as e:
            return self.answer(HTTPStatus.BAD_REQUEST, str(e))
        try:
            stored = self.server.store.add(events)
        except sqlite3.Error as e:
            # Not committed: the game keeps the batch and sends it again.
            return self.answer(HTTPStatus.SERVICE_UNAVAILABLE, "the store failed: %s" % e)
        self.answer(HTTPStatus.OK, json.dumps({"stored": stored, "duplicates": len(events) - stored}),
                    "application/json")

    def refuse_method(self):
        self.answer(HTTPStatus.METHOD_NOT_ALLOWED, "batches are POSTed", headers={"Allow": "POST"})

    do_GET = do_PUT = do_DELETE = do_PATCH = refuse_method

    def answer(self, status, text, content_type="text/plain; charset=utf-8", close=False, headers=None):
        body = (text + "\n").encode("utf-8")
        self.reason = text
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        if close:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def log_request(self, code="-", size="-"):
        if not self.server.quiet:
            sys.stderr.write("collector: %s %s %s %s\n" % (self.address_string(), self.command, int(code),
                                                           getattr(self, "reason", "")))


class Collector(ThreadingHTTPServer):
    daemon_threads = True
    # A restarted collector takes its port back at once.
    allow_reuse_address = True

    def __init__(self, bind, port, store, max_bytes, quiet):
        self.store, self.max_bytes, self.quiet = store, max_bytes, quiet
        super().__init__((bind, port), Handler)


def serve(args):
    collector = Collector(args.bind, args.port, Store(args.db), args.max_bytes, args.quiet)
    host, port = collector.server_address[:2]
    print("collector: listening on http://%s:%d/ (store %s)" % (host, port, args.db), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=collector.shutdown).start())
    try:
        # A short poll: a SIGTERM ends the serving within a tenth of a second.
        collector.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    collector.server_close()
    return 0


# --- report ---------------------------------------------------------------------------------------------------

LEVEL_EVENTS = {
    "start": re.compile(r"GameplayStartWithLevel(\d+)"),
    "complete": re.compile(r"Level(\d+)Completed"),
    "fail": re.compile(r"Level(\d+)Failed"),
}
SCREENS = ("First_Loading", "Main_Menu", "Character_Selection", "Level_Selection", "Garage_Selection",
           "Mode_Selection")


class Level:
    def __init__(self, number):
        self.number = number
        self.starts = self.completes = self.fails = 0
        self.players = set()     # installations that started it
        self.winners = set()     # installations that completed it
        self.tries = []          # per winner: starts up to and including the one first completed

    def rate(self):
        return 100.0 * self.completes / self.starts if self.starts else None

    def median_tries(self):
        return statistics.median(self.tries) if self.tries else None


def read_report(path):
    try:
        db = sqlite3.connect(pathlib.Path(path).resolve().as_uri() + "?mode=ro", uri=True)
        rows = db.execute("SELECT installation, id, status, p1, p2 FROM events ORDER BY installation, id").fetchall()
    except sqlite3.Error as e:
        raise SystemExit("collector: cannot read the store %s: %s" % (path, e))
    installations, sessions, screens, levels, other = set(), 0, {}, {}, 0
    tries = {}  # (installation, level) -> starts so far, until the first complete
    for installation, _, status, p1, p2 in rows:
        installations.add(installation)
        if status == "initialize":
            sessions += 1
            continue
        match = LEVEL_EVENTS[status].fullmatch(p2)
        if not match:
            if status == "start" and not p2:
                screens.setdefault(p1, set()).add(installation)
            else:
                other += 1
            continue
        level = levels.setdefault(int(match.group(1)), Level(int(match.group(1))))
        key = (installation, level.number)
        if status == "start":
            level.starts += 1
            level.players.add(installation)
            if installation not in level.winners:
                tries[key] = tries.get(key, 0) + 1
        elif status == "fail":
            level.fails += 1
        else:
            level.completes += 1
            if installation not in level.winners:
                level.winners.add(installation)
                # A complete with no start before it (its start was dropped unsent) still took one try.
                level.tries.append(max(tries.get(key, 0), 1))
    return {"events": len(rows), "installations": len(installations), "sessions": sessions, "screens": screens,
            "levels": [levels[n] for n in sorted(levels)], "other": other}


def number(value, digits=1):
    if value is None:
        return "-"
    return str(int(value)) if float(value).is_integer() else "%.*f" % (digits, value)


def report_text(r):
    lines = ["installations: %d" % r["installations"],
             "sessions: %d (launches: `initialize` events)" % r["sessions"],
             "events: %d" % r["events"]]
    if r["other"]:
        lines.append("events of no level or screen: %d" % r["other"])
    lines += ["", "screen               installations (once each)"]
    for name in [s for s in SCREENS if s in r["screens"]] + sorted(set(r["screens"]) - set(SCREENS)):
        lines.append("%-20s %d" % (name, len(r["screens"][name])))
    lines += ["", "level  players  starts  completes  fails  completion%  median-tries  winners"]
    for level in r["levels"]:
        lines.append("%-6d %-8d %-7d %-10d %-6d %-12s %-13s %d" % (
            level.number, len(level.players), level.starts, level.completes, level.fails, number(level.rate()),
            number(level.median_tries()), len(level.winners)))
    lines += ["", "players: installations that started the level; completion%: completes per start; median-tries:",
              "the median, over the winners, of the starts up to and including the first complete (1: won at once)."]
    return "\n".join(lines) + "\n"


def funnel_png(r):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    steps = [(name, len(r["screens"][name])) for name in SCREENS if name in r["screens"]]
    for level in r["levels"]:
        steps.append(("level %d started" % level.number, len(level.players)))
        steps.append(("level %d completed" % level.number, len(level.winners)))
    fig, (left, right) = plt.subplots(1, 2, figsize=(13, max(4.0, 0.32 * len(steps) + 1.5)),
                                      gridspec_kw={"width_ratios": [3, 2]})
    labels = [name for name, _ in steps]
    counts = [count for _, count in steps]
    top = max(counts + [1])
    # A funnel: each step a bar centred on the axis, as wide as the installations that reached it.
    left.barh(range(len(steps)), counts, left=[(top - c) / 2 for c in counts], color="#4c78a8")
    for i, count in enumerate(counts):
        left.text(top / 2, i, str(count), ha="center", va="center", color="white", fontsize=8)
    left.set_yticks(range(len(steps)), labels, fontsize=8)
    left.invert_yaxis()
    left.set_xticks([])
    left.set_title("installations reaching each step (%d in all)" % r["installations"])

    numbers = [level.number for level in r["levels"]]
    width = 0.27
    right.bar([n - width for n in numbers], [lv.starts for lv in r["levels"]], width, label="starts", color="#4c78a8")
    right.bar(numbers, [lv.completes for lv in r["levels"]], width, label="completes", color="#54a24b")
    right.bar([n + width for n in numbers], [lv.fails for lv in r["levels"]], width, label="fails", color="#e45756")
    right.set_xticks(numbers)
    right.yaxis.get_major_locator().set_params(integer=True)
    right.set_xlabel("level")
    right.set_title("plays per level (completes per start above)")
    right.set_ylim(0, max([lv.starts for lv in r["levels"]] + [1]) * 1.15)
    for level in r["levels"]:
        if level.rate() is not None:
            right.text(level.number, level.starts * 1.03, "%s%%" % number(level.rate(), 0), ha="center", fontsize=7)
    right.legend(fontsize=8, loc="upper center", bbox_to_anchor=(0.5, -0.12), ncol=3)
    fig.tight_layout()
    out = io.BytesIO()
    fig.savefig(out, format="png", dpi=100)
    plt.close(fig)
    return out.getvalue()


def write_html(r, path, store):
    try:
        png = funnel_png(r)
    except ImportError:
        raise SystemExit("collector: --html needs matplotlib (scripts/install-deps.sh installs python3-matplotlib)")
    page = ("<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Funnel: %s</title></head><body>\n"
            "<h1>Funnel of %s</h1>\n<img alt=\"funnel\" src=\"data:image/png;base64,%s\">\n<pre>%s</pre>\n"
            "</body></html>\n" % (html.escape(store), html.escape(store), base64.b64encode(png).decode("ascii"),
                                  html.escape(report_text(r))))
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)


def report(args):
    r = read_report(args.db)
    sys.stdout.write(report_text(r))
    if args.html:
        write_html(r, args.html, args.db)
    return 0


def main(argv):
    if argv and argv[0] == "report":
        parser = argparse.ArgumentParser(prog="collector.py report", description="The funnel of a collector's store.")
        parser.add_argument("db", help="the store (SQLite) a collector wrote")
        parser.add_argument("--html", metavar="OUT", help="also write a page with the funnel drawn")
        return report(parser.parse_args(argv[1:]))
    parser = argparse.ArgumentParser(prog="collector.py", description="The reference analytics collector "
                                     "(docs/analytics.md); `collector.py report DB` prints the funnel.")
    parser.add_argument("--port", type=int, required=True, help="port to serve on (0: a free one)")
    parser.add_argument("--db", required=True, help="the store (SQLite), made if missing")
    parser.add_argument("--bind", default="127.0.0.1", help="address to serve on (default 127.0.0.1)")
    parser.add_argument("--max-bytes", type=int, default=DEFAULT_MAX_BYTES,
                        help="largest request body taken (default %d)" % DEFAULT_MAX_BYTES)
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    return serve(parser.parse_args(argv))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

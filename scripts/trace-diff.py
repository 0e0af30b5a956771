#!/usr/bin/env python3
"""Compares two folders of kept scenario traces (HM_KEEP_TRACES=<folder> ./test_scenarios) record by record.
What differs between any two runs of one build is masked first: temp paths, local ports, the time stamps in
moved-aside file names, the log records' source fields (file, line) and the wall time a remote fetch took (the
`remote` records' `ms`, and the same in the remote fetch's debug line). The `run` header is compared by its seed and fps only (version, commit, options and
platform name the build and the machine), and a trace from before the header had one is compared without it.
Window sessions run on wall-clock time and are left out. Exit 0 when every trace matches."""
import json
import pathlib
import re
import sys

SKIP = re.compile(r"^RecordReplayTest\.AWindow")
MASKS = [
    (re.compile(r"/tmp/[^\"\s]*"), "TMP"),
    (re.compile(r"(127\.0\.0\.1|localhost)( port |:)\d+"), r"\1\2PORT"),
    (re.compile(r"\d{8}T\d{6}Z"), "STAMP"),
    # The wall time in the remote fetch's debug line ("(HTTP 200, 11 ms)").
    (re.compile(r"(\(HTTP \d+, )\d+ ms\)"), r"\1MS)"),
]


def records(path):
    out = []
    for line in path.read_text(errors="replace").splitlines():
        try:
            r = json.loads(line)
        except ValueError:
            out.append(line)
            continue
        if isinstance(r, dict) and r.get("kind") == "run":
            r = {"kind": "run", "seed": r.get("seed"), "fps": r.get("fps")}
        if isinstance(r, dict) and r.get("kind") == "log":
            r.pop("file", None)
            r.pop("line", None)
        if isinstance(r, dict) and r.get("kind") == "remote" and "ms" in r:
            r["ms"] = "MS"
        text = json.dumps(r, separators=(",", ":"))
        for pattern, repl in MASKS:
            text = pattern.sub(repl, text)
        out.append(text)
    return out


def is_run(text):
    return text.startswith('{"kind":"run",')


def main():
    if len(sys.argv) != 3:
        print("usage: trace-diff.py BEFORE_DIR AFTER_DIR", file=sys.stderr)
        return 2
    a, b = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    names = sorted({p.name for p in a.glob("*.jsonl")} | {p.name for p in b.glob("*.jsonl")})
    differing = 0
    compared = 0
    for name in names:
        if SKIP.match(name):
            continue
        if not (a / name).exists() or not (b / name).exists():
            print(f"{name}: only in {'the first' if (a / name).exists() else 'the second'} folder")
            differing += 1
            continue
        compared += 1
        ra, rb = records(a / name), records(b / name)
        if bool(ra and is_run(ra[0])) != bool(rb and is_run(rb[0])):
            ra, rb = [x for x in ra[:1] if not is_run(x)] + ra[1:], [x for x in rb[:1] if not is_run(x)] + rb[1:]
        if ra == rb:
            continue
        differing += 1
        at = next((i for i, (x, y) in enumerate(zip(ra, rb)) if x != y), min(len(ra), len(rb)))
        print(f"{name}: {len(ra)} and {len(rb)} records, first difference at record {at + 1}")
        print(f"  < {ra[at] if at < len(ra) else '(end)'}"[:400])
        print(f"  > {rb[at] if at < len(rb) else '(end)'}"[:400])
    print(f"trace-diff: {compared} traces compared, {differing} differ")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())

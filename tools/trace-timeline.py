#!/usr/bin/python3
"""Draws a timeline of a headless trace (JSON Lines) as a PNG picture or an HTML page with hover text.

Usage: tools/trace-timeline.py TRACE.jsonl OUT.png|OUT.html [--title TEXT]

One lane each for scenes, panels (traced objects while active), full-screen ads and banners by network and
tier, the mediation's requests, the time scale, taps with their results, audio, analytics events, what befell
the mouse (hurt, died, ate, picked, burned), the camera's sight of the mouse and errors (failed expectations, error and warning log lines, unreadable lines). The time
axis is the trace's `t` (unscaled game seconds).

The PNG needs matplotlib (Debian's python3-matplotlib, which scripts/install-deps.sh installs, hence the system
interpreter in the first line); the HTML form needs only the standard library.
"""

import html
import json
import sys

FULL_SCREEN = {"interstitial", "rewarded", "appopen"}
# Full-screen ads: on screen from the first event to the second.
AD_OPENS = {"presented", "show-start"}
AD_CLOSES = {"closed", "dismissed", "show-complete", "show-failed"}
AD_FAILURES = {"present-failed", "show-failed", "load-failed", "init-failed"}

COLORS = {
    "scene": "#4c72b0",
    "panel": "#8172b2",
    "interstitial": "#dd8452",
    "rewarded": "#55a868",
    "appopen": "#c44e52",
    "banner": "#64b5cd",
    "bigbanner": "#2a7fa0",
    "request": "#999999",
    "failure": "#c44e52",
    "timescale": "#333333",
    "tap-ok": "#55a868",
    "tap-other": "#dd8452",
    "audio": "#937860",
    "music": "#ccb974",
    "analytics": "#da8bc3",
    "error": "#d62728",
    "warning": "#ff9f1c",
    "hidden": "#7f7f7f",
    "autopilot": "#000000",
}


class Lane:
    def __init__(self, name):
        self.name = name
        self.bars = []  # (t0, t1, label, hover, color)
        self.points = []  # (t, label, hover, color)
        self.steps = []  # (t, value): a step series (the time scale)

    def empty(self):
        return not (self.bars or self.points or self.steps)


def fmt_fields(rec):
    skip = {"t", "frame", "kind"}
    parts = []
    for k, v in rec.items():
        if k in skip:
            continue
        text = json.dumps(v) if not isinstance(v, str) else v
        if len(text) > 120:
            text = text[:117] + "..."
        parts.append(f"{k}={text}")
    return ", ".join(parts)


def hover(rec):
    return f"t={rec.get('t', 0):.3f} frame={rec.get('frame', '?')} {rec.get('kind', '?')}: {fmt_fields(rec)}"


def read_trace(path):
    records, bad = [], []
    with open(path, encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            try:
                rec = json.loads(line)
            except ValueError:
                bad.append((n, line))
                continue
            if isinstance(rec, dict) and isinstance(rec.get("t"), (int, float)):
                records.append(rec)
            else:
                bad.append((n, line))
    return records, bad


def build_lanes(records, bad):
    end = max((r["t"] for r in records), default=0.0)
    scene = Lane("scene")
    panels = Lane("panels")
    requests = Lane("ad requests")
    ad_lanes = {}
    timescale = Lane("time scale")
    taps = Lane("taps")
    audio = Lane("audio")
    analytics = Lane("analytics")
    camera = Lane("camera sight")
    mouse = Lane("mouse")
    errors = Lane("errors")

    def ad_lane(rec):
        key = f"ads {rec.get('network') or '?'} {rec.get('tier') or '-'}"
        if key not in ad_lanes:
            ad_lanes[key] = Lane(key)
        return ad_lanes[key]

    open_scene = None
    open_panels = {}
    open_ads = {}
    open_banners = {}
    open_music = {}
    hidden_since = None
    timescale.steps.append((0.0, 1.0))

    for rec in records:
        t, kind = rec["t"], rec.get("kind")
        if kind == "scene":
            if open_scene:
                scene.bars.append((open_scene[0], t, open_scene[1], open_scene[2], COLORS["scene"]))
            open_scene = (t, str(rec.get("name")), hover(rec))
        elif kind == "active":
            obj = str(rec.get("object"))
            if rec.get("active"):
                open_panels.setdefault(obj, (t, hover(rec)))
            elif obj in open_panels:
                t0, h = open_panels.pop(obj)
                panels.bars.append((t0, t, obj, f"{obj} active {t0:.3f} to {t:.3f} s", COLORS["panel"]))
        elif kind == "ad":
            event, fmt = rec.get("event"), rec.get("format")
            if rec.get("op"):
                requests.points.append((t, rec["op"], hover(rec), COLORS["request"]))
                continue
            key = (rec.get("network"), fmt, rec.get("tier"))
            if fmt in FULL_SCREEN and event in AD_OPENS:
                open_ads.setdefault(key, (t, hover(rec)))
            elif fmt in FULL_SCREEN and event in AD_CLOSES and key in open_ads:
                t0, h = open_ads.pop(key)
                ad_lane(rec).bars.append((t0, t, fmt, f"{h}\n... {event} at {t:.3f}", COLORS[fmt]))
            elif fmt in ("banner", "bigbanner") and event == "show":
                open_banners.setdefault(key, (t, hover(rec)))
            elif fmt in ("banner", "bigbanner") and event == "hide" and key in open_banners:
                t0, h = open_banners.pop(key)
                ad_lane(rec).bars.append((t0, t, fmt, f"{h}\n... hidden at {t:.3f}", COLORS[fmt]))
            if event in AD_FAILURES:
                ad_lane(rec).points.append((t, event, hover(rec), COLORS["failure"]))
            elif event == "earned-reward":
                ad_lane(rec).points.append((t, "reward", hover(rec), COLORS["rewarded"]))
        elif kind == "timescale":
            timescale.steps.append((t, float(rec.get("value", 1.0))))
        elif kind == "tap":
            result = rec.get("result", "?")
            color = COLORS["tap-ok"] if result == "ok" else COLORS["tap-other"]
            taps.points.append((t, f"{rec.get('name', '')} {result}", hover(rec), color))
        elif kind == "audio":
            source, action = str(rec.get("source")), rec.get("action")
            if action == "play":
                if source in open_music:
                    t0, clip, h = open_music.pop(source)
                    audio.bars.append((t0, t, clip, h, COLORS["music"]))
                open_music[source] = (t, str(rec.get("clip")), hover(rec))
            elif action in ("stop", "pause") and source in open_music:
                t0, clip, h = open_music.pop(source)
                audio.bars.append((t0, t, clip, h, COLORS["music"]))
            else:
                audio.points.append((t, str(rec.get("clip")), hover(rec), COLORS["audio"]))
        elif kind == "analytics":
            label = " ".join(str(rec.get(k, "")) for k in ("status", "p1", "p2")).strip()
            analytics.points.append((t, label, hover(rec), COLORS["analytics"]))
        elif kind == "route" and rec.get("event"):
            event = rec["event"]
            color = {"damage": COLORS["warning"], "died": COLORS["error"], "ate": "#e5c100",
                     "picked": COLORS["tap-ok"], "burned": COLORS["interstitial"]}.get(event, COLORS["scene"])
            label = f"{event} {rec.get('item', '')}".strip()
            mouse.points.append((t, label, hover(rec), color))
        elif kind == "sight":
            hidden = bool(rec.get("hidden"))
            if hidden and hidden_since is None:
                hidden_since = (t, hover(rec))
            elif not hidden and hidden_since is not None:
                camera.bars.append((hidden_since[0], t, "hidden", hidden_since[1], COLORS["hidden"]))
                hidden_since = None
        elif kind == "error":
            errors.points.append((t, str(rec.get("text", "error")), hover(rec), COLORS["error"]))
        elif kind == "log" and rec.get("level") in ("error", "warning"):
            color = COLORS["error"] if rec["level"] == "error" else COLORS["warning"]
            errors.points.append((t, str(rec.get("text", "")), hover(rec), color))
        elif kind == "autopilot":
            won = rec.get("won")
            label = f"autopilot level {rec.get('level')} {'won' if won else 'not won'}"
            scene.points.append((t, label, hover(rec), COLORS["autopilot"]))
            if not won:
                errors.points.append((t, label, hover(rec), COLORS["error"]))
    for n, line in bad:
        errors.points.append((end, f"unreadable line {n}", f"unreadable line {n}: {line[:200]}", COLORS["error"]))

    if open_scene:
        scene.bars.append((open_scene[0], end, open_scene[1], open_scene[2], COLORS["scene"]))
    for obj, (t0, h) in open_panels.items():
        panels.bars.append((t0, end, obj, f"{obj} active from {t0:.3f} s to the end", COLORS["panel"]))
    for key, (t0, h) in list(open_ads.items()) + list(open_banners.items()):
        rec = {"network": key[0], "tier": key[2]}
        ad_lane(rec).bars.append((t0, end, key[1], h + "\n... still showing at the end", COLORS[key[1]]))
    for source, (t0, clip, h) in open_music.items():
        audio.bars.append((t0, end, clip, h, COLORS["music"]))
    if hidden_since is not None:
        camera.bars.append((hidden_since[0], end, "hidden", hidden_since[1], COLORS["hidden"]))
    timescale.steps.append((end, timescale.steps[-1][1]))

    lanes = [scene, panels] + [ad_lanes[k] for k in sorted(ad_lanes)] + [requests, timescale, taps, audio]
    lanes += [analytics]
    if not mouse.empty():
        lanes.append(mouse)
    if not camera.empty():
        lanes.append(camera)
    lanes.append(errors)  # always shown: an empty errors lane says there were none
    return [l for l in lanes if not l.empty() or l is errors or l is scene], end


def rows_for(bars):
    """Greedy rows so that bars of one lane do not overlap."""
    ends, out = [], []
    for b in sorted(bars, key=lambda b: b[0]):
        for i, e in enumerate(ends):
            if b[0] >= e:
                ends[i] = b[1]
                out.append((i, b))
                break
        else:
            ends.append(b[1])
            out.append((len(ends) - 1, b))
    return out, max(1, len(ends))


def write_png(lanes, end, path, title):
    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        sys.stderr.write("trace-timeline: the PNG form needs matplotlib (python3-matplotlib); "
                         "write OUT.html instead, or run scripts/install-deps.sh\n")
        return False
    layout = []
    y = 0.0
    for lane in lanes:
        placed, nrows = rows_for(lane.bars)
        height = max(1.0, 0.55 * nrows) if lane.bars else 1.0
        layout.append((lane, placed, nrows, y, height))
        y += height + 0.3
    fig, ax = plt.subplots(figsize=(18, max(4.0, 0.45 * y + 1.2)))
    span = max(end, 1e-3)
    for lane, placed, nrows, y0, height in layout:
        ax.axhspan(y0 - 0.1, y0 + height + 0.1, color="#f4f4f4" if lanes.index(lane) % 2 else "#ffffff", zorder=0)
        row_h = height / nrows
        for row, (t0, t1, label, _h, color) in placed:
            yb = y0 + row * row_h
            ax.broken_barh([(t0, max(t1 - t0, span * 0.002))], (yb + 0.05, row_h * 0.85), color=color, zorder=2)
            if t1 - t0 > span * 0.04:
                ax.text(t0 + span * 0.003, yb + row_h * 0.45, label, fontsize=6.5, va="center", clip_on=True, zorder=3)
        labelled = lane.name in ("errors", "mouse", "taps") and len(lane.points) <= 40
        for t, label, _h, color in lane.points:
            ax.plot([t], [y0 + height * 0.5], marker="v" if lane.name == "errors" else "o", color=color,
                    markersize=6 if lane.name == "errors" else 4, zorder=4)
            if labelled:
                ax.text(t, y0 + height * 0.5 - 0.12, " " + label[:40], fontsize=6, va="bottom", rotation=20,
                        zorder=5)
        if lane.steps:
            ts = [s[0] for s in lane.steps]
            vs = [y0 + height - 0.1 - (height - 0.2) * min(max(s[1], 0.0), 1.0) for s in lane.steps]
            ax.step(ts, vs, where="post", color=COLORS["timescale"], zorder=3)
            for (t, v), yy in zip(lane.steps[1:-1], vs[1:-1]):
                ax.text(t, yy, f" {v:g}", fontsize=6.5, va="bottom")
    ax.set_yticks([y0 + h * 0.5 for _l, _p, _n, y0, h in layout])
    ax.set_yticklabels([l.name for l, *_ in layout], fontsize=8)
    ax.set_ylim(y + 0.2, -0.4)
    ax.set_xlim(0, span * 1.01)
    ax.set_xlabel("unscaled game seconds")
    ax.grid(axis="x", color="#dddddd", zorder=1)
    errors = next(l for l in lanes if l.name == "errors")
    ax.set_title(f"{title}: {len(errors.points)} error mark(s)", fontsize=10, loc="left")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)
    return True


def write_html(lanes, end, path, title):
    width, label_w = 1600, 140
    span = max(end, 1e-3)
    scale = (width - label_w - 20) / span

    def x(t):
        return label_w + t * scale

    out = []
    y = 30.0
    for i, lane in enumerate(lanes):
        placed, nrows = rows_for(lane.bars)
        row_h = 16.0
        height = max(22.0, row_h * nrows + 6) if lane.bars else 22.0
        lane_id = lane.name.replace(" ", "-")
        out.append(f'<g class="lane" data-lane="{html.escape(lane.name)}" id="lane-{html.escape(lane_id)}">')
        out.append(f'<rect x="0" y="{y:.1f}" width="{width}" height="{height:.1f}" '
                   f'fill="{"#f4f4f4" if i % 2 else "#ffffff"}"/>')
        out.append(f'<text x="4" y="{y + 15:.1f}" font-size="12">{html.escape(lane.name)}</text>')
        for row, (t0, t1, label, h, color) in placed:
            w = max((t1 - t0) * scale, 2.0)
            yy = y + 3 + row * row_h
            out.append(f'<g class="mark bar"><title>{html.escape(h)}</title>'
                       f'<rect x="{x(t0):.1f}" y="{yy:.1f}" width="{w:.1f}" height="{row_h - 3:.1f}" fill="{color}"/>')
            if w > 60:
                out.append(f'<text x="{x(t0) + 2:.1f}" y="{yy + 10:.1f}" font-size="9">{html.escape(label)}</text>')
            out.append("</g>")
        for t, label, h, color in lane.points:
            cls = "mark point error" if lane.name == "errors" else "mark point"
            out.append(f'<g class="{cls}"><title>{html.escape(h)}</title>'
                       f'<circle cx="{x(t):.1f}" cy="{y + height / 2:.1f}" r="4" fill="{color}"/></g>')
        if lane.steps:
            pts = []
            for (t, v), nxt in zip(lane.steps, lane.steps[1:] + [lane.steps[-1]]):
                yy = y + height - 3 - (height - 6) * min(max(v, 0.0), 1.0)
                pts.append(f"{x(t):.1f},{yy:.1f} {x(nxt[0]):.1f},{yy:.1f}")
            out.append(f'<g class="mark steps"><title>time scale: '
                       f'{html.escape(", ".join(f"{t:.2f}s={v:g}" for t, v in lane.steps))}</title>'
                       f'<polyline points="{" ".join(pts)}" fill="none" stroke="{COLORS["timescale"]}"/></g>')
        out.append("</g>")
        y += height + 2
    ticks = []
    step = next(s for s in (1, 2, 5, 10, 20, 30, 60, 120, 300, 600, 1800) if span / s <= 20)
    t = 0.0
    while t <= span + 1e-9:
        ticks.append(f'<line x1="{x(t):.1f}" y1="24" x2="{x(t):.1f}" y2="{y:.1f}" stroke="#dddddd"/>'
                     f'<text x="{x(t) + 2:.1f}" y="20" font-size="10">{t:g}s</text>')
        t += step
    errors = next(l for l in lanes if l.name == "errors")
    doc = f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{html.escape(title)}</title>
<style>body{{font-family:sans-serif;margin:8px}} .mark:hover{{opacity:.6}}</style></head>
<body><h3>{html.escape(title)}: <span id="error-count">{len(errors.points)}</span> error mark(s),
{span:.1f} s</h3>
<p>Hover a mark for its record.</p>
<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{y + 10:.0f}">
{"".join(ticks)}
{"".join(out)}
</svg></body></html>
"""
    with open(path, "w", encoding="utf-8") as f:
        f.write(doc)
    return True


def main(argv):
    args = argv[1:]
    title = None
    if "--title" in args:
        i = args.index("--title")
        if i + 1 >= len(args):
            sys.stderr.write("trace-timeline: --title needs a text\n")
            return 2
        title = args[i + 1]
        del args[i : i + 2]
    if len(args) != 2 or not (args[1].endswith(".png") or args[1].endswith(".html")):
        sys.stderr.write("usage: tools/trace-timeline.py TRACE.jsonl OUT.png|OUT.html [--title TEXT]\n")
        return 2
    try:
        records, bad = read_trace(args[0])
    except OSError as e:
        sys.stderr.write(f"trace-timeline: cannot read {args[0]}: {e.strerror}\n")
        return 2
    lanes, end = build_lanes(records, bad)
    title = title or args[0].rsplit("/", 1)[-1]
    try:
        ok = write_png(lanes, end, args[1], title) if args[1].endswith(".png") else write_html(
            lanes, end, args[1], title)
    except OSError as e:
        sys.stderr.write(f"trace-timeline: cannot write {args[1]}: {e.strerror}\n")
        return 2
    return 0 if ok else 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

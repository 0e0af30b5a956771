#!/usr/bin/env python3
"""Measures how well the play guidance stands out from the ground it lies on, in window pictures.

Reads a picture (PNG) and the screen marks the game wrote beside it (`screenshot FILE.png marks` writes
FILE.marks.jsonl: each guidance element's kind, box, fill and outline as polygons in picture pixels). For every
element it takes the drawn pixels, never the colours the game says it used: the median relative luminance of the
pixels whose centres lie in its fill, of those in its outline, and of the ground round it (a band a few pixels
outside its box, leaving out the boxes of the other marks). Its contrast is the better WCAG ratio against that
ground of its fill (the median) and of its edge, the pixels of fill or outline beside the ground (the ratio three
quarters of them reach): an outline carries the element only where it is drawn all round it, so a rim under a
pixel, drawn in specks, does not. Marks the game says are covered (by the mouse, a wall, a button) are listed and
not measured.

Usage: tools/contrast/contrast.py [--least R] [--rows] [--draw OUT.png] PICTURE.png...
Prints, per picture and kind, how many were measured and the worst ratio (with --rows, one line per element);
exits 1 when one is below the least ratio (3 by default), 2 when a picture or its marks cannot be read.
Python standard library only."""
import argparse
import json
import math
import os
import statistics
import struct
import sys
import zlib

BAND_GAP, BAND_WIDTH = 3, 5  # the ground band: from 3 to 8 pixels outside the box
OTHERS_GROWN = 2  # other marks' boxes are left out of a band grown by this much
FEWEST_FILL = 4  # a fill of fewer pixels is a speck and carries nothing
FEWEST_GROUND = 8
EDGE_SHARE = 0.75  # the share of its edge that must stand out for the edge to carry an element


def read_png(path):
    """(width, height, rows of bytes RGB) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, [], None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise ValueError("no header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"only 8-bit RGB/RGBA non-interlaced pictures (this is depth {depth}, type {colour})")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * step
    if len(raw) < height * (stride + 1):
        raise ValueError("the picture's data is cut short")
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 1:
            for i in range(step, stride):
                line[i] = (line[i] + line[i - step]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - step] if i >= step else 0
                line[i] = (line[i] + (left + previous[i]) // 2) & 255
        elif kind == 4:
            for i in range(stride):
                left = line[i - step] if i >= step else 0
                up = previous[i]
                corner = previous[i - step] if i >= step else 0
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        elif kind != 0:
            raise ValueError(f"unknown row filter {kind}")
        previous = line
        rows.append(bytes(line) if step == 3 else bytes(b for i, b in enumerate(line) if i % 4 != 3))
    return width, height, rows


def write_png(path, width, height, pixel):
    """An 8-bit RGB PNG whose pixel (x, y) is pixel(x, y) -> (r, g, b)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


def _channel(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


_LINEAR = [_channel(c) for c in range(256)]


def luminance(rgb):
    """WCAG relative luminance of an sRGB colour (0..255 each)."""
    r, g, b = rgb
    return 0.2126 * _LINEAR[r] + 0.7152 * _LINEAR[g] + 0.0722 * _LINEAR[b]


def ratio(a, b):
    """WCAG contrast ratio of two relative luminances, 1 to 21."""
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)


def region_pixels(region, width, height):
    """Pixels (x, y) whose centres lie in the region: inside an odd number of its polygons (even-odd rule)."""
    edges = []
    ys = []
    for polygon in region:
        n = len(polygon)
        for i in range(n):
            (x0, y0), (x1, y1) = polygon[i], polygon[(i + 1) % n]
            if y0 != y1:
                edges.append((x0, y0, x1, y1))
            ys.append(y0)
    if not edges:
        return []
    out = []
    top = max(0, int(math.floor(min(ys))))
    bottom = min(height - 1, int(math.ceil(max(ys))))
    for y in range(top, bottom + 1):
        cy = y + 0.5
        xs = sorted(x0 + (cy - y0) * (x1 - x0) / (y1 - y0) for x0, y0, x1, y1 in edges
                    if (y0 <= cy < y1) or (y1 <= cy < y0))
        for a, b in zip(xs[0::2], xs[1::2]):
            # pixel x is in when a <= x + 0.5 < b
            for x in range(max(0, math.ceil(a - 0.5)), min(width - 1, math.ceil(b - 0.5) - 1) + 1):
                out.append((x, y))
    return out


def _segment_distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def edge_pixels(mark, inside, width, height):
    """The pixels of `inside` whose centres lie 0.5 to 1.5 pixels from the mark's outer boundary (the outline's
    polygons that are not the fill's, else the fill's); for a shape too thin for that, those 0.25 or more inside."""
    fill, outline = mark.get("fill", []), mark.get("outline", [])
    boundary = [p for p in outline if p not in fill] or fill
    edges = [(p[i][0], p[i][1], p[(i + 1) % len(p)][0], p[(i + 1) % len(p)][1]) for p in boundary
             for i in range(len(p))]
    depth = []
    for x, y in inside:
        near = any((nx, ny) not in inside for nx in range(x - 2, x + 3) for ny in range(y - 2, y + 3)
                   if 0 <= nx < width and 0 <= ny < height)
        if near:
            depth.append(((x, y), min(_segment_distance(x + 0.5, y + 0.5, *e) for e in edges)))
    out = [p for p, d in depth if 0.5 <= d < 1.5]
    if len(out) < FEWEST_FILL:
        # A shape under two pixels thick has no such layer: all of it that lies a quarter pixel inside.
        out = [p for p, d in depth if d >= 0.25]
    return out


def box_of(mark):
    return mark["x"], mark["y"], mark["x"] + mark["w"], mark["y"] + mark["h"]


def ground_pixels(mark, others, width, height):
    """The band BAND_GAP..BAND_GAP+BAND_WIDTH pixels outside the mark's box, less the other marks' grown boxes."""
    x0, y0, x1, y1 = box_of(mark)
    outer = BAND_GAP + BAND_WIDTH
    blocked = [(a - OTHERS_GROWN, b - OTHERS_GROWN, c + OTHERS_GROWN, d + OTHERS_GROWN) for a, b, c, d in others]
    out = []
    for y in range(max(0, int(y0) - outer), min(height, int(math.ceil(y1)) + outer)):
        cy = y + 0.5
        for x in range(max(0, int(x0) - outer), min(width, int(math.ceil(x1)) + outer)):
            cx = x + 0.5
            away = max(x0 - cx, cx - x1, y0 - cy, cy - y1)
            if not BAND_GAP <= away <= outer:
                continue
            if any(a <= cx <= c and b <= cy <= d for a, b, c, d in blocked):
                continue
            out.append((x, y))
    return out


def median_luminance(pixels, rows):
    return statistics.median(luminance(rows[y][3 * x:3 * x + 3]) for x, y in pixels)


def measure(mark, others, width, height, rows):
    """The mark's result: a dict with its ratios, what carries it and the contrast counted."""
    result = {"kind": mark["kind"], "x": round(mark["x"] + mark["w"] / 2), "y": round(mark["y"] + mark["h"] / 2),
              "fill": None, "outline": None, "edge": None, "ratio": None, "by": "-", "note": ""}
    if mark.get("covered"):
        result["note"] = f"covered by {mark['covered']}"
        return result
    ground = ground_pixels(mark, others, width, height)
    if len(ground) < FEWEST_GROUND:
        result["note"] = "no ground round it in the picture"
        return result
    base = median_luminance(ground, rows)
    fill = region_pixels(mark.get("fill", []), width, height)
    if fill:
        result["fill"] = ratio(median_luminance(fill, rows), base)
    outline = region_pixels(mark.get("outline", []), width, height)
    if outline:
        result["outline"] = ratio(median_luminance(outline, rows), base)
    # The element's edge: the layer of its pixels whose centres lie from half a pixel to a pixel and a half
    # inside its outer boundary (so pixels cut by the boundary, blended or not, are left out). It carries the
    # element when EDGE_SHARE of it stands out, whichever part (outline or fill) is drawn there: a rim narrower
    # than that layer leaves the fill on the edge.
    edge = edge_pixels(mark, set(fill) | set(outline), width, height)
    carriers = []
    if result["fill"] is not None and len(fill) >= FEWEST_FILL:
        carriers.append((result["fill"], "fill"))
    if len(edge) >= FEWEST_FILL:
        each = sorted(ratio(luminance(rows[y][3 * x:3 * x + 3]), base) for x, y in edge)
        result["edge"] = each[int(len(each) * (1.0 - EDGE_SHARE))]
        carriers.append((result["edge"], "edge"))
    if not carriers:
        result["ratio"], result["by"] = 1.0, "none"
        result["note"] = "too few drawn pixels"
    else:
        result["ratio"], result["by"] = max(carriers)
    return result


def read_marks(path):
    marks = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip():
                continue
            try:
                mark = json.loads(line)
                for key in ("kind", "x", "y", "w", "h"):
                    if key not in mark:
                        raise ValueError(f"no '{key}'")
            except ValueError as e:
                raise ValueError(f"{path}: line {number}: {e}") from e
            marks.append(mark)
    return marks


def marks_beside(picture):
    stem = picture[:-4] if picture.endswith(".png") else picture
    return stem + ".marks.jsonl"


def check(picture, marks_path=None):
    width, height, rows = read_png(picture)
    marks = read_marks(marks_path or marks_beside(picture))
    boxes = [box_of(m) for m in marks]
    return [measure(m, boxes[:i] + boxes[i + 1:], width, height, rows) for i, m in enumerate(marks)]


def fmt(r):
    return "-" if r is None else f"{r:.2f}"


def summary(name, results, least):
    """One line per kind: counted, covered, the worst and where."""
    lines, kinds = [], []
    for r in results:
        if r["kind"] not in kinds:
            kinds.append(r["kind"])
    for kind in kinds:
        of = [r for r in results if r["kind"] == kind]
        measured = [r for r in of if r["ratio"] is not None]
        skipped = len(of) - len(measured)
        if not measured:
            lines.append(f"{name:<12} {kind:<18} {0:>3} {skipped:>4}  {'-':>6}  {'-':<8} {'-':<11} skipped")
            continue
        worst = min(measured, key=lambda r: r["ratio"])
        verdict = "ok" if worst["ratio"] >= least else f"BELOW {least:g}:1"
        lines.append(f"{name:<12} {kind:<18} {len(measured):>3} {skipped:>4}  {worst['ratio']:>6.2f}  "
                     f"{worst['by']:<8} {worst['x']:>4},{worst['y']:<6} {verdict}")
    return lines


def draw(picture, results_marks, out):
    """The picture with each mark's fill drawn in magenta and outline in cyan where they are said to be."""
    width, height, rows = read_png(picture)
    paint = {}
    for mark in results_marks:
        for x, y in region_pixels(mark.get("outline", []), width, height):
            paint[(x, y)] = (0, 255, 255)
        for x, y in region_pixels(mark.get("fill", []), width, height):
            paint[(x, y)] = (255, 0, 255)
    write_png(out, width, height, lambda x, y: paint.get((x, y)) or rows[y][3 * x:3 * x + 3])


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("pictures", nargs="+")
    parser.add_argument("--least", type=float, default=3.0, help="the least contrast ratio that passes (3)")
    parser.add_argument("--rows", action="store_true", help="one line per element")
    parser.add_argument("--draw", metavar="OUT.png", help="draws the first picture's marks over it, to check them")
    args = parser.parse_args(argv)
    failed = False
    print(f"{'picture':<12} {'kind':<18} {'n':>3} {'skip':>4}  {'worst':>6}  {'by':<8} {'at':<11} result")
    for picture in args.pictures:
        name = os.path.basename(picture)[:-4] if picture.endswith(".png") else os.path.basename(picture)
        try:
            results = check(picture)
            if args.draw and picture == args.pictures[0]:
                draw(picture, read_marks(marks_beside(picture)), args.draw)
        except (OSError, ValueError, zlib.error) as e:
            print(f"{picture}: cannot read it ({e})", file=sys.stderr)
            return 2
        for line in summary(name, results, args.least):
            print(line)
        if args.rows:
            for r in results:
                print(f"    {r['kind']:<18} at {r['x']:>4},{r['y']:<4} fill {fmt(r['fill']):>6} outline "
                      f"{fmt(r['outline']):>6} edge {fmt(r['edge']):>6}  counted {fmt(r['ratio']):>6} by {r['by']:<8} {r['note']}")
        failed = failed or any(r["ratio"] is not None and r["ratio"] < args.least for r in results)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

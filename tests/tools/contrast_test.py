#!/usr/bin/env python3
"""The contrast tool on small pictures made here: a bright mark on dark ground passes, the guidance yellow on
grass fails, the same yellow on a drawn dark outline passes by its edge, an outline the marks claim but the
picture lacks does not count, covered marks are not measured; the WCAG maths and the PNG reading (every row
filter) are checked on their own. Usage: contrast_test.py SOURCE_DIR"""
import contextlib
import io
import json
import os
import struct
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.join(sys.argv.pop(1) if len(sys.argv) > 1 else ".", "tools", "contrast"))
import contrast  # noqa: E402

GRASS = (112, 178, 84)
YELLOW = (255, 219, 56)
DARK = (41, 26, 10)
NIGHT = (20, 24, 40)


def square(x, y, side):
    return [[x, y], [x + side, y], [x + side, y + side], [x, y + side]]


class Picture:
    """A 60x60 picture: ground, and squares painted on it, with the marks written beside it."""

    def __init__(self, folder, name, ground):
        self.path = os.path.join(folder, name + ".png")
        self.ground, self.paint, self.marks = ground, [], []

    def draw(self, x, y, side, colour):
        self.paint.append((x, y, side, colour))
        return self

    def mark(self, **fields):
        self.marks.append(fields)
        return self

    def save(self):
        def pixel(px, py):
            colour = self.ground
            for x, y, side, c in self.paint:
                if x <= px < x + side and y <= py < y + side:
                    colour = c
            return colour

        contrast.write_png(self.path, 60, 60, pixel)
        with open(contrast.marks_beside(self.path), "w", encoding="utf-8") as f:
            for m in self.marks:
                f.write(json.dumps(m) + "\n")
        return self.path


def square_mark(kind, x, y, side, outline=0, covered=None):
    """A mark of a square fill `side` wide at (x, y), framed by an outline `outline` wide."""
    m = {"kind": kind, "x": x - outline, "y": y - outline, "w": side + 2 * outline, "h": side + 2 * outline,
         "fill": [square(x, y, side)], "outline": []}
    if outline:
        m["outline"] = [square(x - outline, y - outline, side + 2 * outline), square(x, y, side)]
    if covered:
        m["covered"] = covered
    return m


def run(*argv):
    out = io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
        code = contrast.main(list(argv))
    return code, out.getvalue()


class WcagMaths(unittest.TestCase):
    def test_known_ratios(self):
        cases = [((255, 255, 255), (0, 0, 0), 21.0), ((119, 119, 119), (255, 255, 255), 4.48),
                 ((0, 0, 0), (0, 0, 0), 1.0), ((255, 0, 0), (255, 255, 255), 4.0)]
        for a, b, expected in cases:
            with self.subTest(a=a, b=b):
                self.assertAlmostEqual(contrast.ratio(contrast.luminance(a), contrast.luminance(b)), expected,
                                       places=2)


class PngReading(unittest.TestCase):
    def test_every_row_filter_reads_back_the_same_pixels(self):
        width, height = 7, 5
        rows = [bytes((x * 37 + y * 11 + c * 50) % 256 for x in range(width) for c in range(3)) for y in range(height)]

        def paeth(a, b, c):
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            return a if pa <= pb and pa <= pc else b if pb <= pc else c

        raw, previous = bytearray(), bytes(width * 3)
        for y, row in enumerate(rows):
            kind = y % 5  # none, sub, up, average, paeth
            raw.append(kind)
            for i, v in enumerate(row):
                left = row[i - 3] if i >= 3 else 0
                up = previous[i]
                corner = previous[i - 3] if i >= 3 else 0
                guess = [0, left, up, (left + up) // 2, paeth(left, up, corner)][kind]
                raw.append((v - guess) & 255)
            previous = row

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "filters.png")
            with open(path, "wb") as f:
                f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                        + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))
            w, h, read = contrast.read_png(path)
        self.assertEqual((w, h), (width, height))
        self.assertEqual(read, rows)


class Measuring(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def picture(self, name, ground):
        return Picture(self.folder.name, name, ground)

    def only(self, path):
        results = contrast.check(path)
        self.assertEqual(len(results), 1)
        return results[0]

    def test_cases(self):
        # name, ground, what is drawn, the mark, passes, what carries it
        cases = [
            ("bright on dark ground", NIGHT, [(20, 20, 16, YELLOW)], square_mark("m", 20, 20, 16), True, "fill"),
            ("yellow on grass", GRASS, [(20, 20, 16, YELLOW)], square_mark("m", 20, 20, 16), False, "fill"),
            ("yellow on a dark outline on grass", GRASS, [(17, 17, 22, DARK), (20, 20, 16, YELLOW)],
             square_mark("m", 20, 20, 16, outline=3), True, "edge"),
            # The marks say there is an outline; the picture has none drawn.
            ("an outline not drawn", GRASS, [(20, 20, 16, YELLOW)], square_mark("m", 20, 20, 16, outline=3), False,
             "fill"),
            # Drawn on two sides only: the edge is mostly the yellow on the grass.
            ("an outline drawn in part", GRASS, [(17, 17, 22, DARK), (20, 17, 19, YELLOW), (20, 20, 19, YELLOW)],
             square_mark("m", 20, 20, 16, outline=3), False, "fill"),
        ]
        for name, ground, paint, mark, passes, by in cases:
            with self.subTest(name):
                p = self.picture(name.replace(" ", "_"), ground)
                for x, y, side, colour in paint:
                    p.draw(x, y, side, colour)
                path = p.mark(**mark).save()
                r = self.only(path)
                self.assertEqual(r["ratio"] >= 3.0, passes, r)
                self.assertEqual(r["by"], by, r)
                code, _ = run(path)
                self.assertEqual(code, 0 if passes else 1)

    def test_the_ratio_is_the_drawn_colours(self):
        path = self.picture("drawn", GRASS).draw(20, 20, 16, YELLOW).mark(**square_mark("m", 20, 20, 16)).save()
        r = self.only(path)
        self.assertAlmostEqual(r["fill"], contrast.ratio(contrast.luminance(YELLOW), contrast.luminance(GRASS)), 3)

    def test_a_covered_mark_is_listed_not_measured(self):
        p = self.picture("covered", GRASS).draw(20, 20, 16, YELLOW)
        path = p.mark(**square_mark("m", 20, 20, 16, covered="Wall")).save()
        r = self.only(path)
        self.assertIsNone(r["ratio"])
        self.assertIn("Wall", r["note"])
        code, out = run("--rows", path)
        self.assertEqual(code, 0)
        self.assertIn("covered by Wall", out)

    def test_the_ground_leaves_out_the_other_marks(self):
        # A dark mark just beside a bright one: the bright one's ground is the dark night, not the other mark.
        p = self.picture("beside", NIGHT).draw(10, 20, 14, YELLOW).draw(28, 20, 14, (250, 250, 250))
        path = p.mark(**square_mark("a", 10, 20, 14)).mark(**square_mark("b", 28, 20, 14)).save()
        results = contrast.check(path)
        expected = contrast.ratio(contrast.luminance(YELLOW), contrast.luminance(NIGHT))
        self.assertAlmostEqual(results[0]["fill"], expected, 3)

    def test_a_mark_off_the_picture_has_no_ground(self):
        path = self.picture("off", GRASS).mark(**square_mark("m", 100, 100, 10)).save()
        r = self.only(path)
        self.assertIsNone(r["ratio"])

    def test_missing_marks_or_a_broken_picture_exit_2(self):
        path = os.path.join(self.folder.name, "lonely.png")
        contrast.write_png(path, 4, 4, lambda x, y: GRASS)
        self.assertEqual(run(path)[0], 2)
        broken = os.path.join(self.folder.name, "broken.png")
        with open(broken, "wb") as f:
            f.write(b"not a picture")
        with open(contrast.marks_beside(broken), "w", encoding="utf-8") as f:
            f.write("")
        self.assertEqual(run(broken)[0], 2)

    def test_the_least_ratio_is_settable(self):
        path = self.picture("least", GRASS).draw(20, 20, 16, YELLOW).mark(**square_mark("m", 20, 20, 16)).save()
        self.assertEqual(run("--least", "1.5", path)[0], 0)
        self.assertEqual(run(path)[0], 1)


if __name__ == "__main__":
    unittest.main()

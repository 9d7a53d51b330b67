#!/usr/bin/python3
"""Tests of the Round Sans maker: the stroke source parser and the outlines and TTF it builds."""

import io
import math
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.normpath(os.path.join(HERE, "..", "..", "..", "tools", "fonts"))
sys.path.insert(0, TOOLS)

from fontTools.pens.pointInsidePen import PointInsidePen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

import make_roundsans  # noqa: E402

NOTDEF = ".notdef\nL 0,0 0,7 4,7 4,0 0,0\n"


def source(*blocks):
    return "\n".join([NOTDEF] + list(blocks))


class ParseErrors(unittest.TestCase):
    # (what is wrong, source, line named in the message, words in the message)
    CASES = [
        ("unknown stroke", source("U+0041 A\nQ 0,0 1,1\n"), 5, "'L' or 'A'"),
        ("point without comma", source("U+0041 A\nL 0,0 1\n"), 5, "'x,y'"),
        ("not a number", source("U+0041 A\nL 0,0 1,y\n"), 5, "expected a number"),
        ("infinite", source("U+0041 A\nL 0,0 inf,1\n"), 5, "finite"),
        ("empty polyline", source("U+0041 A\nL\n"), 5, "at least one point"),
        ("arc fields", source("U+0041 A\nA 1,1 1,1 0\n"), 5, "cx,cy rx,ry a0 a1"),
        ("flat arc", source("U+0041 A\nA 1,1 0,1 0 90\n"), 5, "positive"),
        ("empty sweep", source("U+0041 A\nA 1,1 1,1 90 90\n"), 5, "at most 360"),
        ("sweep past a turn", source("U+0041 A\nA 1,1 1,1 0 361\n"), 5, "at most 360"),
        ("label of another character", source("U+0041 B\nL 0,0\n"), 4, "character itself"),
        ("negative width", source("U+0020 (space) -1\n"), 4, "negative width"),
        ("stray word after the width", source("U+0020 (space) 2 x\n"), 4, "after the width"),
        ("surrogate", source("U+D800 (surrogate)\n"), 4, "not a character"),
        ("glyph twice", source("U+0041 A\nL 0,0\n", "U+0041 A\nL 0,0\n"), 7, "first at line 4"),
        ("no .notdef", "U+0041 A\nL 0,0\n", 0, "no .notdef"),
    ]

    def test_malformed_sources_name_the_line_and_the_fault(self):
        for what, text, line, words in self.CASES:
            with self.subTest(what):
                with self.assertRaises(make_roundsans.SourceError) as caught:
                    make_roundsans.parse(text, "src.txt")
                message = str(caught.exception)
                self.assertIn("src.txt:%d:" % line if line else "src.txt:", message)
                self.assertIn(words, message)

    def test_arcs_run_either_way_between_their_angles(self):
        glyphs = make_roundsans.parse(source("U+0041 A\nA 0,0 2,1 0 90\nA 0,0 2,1 0 -90\n"))
        ccw, cw = glyphs[1].strokes
        for points, end in ((ccw, (0, 1)), (cw, (0, -1))):
            self.assertAlmostEqual(points[0][0], 2)
            self.assertAlmostEqual(points[0][1], 0)
            self.assertAlmostEqual(points[-1][0], end[0])
            self.assertAlmostEqual(points[-1][1], end[1])
            for x, y in points:  # every chord end lies on the ellipse
                self.assertAlmostEqual((x / 2) ** 2 + y ** 2, 1)


def inside(font, name, x, y):
    pen = PointInsidePen(font.getGlyphSet(), (x, y), evenOdd=False)
    font.getGlyphSet()[name].draw(pen)
    return pen.getResult()


class Outlines(unittest.TestCase):
    """The strokes are drawn with a round pen: what the pen covers is inside, nothing else."""

    @classmethod
    def setUpClass(cls):
        text = source("U+004C L\nL 0,7 0,0 4,0\n", "U+002E .\nL 0,0\n", "U+0020 (space) 2\n")
        cls.font = TTFont(io.BytesIO(make_roundsans.build(make_roundsans.parse(text))))

    def test_the_pen_covers_the_strokes_with_round_ends_and_joins(self):
        g, r = make_roundsans.GRID, make_roundsans.PEN / 2
        left = g  # one grid unit of side bearing
        d = r * 0.7  # off both axes by 0.7 r: within r of a point, outside the square around it
        e = r * 0.8
        cases = [
            ("on the stem", left, 3 * g, True),
            ("on the foot", left + 2 * g, 0, True),
            ("inside the pen's edge", left + r - 5, 3 * g, True),
            ("beside the stem", left + r + 5, 3 * g, False),
            ("beyond the foot's end, on its axis", left + 4 * g + r - 5, 0, True),
            ("past the round end", left + 4 * g + r + 5, 0, False),
            ("round cap, not square", left + 4 * g + e, e, False),
            ("round cap near its axis", left + 4 * g + d, d * 0.5, True),
            ("round outer join, not square", left - e, -e, False),
            ("round outer join near the corner", left - d, -d * 0.5, True),
            ("inner corner", left + r - 5, r - 5, True),
            ("inside the L, off the pen", left + 2 * g, 3 * g, False),
        ]
        for what, x, y, expected in cases:
            with self.subTest(what):
                self.assertEqual(inside(self.font, "L", x, y), expected)

    def test_a_single_point_is_a_round_dot(self):
        g, r = make_roundsans.GRID, make_roundsans.PEN / 2
        self.assertTrue(inside(self.font, "period", g, 0))
        self.assertTrue(inside(self.font, "period", g + r * 0.6, r * 0.6))
        self.assertFalse(inside(self.font, "period", g + r * 0.8, r * 0.8))

    def test_advances_follow_the_strokes_or_the_header(self):
        g, spacing = make_roundsans.GRID, make_roundsans.SPACING
        hmtx = self.font["hmtx"]
        self.assertEqual(hmtx["L"][0], (4 + spacing) * g)
        self.assertEqual(hmtx["period"][0], spacing * g)
        self.assertEqual(hmtx["space"][0], (2 + spacing) * g)
        self.assertEqual(self.font["glyf"]["space"].numberOfContours, 0)


class CommittedFont(unittest.TestCase):
    SOURCE = os.path.join(TOOLS, "roundsans.txt")

    def test_family_name_timestamps_and_bytes_are_fixed(self):
        with open(self.SOURCE, encoding="utf-8") as f:
            text = f.read()
        first = make_roundsans.build(make_roundsans.parse(text))
        self.assertEqual(first, make_roundsans.build(make_roundsans.parse(text)))
        font = TTFont(io.BytesIO(first))
        self.assertEqual(font["name"].getDebugName(1), "Round Sans")
        self.assertEqual(font["head"].created, make_roundsans.TIMESTAMP)
        self.assertEqual(font["head"].modified, make_roundsans.TIMESTAMP)

    def test_source_draws_every_printable_ascii_character(self):
        with open(self.SOURCE, encoding="utf-8") as f:
            glyphs = {g.codepoint: g for g in make_roundsans.parse(f.read())}
        for code in range(0x20, 0x7F):
            with self.subTest(chr(code)):
                self.assertIn(code, glyphs)
                if code != 0x20:
                    self.assertTrue(glyphs[code].strokes)
        font = TTFont(io.BytesIO(make_roundsans.build(list(glyphs.values()))))
        glyf = font["glyf"]
        for code in range(0x21, 0x7F):  # the ink stays between the descender and the ascender
            glyph = glyf[font.getBestCmap()[code]]
            with self.subTest(chr(code)):
                self.assertLessEqual(glyph.yMax, font["hhea"].ascent)
                self.assertGreaterEqual(glyph.yMin, font["hhea"].descent)
                self.assertGreaterEqual(glyph.xMin, 0)


if __name__ == "__main__":
    unittest.main()

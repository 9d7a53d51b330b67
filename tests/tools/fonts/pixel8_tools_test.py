#!/usr/bin/python3
"""Tests of the Pixel Eight tools: the glyph source parser, the TTF it builds and the coverage check."""

import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.normpath(os.path.join(HERE, "..", "..", "..", "tools", "fonts"))
sys.path.insert(0, TOOLS)

from fontTools.pens.pointInsidePen import PointInsidePen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

import check_pixel8_coverage  # noqa: E402
import make_pixel8  # noqa: E402

BOX = "\n".join([".notdef"] + ["###"] + ["#.#"] * 5 + ["###", "..."])


def block(header, rows):
    return header + "\n" + "\n".join(rows) + "\n"


A_ROWS = [".##.", "#..#", "#..#", "####", "#..#", "#..#", "....", "...."]
GOOD = BOX + "\n\n" + block("U+0041 A", A_ROWS)


class ParseErrors(unittest.TestCase):
    # (what is wrong, source, line named in the message, words in the message)
    CASES = [
        ("seven rows", BOX + "\n\n" + block("U+0041 A", A_ROWS[:7]), 11, "7 rows"),
        ("nine rows", BOX + "\n\n" + block("U+0041 A", A_ROWS + ["...."]), 11, "9 rows"),
        ("ragged row", BOX + "\n\n" + block("U+0041 A", A_ROWS[:3] + ["###"] + A_ROWS[4:]), 15, "3 wide"),
        ("stray character", BOX + "\n\n" + block("U+0041 A", ["x..."] + A_ROWS[1:]), 12, "only '.' and '#'"),
        ("label of another character", BOX + "\n\n" + block("U+0041 B", A_ROWS), 11, "character itself"),
        ("row without a header", BOX + "\n\n" + "\n".join(A_ROWS) + "\n", 11, "expected a header"),
        ("hex digits", BOX + "\n\n" + block("U+00G1 A", A_ROWS), 11, "bad code point"),
        ("surrogate", BOX + "\n\n" + block("U+D800 (surrogate)", A_ROWS), 11, "not a character"),
        ("glyph twice", GOOD + "\n" + block("U+0041 A", A_ROWS), 21, "first at line 11"),
        ("no .notdef", block("U+0041 A", A_ROWS), 0, "no .notdef"),
    ]

    def test_malformed_sources_name_the_line_and_the_fault(self):
        for what, source, line, words in self.CASES:
            with self.subTest(what):
                with self.assertRaises(make_pixel8.SourceError) as caught:
                    make_pixel8.parse(source, "src.txt")
                message = str(caught.exception)
                self.assertIn("src.txt:%d:" % line if line else "src.txt:", message)
                self.assertIn(words, message)

    def test_comments_and_windows_line_ends_are_accepted(self):
        source = "// a comment\r\n" + GOOD.replace("\n", "\r\n")
        glyphs = make_pixel8.parse(source)
        self.assertEqual([(g.codepoint, g.rows) for g in glyphs][1], (0x41, A_ROWS))


class BuiltFont(unittest.TestCase):
    """The font built from the real source, read back through fontTools."""

    @classmethod
    def setUpClass(cls):
        with open(os.path.join(TOOLS, "pixel8.txt"), encoding="utf-8") as f:
            cls.glyphs = make_pixel8.parse(f.read())
        cls.font = TTFont(io.BytesIO(make_pixel8.build(cls.glyphs)))
        cls.pixel = cls.font["head"].unitsPerEm / 8  # the em is 8 pixels

    def test_every_glyph_draws_its_grid_and_advances_by_its_width_plus_one(self):
        glyph_set = self.font.getGlyphSet()
        cmap = self.font.getBestCmap()
        hmtx = self.font["hmtx"]
        glyf = self.font["glyf"]
        px = self.pixel
        for glyph in self.glyphs:
            name = ".notdef" if glyph.codepoint is None else cmap.get(glyph.codepoint)
            with self.subTest(glyph=name, line=glyph.line):
                self.assertIsNotNone(name)
                drawn = []
                for r in range(8):
                    # row 0 is the top of the 7-pixel ascent, row 7 the descender
                    y = (6 - r + 0.5) * px
                    row = ""
                    for c in range(glyph.width):
                        pen = PointInsidePen(glyph_set, ((c + 0.5) * px, y))
                        glyph_set[name].draw(pen)
                        row += "#" if pen.getResult() else "."
                    drawn.append(row)
                self.assertEqual(drawn, glyph.rows)
                outline = glyf[name]
                if outline.numberOfContours:
                    # no ink outside the block: the samples above would miss it
                    self.assertGreaterEqual(outline.xMin, 0)
                    self.assertLessEqual(outline.xMax, glyph.width * px)
                    self.assertGreaterEqual(outline.yMin, -px)
                    self.assertLessEqual(outline.yMax, 7 * px)
                advance, lsb = hmtx[name]
                self.assertEqual(advance, (glyph.width + 1) * px)
                self.assertEqual(lsb, outline.xMin if outline.numberOfContours else 0)

    def test_line_metrics_make_a_line_of_8_pixels_in_every_table(self):
        hhea, os2 = self.font["hhea"], self.font["OS/2"]
        px = self.pixel
        self.assertEqual(px, int(px))  # whole pixels land on whole font units
        metrics = {
            "hhea": (hhea.ascent, -hhea.descent, hhea.lineGap),
            "typo": (os2.sTypoAscender, -os2.sTypoDescender, os2.sTypoLineGap),
            "win": (os2.usWinAscent, os2.usWinDescent, 0),
        }
        for table, values in metrics.items():
            with self.subTest(table):
                self.assertEqual(values, (7 * px, 1 * px, 0))

    def test_family_name_is_pixel_eight(self):
        self.assertEqual(self.font["name"].getDebugName(1), "Pixel Eight")


class CoverageCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.font = os.path.join(self.dir.name, "font.ttf")
        with open(self.font, "wb") as f:
            f.write(make_pixel8.build(make_pixel8.parse(GOOD)))
        self.locales = os.path.join(self.dir.name, "locales")
        os.makedirs(os.path.join(self.locales, "xx-XX"))

    def write(self, name, text):
        with open(os.path.join(self.locales, name), "w", encoding="utf-8") as f:
            f.write(text)

    def test_reports_each_missing_character_with_its_file(self):
        self.write("xx-XX/data.tsv", "\ufeffA\tA\r\nA\tA\u00e5")
        self.write("index.xml", '<data><!-- \u2192 --><note title="A\u0109">A<b>A</b>A\u0141</note></data>')
        self.write("notes.txt", "\u2603")  # neither tsv nor xml: not read
        missing, read = check_pixel8_coverage.missing_characters(self.font, self.locales)
        self.assertEqual(read, 2)
        found = dict(missing)
        self.assertEqual(found["\u00e5"], os.path.join("xx-XX", "data.tsv"))
        self.assertEqual(found["\u0109"], "index.xml")
        self.assertEqual(found["\u0141"], "index.xml")
        self.assertEqual(found["\u00df"], "the required set")
        for absent in ["\ufeff", "\t", "\r", "\n", "\u2192", "\u2603", "A"]:
            self.assertNotIn(absent, found)

    def test_unreadable_locale_files_are_errors(self):
        for name, text in [("index.xml", "<data><note>"), ("data.tsv", b"\xff\xfe\xfa")]:
            with self.subTest(name):
                path = os.path.join(self.locales, name)
                with open(path, "wb") as f:
                    f.write(text.encode() if isinstance(text, str) else text)
                with self.assertRaises(check_pixel8_coverage.LocaleError) as caught:
                    check_pixel8_coverage.missing_characters(self.font, self.locales)
                self.assertIn(name, str(caught.exception))
                os.remove(path)

    def test_a_folder_without_locale_files_is_an_error(self):
        # A wrong path would otherwise check nothing and pass.
        self.write("notes.txt", "A")
        self.assertEqual(check_pixel8_coverage.main(["--font", self.font, "--locales", self.locales]), 2)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/python3
"""Builds the Pixel Eight font (assets/pxe/fonts/pixel8.ttf) from the glyph grids in pixel8.txt.

Usage: make_pixel8.py [--source pixel8.txt] [--output pixel8.ttf] [--check]
With --check nothing is written: the exit status says whether the output file holds exactly the bytes
that the source builds.

Source format: lines starting with "//" are comments; blank lines separate blocks. A block is a header
line, "U+XXXX" and then the character itself (or a name in parentheses for an invisible one), or
".notdef", followed by 8 rows of '.' (empty) and '#' (ink), all of the same width. Rows 1 to 7 lie
above the baseline, row 8 below it. A glyph advances by its block width plus 1 pixel of spacing.
"""

import argparse
import io
import os
import sys

try:
    from fontTools.agl import UV2AGL
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import newTable
    from fontTools.ttLib.tables import ttProgram
except ImportError:
    sys.exit("make_pixel8.py needs fontTools (Debian package python3-fonttools); "
             "run it with the system interpreter, /usr/bin/python3")

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SOURCE = os.path.join(HERE, "pixel8.txt")
DEFAULT_OUTPUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "pxe", "fonts", "pixel8.ttf"))

FAMILY = "Pixel Eight"
PIXEL = 128  # font units per pixel: 8 pixels make the em, so size 8 and 16 land every edge on the pixel grid
UNITS_PER_EM = 8 * PIXEL
ROWS = 8
ASCENT_ROWS = 7  # rows above the baseline; the last row is the 1-pixel descender
SPACING = 1  # pixels of space after every glyph block
CAP_ROWS = 6
X_HEIGHT_ROWS = 4
# head.created and head.modified, seconds since 1904-01-01: fixed so the same source gives the same bytes
TIMESTAMP = 3786825600  # 2024-01-01 00:00:00 UTC


class SourceError(Exception):
    """A malformed glyph source; the message names the file and line."""


class Glyph:
    def __init__(self, codepoint, rows, line):
        self.codepoint = codepoint  # None for .notdef
        self.rows = rows
        self.line = line

    @property
    def width(self):
        return len(self.rows[0])

    @property
    def name(self):
        if self.codepoint is None:
            return ".notdef"
        return UV2AGL.get(self.codepoint, "uni%04X" % self.codepoint)


def _header(text, where):
    if text == ".notdef":
        return None
    parts = text.split(None, 1)
    code = parts[0]
    if not code.startswith("U+") or not 4 <= len(code) - 2 <= 6:
        raise SourceError("%s: expected a header 'U+XXXX c' or '.notdef', got %r" % (where, text))
    try:
        codepoint = int(code[2:], 16)
    except ValueError:
        raise SourceError("%s: bad code point %r" % (where, code)) from None
    if codepoint > 0x10FFFF or 0xD800 <= codepoint <= 0xDFFF:
        raise SourceError("%s: %s is not a character" % (where, code))
    label = parts[1].strip() if len(parts) > 1 else ""
    if label != chr(codepoint) and not (label.startswith("(") and label.endswith(")")):
        raise SourceError("%s: header %s must be followed by the character itself or a (name), got %r"
                          % (where, code, label))
    return codepoint


def parse(text, path="pixel8.txt"):
    """Returns the glyphs of a source text in file order; raises SourceError on malformed input."""
    glyphs = []
    seen = {}
    block = None  # [codepoint, rows, header line]

    def finish():
        codepoint, rows, line = block
        where = "%s:%d" % (path, line)
        if len(rows) != ROWS:
            raise SourceError("%s: glyph has %d rows, expected %d" % (where, len(rows), ROWS))
        if codepoint in seen:
            raise SourceError("%s: glyph defined twice (first at line %d)" % (where, seen[codepoint]))
        seen[codepoint] = line
        glyphs.append(Glyph(codepoint, rows, line))

    for number, raw in enumerate(text.split("\n"), start=1):
        line = raw.rstrip("\r").rstrip()
        where = "%s:%d" % (path, number)
        if line.startswith("//"):
            continue
        if not line:
            if block:
                finish()
            block = None
            continue
        if block is None:
            block = [_header(line, where), [], number]
            continue
        if set(line) - {".", "#"}:
            raise SourceError("%s: rows hold only '.' and '#', got %r" % (where, line))
        if block[1] and len(line) != len(block[1][0]):
            raise SourceError("%s: row is %d wide, the glyph's first row %d"
                              % (where, len(line), len(block[1][0])))
        block[1].append(line)
    if block:
        finish()
    if None not in seen:
        raise SourceError("%s: no .notdef glyph" % path)
    return glyphs


def _outline(glyph):
    """One rectangle per horizontal run of ink, clockwise, on whole pixels."""
    pen = TTGlyphPen(None)
    for r, row in enumerate(glyph.rows):
        bottom = (ASCENT_ROWS - 1 - r) * PIXEL
        top = bottom + PIXEL
        x = 0
        while x < len(row):
            if row[x] != "#":
                x += 1
                continue
            start = x
            while x < len(row) and row[x] == "#":
                x += 1
            left, right = start * PIXEL, x * PIXEL
            pen.moveTo((left, bottom))
            pen.lineTo((left, top))
            pen.lineTo((right, top))
            pen.lineTo((right, bottom))
            pen.closePath()
    return pen.glyph()


def build(glyphs):
    """Returns the TTF bytes for parsed glyphs."""
    ordered = sorted(glyphs, key=lambda g: -1 if g.codepoint is None else g.codepoint)
    names = [g.name for g in ordered]
    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.updateHead(created=TIMESTAMP, modified=TIMESTAMP, lowestRecPPEM=8)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({g.codepoint: g.name for g in ordered if g.codepoint is not None})
    fb.setupGlyf({g.name: _outline(g) for g in ordered})
    glyf = fb.font["glyf"]
    metrics = {}
    for g in ordered:
        outline = glyf[g.name]
        lsb = outline.xMin if outline.numberOfContours else 0
        metrics[g.name] = ((g.width + SPACING) * PIXEL, lsb)
    fb.setupHorizontalMetrics(metrics)
    ascent, descent = ASCENT_ROWS * PIXEL, (ROWS - ASCENT_ROWS) * PIXEL
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=0)
    fb.setupNameTable({
        "copyright": "Pixel Eight is drawn for Pikon.",
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": FAMILY + " Regular 1.000",
        "fullName": FAMILY,
        "version": "Version 1.000",
        "psName": "PixelEight-Regular",
    })
    fb.setupOS2(
        version=4,
        fsType=0,  # installable: no embedding restrictions
        achVendID="PIKN",
        fsSelection=0x00C0,  # REGULAR | USE_TYPO_METRICS
        sTypoAscender=ascent,
        sTypoDescender=-descent,
        sTypoLineGap=0,
        usWinAscent=ascent,
        usWinDescent=descent,
        sxHeight=X_HEIGHT_ROWS * PIXEL,
        sCapHeight=CAP_ROWS * PIXEL,
        ySubscriptXSize=UNITS_PER_EM // 2,
        ySubscriptYSize=UNITS_PER_EM // 2,
        ySubscriptYOffset=PIXEL,
        ySuperscriptXSize=UNITS_PER_EM // 2,
        ySuperscriptYSize=UNITS_PER_EM // 2,
        ySuperscriptYOffset=3 * PIXEL,
        yStrikeoutSize=PIXEL,
        yStrikeoutPosition=3 * PIXEL,
    )
    # Underline: the top of the stroke on the baseline, one pixel thick (the descender row).
    fb.setupPost(underlinePosition=0, underlineThickness=PIXEL)
    # A pre-program (dropout control on) marks the font as hinted, so FreeType draws the outlines as
    # designed at every size instead of auto-hinting them (sizes 8 and 16 come out exact either way).
    prep = newTable("prep")
    prep.program = ttProgram.Program()
    prep.program.fromAssembly(["PUSHW[ ]", "511", "SCANCTRL[ ]", "PUSHB[ ]", "4", "SCANTYPE[ ]"])
    fb.font["prep"] = prep
    maxp = fb.font["maxp"]
    maxp.maxStackElements = 2
    maxp.maxZones = 1
    out = io.BytesIO()
    fb.save(out)
    return out.getvalue()


def main(argv=None):
    parser = argparse.ArgumentParser(description="Builds the Pixel Eight TTF from its glyph grids.")
    parser.add_argument("--source", default=DEFAULT_SOURCE)
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    parser.add_argument("--check", action="store_true",
                        help="compare the output file with a fresh build instead of writing it")
    args = parser.parse_args(argv)
    try:
        with open(args.source, encoding="utf-8") as f:
            data = build(parse(f.read(), args.source))
    except (OSError, UnicodeDecodeError, SourceError) as e:
        print("make_pixel8.py: %s" % e, file=sys.stderr)
        return 2
    if args.check:
        try:
            with open(args.output, "rb") as f:
                committed = f.read()
        except OSError as e:
            print("make_pixel8.py: %s" % e, file=sys.stderr)
            return 1
        if committed != data:
            print("%s differs from what %s builds (%d bytes committed, %d built); rebuild it with "
                  "tools/fonts/make_pixel8.py" % (args.output, args.source, len(committed), len(data)),
                  file=sys.stderr)
            return 1
        print("%s matches %s" % (args.output, args.source))
        return 0
    with open(args.output, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())

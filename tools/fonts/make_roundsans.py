#!/usr/bin/python3
"""Builds Round Sans (assets/pxe/fonts/roundsans.ttf) from the strokes in roundsans.txt.

Usage: make_roundsans.py [--source roundsans.txt] [--output roundsans.ttf] [--check]
With --check nothing is written: the exit status says whether the output file holds exactly the bytes
that the source builds.

The source format is described at the top of roundsans.txt. Every stroke is drawn with one round pen:
each straight piece (arcs are first cut into short chords) becomes a capsule, a polygon of the segment
widened by half the pen on each side with half-circle ends. The capsules of a glyph overlap, which the
nonzero fill rule of TrueType outlines draws as their union; the round ends make round caps and joins.
"""

import argparse
import io
import math
import os
import sys

try:
    from fontTools.agl import UV2AGL
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
except ImportError:
    sys.exit("make_roundsans.py needs fontTools (Debian package python3-fonttools); "
             "run it with the system interpreter, /usr/bin/python3")

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SOURCE = os.path.join(HERE, "roundsans.txt")
DEFAULT_OUTPUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "pxe", "fonts", "roundsans.ttf"))

FAMILY = "Round Sans"
UNITS_PER_EM = 1000
GRID = 110  # font units per grid unit: cap height 7 is 770 units, x-height 5 is 550
PEN = 100  # stroke width in font units
SPACING = 2  # grid units added to a glyph's width: 1 on each side of its strokes' centre lines
ARC_STEP = 12  # degrees per chord when an arc is cut into straight pieces
CAP_STEPS = 8  # chords per half-circle end of a capsule
ASCENT = 8 * GRID + PEN  # the ascender line plus the pen, with a little room
DESCENT = 2 * GRID + PEN
CAP_HEIGHT = 7 * GRID
X_HEIGHT = 5 * GRID
# head.created and head.modified, seconds since 1904-01-01: fixed so the same source gives the same bytes
TIMESTAMP = 3786825600  # 2024-01-01 00:00:00 UTC


class SourceError(Exception):
    """A malformed stroke source; the message names the file and line."""


class Glyph:
    def __init__(self, codepoint, width, line):
        self.codepoint = codepoint  # None for .notdef
        self.width = width  # grid units, or None to take it from the strokes
        self.strokes = []  # polylines: lists of (x, y) in grid units
        self.line = line

    @property
    def name(self):
        if self.codepoint is None:
            return ".notdef"
        return UV2AGL.get(self.codepoint, "uni%04X" % self.codepoint)

    @property
    def advance(self):
        width = self.width
        if width is None:
            width = max((x for stroke in self.strokes for x, _ in stroke), default=0)
        return width + SPACING


def _number(text, where):
    try:
        value = float(text)
    except ValueError:
        raise SourceError("%s: expected a number, got %r" % (where, text)) from None
    if not math.isfinite(value):
        raise SourceError("%s: expected a finite number, got %r" % (where, text))
    return value


def _point(text, where):
    parts = text.split(",")
    if len(parts) != 2:
        raise SourceError("%s: expected a point 'x,y', got %r" % (where, text))
    return (_number(parts[0], where), _number(parts[1], where))


def _header(text, where):
    parts = text.split()
    if parts[0] == ".notdef":
        codepoint, rest = None, parts[1:]
    else:
        code = parts[0]
        if not code.startswith("U+") or not 4 <= len(code) - 2 <= 6:
            raise SourceError("%s: expected a header 'U+XXXX c [width]' or '.notdef [width]', got %r"
                              % (where, text))
        try:
            codepoint = int(code[2:], 16)
        except ValueError:
            raise SourceError("%s: bad code point %r" % (where, code)) from None
        if codepoint > 0x10FFFF or 0xD800 <= codepoint <= 0xDFFF:
            raise SourceError("%s: %s is not a character" % (where, code))
        label = parts[1] if len(parts) > 1 else ""
        if label != chr(codepoint) and not (label.startswith("(") and label.endswith(")")):
            raise SourceError("%s: header %s must be followed by the character itself or a (name), got %r"
                              % (where, code, label))
        rest = parts[2:]
    if len(rest) > 1:
        raise SourceError("%s: unexpected %r after the width" % (where, " ".join(rest[1:])))
    width = _number(rest[0], where) if rest else None
    if width is not None and width < 0:
        raise SourceError("%s: negative width" % where)
    return Glyph(codepoint, width, None)


def _arc(fields, where):
    if len(fields) != 4:
        raise SourceError("%s: an arc is 'A cx,cy rx,ry a0 a1'" % where)
    cx, cy = _point(fields[0], where)
    rx, ry = _point(fields[1], where)
    a0, a1 = _number(fields[2], where), _number(fields[3], where)
    if rx <= 0 or ry <= 0:
        raise SourceError("%s: an arc's radii must be positive" % where)
    if a0 == a1 or abs(a1 - a0) > 360:
        raise SourceError("%s: an arc sweeps more than 0 and at most 360 degrees" % where)
    steps = max(1, math.ceil(abs(a1 - a0) / ARC_STEP))
    points = []
    for i in range(steps + 1):
        angle = math.radians(a0 + (a1 - a0) * i / steps)
        points.append((cx + rx * math.cos(angle), cy + ry * math.sin(angle)))
    return points


def parse(text, path="roundsans.txt"):
    """Returns the glyphs of a source text in file order; raises SourceError on malformed input."""
    glyphs = []
    seen = {}
    block = None

    def finish():
        if block.codepoint in seen:
            raise SourceError("%s:%d: glyph defined twice (first at line %d)"
                              % (path, block.line, seen[block.codepoint]))
        seen[block.codepoint] = block.line
        glyphs.append(block)

    for number, raw in enumerate(text.split("\n"), start=1):
        line = raw.rstrip("\r").strip()
        where = "%s:%d" % (path, number)
        if line.startswith("//"):
            continue
        if not line:
            if block:
                finish()
            block = None
            continue
        if block is None:
            block = _header(line, where)
            block.line = number
            continue
        kind, *fields = line.split()
        if kind == "L":
            if not fields:
                raise SourceError("%s: a polyline needs at least one point" % where)
            block.strokes.append([_point(f, where) for f in fields])
        elif kind == "A":
            block.strokes.append(_arc(fields, where))
        else:
            raise SourceError("%s: a stroke starts with 'L' or 'A', got %r" % (where, kind))
    if block:
        finish()
    if None not in seen:
        raise SourceError("%s: no .notdef glyph" % path)
    return glyphs


def _capsule(pen, a, b):
    """Draws the segment a-b (font units) widened by the pen, with half-circle ends, clockwise."""
    r = PEN / 2
    dx, dy = b[0] - a[0], b[1] - a[1]
    direction = math.atan2(dy, dx) if (dx or dy) else 0.0
    points = []
    # Clockwise: round the end at b from its left side to its right side, then the end at a back again.
    for centre, start in ((b, direction + math.pi / 2), (a, direction - math.pi / 2)):
        for i in range(CAP_STEPS + 1):
            angle = start - math.pi * i / CAP_STEPS
            points.append((round(centre[0] + r * math.cos(angle)), round(centre[1] + r * math.sin(angle))))
    unique = [p for i, p in enumerate(points) if p != points[i - 1]]
    pen.moveTo(unique[0])
    for p in unique[1:]:
        pen.lineTo(p)
    pen.closePath()


def _outline(glyph):
    pen = TTGlyphPen(None)
    for stroke in glyph.strokes:
        units = [(x * GRID + GRID, y * GRID) for x, y in stroke]  # 1 grid unit of side bearing
        if len(units) == 1:
            _capsule(pen, units[0], units[0])
        for a, b in zip(units, units[1:]):
            _capsule(pen, a, b)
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
        metrics[g.name] = (round(g.advance * GRID), lsb)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    fb.setupNameTable({
        "copyright": "Round Sans is drawn for Pikon.",
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": FAMILY + " Regular 1.000",
        "fullName": FAMILY,
        "version": "Version 1.000",
        "psName": "RoundSans-Regular",
    })
    fb.setupOS2(
        version=4,
        fsType=0,  # installable: no embedding restrictions
        achVendID="PIKN",
        fsSelection=0x00C0,  # REGULAR | USE_TYPO_METRICS
        sTypoAscender=ASCENT,
        sTypoDescender=-DESCENT,
        sTypoLineGap=0,
        usWinAscent=ASCENT,
        usWinDescent=DESCENT,
        sxHeight=X_HEIGHT,
        sCapHeight=CAP_HEIGHT,
        ySubscriptXSize=UNITS_PER_EM // 2,
        ySubscriptYSize=UNITS_PER_EM // 2,
        ySubscriptYOffset=GRID,
        ySuperscriptXSize=UNITS_PER_EM // 2,
        ySuperscriptYSize=UNITS_PER_EM // 2,
        ySuperscriptYOffset=3 * GRID,
        yStrikeoutSize=PEN,
        yStrikeoutPosition=X_HEIGHT // 2,
    )
    fb.setupPost(underlinePosition=-GRID, underlineThickness=PEN)
    out = io.BytesIO()
    fb.save(out)
    return out.getvalue()


def main(argv=None):
    parser = argparse.ArgumentParser(description="Builds the Round Sans TTF from its strokes.")
    parser.add_argument("--source", default=DEFAULT_SOURCE)
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    parser.add_argument("--check", action="store_true",
                        help="compare the output file with a fresh build instead of writing it")
    args = parser.parse_args(argv)
    try:
        with open(args.source, encoding="utf-8") as f:
            data = build(parse(f.read(), args.source))
    except (OSError, UnicodeDecodeError, SourceError) as e:
        print("make_roundsans.py: %s" % e, file=sys.stderr)
        return 2
    if args.check:
        try:
            with open(args.output, "rb") as f:
                committed = f.read()
        except OSError as e:
            print("make_roundsans.py: %s" % e, file=sys.stderr)
            return 1
        if committed != data:
            print("%s differs from what %s builds (%d bytes committed, %d built); rebuild it with "
                  "tools/fonts/make_roundsans.py" % (args.output, args.source, len(committed), len(data)),
                  file=sys.stderr)
            return 1
        print("%s matches %s" % (args.output, args.source))
        return 0
    with open(args.output, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())

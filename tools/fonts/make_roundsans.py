#!/usr/bin/python3
"""Builds Round Sans (assets/pxe/fonts/roundsans.ttf) from Comfortaa Regular, renamed.

Usage: make_roundsans.py [--source Comfortaa-Regular.ttf] [--output roundsans.ttf] [--check]
With --check nothing is written: the exit status says whether the output file holds exactly the bytes
that the source builds.

The source is the Debian package fonts-comfortaa (SIL OFL 1.1). The outlines, metrics and layout tables
are kept; the names that identify the family (family, unique id, full name, PostScript name) say
"Round Sans", the name the engine looks the debugger font up by; the licence permits a modified version
only under a name other than its reserved one. The source's digital signature no longer matches a
modified font and is dropped. Timestamps are kept, so every build gives the same bytes.
"""

import argparse
import io
import os
import sys

try:
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit("make_roundsans.py needs fontTools (Debian package python3-fonttools); "
             "run it with the system interpreter, /usr/bin/python3")

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SOURCE = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"
DEFAULT_OUTPUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "pxe", "fonts", "roundsans.ttf"))

SOURCE_FAMILY = "Comfortaa"
FAMILY = "Round Sans"
POSTSCRIPT_FAMILY = "RoundSans"
# Name ids that identify the font: family, unique id, full name, PostScript name, typographic family.
IDENTIFYING = {1: FAMILY, 3: POSTSCRIPT_FAMILY, 4: FAMILY, 6: POSTSCRIPT_FAMILY, 16: FAMILY}


def build(source_path):
    """The renamed font's bytes."""
    font = TTFont(source_path, recalcTimestamp=False)
    names = font["name"]
    renamed = 0
    for record in names.names:
        replacement = IDENTIFYING.get(record.nameID)
        if replacement is None:
            continue
        text = record.toUnicode()
        if SOURCE_FAMILY not in text:
            continue
        record.string = text.replace(SOURCE_FAMILY, replacement)
        renamed += 1
    if renamed == 0:
        raise ValueError("%s: no %s names to replace; not the expected source" % (source_path, SOURCE_FAMILY))
    if "DSIG" in font:
        del font["DSIG"]
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=DEFAULT_SOURCE)
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args(argv)
    if not os.path.exists(args.source):
        print("%s: missing (Debian package fonts-comfortaa)" % args.source, file=sys.stderr)
        return 2
    data = build(args.source)
    if args.check:
        try:
            with open(args.output, "rb") as f:
                current = f.read()
        except OSError as e:
            print("%s: %s" % (args.output, e), file=sys.stderr)
            return 1
        if current != data:
            print("%s: differs from a fresh build of %s; run make_roundsans.py" % (args.output, args.source),
                  file=sys.stderr)
            return 1
        return 0
    with open(args.output, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (args.output, len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

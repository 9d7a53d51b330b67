#!/usr/bin/python3
"""Checks that Pixel Eight has a glyph for every character that the locale files can put on screen.

Usage: check_pixel8_coverage.py [--font pixel8.ttf] [--locales assets/locales]
Scans every *.tsv file (all of its text) and every *.xml file (element texts and attribute values;
comments and markup are never shown) below the locale folder, adds the characters every build must
have, and fails with the list of characters that have no glyph.
"""

import argparse
import os
import sys
import unicodedata
import xml.etree.ElementTree as ElementTree

try:
    from fontTools.ttLib import TTFont, TTLibError
except ImportError:
    sys.exit("check_pixel8_coverage.py needs fontTools (Debian package python3-fonttools); "
             "run it with the system interpreter, /usr/bin/python3")

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DEFAULT_FONT = os.path.join(ROOT, "assets", "pxe", "fonts", "pixel8.ttf")
DEFAULT_LOCALES = os.path.join(ROOT, "assets", "assets", "locales")

# Printable ASCII, the German letters and the quotes and dashes of German and English texts.
REQUIRED = "".join(chr(c) for c in range(0x20, 0x7F)) + "äöüÄÖÜß«»„“”‘’‚…–—·"


class LocaleError(Exception):
    """A locale file or the font cannot be read."""


def _shown(text):
    """The characters of a text that can be drawn: control characters (tab, line ends) are not."""
    return {c for c in text if unicodedata.category(c) != "Cc"}


def _tsv_characters(path):
    try:
        with open(path, encoding="utf-8-sig") as f:
            return _shown(f.read())
    except (OSError, UnicodeDecodeError) as e:
        raise LocaleError("%s: %s" % (path, e)) from None


def _xml_characters(path):
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as e:
        raise LocaleError("%s: %s" % (path, e)) from None
    chars = set()
    for element in root.iter():
        for text in [element.text, element.tail, *element.attrib.values()]:
            if text:
                chars |= _shown(text)
    return chars


def locale_characters(locales):
    """Returns ({character: the first file (sorted) that holds it}, number of locale files read)."""
    found = {}
    read = 0
    paths = []
    for folder, dirs, files in os.walk(locales):
        dirs.sort()
        paths += [os.path.join(folder, name) for name in sorted(files)]
    for path in paths:
        if path.endswith(".tsv"):
            chars = _tsv_characters(path)
        elif path.endswith(".xml"):
            chars = _xml_characters(path)
        else:
            continue
        read += 1
        for c in chars:
            found.setdefault(c, os.path.relpath(path, locales))
    return found, read


def missing_characters(font_path, locales):
    """Returns ([(character, where it is needed)] for every needed character without a glyph,
    number of locale files read)."""
    try:
        cmap = TTFont(font_path).getBestCmap()
    except TTLibError as e:
        raise LocaleError("%s: %s" % (font_path, e)) from None
    needed, read = locale_characters(locales)
    for c in REQUIRED:
        needed.setdefault(c, "the required set")
    return sorted((c, where) for c, where in needed.items() if ord(c) not in cmap), read


def main(argv=None):
    parser = argparse.ArgumentParser(description="Checks that Pixel Eight covers the locale texts.")
    parser.add_argument("--font", default=DEFAULT_FONT)
    parser.add_argument("--locales", default=DEFAULT_LOCALES)
    args = parser.parse_args(argv)
    try:
        missing, read = missing_characters(args.font, args.locales)
    except (OSError, LocaleError) as e:
        print("check_pixel8_coverage.py: %s" % e, file=sys.stderr)
        return 2
    if read == 0:
        # A wrong folder would otherwise pass with nothing checked.
        print("check_pixel8_coverage.py: no locale file below %s" % args.locales, file=sys.stderr)
        return 2
    if missing:
        print("%s has no glyph for %d character(s):" % (args.font, len(missing)), file=sys.stderr)
        for c, where in missing:
            print("  U+%04X %r (%s) in %s" % (ord(c), c, unicodedata.name(c, "?"), where), file=sys.stderr)
        return 1
    print("%s covers the required characters and %d locale file(s) below %s" % (args.font, read, args.locales))
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Tests of the pixel-art tool: parser errors, sheet layout and PNG bytes, and the --check mode."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest
import zlib

sys.dont_write_bytecode = True
HERE = pathlib.Path(__file__).resolve().parent
TOOL = HERE.parent.parent.parent / "tools" / "pixelart"
sys.path.insert(0, str(TOOL))

import make_images  # noqa: E402
import pixelart  # noqa: E402

# fixture in bad/, line of the fault, message after "file:line: "
ERRORS = [
    ("bad_palette_char.pxart", 7, "unknown palette character 'x' in frame 'a' at row 2, column 2"),
    ("ragged_rows.pxart", 7, "ragged rows: row 2 of frame 'a' has 3 pixels, expected 4 (the frame width)"),
    ("no_size.pxart", 4, "frame 'a': unknown frame size (give 'size WIDTH HEIGHT' before the first frame)"),
    ("short_frame.pxart", 5, "frame 'a' has 1 rows, expected 2 (the frame height)"),
    ("extra_row.pxart", 8, "frame 'a' has more than 2 rows (the frame height)"),
    ("bad_colour.pxart", 4, "bad colour 'FF00GG22' for 'g': expected AARRGGBB hex, e.g. FF00B922"),
    ("long_palette_key.pxart", 4, "palette key 'gg' must be a single character"),
    ("transparent_redefined.pxart", 4, "palette key '.' is always transparent and cannot be redefined"),
    ("duplicate_frame.pxart", 5, "frame 'a' is defined twice"),
    ("bad_layout.pxart", 3, "bad layout 'layout grid': expected 'layout strip' or 'layout grid COLUMNS'"),
    ("no_frames.pxart", 4, "no frames: give at least one 'frame NAME' with its rows"),
]

# Three 2 x 2 frames: r (opaque red, half-transparent green), g (blue, transparent), b (all white).
SHEET = """
size 2 2
{layout}
palette
r FFFF0000
h 8000FF00
b FF0000FF
w FFFFFFFF
frame one
rh
hr
frame two
b.
.b
frame three
ww
ww
"""
RED, HALF_GREEN, BLUE = (255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 255, 255)
WHITE, CLEAR = (255,) * 4, (0,) * 4
AGAIN = "regenerate with tools/pixelart/make_images.py"


def stream_rgba(png_bytes):
    """Pixels as ImageMagick decodes them: an independent reader of the PNG."""
    with tempfile.TemporaryDirectory() as tmp:
        path = pathlib.Path(tmp, "x.png")
        path.write_bytes(png_bytes)
        return subprocess.run(["stream", "-map", "rgba", "-storage-type", "char", str(path), "-"],
                              check=True, capture_output=True).stdout


class ParserErrors(unittest.TestCase):
    def test_each_fault_names_file_line_and_cause(self):
        for name, line, message in ERRORS:
            with self.subTest(name):
                text = (HERE / "bad" / name).read_text()
                with self.assertRaises(pixelart.PixelArtError) as caught:
                    pixelart.parse(text, name)
                self.assertEqual(str(caught.exception), f"{name}:{line}: {message}")


class SheetLayout(unittest.TestCase):
    def test_frames_land_in_their_cells_with_argb_turned_into_rgba(self):
        one = [RED, HALF_GREEN, HALF_GREEN, RED]
        two = [BLUE, CLEAR, CLEAR, BLUE]
        three = [WHITE] * 4
        blank = [CLEAR] * 4
        # layout line, sheet size, frames per sheet row (None: an empty cell)
        cases = [
            ("", (6, 2), [[one, two, three]]),
            ("layout strip", (6, 2), [[one, two, three]]),
            ("layout grid 2", (4, 4), [[one, two], [three, None]]),
            ("layout grid 1", (2, 6), [[one], [two], [three]]),
        ]
        for layout, size, cells in cases:
            with self.subTest(layout or "default"):
                png = pixelart.render(SHEET.format(layout=layout))
                width, height, rgba, tags = pixelart.decode_png(png)
                self.assertEqual((width, height), size)
                self.assertEqual(tags, ["IHDR", "IDAT", "IEND"])  # no time, gamma or text chunks
                expected = bytearray()
                for sheet_row in cells:
                    for y in range(2):
                        for frame in sheet_row:
                            for x in range(2):
                                expected += bytes((frame or blank)[y * 2 + x])
                self.assertEqual(rgba, bytes(expected))
                self.assertEqual(stream_rgba(png), bytes(expected))


class PngReader(unittest.TestCase):
    def test_reads_every_row_filter_as_imagemagick_does(self):
        width, height, rgba = pixelart.sheet_rgba(pixelart.parse(SHEET.format(layout="layout grid 2")))
        stride = width * 4

        def filtered(kind, row, prev):  # the encoder's side of the five PNG row filters
            out = bytearray()
            for x in range(stride):
                left, up = row[x - 4] if x >= 4 else 0, prev[x]
                corner = prev[x - 4] if x >= 4 else 0
                guess = [0, left, up, (left + up) // 2, pixelart._paeth(left, up, corner)][kind]
                out.append((row[x] - guess) & 255)
            return bytes([kind]) + bytes(out)

        for kind in range(5):
            with self.subTest(filter=kind):
                rows, prev = b"", bytes(stride)
                for y in range(height):
                    row = rgba[y * stride:(y + 1) * stride]
                    rows += filtered(kind, row, prev)
                    prev = row
                png = (pixelart.PNG_SIGNATURE + pixelart.encode_png(width, height, rgba)[8:33]
                       + pixelart._chunk(b"IDAT", zlib.compress(rows)) + pixelart._chunk(b"IEND", b""))
                self.assertEqual(stream_rgba(png), rgba)
                self.assertEqual(pixelart.decode_png(png)[2], rgba)


class CheckMode(unittest.TestCase):
    SOURCE = "size 2 1\npalette\nr FFFF0000\nframe a\nr.\n"

    def setUp(self):
        self.tmp = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.tmp)
        self.art, self.assets = self.tmp / "art", self.tmp / "assets"
        (self.art / "img").mkdir(parents=True)
        (self.art / "img" / "dot.pxart").write_text(self.SOURCE)
        self.target = self.assets / "img" / "dot.png"

    def check(self):
        return make_images.run(self.art, self.assets, check=True)

    def test_check_passes_only_for_the_pixels_the_source_makes(self):
        self.assertEqual(self.check(), [f"{self.target}: missing; {AGAIN}"])
        self.assertEqual(make_images.run(self.art, self.assets, check=False), [])
        self.assertEqual(self.check(), [])
        png = self.target.read_bytes()
        width, height, rgba, _ = pixelart.decode_png(png)

        def plain_png(pixels, level):
            raw = b"".join(b"\x00" + pixels[y * width * 4:(y + 1) * width * 4] for y in range(height))
            idat = pixelart._chunk(b"IDAT", zlib.compress(raw, level))
            return png[:33] + idat + pixelart._chunk(b"IEND", b"")

        with_time = png[:33] + pixelart._chunk(b"tIME", bytes(7)) + png[33:]
        # committed bytes, what --check says about them (None: they match)
        cases = [
            ("deflated by another zlib setting", plain_png(rgba, 0), None),
            ("one pixel changed", plain_png(bytes((0, 0, 0, 255)) + rgba[4:], 9),
             "1 pixel(s) differ from the source"),
            ("an extra chunk", with_time,
             "extra chunks ['IHDR', 'tIME', 'IDAT', 'IEND'], the tool writes only ['IHDR', 'IDAT', 'IEND']"),
            ("not a PNG", b"GIF89a", "not an 8-bit RGBA PNG that this tool writes"),
        ]
        for name, committed, problem in cases:
            with self.subTest(name):
                self.target.write_bytes(committed)
                expected = [f"{self.target}: {problem}; {AGAIN}"] if problem else []
                self.assertEqual(self.check(), expected)

    def test_check_follows_an_edited_source(self):
        make_images.run(self.art, self.assets, check=False)
        (self.art / "img" / "dot.pxart").write_text(self.SOURCE.replace("r.", "rr"))
        self.assertEqual(self.check(), [f"{self.target}: 1 pixel(s) differ from the source; {AGAIN}"])
        (self.art / "img" / "dot.pxart").write_text(self.SOURCE.replace("r.", "rx"))
        self.assertEqual(self.check(), [f"{self.art / 'img' / 'dot.pxart'}:5: unknown palette character 'x' "
                                        "in frame 'a' at row 1, column 2"])


if __name__ == "__main__":
    unittest.main()

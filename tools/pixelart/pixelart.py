"""Text pixel art: the .pxart parser, the sheet layout and a byte-stable PNG writer and reader."""

import struct
import zlib
from dataclasses import dataclass, field

KEYWORDS = ("size", "layout", "palette", "frame")
TRANSPARENT = "."
MAX_SIDE = 4096  # pixels; larger sheets are a typo, not art
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
ZLIB_LEVEL = 9  # fixed, so the same pixels always give the same bytes


class PixelArtError(Exception):
    """A source that cannot be turned into an image; the text starts with "file:line: "."""


@dataclass
class Art:
    width: int = 0  # frame size in pixels
    height: int = 0
    columns: int = 0  # 0: one row holding every frame (a horizontal strip)
    palette: dict = field(default_factory=lambda: {TRANSPARENT: 0x00000000})  # character -> ARGB
    frames: list = field(default_factory=list)  # (name, rows of ARGB integers)

    def sheet_columns(self):
        return self.columns or len(self.frames)

    def sheet_size(self):
        cols = self.sheet_columns()
        rows = (len(self.frames) + cols - 1) // cols
        return cols * self.width, rows * self.height


def _parse_colour(text):
    digits = text[2:] if text[:2].lower() == "0x" else text
    if len(digits) != 8 or any(c not in "0123456789abcdefABCDEF" for c in digits):
        return None
    return int(digits, 16)


def _parse_int(text):
    return int(text) if text.isascii() and text.isdigit() else None


def _is_keyword_line(line):
    # Pixel rows hold no spaces, so a keyword followed by arguments (or a lone 'palette') is never a row.
    words = line.split()
    return line == "palette" or (len(words) > 1 and words[0] in KEYWORDS)


def parse(text, path="<source>"):
    """Reads a .pxart source into an Art; raises PixelArtError naming the file and line of the first fault."""
    art = Art()
    names = set()
    lines = [(n, raw.strip()) for n, raw in enumerate(text.splitlines(), 1)]
    lines = [(n, s) for n, s in lines if s and not s.startswith("#")]
    seen_size = seen_layout = False
    in_palette = False
    last_frame = None
    i = 0

    def fail(line, message):
        raise PixelArtError(f"{path}:{line}: {message}")

    while i < len(lines):
        n, line = lines[i]
        words = line.split()
        head = words[0]
        i += 1
        if head not in KEYWORDS:
            if in_palette:
                if len(words) != 2:
                    fail(n, f"palette entry '{line}': expected a character and an AARRGGBB colour")
                key, colour_text = words
                if len(key) != 1:
                    fail(n, f"palette key '{key}' must be a single character")
                if key == "#":
                    fail(n, "palette key '#' is not allowed: '#' starts a comment")
                if key == TRANSPARENT:
                    fail(n, "palette key '.' is always transparent and cannot be redefined")
                if key in art.palette:
                    fail(n, f"palette key '{key}' is defined twice")
                colour = _parse_colour(colour_text)
                if colour is None:
                    fail(n, f"bad colour '{colour_text}' for '{key}': expected AARRGGBB hex, e.g. FF00B922")
                art.palette[key] = colour
                continue
            if last_frame is not None:
                fail(n, f"frame '{last_frame}' has more than {art.height} rows (the frame height)")
            fail(n, f"unknown keyword '{head}' (expected one of: {', '.join(KEYWORDS)})")
        in_palette = False
        last_frame = None
        if head == "size":
            if seen_size:
                fail(n, "size is given twice")
            w = _parse_int(words[1]) if len(words) == 3 else None
            h = _parse_int(words[2]) if len(words) == 3 else None
            if not w or not h or w > MAX_SIDE or h > MAX_SIDE:
                fail(n, f"bad size '{line}': expected 'size WIDTH HEIGHT' with whole numbers 1 to {MAX_SIDE}")
            art.width, art.height = w, h
            seen_size = True
        elif head == "layout":
            if seen_layout:
                fail(n, "layout is given twice")
            if words[1:] == ["strip"]:
                art.columns = 0
            elif len(words) == 3 and words[1] == "grid" and _parse_int(words[2]):
                art.columns = int(words[2])
            else:
                fail(n, f"bad layout '{line}': expected 'layout strip' or 'layout grid COLUMNS'")
            seen_layout = True
        elif head == "palette":
            if len(words) != 1:
                fail(n, "'palette' stands alone on its line; its entries follow one per line")
            in_palette = True
        else:  # frame
            if len(words) != 2:
                fail(n, f"bad frame header '{line}': expected 'frame NAME'")
            name = words[1]
            if not seen_size:
                fail(n, f"frame '{name}': unknown frame size "
                        "(give 'size WIDTH HEIGHT' before the first frame)")
            if name in names:
                fail(n, f"frame '{name}' is defined twice")
            names.add(name)
            pixels = []
            for r in range(art.height):
                if i >= len(lines) or _is_keyword_line(lines[i][1]):
                    fail(n, f"frame '{name}' has {r} rows, expected {art.height} (the frame height)")
                rn, row = lines[i]
                i += 1
                if len(row) != art.width:
                    fail(rn, f"ragged rows: row {r + 1} of frame '{name}' has {len(row)} pixels, "
                             f"expected {art.width} (the frame width)")
                values = []
                for c, ch in enumerate(row):
                    if ch not in art.palette:
                        fail(rn, f"unknown palette character '{ch}' in frame '{name}' at row {r + 1}, "
                                 f"column {c + 1}")
                    values.append(art.palette[ch])
                pixels.append(values)
            art.frames.append((name, pixels))
            last_frame = name

    if not art.frames:
        fail(len(text.splitlines()), "no frames: give at least one 'frame NAME' with its rows")
    sw, sh = art.sheet_size()
    if sw > MAX_SIDE or sh > MAX_SIDE:
        fail(len(text.splitlines()), f"the sheet would be {sw} x {sh} pixels, more than {MAX_SIDE} on a side")
    return art


def sheet_rgba(art):
    """The laid-out sheet as (width, height, RGBA bytes, rows top to bottom); empty cells are transparent."""
    sw, sh = art.sheet_size()
    out = bytearray(sw * sh * 4)
    cols = art.sheet_columns()
    for index, (_, pixels) in enumerate(art.frames):
        x0 = (index % cols) * art.width
        y0 = (index // cols) * art.height
        for y, row in enumerate(pixels):
            at = ((y0 + y) * sw + x0) * 4
            for argb in row:
                out[at:at + 4] = bytes(((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24))
                at += 4
    return sw, sh, bytes(out)


def _chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))


def encode_png(width, height, rgba):
    """A 32-bit RGBA PNG of just IHDR, IDAT and IEND: no time, gamma or text chunks, so the bytes
    depend on the pixels only."""
    stride = width * 4
    raw = b"".join(b"\x00" + rgba[y * stride:(y + 1) * stride] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (PNG_SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw, ZLIB_LEVEL))
            + _chunk(b"IEND", b""))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_png(data):
    """(width, height, RGBA bytes, chunk tags) of an 8-bit RGBA non-interlaced PNG; None for anything else."""
    if not data.startswith(PNG_SIGNATURE):
        return None
    at, tags, idat, header = len(PNG_SIGNATURE), [], b"", None
    while at + 12 <= len(data):
        length, tag = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc = data[at + 8 + length:at + 12 + length]
        if len(body) != length or len(crc) != 4 or struct.unpack(">I", crc)[0] != zlib.crc32(tag + body):
            return None
        tags.append(tag.decode("latin-1"))
        if tag == b"IHDR":
            header = body
        elif tag == b"IDAT":
            idat += body
        at += 12 + length
        if tag == b"IEND":
            break
    if header is None or len(header) != 13 or tags[-1:] != ["IEND"]:
        return None
    width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or kind != 6 or interlace != 0:
        return None
    try:
        raw = zlib.decompress(idat)
    except zlib.error:
        return None
    stride = width * 4
    if len(raw) != height * (stride + 1):
        return None
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = prev[x]
            corner = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                line[x] = (line[x] + _paeth(left, up, corner)) & 255
            elif kind != 0:
                return None
        out += line
        prev = line
    return width, height, bytes(out), tags


def render(text, path="<source>"):
    """The PNG bytes of a .pxart source text."""
    return encode_png(*sheet_rgba(parse(text, path)))

"""The contact sheet: every game image on one PNG, and each world's tiles, backdrops and hazards in a scene."""

import pathlib

import pixelart

HERE = pathlib.Path(__file__).resolve().parent
FONT = HERE.parent / "fonts" / "pixel8.txt"
PREFIX = "assets/images/"
SHEET_WIDTH = 1280
BACKGROUND = (0x2A, 0x2A, 0x33, 255)
PANEL = (0x3A, 0x3A, 0x46, 255)
LABEL = (0xFF, 0xFF, 0xFF, 255)
SCALE = 2  # sheets and scenes are shown at zoom 2, as the game does; full screens at 1

# Each world's scene: the play state's background colour and its backdrops (id, alpha), as the game sets them.
WORLDS = [
    (1, 0x1D2B53, [("bg1_b.png", 0.4), ("bg1_f.png", 0.6)]),
    (2, 0x5F574F, [("bg2_f.png", 1.0), ("bg2_f.png", 1.0)]),
    (3, 0x1D2B53, [("space_b.png", 1.0), ("space_f.png", 1.0)]),
    (4, 0x000000, [("bg4_f.png", 1.0), ("bg4_f.png", 1.0)]),
    (5, 0x1D2B53, [("bg1.png", 1.0)]),
]
# 13 x 7 cells of 16 pixels: '#' plain wall, 'R' rebounding wall, 'I' ice wall
SCENE = [
    "#...........#",
    "#......IIII.#",
    "#...........R",
    "##.........RR",
    "#...##.......",
    "#...##....###",
    "#############",
]
# (id, frame width, frame height, frame index, x, y) placed over the scene, in drawing order
ACTORS = [
    ("exit.png", 16, 24, 0, 168, 56),
    ("spikes.png", 16, 10, 0, 112, 86),
    ("spikes.png", 16, 10, 1, 128, 86),
    ("bouncepad.png", 16, 6, 0, 96, 90),
    ("chargeblock.png", 16, 16, 0, 128, 32),
    ("chargeblock.png", 16, 16, 3, 144, 32),
    ("spikesV.png", 10, 16, 0, 22, 16),
    ("doublespikes.png", 16, 20, 0, 56, 16),
    ("sparkball.png", 16, 16, 0, 104, 40),
    ("barrierplayer.png", 6, 16, 0, 154, 64),
    ("barrierplayer.png", 6, 16, 1, 154, 80),
    ("gem_red.png", 16, 16, 0, 64, 48),
    ("bigcoin.png", 16, 14, 0, 136, 8),
    ("player.png", 16, 18, 0, 40, 78),
    ("pikon.png", 16, 6, 0, 176, 37),
]


class Image:
    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.px = bytearray(bytes(colour) * (width * height))

    @classmethod
    def from_png(cls, data):
        width, height, rgba, _ = pixelart.decode_png(data)
        image = cls(width, height)
        image.px[:] = rgba
        return image

    def fill(self, x, y, w, h, colour):
        for yy in range(max(y, 0), min(y + h, self.height)):
            for xx in range(max(x, 0), min(x + w, self.width)):
                self.px[(yy * self.width + xx) * 4:(yy * self.width + xx) * 4 + 4] = bytes(colour)

    def blend(self, x, y, rgba, alpha=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        a = rgba[3] / 255 * alpha
        if a <= 0:
            return
        at = (y * self.width + x) * 4
        for i in range(3):
            self.px[at + i] = round(rgba[i] * a + self.px[at + i] * (1 - a))
        self.px[at + 3] = 255

    def draw(self, src, x, y, scale=1, rect=None, alpha=1.0):
        """Draws the rectangle (sx, sy, w, h) of src (the whole image by default) at (x, y), scaled."""
        sx, sy, w, h = rect or (0, 0, src.width, src.height)
        for yy in range(h):
            for xx in range(w):
                at = ((sy + yy) * src.width + sx + xx) * 4
                rgba = src.px[at:at + 4]
                if rgba[3]:
                    for dy in range(scale):
                        for dx in range(scale):
                            self.blend(x + xx * scale + dx, y + yy * scale + dy, rgba, alpha)

    def tiled(self, src, w, h, alpha=1.0):
        """src repeated over a w x h area from the origin, as a backdrop tiles."""
        for y in range(h):
            for x in range(w):
                at = ((y % src.height) * src.width + x % src.width) * 4
                self.blend(x, y, src.px[at:at + 4], alpha)

    def png(self):
        return pixelart.encode_png(self.width, self.height, bytes(self.px))


def load_font():
    glyphs, lines = {}, FONT.read_text(encoding="utf-8").splitlines()
    for i, line in enumerate(lines):
        if line.startswith("U+"):
            glyphs[chr(int(line.split()[0][2:], 16))] = lines[i + 1:i + 9]
    return glyphs


def write_text(image, glyphs, text, x, y, colour=LABEL):
    for ch in text:
        glyph = glyphs.get(ch, glyphs["?"])
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "#":
                    image.blend(x + gx, y + gy, colour)
        x += len(glyph[0]) + 1


def scene(world, colour, backdrops, images):
    """A 208 x 112 corner of a level of the world, at zoom 1."""
    w, h = 16 * len(SCENE[0]), 16 * len(SCENE)
    out = Image(w, h, ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255, 255))
    for name, alpha in backdrops:
        if PREFIX + name in images:
            out.tiled(images[PREFIX + name], w, h, alpha)
    tiles = images.get(f"{PREFIX}tilesets/tiles{world}.png")
    if tiles:
        def wall(cx, cy):
            return 0 <= cy < len(SCENE) and 0 <= cx < len(SCENE[0]) and SCENE[cy][cx] != "."

        for cy, line in enumerate(SCENE):
            for cx, cell in enumerate(line):
                if cell == ".":
                    continue
                # same-kind joins are what the auto-tile mask describes; walls of another kind count too
                mask = (wall(cx, cy - 1) * 1 | wall(cx + 1, cy) * 2 | wall(cx, cy + 1) * 4 | wall(cx - 1, cy) * 8)
                row = "#RI".index(cell)
                out.draw(tiles, cx * 16, cy * 16, rect=(mask * 16, row * 16, 16, 16))
    for name, fw, fh, frame, x, y in ACTORS:
        sheet = images.get(PREFIX + name)
        if sheet:
            cols = sheet.width // fw
            out.draw(sheet, x, y, rect=((frame % cols) * fw, (frame // cols) * fh, fw, fh))
    return out


def build(images_png):
    """The contact sheet PNG from {asset id: PNG bytes} of the game's images."""
    glyphs = load_font()
    images = {key: Image.from_png(data) for key, data in images_png.items()}
    items = []  # (label, image, scale)
    for world, colour, backdrops in WORLDS:
        items.append((f"world {world}", scene(world, colour, backdrops, images), SCALE))
    for key in sorted(images):
        image = images[key]
        scale = 1 if image.width * SCALE > SHEET_WIDTH // 2 else SCALE
        items.append((key[len(PREFIX):] if key.startswith(PREFIX) else key, image, scale))
    # shelf packing, in order: label above each image, 8 pixels between items
    placed, x, y, shelf = [], 8, 8, 0
    for label, image, scale in items:
        w, h = max(image.width * scale, len(label) * 6), image.height * scale + 12
        if x + w > SHEET_WIDTH - 8 and x > 8:
            x, y, shelf = 8, y + shelf + 8, 0
        placed.append((label, image, scale, x, y))
        x += w + 8
        shelf = max(shelf, h)
    sheet = Image(SHEET_WIDTH, y + shelf + 8, BACKGROUND)
    for label, image, scale, x, y in placed:
        write_text(sheet, glyphs, label, x, y)
        sheet.fill(x, y + 10, image.width * scale, image.height * scale, PANEL)
        sheet.draw(image, x, y + 10, scale)
    return sheet.png()

"""The game's images: every asset id the game loads is a PNG of the sheet size the game cuts it with, and what
play depends on reads at a glance."""

import pathlib
import sys
import unittest

sys.dont_write_bytecode = True
HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent.parent
sys.path.insert(0, str(ROOT / "tools" / "pixelart"))

import contact  # noqa: E402
import pixelart  # noqa: E402

ALL = None  # the whole image is one frame
# asset id, sheet size (None where the game leaves it to the art), frame size, frames the game cuts
# (left to right, top to bottom), frames that must stay empty (an animation ends on them, or none uses them)
IMAGES = [
    ("assets/images/player.png", None, (16, 18), 18, ()),
    ("assets/images/pikon.png", (48, 6), (16, 6), 3, ()),
    ("assets/images/tilesets/tiles1.png", (256, 48), (16, 16), 48, ()),
    ("assets/images/tilesets/tiles2.png", (256, 48), (16, 16), 48, ()),
    ("assets/images/tilesets/tiles3.png", (256, 48), (16, 16), 48, ()),
    ("assets/images/tilesets/tiles4.png", (256, 48), (16, 16), 48, ()),
    ("assets/images/tilesets/tiles5.png", (256, 48), (16, 16), 48, ()),
    ("assets/images/flickswitch.png", (64, 48), (16, 16), 12, ()),
    ("assets/images/stickswitch.png", (64, 48), (16, 16), 12, ()),
    ("assets/images/door.png", (32, 48), (16, 16), 6, ()),
    ("assets/images/barrierplayer.png", (30, 16), (6, 16), 5, ()),
    ("assets/images/barrierplayerH.png", (80, 6), (16, 6), 5, ()),
    ("assets/images/conwall.png", (64, 16), (16, 16), 4, ()),
    ("assets/images/chargeblock.png", (64, 16), (16, 16), 4, ()),
    ("assets/images/teleporter.png", (48, 16), (16, 16), 3, ()),
    ("assets/images/carryteleporter.png", (48, 16), (16, 16), 3, ()),
    ("assets/images/balloon.png", (42, 20), (14, 20), 3, ()),
    ("assets/images/bubble.png", (80, 16), (16, 16), 5, ()),
    ("assets/images/bubbleemitter.png", (16, 16), (16, 16), 1, ()),
    ("assets/images/sponge.png", (80, 12), (16, 12), 5, ()),
    ("assets/images/barrel.png", (16, 16), (16, 16), 1, ()),
    ("assets/images/block.png", (16, 16), (16, 16), 1, ()),
    ("assets/images/bouncepad.png", (48, 6), (16, 6), 3, ()),
    ("assets/images/breakwall.png", (16, 16), (16, 16), 1, ()),
    ("assets/images/breakwallhard.png", (16, 16), (16, 16), 1, ()),
    ("assets/images/gem_red.png", (64, 32), (16, 16), 8, (3, 4, 5, 6, 7)),
    ("assets/images/gem_yellow.png", (64, 32), (16, 16), 8, (3, 4, 5, 6, 7)),
    ("assets/images/gem_blue.png", (64, 32), (16, 16), 8, (3, 4, 5, 6, 7)),
    ("assets/images/gem_green.png", (64, 32), (16, 16), 8, (3, 4, 5, 6, 7)),
    ("assets/images/gemfrags.png", (160, 32), (32, 32), 5, (3, 4)),
    ("assets/images/bigcoin.png", (64, 16), (16, 14), 4, ()),
    ("assets/images/spikes.png", (32, 10), (16, 10), 2, ()),
    ("assets/images/spikesV.png", (20, 16), (10, 16), 2, ()),
    ("assets/images/doublespikes.png", (16, 20), (16, 20), 1, ()),
    ("assets/images/spikeblock.png", (16, 16), (16, 16), 1, ()),
    ("assets/images/sparkball.png", (48, 16), (16, 16), 3, ()),
    ("assets/images/enemyplat.png", (80, 14), (16, 14), 5, ()),
    ("assets/images/exit.png", (64, 48), (16, 24), 8, ()),
    ("assets/images/explosion.png", (64, 16), (16, 16), 4, ()),
    ("assets/images/dustcloud.png", (120, 16), (20, 8), 12, ()),
    ("assets/images/mi_splash.png", (416, 240), ALL, 1, ()),
    ("assets/images/hf.png", (416, 240), ALL, 1, ()),
    ("assets/images/title/title_bg.png", (416, 240), ALL, 1, ()),
    ("assets/images/title/logo_upper.png", (184, 12), ALL, 1, ()),
    ("assets/images/title/logo_lower.png", (184, 12), ALL, 1, ()),
    ("assets/images/title/logo_japanese.png", (90, 8), ALL, 1, ()),
    ("assets/images/title/logostring.png", None, ALL, 1, ()),
    ("assets/images/cursor.png", (8, 8), ALL, 1, ()),
    ("assets/images/keyboardkeys.png", (64, 32), (16, 16), 8, ()),
    ("assets/images/jpadbuttons.png", (80, 32), (16, 16), 10, ()),
    ("assets/images/pausebg.png", (128, 100), ALL, 1, ()),
    ("assets/images/assistbg.png", (128, 132), ALL, 1, ()),
    ("assets/images/remapbg.png", None, ALL, 1, ()),
    ("assets/images/checkerboard.png", None, ALL, 1, ()),
    ("assets/images/bg1_b.png", None, ALL, 1, ()),
    ("assets/images/bg1_f.png", None, ALL, 1, ()),
    ("assets/images/bg2_f.png", None, ALL, 1, ()),
    ("assets/images/space_b.png", None, ALL, 1, ()),
    ("assets/images/space_f.png", None, ALL, 1, ()),
    ("assets/images/bg4_f.png", None, ALL, 1, ()),
    ("assets/images/bg1.png", None, ALL, 1, ()),
]


def load(asset_id):
    data = (ROOT / "assets" / asset_id).read_bytes()
    decoded = pixelart.decode_png(data)
    if decoded is None:
        raise AssertionError(f"{asset_id}: not an 8-bit RGBA PNG")
    return decoded[:3]


def frame_alphas(width, rgba, frame_size, index):
    fw, fh = frame_size
    cols = width // fw
    x0, y0 = (index % cols) * fw, (index // cols) * fh
    return [rgba[((y0 + y) * width + x0 + x) * 4 + 3] for y in range(fh) for x in range(fw)]


class GameImages(unittest.TestCase):
    def test_every_id_is_a_png_of_its_sheet_size_and_cuts_into_its_frames(self):
        for asset_id, size, frame, count, empty in IMAGES:
            with self.subTest(asset_id):
                width, height, rgba = load(asset_id)
                if size:
                    self.assertEqual((width, height), size)
                frame = frame or (width, height)
                # the engine cuts whole frames only, row by row; anything left over is unused
                self.assertEqual((width // frame[0]) * (height // frame[1]), count)
                for index in range(count):
                    opaque = any(frame_alphas(width, rgba, frame, index))
                    if index in empty:
                        self.assertFalse(opaque, f"frame {index} must be empty")
                    else:
                        self.assertTrue(opaque, f"frame {index} is blank")

    def test_full_screen_images_cover_everything_beneath_them(self):
        for asset_id in ("assets/images/mi_splash.png", "assets/images/hf.png", "assets/images/title/title_bg.png"):
            with self.subTest(asset_id):
                _, _, rgba = load(asset_id)
                self.assertEqual(min(rgba[3::4]), 255)

    def test_tiles_leave_no_gap_on_a_side_that_has_a_neighbour(self):
        # tile index = mask: 1 above, 2 right, 4 below, 8 left; a joined side must be covered edge to edge
        sides = {1: lambda i: (i, 0), 2: lambda i: (15, i), 4: lambda i: (i, 15), 8: lambda i: (0, i)}
        for world in range(1, 6):
            width, _, rgba = load(f"assets/images/tilesets/tiles{world}.png")
            for row in range(3):
                for mask in range(16):
                    for bit, at in sides.items():
                        x0, y0 = mask * 16, row * 16
                        edge = [rgba[((y0 + at(i)[1]) * width + x0 + at(i)[0]) * 4 + 3] for i in range(16)]
                        if mask & bit:
                            with self.subTest(world=world, row=row, mask=mask, side=bit):
                                self.assertEqual(min(edge), 255)
            with self.subTest(world=world, whole="interior tile"):
                for row in range(3):
                    self.assertEqual(min(frame_alphas(width, rgba, (16, 16), row * 16 + 15)), 255)


def brightness(rgba):
    """Mean luma (0-255) of the opaque pixels of RGBA bytes."""
    pixels = [rgba[i:i + 3] for i in range(0, len(rgba), 4) if rgba[i + 3]]
    return sum(0.299 * r + 0.587 * g + 0.114 * b for r, g, b in pixels) / len(pixels)


class Readability(unittest.TestCase):
    """What play depends on reads at a glance at 1x: solid against empty, safe against deadly."""

    def test_each_world_wall_is_far_from_its_backdrop_in_brightness(self):
        # a wall drawn in its backdrop's colours, only joints apart, reads as more backdrop
        for world, colour, backdrops in contact.WORLDS:
            with self.subTest(world=world):
                behind = contact.Image(128, 128, ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255, 255))
                for name, alpha in backdrops:
                    width, height, rgba = load("assets/images/" + name)
                    image = contact.Image(width, height)
                    image.px[:] = rgba
                    behind.tiled(image, 128, 128, alpha)
                width, _, rgba = load(f"assets/images/tilesets/tiles{world}.png")
                wall = b"".join(rgba[(y * width + 15 * 16) * 4:(y * width + 16 * 16) * 4] for y in range(16))
                self.assertGreaterEqual(abs(brightness(wall) - brightness(behind.px)), 30)

    def test_empty_charge_block_covers_most_of_its_cell_yet_shows_through(self):
        # a thin dashed outline vanishes into a dotted brick backdrop; a full cover reads as the charged block
        _, _, rgba = load("assets/images/chargeblock.png")
        alphas = frame_alphas(64, rgba, (16, 16), 0)
        covered = sum(1 for a in alphas if a) / len(alphas)
        self.assertGreaterEqual(covered, 0.5)
        self.assertLess(covered, 1.0)

    def test_bounce_pad_shares_no_colour_with_the_spikes_but_its_outline(self):
        def colours(asset_id):
            _, _, rgba = load(asset_id)
            return {bytes(rgba[i:i + 3]) for i in range(0, len(rgba), 4) if rgba[i + 3]}

        shared = colours("assets/images/bouncepad.png") & colours("assets/images/spikes.png")
        self.assertEqual(shared, {bytes(3)})


if __name__ == "__main__":
    unittest.main()

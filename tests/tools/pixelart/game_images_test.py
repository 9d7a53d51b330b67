"""The game's images: every asset id the game loads is a PNG of the sheet size the game cuts it with."""

import pathlib
import sys
import unittest

sys.dont_write_bytecode = True
HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent.parent
sys.path.insert(0, str(ROOT / "tools" / "pixelart"))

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


if __name__ == "__main__":
    unittest.main()

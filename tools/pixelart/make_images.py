#!/usr/bin/env python3
"""Writes every PNG under assets/ from its .pxart source under tools/pixelart/art/, or checks them."""

import argparse
import pathlib
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import contact  # noqa: E402
import pixelart  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent


def sources(art_dir):
    return sorted(art_dir.rglob("*.pxart"))


def target_of(source, art_dir, assets_dir):
    # art/pxe/images/logo/default.pxart -> assets/pxe/images/logo/default.png (the asset id's path)
    return assets_dir / source.relative_to(art_dir).with_suffix(".png")


def check_one(png, target):
    """None when the committed file matches the fresh PNG, else a sentence on how it differs."""
    if not target.exists():
        return "missing"
    committed = target.read_bytes()
    if committed == png:
        return None
    # Another zlib build may deflate the same rows differently; equal pixels in a plain PNG still match.
    ours, theirs = pixelart.decode_png(png), pixelart.decode_png(committed)
    if theirs is None:
        return "not an 8-bit RGBA PNG that this tool writes"
    if theirs[:2] != ours[:2]:
        return f"size {theirs[0]} x {theirs[1]}, the source makes {ours[0]} x {ours[1]}"
    if theirs[2] != ours[2]:
        diff = sum(1 for i in range(0, len(ours[2]), 4) if ours[2][i:i + 4] != theirs[2][i:i + 4])
        return f"{diff} pixel(s) differ from the source"
    if theirs[3] != ours[3]:
        return f"extra chunks {theirs[3]}, the tool writes only {ours[3]}"
    print(f"note: {target}: same pixels, compressed differently (another zlib build?)")
    return None


def run(art_dir, assets_dir, check, contact_sheet=None):
    """Builds or checks every source, and the contact sheet when a path is given; returns the list of error
    lines (empty on success)."""
    errors = []
    game_images = {}  # asset id -> fresh PNG bytes, for the contact sheet
    found = sources(art_dir)
    if not found:
        errors.append(f"{art_dir}: no .pxart sources")
    for source in found:
        target = target_of(source, art_dir, assets_dir)
        try:
            png = pixelart.render(source.read_text(encoding="utf-8"), str(source))
        except pixelart.PixelArtError as error:
            errors.append(str(error))
            continue
        asset_id = target.relative_to(assets_dir).as_posix()
        if asset_id.startswith(contact.PREFIX):
            game_images[asset_id] = png
        if check:
            problem = check_one(png, target)
            if problem:
                errors.append(f"{target}: {problem}; regenerate with tools/pixelart/make_images.py")
        elif not target.exists() or target.read_bytes() != png:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(png)
            print(f"wrote {target}")
    if contact_sheet and not errors:
        errors += write_or_check(contact.build(game_images), contact_sheet, check)
    return errors


def write_or_check(png, target, check):
    if check:
        problem = check_one(png, target)
        return [f"{target}: {problem}; regenerate with tools/pixelart/make_images.py"] if problem else []
    if not target.exists() or target.read_bytes() != png:
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(png)
        print(f"wrote {target}")
    return []


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--check", action="store_true", help="compare the committed PNGs instead of writing")
    parser.add_argument("--art", type=pathlib.Path, default=HERE / "art", help="folder of .pxart sources")
    parser.add_argument("--assets", type=pathlib.Path, default=ROOT / "assets", help="folder the PNGs go to")
    parser.add_argument("--contact", type=pathlib.Path, default=ROOT / "docs" / "art-contact.png",
                        help="where the contact sheet of the game's images goes ('' for none)")
    args = parser.parse_args(argv)
    errors = run(args.art, args.assets, args.check, args.contact if str(args.contact) not in ("", ".") else None)
    for line in errors:
        print(line, file=sys.stderr)
    if not errors and args.check:
        print(f"{len(sources(args.art))} image(s) match their sources")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())

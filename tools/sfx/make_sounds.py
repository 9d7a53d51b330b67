#!/usr/bin/env python3
"""Writes every sound under assets/ from its .ini parameters under tools/sfx/sounds/, or checks them."""

import argparse
import pathlib
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import audio  # noqa: E402
import synth  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent


def sources(sounds_dir):
    return sorted(sounds_dir.rglob("*.ini"))


def target_of(source, sound, sounds_dir, assets_dir):
    # sounds/pxe/sounds/beep.ini with format ogg -> assets/pxe/sounds/beep.ogg (the asset id's path)
    return assets_dir / source.relative_to(sounds_dir).with_suffix("." + sound.format)


def check_one(sound, pcm, target):
    """None when the committed file matches the fresh synthesis, else a sentence on how it differs.
    WAV must match byte for byte; OGG matches when it has the bytes oggenc makes here, or else when its
    decoded samples stay within audio.compare's tolerances of the synthesis."""
    if not target.exists():
        return "missing"
    committed = target.read_bytes()
    if sound.format == "wav":
        if committed == audio.wav_bytes(pcm):
            return None
        try:
            rate, channels, samples = audio.read_wav(committed)
        except ValueError as error:
            return f"not a WAV this tool writes ({error})"
        if (rate, channels, len(samples)) != (audio.RATE, 1, len(pcm)):
            return (f"{rate} Hz, {channels} channel(s), {len(samples)} samples; "
                    f"the source makes 44100 Hz mono, {len(pcm)}")
        return f"{sum(1 for a, b in zip(samples, pcm) if a != b)} sample(s) differ from the source"
    if committed == audio.encode_ogg(pcm, sound.quality):
        return None
    # Another oggenc build may code the same samples differently: compare what the file plays instead.
    try:
        rate, channels, samples = audio.decode_ogg(committed)
    except ValueError as error:
        return str(error)
    if (rate, channels) != (audio.RATE, 1):
        return f"{rate} Hz, {channels} channel(s); the source makes 44100 Hz mono"
    problem = audio.compare(pcm, samples)
    if problem is None:
        print(f"note: {target}: not the bytes this oggenc writes, but it plays the source within tolerance")
    return problem


def run(sounds_dir, assets_dir, check):
    """Builds or checks every source; returns the list of error lines (empty on success)."""
    errors = []
    found = sources(sounds_dir)
    if not found:
        errors.append(f"{sounds_dir}: no .ini sources")
    for source in found:
        try:
            sound = synth.parse(source.read_text(encoding="utf-8"), str(source))
            pcm = synth.to_pcm16(synth.render(sound, str(source)))
        except synth.SoundError as error:
            errors.append(str(error))
            continue
        target = target_of(source, sound, sounds_dir, assets_dir)
        if check:
            problem = check_one(sound, pcm, target)
            if problem:
                errors.append(f"{target}: {problem}; regenerate with tools/sfx/make_sounds.py")
            continue
        data = audio.wav_bytes(pcm) if sound.format == "wav" else audio.encode_ogg(pcm, sound.quality)
        if not target.exists() or target.read_bytes() != data:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
            print(f"wrote {target}")
    return errors


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--check", action="store_true",
                        help="compare the committed sounds instead of writing")
    parser.add_argument("--sounds", type=pathlib.Path, default=HERE / "sounds", help="folder of .ini sources")
    parser.add_argument("--assets", type=pathlib.Path, default=ROOT / "assets",
                        help="folder the sounds go to")
    args = parser.parse_args(argv)
    errors = run(args.sounds, args.assets, args.check)
    for line in errors:
        print(line, file=sys.stderr)
    if not errors and args.check:
        print(f"{len(sources(args.sounds))} sound(s) match their sources")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())

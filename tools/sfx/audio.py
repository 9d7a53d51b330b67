"""Sound files for the synthesiser: 16-bit mono WAV bytes, OGG Vorbis through oggenc/oggdec, and the
comparison of a decoded OGG with the samples it was made from."""

import cmath
import math
import shutil
import struct
import subprocess
import tempfile
import pathlib

RATE = 44100
OGG_SERIAL = 0x50696B6F  # oggenc -s: a fixed stream serial, so the same samples give the same bytes

# How close a decoded OGG must stay to a fresh synthesis. Vorbis is lossy and codes noise by its spectrum
# rather than its waveform, so the comparison is made on band energies, not on samples.
FRAME = 1024  # samples per analysis frame (23 ms), hop FRAME / 2, Hann window
TOP_HZ = 15000.0  # bands above this are left out: the encoder's low-pass sits near or above it
FLOOR_DB = 60.0  # cells quieter than the loudest cell by more than this are treated as silence
MAX_LEVEL_DB = 0.4  # overall energy; the codec itself stays within 0.2, 6 % less amplitude is 0.54
MAX_MEAN_DB = 1.25  # mean absolute difference over the cells that hold sound; the codec gives under 0.85
LOUD_DB = 20.0  # cells within this much of the loudest cell are "loud" and must each match closely
MAX_LOUD_DB = 3.0  # per loud cell; the codec stays under 1, a tone added 16 dB below the loudest is off by 15


def wav_bytes(pcm):
    """A canonical 44-byte-header PCM WAV: mono, 44.1 kHz, 16 bits."""
    data = struct.pack(f"<{len(pcm)}h", *pcm)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
            + b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
            + b"data" + struct.pack("<I", len(data)) + data)


def read_wav(data):
    """(rate, channels, samples of the first channel) of a 16-bit PCM WAV; raises ValueError otherwise."""
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a RIFF WAVE file")
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif tag == b"data":
            samples = body
        at += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError("no fmt or data chunk")
    kind, channels, rate, _, _, bits = fmt
    if kind != 1 or bits != 16 or channels < 1:
        raise ValueError(f"not 16-bit PCM (format {kind}, {bits} bits)")
    count = len(samples) // 2
    values = struct.unpack(f"<{count}h", samples[:count * 2])
    return rate, channels, list(values[::channels])


def _tool(name):
    path = shutil.which(name)
    if path is None:
        raise RuntimeError(f"'{name}' was not found: install the Debian package vorbis-tools")
    return path


def encode_ogg(pcm, quality):
    """OGG Vorbis bytes of 16-bit mono samples, by oggenc with a fixed serial number."""
    with tempfile.TemporaryDirectory() as tmp:
        wav, ogg = pathlib.Path(tmp, "in.wav"), pathlib.Path(tmp, "out.ogg")
        wav.write_bytes(wav_bytes(pcm))
        subprocess.run([_tool("oggenc"), "-Q", "-s", str(OGG_SERIAL), "-q", f"{quality:g}", "-o", str(ogg),
                        str(wav)], check=True)
        return ogg.read_bytes()


def decode_ogg(data):
    """(rate, channels, samples of the first channel) of OGG Vorbis bytes, by oggdec."""
    with tempfile.TemporaryDirectory() as tmp:
        ogg, wav = pathlib.Path(tmp, "in.ogg"), pathlib.Path(tmp, "out.wav")
        ogg.write_bytes(data)
        result = subprocess.run([_tool("oggdec"), "-Q", "-b", "16", "-o", str(wav), str(ogg)],
                                capture_output=True)
        if result.returncode != 0 or not wav.exists():
            raise ValueError("oggdec cannot decode it: " + result.stderr.decode(errors="replace").strip())
        return read_wav(wav.read_bytes())


def fft(values):
    # Iterative radix-2 transform; len(values) is a power of two.
    n = len(values)
    a = list(values)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    size = 2
    while size <= n:
        step = cmath.exp(-2j * math.pi / size)
        half = size // 2
        for start in range(0, n, size):
            w = 1.0
            for k in range(start, start + half):
                t = w * a[k + half]
                a[k + half] = a[k] - t
                a[k] += t
                w *= step
        size *= 2
    return a


def _band_edges():
    # Sixth-octave bands (at least one bin wide) from 86 Hz (bin 2) up to TOP_HZ, as FFT bin ranges:
    # fine enough that a pitch 3 % off moves the harmonics into other bands.
    top = int(TOP_HZ * FRAME / RATE)
    edges, low = [], 2
    while low < top:
        high = min(top, max(low + 1, int(round(low * 2.0 ** (1.0 / 6.0)))))
        edges.append((low, high))
        low = high
    return edges


def band_energies(samples):
    """A list of frames, each a list of band energies in dB, of samples (any scale)."""
    window = [0.5 - 0.5 * math.cos(2.0 * math.pi * i / FRAME) for i in range(FRAME)]
    hop = FRAME // 2
    padded = list(samples) + [0.0] * FRAME
    edges = _band_edges()
    frames = []
    for at in range(0, max(1, len(samples)), hop):
        spectrum = fft([padded[at + i] * window[i] for i in range(FRAME)])
        power = [abs(c) ** 2 for c in spectrum[:FRAME // 2]]
        frames.append([10.0 * math.log10(sum(power[lo:hi]) + 1e-9) for lo, hi in edges])
    return frames


def measure(reference, decoded):
    """Differences of decoded against reference, two equally long sample lists that are not silent:
    (overall level in dB, mean absolute band difference in dB over the cells that hold sound,
    (largest difference in dB over the loud cells, its time in s, its band's low edge in Hz))."""
    level = 10.0 * math.log10(sum(x * x for x in decoded) / sum(x * x for x in reference))
    ref, dec = band_energies(reference), band_energies(decoded)
    top = max(max(frame) for frame in ref)
    floor = top - FLOOR_DB
    diffs = []
    loud = (0.0, 0.0, 0.0)
    for index, (fr, fd) in enumerate(zip(ref, dec)):
        for (low, _), a, b in zip(_band_edges(), fr, fd):
            if a > floor or b > floor:
                diffs.append(abs(max(a, floor) - max(b, floor)))
            if max(a, b) > top - LOUD_DB and abs(a - b) > loud[0]:
                loud = (abs(a - b), index * FRAME / 2 / RATE, low * RATE / FRAME)
    return level, sum(diffs) / len(diffs), loud


def compare(reference, decoded):
    """None when decoded (a codec's output) stays within the tolerances of reference, both 16-bit
    sample lists, else a sentence on what differs."""
    if len(reference) != len(decoded):
        return f"{len(decoded)} samples, the source makes {len(reference)}"
    silent_ref, silent_dec = not any(reference), not any(decoded)
    if silent_ref or silent_dec:
        return None if silent_ref == silent_dec else "one of the two is silent"
    level, mean, (loud, seconds, hertz) = measure(reference, decoded)
    if abs(level) > MAX_LEVEL_DB:
        return f"overall level differs by {level:+.2f} dB (tolerance {MAX_LEVEL_DB} dB)"
    if mean > MAX_MEAN_DB:
        return f"spectrum differs by {mean:.2f} dB on average (tolerance {MAX_MEAN_DB} dB)"
    if loud > MAX_LOUD_DB:
        return (f"a loud band differs by {loud:.1f} dB at {seconds:.3f} s, from {hertz:.0f} Hz up "
                f"(tolerance {MAX_LOUD_DB} dB)")
    return None

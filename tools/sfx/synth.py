"""The sound synthesiser: reads a sound's .ini parameters and renders them to mono samples in [-1, 1]."""

import configparser
import math
from dataclasses import dataclass, field

RATE = 44100  # samples per second, mono
WAVES = ("square", "triangle", "saw", "sine", "noise")
FORMATS = ("ogg", "wav")
NOISE_STEPS = 16  # a noise voice draws a new value this many times per period of its frequency


class SoundError(Exception):
    """A parameter file that cannot be rendered; the text starts with the file's path."""


@dataclass
class Voice:
    name: str
    wave: str = "square"
    frequency: float = 440.0  # Hz at the note's start
    frequency_end: float = 0.0  # Hz at the note's end (exponential slide); 0: no slide
    duty: float = 0.5  # square only: high part of the period, 0.5 is a plain square
    duty_end: float = 0.0  # square only: duty at the voice's end (linear sweep); 0: no sweep
    vibrato_depth: float = 0.0  # semitones either way
    vibrato_rate: float = 0.0  # Hz
    start: float = 0.0  # seconds from the sound's start
    hold: float = 0.1  # seconds between note on and note off
    attack: float = 0.005  # seconds from silence to full level
    decay: float = 0.0  # seconds from full level down to the sustain level
    sustain: float = 1.0  # level 0..1 held until note off
    release: float = 0.02  # seconds from note off to silence
    volume: float = 0.5
    lowpass: float = 0.0  # Hz, 12 dB per octave; 0 leaves the voice unfiltered
    seed: int = 1  # noise only: start of its random sequence

    def end(self):
        return self.start + self.hold + self.release


@dataclass
class Sound:
    format: str = "ogg"
    quality: float = 6.0  # oggenc -q; 5 to 10, lower ones lose more than the check's tolerance allows
    length: float = 0.0  # seconds; 0: up to the end of the last voice
    gain: float = 1.0
    peak: float = None  # dBFS the loudest sample is scaled to; None: the mix keeps its gain
    voices: list = field(default_factory=list)


SOUND_KEYS = {"format": str, "quality": float, "length": float, "gain": float, "peak": float}
VOICE_KEYS = {k: t for k, t in Voice.__annotations__.items() if k != "name"}
# Bounds that keep a typo from rendering for minutes or folding past the Nyquist frequency.
LIMITS = {"quality": (5, 10), "length": (0, 600), "gain": (0, 16), "frequency": (1, RATE / 2),
          "frequency_end": (0, RATE / 2), "duty": (0.01, 0.99), "duty_end": (0, 0.99), "peak": (-60, 0),
          "vibrato_depth": (0, 24),
          "vibrato_rate": (0, 100), "start": (0, 600), "hold": (0, 600), "attack": (0, 60),
          "decay": (0, 60), "sustain": (0, 1), "release": (0, 60), "volume": (0, 16),
          "lowpass": (0, RATE / 2), "seed": (1, 2**32 - 1)}


def _read_fields(obj, section, keys, where):
    for key, raw in section.items():
        if key not in keys:
            raise SoundError(f"{where}: unknown key '{key}' (known: {', '.join(keys)})")
        kind = keys[key]
        try:
            value = kind(raw)
        except ValueError:
            raise SoundError(f"{where}: {key} = '{raw}' is not a {kind.__name__}") from None
        if kind is float and not math.isfinite(value):
            raise SoundError(f"{where}: {key} = '{raw}' is not a finite number")
        if key in LIMITS and not LIMITS[key][0] <= value <= LIMITS[key][1]:
            low, high = LIMITS[key]
            raise SoundError(f"{where}: {key} = {raw} is outside {low:g} to {high:g}")
        setattr(obj, key, value)


def parse(text, path="<sound>"):
    """Reads a sound's .ini text; raises SoundError naming the file and section of the first fault."""
    parser = configparser.ConfigParser(inline_comment_prefixes=(";", "#"), interpolation=None,
                                       default_section="\x00none")
    parser.optionxform = str
    try:
        parser.read_string(text, source=path)
    except configparser.Error as error:
        raise SoundError(f"{path}: {error.message.splitlines()[0]}") from None
    sound = Sound()
    for name in parser.sections():
        section = parser[name]
        if name == "sound":
            _read_fields(sound, section, SOUND_KEYS, f"{path}: [sound]")
            if "gain" in section and "peak" in section:
                raise SoundError(f"{path}: [sound]: give gain or peak, not both")
        elif name.startswith("voice ") and name[6:].strip():
            voice = Voice(name[6:].strip())
            where = f"{path}: [{name}]"
            _read_fields(voice, section, VOICE_KEYS, where)
            if "frequency" not in section:
                raise SoundError(f"{where}: no frequency")
            if voice.wave not in WAVES:
                raise SoundError(f"{where}: unknown wave '{voice.wave}' (known: {', '.join(WAVES)})")
            sound.voices.append(voice)
        else:
            raise SoundError(f"{path}: unknown section [{name}] (expected [sound] and [voice NAME])")
    if "sound" not in parser:
        raise SoundError(f"{path}: no [sound] section")
    if sound.format not in FORMATS:
        raise SoundError(f"{path}: [sound]: unknown format '{sound.format}' (known: {', '.join(FORMATS)})")
    if not sound.voices:
        raise SoundError(f"{path}: no [voice NAME] section")
    return sound


def _blep(t, dt):
    # Band-limited step correction around a jump at phase 0, so square and saw do not alias into hiss.
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def _level(voice, t):
    """The ADSR envelope at t seconds after note on."""
    def ease(a, b, p):  # quadratic ease-out, a cheap stand-in for an exponential fall
        p = min(max(p, 0.0), 1.0)
        return a + (b - a) * (1.0 - (1.0 - p) * (1.0 - p))

    def held(u):
        if u < voice.attack:
            return u / voice.attack
        u -= voice.attack
        return ease(1.0, voice.sustain, u / voice.decay) if voice.decay > 0 else voice.sustain

    if t < voice.hold:
        return held(t)
    if voice.release <= 0:
        return 0.0
    return ease(held(voice.hold), 0.0, (t - voice.hold) / voice.release)


def render_voice(voice, out, offset):
    """Adds the voice into out (a list of floats) from sample offset on."""
    total = int(round((voice.hold + voice.release) * RATE))
    f0 = voice.frequency
    f1 = voice.frequency_end or f0
    span = voice.hold + voice.release
    phase = 0.0
    noise_state = voice.seed & 0xFFFFFFFF
    noise_value = 0.0
    noise_step = -1
    alpha = 1.0 - math.exp(-2.0 * math.pi * voice.lowpass / RATE) if voice.lowpass > 0 else 1.0
    low1 = low2 = 0.0
    duty = voice.duty
    for i in range(min(total, len(out) - offset)):
        t = i / RATE
        if voice.duty_end > 0:
            duty = voice.duty + (voice.duty_end - voice.duty) * t / span
        freq = f0 * (f1 / f0) ** (t / span) if f1 != f0 else f0
        if voice.vibrato_depth > 0 and voice.vibrato_rate > 0:
            freq *= 2.0 ** (voice.vibrato_depth * math.sin(2.0 * math.pi * voice.vibrato_rate * t) / 12.0)
        dt = min(freq / RATE, 0.5)
        if voice.wave == "sine":
            value = math.sin(2.0 * math.pi * phase)
        elif voice.wave == "triangle":
            value = 1.0 - 4.0 * abs((phase + 0.25) % 1.0 - 0.5)
        elif voice.wave == "saw":
            value = 2.0 * phase - 1.0 - _blep(phase, dt)
        elif voice.wave == "square":
            value = 1.0 if phase < duty else -1.0
            value += _blep(phase, dt) - _blep((phase - duty) % 1.0, dt)
        else:
            step = int(phase * NOISE_STEPS)
            if step != noise_step:
                noise_step = step
                noise_state ^= (noise_state << 13) & 0xFFFFFFFF  # xorshift32: the same sequence everywhere
                noise_state ^= noise_state >> 17
                noise_state ^= (noise_state << 5) & 0xFFFFFFFF
                noise_value = noise_state / 2147483648.0 - 1.0
            value = noise_value
        phase += dt
        if phase >= 1.0:
            phase -= 1.0
            noise_step -= NOISE_STEPS
        low1 += alpha * (value - low1)
        low2 += alpha * (low1 - low2)
        out[offset + i] += low2 * voice.volume * _level(voice, t)


def render(sound, path="<sound>"):
    """The sound's samples, floats in [-1, 1]; raises SoundError when the mix would clip or, with a
    peak level, is silent."""
    seconds = sound.length or max(v.end() for v in sound.voices)
    out = [0.0] * int(round(seconds * RATE))
    for voice in sound.voices:
        render_voice(voice, out, int(round(voice.start * RATE)))
    gain = sound.gain
    if sound.peak is not None:
        loudest = max((abs(v) for v in out), default=0.0)
        if loudest == 0.0:
            raise SoundError(f"{path}: the mix is silent, so it has no peak to scale")
        gain = 10.0 ** (sound.peak / 20.0) / loudest
    peak = 0.0
    for i, value in enumerate(out):
        out[i] = value * gain
        peak = max(peak, abs(out[i]))
    if peak > 1.0:
        raise SoundError(f"{path}: the mix peaks at {peak:.3f} and would clip; lower gain or volumes")
    return out


def to_pcm16(samples):
    """Rounds floats in [-1, 1] to 16-bit integers (halves up)."""
    return [max(-32768, min(32767, math.floor(s * 32767.0 + 0.5))) for s in samples]

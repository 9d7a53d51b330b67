"""Tests of the sound tool: parameter errors, what the synthesiser renders, the OGG tolerance and --check."""

import copy
import math
import pathlib
import shutil
import sys
import tempfile
import unittest
import wave

sys.dont_write_bytecode = True
HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent.parent / "tools" / "sfx"))

import audio  # noqa: E402
import make_sounds  # noqa: E402
import synth  # noqa: E402

RATE = synth.RATE

# fixture in bad/, message after the file name
ERRORS = [
    ("unknown_key.ini", ": [voice a]: unknown key 'frequncy' (known: wave, frequency, frequency_end, duty, "
                        "duty_end, vibrato_depth, vibrato_rate, start, hold, attack, decay, sustain, release, volume, "
                        "lowpass, seed)"),
    ("no_frequency.ini", ": [voice a]: no frequency"),
    ("unknown_wave.ini", ": [voice a]: unknown wave 'pulse' (known: square, triangle, saw, sine, noise)"),
    ("out_of_range.ini", ": [voice a]: sustain = 1.5 is outside 0 to 1"),
    ("not_a_number.ini", ": [voice a]: hold = 'short' is not a float"),
    ("bad_format.ini", ": [sound]: unknown format 'mp3' (known: ogg, wav)"),
    ("no_sound.ini", ": no [sound] section"),
    ("no_voice.ini", ": no [voice NAME] section"),
    ("unknown_section.ini", ": unknown section [vioce a] (expected [sound] and [voice NAME])"),
    ("duplicate_key.ini", ": While reading from 'duplicate_key.ini' [line  5]: option 'frequency' in section "
                          "'voice a' already exists"),
    ("clips.ini", ": the mix peaks at 1.600 and would clip; lower gain or volumes"),
    ("gain_and_peak.ini", ": [sound]: give gain or peak, not both"),
    ("silent_peak.ini", ": the mix is silent, so it has no peak to scale"),
]


def render(text):
    return synth.render(synth.parse(text))


def voice(wave_name="sine", **fields):
    lines = [f"wave = {wave_name}"] + [f"{k} = {v}" for k, v in fields.items()]
    return "[sound]\n[voice a]\n" + "\n".join(lines) + "\n"


def rising_crossings(samples):
    return sum(1 for a, b in zip(samples, samples[1:]) if a < 0 <= b)


def peak(samples):
    return max(abs(s) for s in samples)


class ParameterErrors(unittest.TestCase):
    def test_each_fault_names_file_and_cause(self):
        for name, message in ERRORS:
            with self.subTest(name):
                with self.assertRaises(synth.SoundError) as caught:
                    synth.render(synth.parse((HERE / "bad" / name).read_text(), name), name)
                self.assertEqual(str(caught.exception), name + message)


class Synthesis(unittest.TestCase):
    def test_every_wave_plays_its_pitch_at_its_volume_for_its_length(self):
        for wave_name in ("square", "triangle", "saw", "sine"):
            with self.subTest(wave_name):
                out = render(voice(wave_name, frequency=441, attack=0, hold=0.5, release=0, volume=0.5))
                self.assertEqual(len(out), RATE // 2)
                self.assertAlmostEqual(rising_crossings(out), 220, delta=1)  # 441 Hz for 0.5 s
                self.assertAlmostEqual(peak(out), 0.5, delta=0.05)

    def test_square_and_saw_keep_their_aliases_far_below_their_harmonics(self):
        def alias_db(samples, frequency):  # energy away from the harmonics against energy on them, in dB
            n = 8192
            window = [0.5 - 0.5 * math.cos(2.0 * math.pi * i / n) for i in range(n)]
            spectrum = audio.fft([s * w for s, w in zip(samples[1000:1000 + n], window)])
            power = [abs(c) ** 2 for c in spectrum[:n // 2]]
            near = {b for k in range(1, int(RATE / 2 / frequency) + 1)
                    for b in range(int(k * frequency * n / RATE) - 4, int(k * frequency * n / RATE) + 6)}
            on = sum(p for b, p in enumerate(power) if b in near)
            return 10.0 * math.log10((sum(power) - on) / on)

        for wave_name in ("square", "saw"):  # unfiltered steps would alias at about -11 dB
            with self.subTest(wave_name):
                out = render(voice(wave_name, frequency=3520, attack=0, hold=0.3, release=0, volume=0.5))
                self.assertLess(alias_db(out, 3520), -22)

    def test_slide_moves_the_pitch_exponentially_from_start_to_end(self):
        out = render(voice(frequency=200, frequency_end=800, attack=0, hold=1.0, release=0, volume=0.5))
        tenth = RATE // 10
        # 200 * 4^t Hz: 21.4 periods in the first tenth of a second, 74.7 in the last
        self.assertAlmostEqual(rising_crossings(out[:tenth]), 21.4, delta=1.5)
        self.assertAlmostEqual(rising_crossings(out[-tenth:]), 74.7, delta=1.5)

    def test_envelope_follows_attack_decay_sustain_release(self):
        out = render(voice(frequency=1000, attack=0.01, decay=0.02, sustain=0.5, hold=0.1, release=0.05,
                           volume=1))
        self.assertEqual(len(out), round(0.15 * RATE))

        def level_at(seconds):  # the peak over the 1 ms period around that time
            at = round(seconds * RATE)
            return peak(out[at - 22:at + 22])

        # time in seconds, expected level
        for seconds, level in [(0.005, 0.5), (0.0105, 1.0), (0.06, 0.5), (0.099, 0.5), (0.125, 0.125),
                               (0.1495, 0.0)]:
            with self.subTest(seconds=seconds):
                self.assertAlmostEqual(level_at(seconds), level, delta=0.03)

    def test_voices_start_late_and_the_sound_lasts_until_the_last_ends(self):
        text = ("[sound]\n[voice early]\nwave = sine\nfrequency = 500\nhold = 0.1\nrelease = 0\n"
                "[voice late]\nwave = sine\nfrequency = 500\nstart = 0.2\nhold = 0.1\nrelease = 0.05\n")
        out = render(text)
        self.assertEqual(len(out), round(0.35 * RATE))
        self.assertGreater(peak(out[:round(0.1 * RATE)]), 0.4)
        self.assertEqual(peak(out[round(0.1 * RATE) + 1:round(0.2 * RATE)]), 0.0)
        self.assertGreater(peak(out[round(0.2 * RATE):]), 0.4)

    def test_noise_follows_its_seed_and_the_low_pass_takes_away_highs(self):
        def brightness(samples):  # energy of the slope against energy of the signal: about 2 for white noise
            return sum((b - a) ** 2 for a, b in zip(samples, samples[1:])) / sum(s * s for s in samples)

        plain = render(voice("noise", frequency=20000, hold=0.2, volume=0.5))
        self.assertEqual(plain, render(voice("noise", frequency=20000, hold=0.2, volume=0.5)))
        self.assertNotEqual(plain, render(voice("noise", frequency=20000, hold=0.2, volume=0.5, seed=2)))
        self.assertGreater(brightness(plain), 1.5)
        filtered = render(voice("noise", frequency=20000, hold=0.2, volume=0.5, lowpass=500))
        self.assertLess(brightness(filtered), 0.02)


    def test_duty_sweeps_linearly_from_start_to_end(self):
        out = render(voice("square", frequency=100, duty=0.1, duty_end=0.9, attack=0, hold=1.0, release=0,
                           volume=0.5))

        def high_share(seconds):  # share of positive samples over the 10 ms period from that time
            at = round(seconds * RATE)
            return sum(1 for s in out[at:at + RATE // 100] if s > 0) / (RATE // 100)

        for seconds, share in [(0.0, 0.1), (0.5, 0.5), (0.99, 0.9)]:
            with self.subTest(seconds=seconds):
                self.assertAlmostEqual(high_share(seconds), share, delta=0.03)

    def test_peak_level_scales_the_loudest_sample_to_it(self):
        for level, volume in [(-1, 0.2), (-1, 3.0), (-12, 0.9)]:
            with self.subTest(level=level, volume=volume):
                out = render(voice("triangle", frequency=300, hold=0.1, volume=volume).replace(
                    "[sound]\n", f"[sound]\npeak = {level}\n"))
                self.assertAlmostEqual(peak(out), 10 ** (level / 20), places=9)


class OggTolerance(unittest.TestCase):
    """The OGG check decodes the committed file: it must accept the codec's own loss and nothing more."""

    SOURCE = ("[sound]\n[voice tone]\nwave = square\nfrequency = 880\nhold = 0.15\ndecay = 0.1\n"
              "sustain = 0.5\n"
              "release = 0.05\nvolume = 0.3\nlowpass = 5000\n"
              "[voice hiss]\nwave = noise\nfrequency = 20000\nstart = 0.05\nhold = 0.1\nrelease = 0.1\n"
              "volume = 0.2\nlowpass = 3000\n")

    def test_accepts_the_encoded_sound_and_rejects_changed_ones(self):
        sound = synth.parse(self.SOURCE)
        reference = synth.to_pcm16(synth.render(sound))

        def changed(edit):
            other = copy.deepcopy(sound)
            other.length = max(v.end() for v in sound.voices)  # keep the length where edits would change it
            edit(other)
            return synth.to_pcm16(synth.render(other))

        def each_voice(**fields):
            return lambda s: [setattr(v, k, getattr(v, k) * f) for v in s.voices for k, f in fields.items()]

        # encoded samples, start of the complaint (None: accepted)
        cases = [
            ("the same sound", reference, None),
            ("6 % quieter", changed(lambda s: setattr(s, "gain", 0.94)), "overall level differs by -0.5"),
            ("3 % higher", changed(each_voice(frequency=1.03)), "spectrum differs"),
            ("10 ms later", changed(lambda s: [setattr(v, "start", v.start + 0.01) for v in s.voices]),
             "spectrum differs"),
            ("other noise", changed(lambda s: setattr(s.voices[1], "seed", 9)), "spectrum differs"),
            ("a short quiet tone added", changed(lambda s: s.voices.append(
                synth.Voice("blip", wave="sine", frequency=3000, start=0.1, hold=0.03, release=0.01,
                            volume=0.05))),
             "a loud band differs"),
            ("one sample short", reference[:-1],
             f"{len(reference) - 1} samples, the source makes {len(reference)}"),
            ("silence", [0] * len(reference), "one of the two is silent"),
        ]
        for name, samples, complaint in cases:
            with self.subTest(name):
                rate, channels, decoded = audio.decode_ogg(audio.encode_ogg(samples, 6))
                self.assertEqual((rate, channels), (RATE, 1))
                result = audio.compare(reference, decoded)
                if complaint is None:
                    self.assertIsNone(result)
                else:
                    self.assertIsNotNone(result)
                    self.assertTrue(result.startswith(complaint), result)

    def test_encoding_is_byte_for_byte_repeatable(self):
        pcm = synth.to_pcm16(synth.render(synth.parse(self.SOURCE)))
        self.assertEqual(audio.encode_ogg(pcm, 6), audio.encode_ogg(pcm, 6))


class CheckMode(unittest.TestCase):
    def setUp(self):
        self.tmp = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.tmp)
        self.sounds, self.assets = self.tmp / "sounds", self.tmp / "assets"
        (self.sounds / "snd").mkdir(parents=True)

    def write_source(self, name, fmt, frequency):
        (self.sounds / "snd" / f"{name}.ini").write_text(
            f"[sound]\nformat = {fmt}\n[voice a]\nwave = triangle\nfrequency = {frequency}\nhold = 0.1\n")

    def check(self):
        return make_sounds.run(self.sounds, self.assets, check=True)

    def complaint(self, target, problem):
        return [f"{target}: {problem}; regenerate with tools/sfx/make_sounds.py"]

    def test_ogg_check_follows_the_source(self):
        self.write_source("blip", "ogg", 660)
        target = self.assets / "snd" / "blip.ogg"
        self.assertEqual(self.check(), self.complaint(target, "missing"))
        self.assertEqual(make_sounds.run(self.sounds, self.assets, check=False), [])
        self.assertEqual(self.check(), [])
        # another encoder's bytes (here: another quality) pass when they play the source within tolerance
        pcm = synth.to_pcm16(synth.render(synth.parse((self.sounds / "snd" / "blip.ini").read_text())))
        target.write_bytes(audio.encode_ogg(pcm, 9))
        self.assertEqual(self.check(), [])
        self.write_source("blip", "ogg", 700)
        [problem] = self.check()
        self.assertTrue(problem.startswith(f"{target}: spectrum differs"), problem)
        target.write_bytes(b"OggS but not really")
        [problem] = self.check()
        self.assertTrue(problem.startswith(f"{target}: oggdec cannot decode it"), problem)

    def test_wav_is_a_plain_pcm_file_checked_byte_for_byte(self):
        self.write_source("blip", "wav", 660)
        target = self.assets / "snd" / "blip.wav"
        make_sounds.run(self.sounds, self.assets, check=False)
        with wave.open(str(target)) as reader:
            self.assertEqual((reader.getnchannels(), reader.getsampwidth(), reader.getframerate(),
                              reader.getnframes()), (1, 2, RATE, round(0.12 * RATE)))
        self.assertEqual(self.check(), [])
        data = bytearray(target.read_bytes())
        data[44 + 2 * 1000] ^= 1
        target.write_bytes(bytes(data))
        self.assertEqual(self.check(), self.complaint(target, "1 sample(s) differ from the source"))
        target.write_bytes(bytes(data[:-2]))
        # the data chunk's size still counts the missing sample, so the reader sees one sample less
        self.assertEqual(self.check(), self.complaint(
            target, f"44100 Hz, 1 channel(s), {round(0.12 * RATE) - 1} samples; "
                    f"the source makes 44100 Hz mono, {round(0.12 * RATE)}"))


if __name__ == "__main__":
    unittest.main()

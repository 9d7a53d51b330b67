// The tracker's voices follow the effect synthesiser's (tools/sfx/synth.py), so music and effects share a
// sound.
#include "tools/music/Tracker.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace music {
namespace {

// Turns a parsed score into one seamless loop of levelled 16-bit samples. render drives the work:
// mix allocates loopLength samples, notesOf flattens the order into notes, and renderNote adds
// each into the buffer, wrapping at its end. removeOffset then filters the loop before render
// measures and scales it. notesOf and loopLength derive sample positions from step counts in the
// same way, so notes and loop end agree. Each Note points at an instrument inside the Score, which
// must therefore outlive the notes.
constexpr int NOISE_STEPS = 16;  // a noise voice draws a new value this many times per period of its pitch

// Band-limited step correction around a jump at phase 0, so square and saw do not alias into hiss.
double blep(double t, double dt) {
    // Just after the jump: with t scaled to 0..1 this is -(1 - t)^2, rising from -1 to 0 within
    // one sample.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the jump: t runs from -1 to 0 and the result, (1 + t)^2, from 0 to 1.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Half of the time covers three quarters of the way: p = 0.5 gives 1 - 0.25 = 0.75. The clamp
// holds the value at b once the time is up.
double ease(double a, double b, double p) {  // quadratic ease-out, a cheap stand-in for an exponential fall
    p = std::clamp(p, 0.0, 1.0);
    return a + (b - a) * (1.0 - (1.0 - p) * (1.0 - p));
}

// With an attack of 0 the first test fails for every t from 0 on, so nothing is divided by zero.
double heldLevel(const Instrument& in, double t) {
    if (t < in.attack) return t / in.attack;
    t -= in.attack;
    return in.decay > 0 ? ease(1.0, in.sustain, t / in.decay) : in.sustain;
}

// The release starts from whatever level the note had reached, so a short note does not jump. With
// attack 0.1 and hold 0.05 it falls from 0.5.
double level(const Instrument& in, double hold, double t) {
    if (t < hold) return heldLevel(in, t);
    if (in.release <= 0) return 0.0;
    return ease(heldLevel(in, hold), 0.0, (t - hold) / in.release);
}

double noteFrequency(int number) {
    return 440.0 * std::pow(2.0, (number - 69) / 12.0);
}

}  // namespace

// Adds to what is already in out, which must not be empty. The frequency must be above 0 when the
// instrument slides.
void renderNote(const Note& note, std::vector<double>& out) {
    const Instrument& in = *note.instrument;
    const long size = static_cast<long>(out.size());
    const double hold = static_cast<double>(note.hold) / RATE;
    // Includes the release, so the pitch slide and the duty sweep reach their end values when the
    // note has died away, not at note off.
    const double span = hold + in.release;
    const long total = note.hold + std::lround(in.release * RATE);
    const double f0 = note.frequency;
    // A logarithm makes the slide even in pitch: from 400 to 100 Hz it passes 200 Hz halfway. 0
    // stands for no slide.
    const double slide = in.frequencyEnd > 0 ? std::log(in.frequencyEnd / f0) : 0.0;
    // An alpha of 1 makes both filter stages below hand the value through unchanged.
    const double alpha = in.lowpass > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * in.lowpass / RATE) : 1.0;
    const bool vibrato = in.vibratoDepth > 0 && in.vibratoRate > 0;
    double phase = 0.0, low1 = 0.0, low2 = 0.0, noiseValue = 0.0;
    std::uint32_t noiseState = in.seed;
    // Differs from step 0, so the first sample already draws a noise value.
    long noiseStep = -1;
    for (long i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / RATE;
        double freq = slide != 0.0 ? f0 * std::exp(slide * t / span) : f0;
        if (vibrato && t >= in.vibratoDelay) {
            const double wobble = std::sin(2.0 * std::numbers::pi * in.vibratoRate * (t - in.vibratoDelay));
            freq *= std::exp2(in.vibratoDepth * wobble / 12.0);
        }
        // At most half a period per sample, so subtracting 1 once is enough to bring phase back
        // below 1.
        const double dt = std::min(freq / RATE, 0.5);
        double value = 0.0;
        switch (in.wave) {
            case Wave::Sine:
                value = std::sin(2.0 * std::numbers::pi * phase);
                break;
            case Wave::Triangle:
                value = 1.0 - 4.0 * std::abs(std::fmod(phase + 0.25, 1.0) - 0.5);
                break;
            case Wave::Saw:
                value = 2.0 * phase - 1.0 - blep(phase, dt);
                break;
            case Wave::Square: {
                const double duty = in.dutyEnd > 0 ? in.duty + (in.dutyEnd - in.duty) * t / span : in.duty;
                value = phase < duty ? 1.0 : -1.0;
                // The wave jumps up at phase 0 and down at duty, hence one correction added and
                // one subtracted. The second shifts the phase so that its jump also lies at 0; the
                // + 1.0 keeps fmod's argument from going negative.
                value += blep(phase, dt) - blep(std::fmod(phase - duty + 1.0, 1.0), dt);
                break;
            }
            case Wave::Noise: {
                const long step = static_cast<long>(phase * NOISE_STEPS);
                if (step != noiseStep) {
                    noiseStep = step;
                    noiseState ^= noiseState << 13;  // xorshift32: the same sequence everywhere
                    noiseState ^= noiseState >> 17;
                    noiseState ^= noiseState << 5;
                    // Maps the 32-bit state onto -1 to 1.
                    noiseValue = noiseState / 2147483648.0 - 1.0;
                }
                value = noiseValue;
                break;
            }
        }
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
            // Moves the old step below 0, so whatever step the new period starts in counts as new.
            noiseStep -= NOISE_STEPS;
        }
        low1 += alpha * (value - low1);
        low2 += alpha * (low1 - low2);
        // The modulo also covers a note longer than the loop, which then overlaps itself.
        out[(note.start + i) % size] += low2 * in.volume * level(in, hold, t);
    }
}

long loopLength(const Score& score) {
    long steps = 0;
    for (const auto& e : score.order) steps += score.patterns.at(e.pattern).steps;
    // Rounded once, over the whole order. At 120 beats per minute and 4 steps per beat a step is
    // 5512.5 samples: 16 steps make 88200, where rounding each step would give 88208.
    return std::lround(steps * score.stepSeconds() * RATE);
}

std::vector<Note> notesOf(const Score& score) {
    // Positions are rounded from the loop's start, so errors do not add up; neighbouring steps may
    // differ by one sample in length.
    auto sampleOf = [&](long step) { return std::lround(step * score.stepSeconds() * RATE); };
    std::vector<Note> notes;
    for (const auto& channel : score.channels) {
        const Instrument* chip = channel.drums ? nullptr : &score.instruments.at(channel.instrument);
        // These live outside the loop over the order, so a note can be held from one pattern into
        // the next. It keeps the pitch and transposition it began with.
        long step = 0, openAt = -1;
        double openFrequency = 0.0;
        auto close = [&](long at) {
            if (openAt >= 0)
                notes.push_back({chip, openFrequency, sampleOf(openAt), sampleOf(at) - sampleOf(openAt)});
            openAt = -1;
        };
        for (const auto& entry : score.order) {
            const Pattern& pattern = score.patterns.at(entry.pattern);
            auto line = pattern.lines.find(channel.name);
            for (int i = 0; i < pattern.steps; ++i, ++step) {
                // A channel without a line in this pattern is silent throughout, which also ends a
                // note still held from the pattern before.
                const std::string& token = line == pattern.lines.end() ? "." : line->second[i];
                if (channel.drums) {
                    if (token == ".") continue;
                    const Instrument& drum = score.instruments.at(score.drumTokens.at(token));
                    // A drum lasts for its instrument's hold whatever follows, so hits can
                    // overlap. It ignores the entry's transposition.
                    notes.push_back({&drum, drum.frequency, sampleOf(step), std::lround(drum.hold * RATE)});
                } else if (token == "-") {
                    // With a note open there is nothing to do: its length is settled only when
                    // close runs at a later step.
                    if (openAt < 0) {
                        throw ScoreError(score.name + ": pattern " + entry.pattern + ", channel " +
                                         channel.name + ", step " + std::to_string(i + 1) +
                                         ": '-' holds no note");
                    }
                } else {
                    close(step);
                    if (token != ".") {
                        openAt = step;
                        openFrequency = noteFrequency(noteNumber(token) + entry.transpose);
                    }
                }
            }
        }
        // A note still open is let go at the loop's end; only its release wraps round to the
        // start.
        close(step);
    }
    return notes;
}

std::vector<double> mix(const Score& score) {
    std::vector<double> out(static_cast<std::size_t>(loopLength(score)), 0.0);
    for (const auto& note : notesOf(score)) renderNote(note, out);
    return out;
}

void removeOffset(std::vector<double>& samples) {
    // A pulse wave off half duty carries an offset (duty 0.25 sits at -0.5), which would waste headroom and
    // thump when the music starts or stops: a one-pole high-pass at DC_CUT_HZ takes it out. It runs over the
    // loop twice and keeps the second pass, so its memory at the loop's start is that of the loop's end.
    const double keep = std::exp(-2.0 * std::numbers::pi * DC_CUT_HZ / RATE);
    // Treats the last sample as the one before the first, as in a running loop. The buffer must
    // not be empty.
    double lastIn = samples.back(), lastOut = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        for (double& v : samples) {
            const double out = v - lastIn + keep * lastOut;
            lastIn = v;
            lastOut = out;
            // The first pass must leave the samples alone, since the second reads the same input
            // again. lastIn has taken the old value before it is overwritten.
            if (pass == 1) v = out;
        }
    }
}

std::vector<std::int16_t> render(const Score& score) {
    std::vector<double> samples = mix(score);
    // Has to come before the measurement, or the offset would count towards the loudness and the
    // peak.
    removeOffset(samples);
    double energy = 0.0, peak = 0.0;
    for (double v : samples) {
        energy += v * v;
        peak = std::max(peak, std::abs(v));
    }
    // Also keeps the gain below from dividing by zero.
    if (energy == 0.0) throw ScoreError(score.name + ": the mix is silent");
    // -16 dB is a factor of about 0.158, so a mix with an RMS of 0.1 gets a gain of about 1.58.
    const double gain = std::pow(10.0, TARGET_RMS_DB / 20.0) / std::sqrt(energy / samples.size());
    const double peakDb = 20.0 * std::log10(peak * gain);
    // One gain serves the whole loop, so a mix passes only if its peak lies no more than 14.5 dB
    // above its RMS.
    if (peakDb > MAX_PEAK_DB) {
        std::ostringstream message;
        message.precision(2);
        message << std::fixed << score.name << ": at " << TARGET_RMS_DB << " dBFS RMS the mix peaks at "
                << peakDb << " dBFS, above " << MAX_PEAK_DB << "; quieten its loudest voices";
        throw ScoreError(message.str());
    }
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(
            std::clamp(std::floor(samples[i] * gain * 32767.0 + 0.5), -32768.0, 32767.0));
    }
    return pcm;
}

}  // namespace music

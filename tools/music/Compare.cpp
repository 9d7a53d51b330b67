// Band energies: 2048-sample Hann frames, hop 1024, third-octave bands from 43 Hz to 15 kHz.
#include "tools/music/Compare.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <sstream>

#include "tools/music/Tracker.hpp"

namespace music {
namespace {

// Must stay a power of two, because fft halves its way through the array. Frames overlap by half,
// where the Hann weights of two neighbours add up to one.
constexpr int FRAME = 2048;
constexpr double TOP_HZ = 15000.0;    // the encoder's low-pass sits near or above it
constexpr double FLOOR_DB = 60.0;     // cells this far below the loudest count as silence
constexpr double MAX_LEVEL_DB = 0.5;  // overall energy
constexpr double MAX_MEAN_DB = 1.5;   // mean absolute difference over cells that hold sound
constexpr double LOUD_DB = 20.0;      // cells within this of the loudest must each match closely
constexpr double MAX_LOUD_DB = 4.0;

// In-place radix-2 transform without scaling; the length must be a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order, with j counting up from the top bit: for n = 8, i = 1
    // gives j = 4 and i = 3 gives j = 6. Swapping only when i < j keeps a pair from being swapped
    // back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j |= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t size = 2; size <= n; size *= 2) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / size);
        for (std::size_t start = 0; start < n; start += size) {
            std::complex<double> w = 1.0;
            for (std::size_t k = start; k < start + size / 2; ++k, w *= step) {
                // Both outputs need the old a[k], so the upper half is written first.
                const std::complex<double> t = w * a[k + size / 2];
                a[k + size / 2] = a[k] - t;
                a[k] += t;
            }
        }
    }
}

// Half-open ranges of FFT bins, each starting where the last ended, so no bin counts twice. At
// 44100 Hz a bin is about 21.5 Hz wide; the edges run 2, 3, 4, 5, 6, 8, 10, 13 and stop at 696.
std::vector<std::pair<int, int>> bandEdges() {
    const int top = static_cast<int>(TOP_HZ * FRAME / RATE);
    std::vector<std::pair<int, int>> edges;
    for (int low = 2; low < top;) {
        const int high =
            std::min(top, std::max(low + 1, static_cast<int>(std::lround(low * std::cbrt(2.0)))));
        edges.emplace_back(low, high);
        low = high;
    }
    return edges;
}

std::vector<std::vector<double>> bandEnergies(const std::vector<std::int16_t>& samples) {
    static const auto edges = bandEdges();
    std::vector<double> window(FRAME);
    for (int i = 0; i < FRAME; ++i) window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / FRAME);
    std::vector<std::vector<double>> frames;
    std::vector<std::complex<double>> spectrum(FRAME);
    // The last frames run past the end and are padded with zeros; empty input still gives one
    // frame.
    for (std::size_t at = 0; at < std::max<std::size_t>(1, samples.size()); at += FRAME / 2) {
        for (int i = 0; i < FRAME; ++i) {
            spectrum[i] = at + i < samples.size() ? samples[at + i] * window[i] : 0.0;
        }
        fft(spectrum);
        std::vector<double> bands;
        for (auto [low, high] : edges) {
            double power = 0.0;
            for (int b = low; b < high; ++b) power += std::norm(spectrum[b]);
            // The small term keeps a silent band at -90 dB instead of minus infinity.
            bands.push_back(10.0 * std::log10(power + 1e-9));
        }
        frames.push_back(std::move(bands));
    }
    return frames;
}

}  // namespace

// Checks run from cheap to costly and the first failure is the one reported. A difference equal to
// its tolerance passes.
std::optional<std::string> compareDecoded(const std::vector<std::int16_t>& reference,
                                          const std::vector<std::int16_t>& decoded) {
    std::ostringstream out;
    out.precision(2);
    out << std::fixed;
    // Equal lengths also give equal frame counts, which the shared indexing of ref and dec below
    // relies on.
    if (reference.size() != decoded.size()) {
        out << decoded.size() << " samples, the score makes " << reference.size();
        return out.str();
    }
    double refEnergy = 0.0, decEnergy = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        refEnergy += double(reference[i]) * reference[i];
        decEnergy += double(decoded[i]) * decoded[i];
    }
    // Keeps zero out of the ratio and the logarithm below. Two silent tracks match, as do two
    // empty ones.
    if (refEnergy == 0.0 || decEnergy == 0.0) {
        if (refEnergy == decEnergy) return std::nullopt;
        return "one of the two is silent";
    }
    // Positive when decoded is the louder one.
    const double level = 10.0 * std::log10(decEnergy / refEnergy);
    if (std::abs(level) > MAX_LEVEL_DB) {
        out << "overall level differs by " << level << " dB (tolerance " << MAX_LEVEL_DB << " dB)";
        return out.str();
    }
    const auto ref = bandEnergies(reference), dec = bandEnergies(decoded);
    double top = -1e300;
    for (const auto& frame : ref) top = std::max(top, *std::max_element(frame.begin(), frame.end()));
    // Measured from the loudest cell of the reference alone.
    const double floor = top - FLOOR_DB;
    double sum = 0.0, loud = 0.0, loudAt = 0.0;
    long cells = 0;
    for (std::size_t f = 0; f < ref.size(); ++f) {
        for (std::size_t b = 0; b < ref[f].size(); ++b) {
            const double a = ref[f][b], d = dec[f][b];
            if (a > floor || d > floor) {
                // Raising both to the floor stops inaudible detail from counting: cells at 70 and
                // 58 dB below top differ by 2 dB here, not 12.
                sum += std::abs(std::max(a, floor) - std::max(d, floor));
                ++cells;
            }
            // Taking the larger of the two catches a loud band that was lost as well as one that
            // was added. This difference is not clamped to the floor.
            if (std::max(a, d) > top - LOUD_DB && std::abs(a - d) > loud) {
                loud = std::abs(a - d);
                // Start of the frame in seconds: frame 43 gives about 1.00 at 44100 Hz.
                loudAt = static_cast<double>(f) * FRAME / 2 / RATE;
            }
        }
    }
    const double mean = cells > 0 ? sum / cells : 0.0;
    if (mean > MAX_MEAN_DB) {
        out << "spectrum differs by " << mean << " dB on average (tolerance " << MAX_MEAN_DB << " dB)";
        return out.str();
    }
    if (loud > MAX_LOUD_DB) {
        out << "a loud band differs by " << loud << " dB at " << loudAt << " s (tolerance " << MAX_LOUD_DB
            << " dB)";
        return out.str();
    }
    return std::nullopt;
}

}  // namespace music

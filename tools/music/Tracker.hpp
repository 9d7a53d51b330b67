// Renders a score to mono samples: every note of every channel, mixed, wrapped round the loop and levelled.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/music/Score.hpp"

namespace music {

inline constexpr int RATE = 44100;              // samples per second, mono
inline constexpr double TARGET_RMS_DB = -16.0;  // every track's loudness: RMS over the whole loop, dBFS
inline constexpr double MAX_PEAK_DB = -1.5;     // highest sample before encoding; the codec adds up to 0.5 dB

inline constexpr double DC_CUT_HZ = 10.0;  // the mix's high-pass, well under the lowest note (A0, 27.5 Hz)

/// One sounding note: an instrument at a pitch from a sample on, held for a number of samples.
struct Note {
    const Instrument* instrument;
    double frequency;  // Hz at note on
    long start;        // sample of note on, within the loop
    long hold;         // samples from note on to note off
};

/// Every note the score plays in one pass of its order. Throws ScoreError for a "-" with nothing to hold.
std::vector<Note> notesOf(const Score& score);

/// Samples in one pass of the order: whole steps, so a loop always ends on a bar line.
long loopLength(const Score& score);

/// The mix of one loop, unlevelled. A note that rings past the loop's end continues at its start, so the
/// last sample runs into the first as it would into the next pass.
std::vector<double> mix(const Score& score);

/// Takes the mix's offset out by a high-pass that runs round the loop, so the join stays continuous.
void removeOffset(std::vector<double>& samples);

/// The mix without its offset, scaled to TARGET_RMS_DB, as 16-bit samples (halves rounded up). Throws
/// ScoreError when the levelled peak would pass MAX_PEAK_DB or the mix is silent.
std::vector<std::int16_t> render(const Score& score);

/// Adds one note into out, wrapping past its end to its start.
void renderNote(const Note& note, std::vector<double>& out);

}  // namespace music

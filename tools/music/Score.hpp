// A music score: instruments, chip channels and drum channels, patterns of steps, and the order they loop in.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace music {

/// A score that cannot be read; the text starts with "file:line: ".
class ScoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Wave { Square, Triangle, Saw, Sine, Noise };

/// How one note sounds. Times in seconds, levels 0..1. An instrument with a `frequency` is a drum: it plays
/// that fixed pitch for `hold` seconds; one without is played by notes, held for as long as the score says.
struct Instrument {
    std::string name;
    Wave wave = Wave::Square;
    double frequency = 0.0;     // Hz, drums only; 0: the pitch comes from the note
    double frequencyEnd = 0.0;  // Hz at a drum's end (exponential slide); 0: no slide
    double hold = 0.1;          // drums only: seconds from hit to release
    double duty = 0.5;          // square only: high share of the period
    double dutyEnd = 0.0;       // square only: duty at the note's end (linear sweep); 0: no sweep
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.02;
    double volume = 0.5;
    double vibratoDepth = 0.0;  // semitones either way
    double vibratoRate = 0.0;   // Hz
    double vibratoDelay = 0.0;  // seconds after note on before the vibrato sets in
    double lowpass = 0.0;       // Hz, 12 dB per octave; 0: unfiltered
    std::uint32_t seed = 1;     // noise only: start of its xorshift sequence
};

/// One line of a pattern: per step a note ("C4", "F#3", "Bb5"), "-" to hold the note on, "." for silence;
/// on a drum channel a drum's token or ".". Bar lines "|" are only for reading.
struct Channel {
    std::string name;
    bool drums = false;
    std::string instrument;  // chip channels: the instrument its notes play
};

struct Pattern {
    std::string name;
    int steps = 0;
    std::map<std::string, std::vector<std::string>> lines;  // channel name -> one token per step
};

struct OrderEntry {
    std::string pattern;
    int transpose = 0;  // semitones added to the chip channels' notes
};

struct Score {
    std::string name;
    double tempo = 120.0;  // beats per minute
    int stepsPerBeat = 4;
    int beatsPerBar = 4;
    std::map<std::string, Instrument> instruments;
    std::vector<Channel> channels;
    std::map<std::string, std::string> drumTokens;  // token -> instrument
    std::map<std::string, Pattern> patterns;
    std::vector<OrderEntry> order;  // the whole order is one loop

    int stepsPerBar() const { return stepsPerBeat * beatsPerBar; }
    double stepSeconds() const { return 60.0 / tempo / stepsPerBeat; }
};

/// Reads a score's text; `file` names it in errors. Throws ScoreError at the first fault.
Score parseScore(std::string_view text, const std::string& file);

/// MIDI-style number of a note name ("A4" is 69), or -1 when the token is not a note.
int noteNumber(std::string_view token);

}  // namespace music

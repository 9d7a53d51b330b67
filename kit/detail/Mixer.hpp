// The kit's own software mixer: decoded sounds, playing voices, and their clock (audio device or manual).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace kit {
struct SoundTags;
}

namespace kit::detail {

// Every sound is decoded once into 16-bit stereo at this rate, the rate the device is opened at.
inline constexpr int MIX_RATE = 44100;

struct Pcm {
    std::vector<std::int16_t> samples;  // interleaved left, right
    std::size_t frames() const { return samples.size() / 2; }
    double lengthMs() const { return frames() * 1000.0 / MIX_RATE; }
};

// One playing sound. The mixer advances it; the channel reads and steers it under the mixer's lock.
struct Voice {
    std::shared_ptr<const Pcm> pcm;
    double frame = 0;       // read position in frames; fractional when the pitch is not 1
    double startFrame = 0;  // where every pass starts
    int passesLeft = 1;     // the current pass included
    double volume = 1;
    double pan = 0;
    double pitch = 1;
    float peakLeft = 0;
    float peakRight = 0;
    bool finished = false;
    std::shared_ptr<void> owner;  // keeps the channel alive while it plays; cleared when it ends
};

class Mixer {
public:
    static Mixer& instance();

    // Decodes WAV or OGG bytes; null when they cannot be decoded (or no decoder could be opened at all).
    std::shared_ptr<const Pcm> decode(std::span<const unsigned char> bytes);
    // The title and artist tags of a sound file; none when no music decoder takes the bytes.
    std::optional<SoundTags> readTags(std::span<const unsigned char> bytes);

    // Manual mode: voices move only through advance (the headless stage's clock), never in real time.
    void setManual(bool manual);
    bool manual() const { return _manual; }
    // Moves every voice by that many milliseconds of sound, as if the device had played them (manual mode).
    void advance(double ms);

    void start(const std::shared_ptr<Voice>& voice);
    void stop(const std::shared_ptr<Voice>& voice);
    // Stops every voice without completion events (a stage going away).
    void stopAll();
    // Voices that reached their end since the last call, in the order they ended (main thread).
    std::vector<std::shared_ptr<Voice>> takeFinished();
    std::mutex& lock() { return _lock; }

    // Closes the device; later decodes reopen it.
    void close();
    // Mixes the playing voices into frames of interleaved stereo (the audio thread), or only advances them
    // when out is null.
    void mix(std::int16_t* out, std::size_t frames);

    ~Mixer();

private:
    Mixer() = default;
    bool ensureOpen();

    std::mutex _lock;
    std::vector<std::shared_ptr<Voice>> _voices;
    std::vector<std::shared_ptr<Voice>> _finished;
    bool _open = false;
    bool _openFailed = false;
    bool _manual = false;
    double _manualMs = 0;             // total manual time advanced
    std::uint64_t _manualFrames = 0;  // frames that total stands for
    std::vector<std::int32_t> _scratch;
};

}  // namespace kit::detail

namespace kit::testing {
// Closes the audio device and makes the next decode open it with this SDL audio driver ("dummy", or a
// name that does not exist to stand for a machine without sound).
void restartAudio(const char* driver);
}  // namespace kit::testing

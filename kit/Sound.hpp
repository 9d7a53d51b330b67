// Decoded sounds and the channels that play them.
#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "kit/EventDispatcher.hpp"
#include "kit/SoundTransform.hpp"

namespace kit {

namespace detail {
struct Pcm;
struct Voice;
}  // namespace detail

class SoundChannel;

// The song name and artist of a sound file's tags (ID3, Vorbis comments), as SDL_mixer reads them; a tag
// the file lacks is empty.
struct SoundTags {
    std::string title;
    std::string artist;
};

// A WAV or OGG sound, decoded once into memory. Times are milliseconds.
class Sound {
public:
    // Files larger than this are not read: 64 MiB.
    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;

    // Null when the bytes are neither WAV nor OGG (or nothing can decode them).
    static std::shared_ptr<Sound> fromBytes(std::span<const unsigned char> bytes);
    // The local file decoded, with its tags; null when it is missing, not a regular file, too large or not a
    // sound.
    static std::shared_ptr<Sound> fromFile(const std::string& path);

    // The file's tags once known (a sound from fromFile whose file has a title or an artist), else none.
    const std::optional<SoundTags>& id3() const { return _id3; }

    // Length of the sound in milliseconds.
    double length() const;

    // Starts a channel at startTime (ms) that plays the sound 1 + loops times, each repeat from startTime.
    // Null when there is nothing to play on.
    std::shared_ptr<SoundChannel> play(double startTime = 0, int loops = 0,
                                       std::optional<SoundTransform> transform = std::nullopt);

    explicit Sound(std::shared_ptr<const detail::Pcm> pcm) : _pcm(std::move(pcm)) {}

private:
    std::shared_ptr<const detail::Pcm> _pcm;
    std::optional<SoundTags> _id3;
};

// One playing instance of a sound. It keeps playing while nobody holds it; when it reaches its end it sends
// "soundComplete" (Event::SOUND_COMPLETE) from the stage's frame loop, on the main thread.
class SoundChannel : public EventDispatcher, public std::enable_shared_from_this<SoundChannel> {
public:
    explicit SoundChannel(std::shared_ptr<detail::Voice> voice);
    ~SoundChannel() override;

    // Where playback stands in the sound, ms; it stays put after stop and rests at the end after completion.
    double position() const;
    // Stops playback; no "soundComplete" follows.
    void stop();
    SoundTransform soundTransform() const;
    void setSoundTransform(const SoundTransform& transform);
    // Playback rate factor, 1 by default.
    double pitch() const;
    void setPitch(double pitch);
    // The loudest sample of each side in the latest mixed block, 0..1, volume and pan applied.
    double leftPeak() const;
    double rightPeak() const;

    // Sends "soundComplete" for every channel that finished since the last call. The stage calls it once
    // per frame, before "enterFrame".
    static void dispatchCompletions();

protected:
    std::shared_ptr<EventDispatcher> eventSelf() override { return shared_from_this(); }

private:
    std::shared_ptr<detail::Voice> _voice;
};

}  // namespace kit

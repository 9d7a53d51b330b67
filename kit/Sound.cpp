// Sounds decoded by the kit's mixer, and their channels.
#include "kit/Sound.hpp"

#include <algorithm>

#include "kit/Event.hpp"
#include "kit/Files.hpp"
#include "kit/detail/Mixer.hpp"

namespace kit {

using detail::Mixer;

// Turns sound bytes into shared decoded samples and hands out channels, each wrapping one voice
// that the mixer plays. Sound::play fills the voice before Mixer::start receives it; from then on
// the channel's getters and setters touch it under the mixer's lock. Finished voices come back
// through takeFinished, and dispatchCompletions turns them into events on their channels.
std::shared_ptr<Sound> Sound::fromBytes(std::span<const unsigned char> bytes) {
    auto pcm = Mixer::instance().decode(bytes);
    if (!pcm) return nullptr;
    return std::make_shared<Sound>(std::move(pcm));
}

std::shared_ptr<Sound> Sound::fromFile(const std::string& path) {
    const auto bytes = readRegularFile(path, MAX_FILE_BYTES);
    if (!bytes) return nullptr;
    // Only a view: bytes must stay alive until both decoding and tag reading are done.
    const std::span<const unsigned char> data(reinterpret_cast<const unsigned char*>(bytes->data()),
                                              bytes->size());
    auto sound = fromBytes(data);
    if (!sound) return nullptr;
    auto tags = Mixer::instance().readTags(data);
    // Tags with neither title nor artist are dropped, so id3() stays empty.
    if (tags && (!tags->title.empty() || !tags->artist.empty())) sound->_id3 = std::move(*tags);
    return sound;
}

double Sound::length() const {
    return _pcm->lengthMs();
}

std::shared_ptr<SoundChannel> Sound::play(double startTime, int loops,
                                          std::optional<SoundTransform> transform) {
    auto voice = std::make_shared<detail::Voice>();
    voice->pcm = _pcm;
    // Milliseconds to mixer frames, kept inside the sound: at 48000 frames a second, 500 ms is
    // frame 24000.
    double start = std::clamp(startTime, 0.0, length()) * detail::MIX_RATE / 1000.0;
    voice->frame = voice->startFrame = start;
    // A negative loops counts as 0, one pass; loops = 2 gives three.
    voice->passesLeft = 1 + std::max(0, loops);
    if (transform) {
        voice->volume = transform->volume;
        voice->pan = std::clamp(transform->pan, -1.0, 1.0);
    }
    auto channel = std::make_shared<SoundChannel>(voice);
    // Channel and voice now hold each other, which keeps the channel alive when the caller drops
    // it.
    voice->owner = channel;
    Mixer::instance().start(voice);
    return channel;
}

SoundChannel::SoundChannel(std::shared_ptr<detail::Voice> voice) : _voice(std::move(voice)) {}

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const {
    std::lock_guard<std::mutex> guard(Mixer::instance().lock());
    return _voice->frame * 1000.0 / detail::MIX_RATE;
}

void SoundChannel::stop() {
    Mixer::instance().stop(_voice);
}

SoundTransform SoundChannel::soundTransform() const {
    std::lock_guard<std::mutex> guard(Mixer::instance().lock());
    return {_voice->volume, _voice->pan};
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    std::lock_guard<std::mutex> guard(Mixer::instance().lock());
    _voice->volume = transform.volume;
    _voice->pan = std::clamp(transform.pan, -1.0, 1.0);
}

double SoundChannel::pitch() const {
    std::lock_guard<std::mutex> guard(Mixer::instance().lock());
    return _voice->pitch;
}

void SoundChannel::setPitch(double pitch) {
    std::lock_guard<std::mutex> guard(Mixer::instance().lock());
    // A rate of 0 or below would never reach the end.
    _voice->pitch = pitch > 0.01 ? pitch : 0.01;
}

double SoundChannel::leftPeak() const {
    std::lock_guard<std::mutex> guard(Mixer::instance().lock());
    return _voice->peakLeft;
}

double SoundChannel::rightPeak() const {
    std::lock_guard<std::mutex> guard(Mixer::instance().lock());
    return _voice->peakRight;
}

void SoundChannel::dispatchCompletions() {
    for (auto& voice : Mixer::instance().takeFinished()) {
        // The owner is held here until the event is sent, so the channel lives through its listeners.
        auto channel = std::static_pointer_cast<SoundChannel>(std::move(voice->owner));
        // Ends the ownership loop made in play; otherwise voice and channel would keep each other
        // alive.
        voice->owner.reset();
        {
            // The lock ends with this block: a listener calling position() or setPitch() takes the
            // same mutex and would deadlock if it were still held.
            std::lock_guard<std::mutex> guard(Mixer::instance().lock());
            voice->peakLeft = voice->peakRight = 0;
        }
        if (channel) {
            Event done(Event::SOUND_COMPLETE);
            channel->dispatchEvent(done);
        }
    }
}

}  // namespace kit

// The software mixer over SDL_mixer's decoders and audio device.
#include "kit/detail/Mixer.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kit/Sound.hpp"

namespace kit::detail {
namespace {

// Mixes the playing voices into 16-bit stereo, paced by SDL's audio callback or, in manual mode,
// by advance. The first decode or tag read opens the device through ensureOpen, which installs
// this hook. From then on mix moves the voices that start has queued and passes ended ones to a
// second list, which takeFinished empties. One mutex guards both lists; the audio thread takes it
// too, so long work under it would hold up the sound.
void hook(void* udata, Uint8* stream, int len) {
    auto* mixer = static_cast<Mixer*>(udata);
    if (mixer->manual()) {
        std::memset(stream, 0, static_cast<std::size_t>(len));
        return;
    }
    // A stereo frame is two 16-bit samples, so 4096 bytes ask for 1024 frames.
    mixer->mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / 4);
}

bool openDevice() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // No format changes allowed: SDL converts, so the mixer always sees 16-bit stereo at MIX_RATE.
    return Mix_OpenAudioDevice(MIX_RATE, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
}

// Runs the end of a pass: the next pass starts over at the start position; after the last one the voice
// is finished and rests at the sound's end.
void endPassIfDone(Voice& v) {
    const double total = static_cast<double>(v.pcm->frames());
    while (!v.finished && v.frame >= total) {
        // A start position at or past the end finishes the voice even with passes left; otherwise
        // this loop would never exit. Overshoot is dropped: with 100 frames, start 20 and pitch
        // 1.5, a step from 99.5 to 101 goes back to exactly 20.
        if (--v.passesLeft <= 0 || v.startFrame >= total) {
            v.finished = true;
            v.frame = total;
        } else {
            v.frame = v.startFrame;
        }
    }
}

// A voice's scaled sample as an accumulator term: a NaN or huge gain (group volumes are not capped)
// must not overflow the sum; four times full scale is already far past clipping.
std::int32_t toSample(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int32_t>(std::clamp(v, -131072.0, 131072.0));
}

void mixVoice(Voice& v, std::int32_t* acc, std::size_t frames) {
    const auto& s = v.pcm->samples;
    const std::size_t total = v.pcm->frames();
    // Linear pan: the far side fades, the near side keeps the full volume.
    const double gainL = v.volume * (v.pan > 0 ? 1 - v.pan : 1);
    // A pan of 0.5 gives left 0.5 and right 1; a pan of -1 silences the right.
    const double gainR = v.volume * (v.pan < 0 ? 1 + v.pan : 1);
    double peakL = 0, peakR = 0;
    // Keeps frame below total before the first read, as the call after each step does for the next
    // one.
    endPassIfDone(v);
    for (std::size_t i = 0; i < frames && !v.finished; ++i) {
        auto idx = static_cast<std::size_t>(v.frame);
        double frac = v.frame - static_cast<double>(idx);
        // The last frame is interpolated with itself, so nothing past the samples is read.
        std::size_t next = std::min(idx + 1, total - 1);
        double l = s[2 * idx] + (s[2 * next] - s[2 * idx]) * frac;
        double r = s[2 * idx + 1] + (s[2 * next + 1] - s[2 * idx + 1]) * frac;
        l *= gainL;
        r *= gainR;
        peakL = std::max(peakL, std::fabs(l));
        peakR = std::max(peakR, std::fabs(r));
        if (acc) {
            acc[2 * i] += toSample(l);
            acc[2 * i + 1] += toSample(r);
        }
        v.frame += v.pitch;
        endPassIfDone(v);
    }
    // Peaks cover this call alone, after volume and pan: a loudest sample of 16384 gives 0.5. They
    // are measured even when acc is null.
    v.peakLeft = static_cast<float>(std::min(1.0, peakL / 32768.0));
    v.peakRight = static_cast<float>(std::min(1.0, peakR / 32768.0));
}

}  // namespace

Mixer& Mixer::instance() {
    static Mixer mixer;
    return mixer;
}

Mixer::~Mixer() {
    close();
}

bool Mixer::ensureOpen() {
    if (_open) return true;
    // A failed open is remembered, so later sounds return at once instead of trying both drivers
    // again.
    if (_openFailed) return false;
    if (!openDevice()) {
        std::fprintf(stderr, "No audio device (%s); the game runs without sound.\n", SDL_GetError());
        // The dummy driver still decodes and keeps time, so sounds behave the same, silently.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // SDL picks its driver when the subsystem starts, hence the shutdown just before. The
        // override priority also beats a driver set in the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!openDevice()) {
            std::fprintf(stderr, "No audio decoder either (%s); sounds are not loaded.\n", SDL_GetError());
            _openFailed = true;
            return false;
        }
    }
    Mix_Init(MIX_INIT_OGG);
    // SDL_mixer's own channels are not needed, since the hook supplies all the sound.
    Mix_AllocateChannels(0);
    Mix_HookMusic(&hook, this);
    _open = true;
    return true;
}

void Mixer::close() {
    if (!_open) return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
    // Runs once the device is closed, so no callback can be mixing the voices dropped here.
    stopAll();
}

std::shared_ptr<const Pcm> Mixer::decode(std::span<const unsigned char> bytes) {
    if (bytes.empty() || !ensureOpen()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Loading converts to the opened device's format, so ensureOpen must come first. The 1 hands
    // rw over to be freed, even on failure.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) return nullptr;
    auto pcm = std::make_shared<Pcm>();
    pcm->samples.assign(reinterpret_cast<const std::int16_t*>(chunk->abuf),
                        reinterpret_cast<const std::int16_t*>(chunk->abuf) + chunk->alen / 2);
    // Drops a trailing half frame: 7 samples make 3 frames, so 6 are kept.
    pcm->samples.resize(pcm->frames() * 2);
    Mix_FreeChunk(chunk);
    if (pcm->frames() == 0) return nullptr;
    return pcm;
}

std::optional<SoundTags> Mixer::readTags(std::span<const unsigned char> bytes) {
    if (bytes.empty() || !ensureOpen()) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Music* music = Mix_LoadMUS_RW(rw, 1);
    if (!music) return std::nullopt;
    SoundTags tags;
    if (const char* title = Mix_GetMusicTitleTag(music)) tags.title = title;
    if (const char* artist = Mix_GetMusicArtistTag(music)) tags.artist = artist;
    Mix_FreeMusic(music);
    return tags;
}

void Mixer::setManual(bool manual) {
    std::lock_guard<std::mutex> guard(_lock);
    _manual = manual;
    _manualMs = 0;
    _manualFrames = 0;
}

void Mixer::advance(double ms) {
    if (!_manual || !(ms > 0)) return;
    _manualMs += ms;
    // Rounds the running total, not each step, so fractions are not lost: two 16 ms steps give 705
    // and then 706 frames, 1411 together. The small addend keeps a product just under a whole
    // frame from losing it.
    auto target = static_cast<std::uint64_t>(std::floor(_manualMs * MIX_RATE / 1000.0 + 1e-6));
    std::size_t frames = static_cast<std::size_t>(target - _manualFrames);
    _manualFrames = target;
    mix(nullptr, frames);
}

void Mixer::mix(std::int16_t* out, std::size_t frames) {
    std::lock_guard<std::mutex> guard(_lock);
    std::int32_t* acc = nullptr;
    if (out) {
        _scratch.assign(frames * 2, 0);
        acc = _scratch.data();
    }
    for (auto& v : _voices) mixVoice(*v, acc, frames);
    if (out)
        for (std::size_t i = 0; i < frames * 2; ++i)
            out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(_scratch[i], -32768, 32767));
    // Voices that end within the same call are queued in the order they were started.
    for (auto it = _voices.begin(); it != _voices.end();) {
        if ((*it)->finished) {
            _finished.push_back(*it);
            it = _voices.erase(it);
        } else {
            ++it;
        }
    }
}

void Mixer::start(const std::shared_ptr<Voice>& voice) {
    std::lock_guard<std::mutex> guard(_lock);
    // A voice that begins at its end never plays but still reaches takeFinished.
    endPassIfDone(*voice);
    if (voice->finished)
        _finished.push_back(voice);
    else
        _voices.push_back(voice);
}

void Mixer::stop(const std::shared_ptr<Voice>& voice) {
    // Declared outside the locked block so that a last reference is released after unlocking; a
    // destructor that called back into the mixer would otherwise deadlock on this non-recursive
    // mutex.
    std::shared_ptr<void> owner;
    {
        std::lock_guard<std::mutex> guard(_lock);
        std::erase(_voices, voice);
        // A voice that has ended but was not yet taken is removed too, so its end is not reported.
        std::erase(_finished, voice);
        voice->peakLeft = voice->peakRight = 0;
        owner = std::move(voice->owner);
    }
}

void Mixer::stopAll() {
    std::vector<std::shared_ptr<Voice>> dropped;
    {
        std::lock_guard<std::mutex> guard(_lock);
        dropped.swap(_voices);
        dropped.insert(dropped.end(), _finished.begin(), _finished.end());
        _finished.clear();
    }
    // Owners are released outside the lock, as in stop.
    for (auto& v : dropped) v->owner.reset();
}

std::vector<std::shared_ptr<Voice>> Mixer::takeFinished() {
    std::lock_guard<std::mutex> guard(_lock);
    std::vector<std::shared_ptr<Voice>> done;
    // The swap hands each ended voice over once, with its owner still set.
    done.swap(_finished);
    return done;
}

}  // namespace kit::detail

void kit::testing::restartAudio(const char* driver) {
    detail::Mixer::instance().close();
    // Takes effect at the next open, because close has shut the audio subsystem down.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
}

// PxSound: loading, playback on kit channels, completion and looping, proximity, fades and focus.
#include "engine/system/PxSound.hpp"

#include <cctype>
#include <cmath>
#include <utility>

#include "engine/PxG.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/system/PxSoundGroup.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "engine/tweens/misc/NumTween.hpp"
#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "kit/Assets.hpp"
#include "kit/Event.hpp"

namespace pxe::system {

using math::PxMath;

// Plays one kit sound at a time on a channel. Loading resets the object, stores the kit sound and
// ends in init; playing, resuming and seeking all reach startSound, which opens the channel. While
// a channel is held the sound counts as playing, and update reads its position, applies the
// proximity factor and ends playback at endTime. Pausing, stopping and ending go through cleanup,
// which drops the channel and then keeps the position, rewinds or resets. The object belongs in a
// shared_ptr: set_group needs one, and completion and fade callbacks reach the sound only through
// it.
std::shared_ptr<kit::Sound> PxSoundAsset::resolve() const {
    if (sound) return sound;
    if (!id) return nullptr;
    if (kit::Assets::exists(*id, kit::AssetType::Sound)) return kit::Assets::getSound(*id);
    if (kit::Assets::exists(*id, kit::AssetType::Music)) return kit::Assets::getMusic(*id);
    return nullptr;
}

PxSound::PxSound() {
    reset();
}

PxSound::~PxSound() {
    unhookChannel();
}

void PxSound::reset() {
    // Comes first because it stops the channel and empties _transform, so that a fresh transform
    // is made below. Group, pitch and fadeTween stay as they are.
    destroy();
    _paused = false;
    looped = false;
    autoDestroy = false;
    _proximityPan = false;
    x = y = 0;
    _time = 0;
    loopTime = 0;
    _radius = 0;
    amplitude = amplitudeLeft = amplitudeRight = 0;
    _volume = 1;
    _volumeAdjust = 1;
    // Zero is a real end time, not the absence of one; init replaces it with the length.
    endTime = 0;
    _target = nullptr;
    set_visible(false);
    if (!_transform) _transform = kit::SoundTransform{};
    _transform->pan = 0;
}

PxSound& PxSound::loadEmbedded(const PxSoundAsset& source, bool looped_, bool autoDestroy_,
                               Callback onComplete_) {
    if (source.isNull()) return *this;
    cleanup(true);
    _sound = source.resolve();
    return init(looped_, autoDestroy_, std::move(onComplete_));
}

PxSound& PxSound::loadStream(const std::string& url, bool looped_, bool autoDestroy_, Callback onComplete_) {
    // Has to precede gotID3, because the reset clears name and artist.
    cleanup(true);
    if (const auto path = localPath(url)) {
        _sound = kit::Sound::fromFile(*path);
        if (_sound && _sound->id3()) gotID3(*_sound->id3());
    }
    return init(looped_, autoDestroy_, std::move(onComplete_));
}

void PxSound::gotID3(const kit::SoundTags& tags) {
    name = tags.title;
    artist = tags.artist;
}

std::optional<std::string> PxSound::localPath(const std::string& url) {
    static const std::string file = "file://";
    if (url.rfind(file, 0) != 0) {
        if (url.find("://") != std::string::npos) return std::nullopt;
        return url;
    }
    std::string path = url.substr(file.size());
    // Only the host goes; the slash after it stays, as the check below requires an absolute path.
    if (path.rfind("localhost/", 0) == 0) path.erase(0, std::string("localhost").size());
    if (path.empty() || path.front() != '/') return std::nullopt;  // a file on another host
    std::string decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        // Both digits must lie inside the string, so a cut-off or malformed escape is copied as it
        // stands.
        if (path[i] == '%' && i + 2 < path.size() && hex(path[i + 1]) && hex(path[i + 2])) {
            decoded += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    return decoded;
}

PxSound& PxSound::init(bool looped_, bool autoDestroy_, Callback onComplete_) {
    looped = looped_;
    autoDestroy = autoDestroy_;
    updateTransform();
    // The reset before loading cleared exists, and play refuses to start without it.
    set_exists(true);
    onComplete = std::move(onComplete_);
    _length = _sound ? _sound->length() : 0;
    endTime = _length;
    return *this;
}

PxSound& PxSound::setProximity(double x_, double y_, TargetPosition target, double radius, bool pan) {
    x = x_;
    y = y_;
    _target = std::move(target);
    _radius = radius;
    _proximityPan = pan;
    return *this;
}

PxSound& PxSound::setPosition(double x_, double y_) {
    x = x_;
    y = y_;
    return *this;
}

// A sound paused at 1500 continues there even if startTime is 0; with forceRestart, cleanup clears
// the pause first and startTime counts.
PxSound& PxSound::play(bool forceRestart, double startTime, std::optional<double> endTime_) {
    if (!exists) return *this;
    if (forceRestart) {
        cleanup(false, true);
    } else if (get_playing()) {
        return *this;
    }
    startSound(_paused ? _time : startTime);
    // Replaces the earlier end time even when none is passed, so callers that want to keep it must
    // hand it in again, as stopped does.
    endTime = endTime_;
    return *this;
}

PxSound& PxSound::pause() {
    if (!_channel) return *this;
    // The position has to be read before cleanup drops the channel.
    _time = _channel->position();
    _paused = true;
    cleanup(false, false);
    return *this;
}

PxSound& PxSound::resume() {
    if (_paused) startSound(_time);
    return *this;
}

PxSound& PxSound::stop() {
    // With autoDestroy the reset also releases the kit sound, so it must be loaded again before it
    // can play.
    cleanup(autoDestroy, true);
    return *this;
}

std::shared_ptr<tweens::misc::NumTween> PxSound::startVolumeTween(double from, double to, double duration,
                                                                  Callback onComplete_) {
    tweens::TweenOptions options;
    if (onComplete_) options.onComplete = [done = std::move(onComplete_)](tweens::PxTween&) { done(); };
    // Weak: the tween manager holds the step, and this sound holds the tween.
    const std::weak_ptr<PxSound> weakSelf = std::static_pointer_cast<PxSound>(weak_from_this().lock());
    return tweens::PxTween::num(from, to, duration, options, [weakSelf](double value) {
        if (const auto sound = weakSelf.lock()) sound->set_volume(value);
    });
}

// Starts at the present volume, so a fade interrupted at 0.4 goes on from 0.4 without a jump. Only
// the volume changes: the channel keeps playing at the end of the fade unless the callback stops
// it.
PxSound& PxSound::fadeOut(double duration, double to, Callback onComplete_) {
    if (const auto running = fadeTween) running->cancel();
    fadeTween = startVolumeTween(_volume, to, duration, std::move(onComplete_));
    return *this;
}

PxSound& PxSound::fadeIn(double duration, double from, double to, Callback onComplete_) {
    if (!get_playing()) play();
    if (const auto running = fadeTween) running->cancel();
    fadeTween = startVolumeTween(from, to, duration, std::move(onComplete_));
    return *this;
}

void PxSound::updateTransform() {
    if (!_transform) return;
    const auto group = _group.lock();
    const auto& frontEnd = PxG::sound;
    const double global = frontEnd ? (frontEnd->muted ? 0.0 : 1.0) * frontEnd->get_volume() : 1.0;
    // Group 0.5, front end 0.8, own volume 0.5 and proximity 0.5 give 0.1. A missing group or
    // front end counts as 1.
    _transform->volume = (group ? group->get_volume() : 1.0) * global * _volume * _volumeAdjust;
    if (_channel) _channel->setSoundTransform(*_transform);
}

void PxSound::update(double) {
    if (!_channel) return;
    _time = _channel->position();

    double factor = 1;
    if (const auto position = _target ? _target() : std::nullopt) {
        // Positive when the sound lies to the right of the target, which pans it right. With dx
        // 60, dy 80 and radius 200 the distance is 100, so the factor is 0.5 and the pan 0.3.
        const double dx = x - position->x;
        const double distance = PxMath::vectorLength(dx, y - position->y);
        // A radius of 0 (or less) keeps the limit of the ratio: full volume exactly at the target, silence
        // anywhere else, and a hard left or right pan.
        double ratio = 0;
        double side = 0;
        if (_radius > 0) {
            ratio = distance / _radius;
            side = dx / _radius;
        } else {
            ratio = distance > 0 ? 1 : 0;
            side = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
        }
        factor = 1 - PxMath::bound(ratio, 0, 1);
        if (_proximityPan) set_pan(PxMath::bound(side, -1, 1));
    }
    _volumeAdjust = factor;
    updateTransform();

    // Dividing by the volume makes the amplitudes independent of it: a peak of 0.2 at volume 0.5
    // gives 0.4. Silence is handled apart to avoid dividing by zero.
    const double audible = _transform ? _transform->volume : 0.0;
    if (audible > 0) {
        amplitudeLeft = _channel->leftPeak() / audible;
        amplitudeRight = _channel->rightPeak() / audible;
        amplitude = (amplitudeLeft + amplitudeRight) * 0.5;
    } else {
        amplitudeLeft = amplitudeRight = amplitude = 0;
    }

    // Stays last, because stopped may drop the channel or reset the whole sound.
    if (endTime && *endTime <= _time) stopped();
}

// Any earlier channel must be gone already, since _channel is overwritten here without being
// unhooked.
void PxSound::startSound(double startTime) {
    if (!_sound) return;
    _time = startTime;
    _paused = false;
    _channel = _sound->play(startTime, 0, _transform);
    if (!_channel) {
        // Without a channel the sound no longer exists, so play does nothing until it is loaded
        // again.
        set_exists(false);
        set_active(false);
        return;
    }
    _channel->setPitch(_pitch);
    const std::weak_ptr<PxSound> weakSelf = std::static_pointer_cast<PxSound>(weak_from_this().lock());
    _completeListener = _channel->addEventListener(kit::Event::SOUND_COMPLETE, [weakSelf](kit::Event&) {
        if (const auto sound = weakSelf.lock()) sound->stopped();
    });
    set_active(true);
}

void PxSound::unhookChannel() {
    if (!_channel) return;
    // The listener goes before the stop, so that stopping cannot be taken for a natural end and
    // run stopped.
    _channel->removeEventListener(kit::Event::SOUND_COMPLETE, _completeListener);
    _channel->stop();
    _channel = nullptr;
}

// destroySound makes resetPosition irrelevant, as reset rewinds anyway. Only pause passes false
// for resetPosition, to keep _time and _paused.
void PxSound::cleanup(bool destroySound, bool resetPosition) {
    if (destroySound) {
        reset();
        return;
    }
    unhookChannel();
    set_active(false);
    if (resetPosition) {
        _time = 0;
        _paused = false;
    }
}

void PxSound::stopped() {
    // A copy: the callback may reload or destroy this sound, which replaces onComplete.
    if (const Callback callback = onComplete) callback();
    // Read after the callback, which can therefore still switch looping on or off.
    if (looped) {
        // Without this the channel would still be held and play would return at once.
        cleanup(false);
        play(false, loopTime, endTime);
    } else {
        cleanup(autoDestroy);
    }
}

void PxSound::onFocusLost() {
    // Taken before pause, which sets _paused itself; afterwards the two cases could not be told
    // apart.
    _alreadyPaused = _paused;
    pause();
}

void PxSound::onFocus() {
    if (_paused && !_alreadyPaused) startSound(_time);
}

void PxSound::kill() {
    PxBasic::kill();
    // Rewinds but keeps the kit sound loaded, even with autoDestroy.
    cleanup(false, true);
}

void PxSound::destroy() {
    _transform.reset();
    set_exists(false);
    set_active(false);
    _target = nullptr;
    name.clear();
    artist.clear();
    unhookChannel();
    _sound = nullptr;
    onComplete = nullptr;
    PxBasic::destroy();
}

std::string PxSound::toString() const {
    using util::LabelValuePair;
    return util::PxStringUtil::getDebugString(
        {LabelValuePair::weak("playing", get_playing()), LabelValuePair::weak("time", _time),
         LabelValuePair::weak("length", _length), LabelValuePair::weak("volume", _volume)});
}

double PxSound::set_volume(double value) {
    _volume = PxMath::bound(value, 0, 1);
    updateTransform();
    return value;
}

double PxSound::set_pitch(double value) {
    if (_channel) _channel->setPitch(value);
    return _pitch = value;
}

double PxSound::set_pan(double value) {
    if (_transform) _transform->pan = value;
    return value;
}

// Seeking bypasses play and so keeps endTime. A value stored while paused is where resume
// continues; on a stopped sound, play uses its own startTime instead.
double PxSound::set_time(double value) {
    if (_channel) {
        cleanup(false, true);
        startSound(value);
    }
    return _time = value;
}

std::shared_ptr<PxSoundGroup> PxSound::set_group(const std::shared_ptr<PxSoundGroup>& group) {
    const auto current = _group.lock();
    if (group == current) return group;
    // Also keeps the sound alive while unlist drops the old group's reference, which may be the
    // last one.
    const auto self = std::static_pointer_cast<PxSound>(shared_from_this());
    if (current) current->unlist(self);
    _group = group;
    if (group) group->list(self);
    updateTransform();
    return group;
}

}  // namespace pxe::system

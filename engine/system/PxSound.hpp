// PxSound: one playable sound of the engine with volume, pan, pitch, looping, an end time, fades and an
// optional volume and pan that follow the distance to a game object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/PxBasic.hpp"
#include "kit/EventDispatcher.hpp"
#include "kit/Sound.hpp"
#include "kit/SoundTransform.hpp"
#include "kit/geom/Point.hpp"

namespace pxe::tweens::misc {
class NumTween;
}

namespace pxe::system {

class PxSoundGroup;

// Where a sound comes from: a kit sound, or an asset id looked up among the sound assets, then the music
// assets. Default-constructed (or from nullptr) it is no source at all.
struct PxSoundAsset {
    PxSoundAsset() = default;
    PxSoundAsset(std::nullptr_t) {}
    PxSoundAsset(std::shared_ptr<kit::Sound> s) : sound(std::move(s)), given(sound != nullptr) {}
    PxSoundAsset(std::string assetId) : id(std::move(assetId)), given(true) {}
    PxSoundAsset(const char* assetId)
        : PxSoundAsset(assetId ? PxSoundAsset(std::string(assetId)) : PxSoundAsset()) {}

    // The kit's cached sound: the sound itself, or the asset's; null for an id that names neither kind.
    std::shared_ptr<kit::Sound> resolve() const;
    bool isNull() const { return !given; }

    std::shared_ptr<kit::Sound> sound;
    std::optional<std::string> id;
    bool given = false;
};

// Times and positions are milliseconds, volumes 0..1, pan -1 (left) .. 1 (right). A sound is never drawn;
// the sound front end updates it once per step while it plays.
class PxSound : public PxBasic {
public:
    using Callback = std::function<void()>;

    PxSound();
    ~PxSound() override;

    // Releases the loaded sound and sets every setting back to its default; persist is kept.
    void reset();
    // A null source changes nothing. Otherwise the sound is reset and loads the source; an unknown asset id
    // leaves it without a sound, so that play does nothing.
    PxSound& loadEmbedded(const PxSoundAsset& source, bool looped = false, bool autoDestroy = false,
                          Callback onComplete = nullptr);
    // The sound is reset and loads a local file, given as a path or a "file://" address; nothing is
    // fetched over a network, so any other address leaves it without a sound. gotID3 runs once the file's
    // title or artist is known.
    PxSound& loadStream(const std::string& url, bool looped = false, bool autoDestroy = false,
                        Callback onComplete = nullptr);
    // Takes the song name and artist of the loaded file's tags.
    void gotID3(const kit::SoundTags& tags);
    // The local path of a path or a "file://" address (percent escapes decoded); none for other addresses.
    static std::optional<std::string> localPath(const std::string& url);
    PxSound& init(bool looped = false, bool autoDestroy = false, Callback onComplete = nullptr);

    // Volume (and, with pan, the pan) follow the distance from target to (x, y): full at the target, silent
    // at radius or farther. target is any engine object with public x and y (a PxObject), held weakly; once
    // it is gone the sound plays as if it had none.
    template <class T>
    PxSound& proximity(double x_, double y_, const std::shared_ptr<T>& target, double radius,
                       bool pan = true) {
        TargetPosition position;
        if (target) {
            position = [weak = std::weak_ptr<T>(target)]() -> std::optional<kit::Point> {
                const auto object = weak.lock();
                if (!object) return std::nullopt;
                return kit::Point(object->x, object->y);
            };
        }
        return setProximity(x_, y_, std::move(position), radius, pan);
    }
    PxSound& setPosition(double x = 0, double y = 0);

    // Does nothing unless the sound exists. Without forceRestart a playing sound is left alone; a paused
    // one continues where it was, any other starts at startTime. endTime: none plays to the natural end.
    PxSound& play(bool forceRestart = false, double startTime = 0,
                  std::optional<double> endTime = std::nullopt);
    PxSound& pause();
    PxSound& resume();
    // Stops and rewinds; with autoDestroy the sound is reset instead.
    PxSound& stop();
    // Number tweens of the volume on the global tween manager, kept in fadeTween; a new fade cancels the
    // running one. duration: seconds. fadeIn plays a stopped sound first and reaches the from-volume only at
    // the tween's first step.
    PxSound& fadeOut(double duration = 1, double to = 0, Callback onComplete = nullptr);
    PxSound& fadeIn(double duration = 1, double from = 0, double to = 1, Callback onComplete = nullptr);

    // Own volume times the proximity factor.
    double getActualVolume() const { return _volume * _volumeAdjust; }
    // The audible volume: group x (0 when the front end is muted, else its volume) x own x proximity; a
    // playing channel takes it at once.
    void updateTransform();
    void update(double elapsed) override;
    // Pauses, remembering whether the sound was paused already.
    void onFocusLost();
    // Continues only a sound that onFocusLost paused.
    void onFocus();
    void kill() override;
    void destroy() override;
    std::string toString() const override;

    bool get_playing() const { return _channel != nullptr; }
    double get_volume() const { return _volume; }
    // Stores value bound to 0..1 and gives back value as given.
    double set_volume(double value);
    double get_pitch() const { return _pitch; }
    double set_pitch(double value);
    // 0 while the sound has no transform (destroyed and not loaded again).
    double get_pan() const { return _transform ? _transform->pan : 0.0; }
    // Reaches a playing channel at the next transform update.
    double set_pan(double value);
    double get_time() const { return _time; }
    // While playing, restarts the channel at value; otherwise only stores it.
    double set_time(double value);
    double get_length() const { return _length; }
    std::shared_ptr<PxSoundGroup> get_group() const { return _group.lock(); }
    // Leaves the old group's list and joins the new one's (null: no group).
    std::shared_ptr<PxSoundGroup> set_group(const std::shared_ptr<PxSoundGroup>& group);

    // The volume and pan handed to the channel; none while destroyed.
    const std::optional<kit::SoundTransform>& transform() const { return _transform; }
    const std::shared_ptr<kit::SoundChannel>& channel() const { return _channel; }

    // Position in the world, used only for proximity.
    double x = 0;
    double y = 0;
    // Survives state switches; reset leaves it as it is, so a recycled sound keeps it.
    bool persist = false;
    // Song name and artist of a file loaded by loadStream; empty until its tags are known.
    std::string name;
    std::string artist;
    // Channel peak levels relative to the audible volume, 0..1.
    double amplitude = 0;
    double amplitudeLeft = 0;
    double amplitudeRight = 0;
    // Reset (released) instead of only stopped when the sound ends or is stopped.
    bool autoDestroy = false;
    // Called each time the sound reaches its end.
    Callback onComplete;
    // Restart at loopTime after the end.
    bool looped = false;
    double loopTime = 0;
    // Where playback counts as ended; none means the natural end.
    std::optional<double> endTime;
    std::shared_ptr<tweens::misc::NumTween> fadeTween;

private:
    friend class PxSoundGroup;
    using TargetPosition = std::function<std::optional<kit::Point>()>;

    PxSound& setProximity(double x, double y, TargetPosition target, double radius, bool pan);
    void startSound(double startTime);
    void cleanup(bool destroySound, bool resetPosition = true);
    // The channel's completion, or the end time reached in update.
    void stopped();
    void unhookChannel();
    std::shared_ptr<tweens::misc::NumTween> startVolumeTween(double from, double to, double duration,
                                                             Callback onComplete);

    std::shared_ptr<kit::Sound> _sound;
    // Present exactly while the sound plays.
    std::shared_ptr<kit::SoundChannel> _channel;
    kit::EventDispatcher::ListenerId _completeListener = 0;
    std::optional<kit::SoundTransform> _transform;
    // Back reference to the group listing this sound; the group owns its list.
    std::weak_ptr<PxSoundGroup> _group;
    bool _paused = false;
    double _volume = 1;
    double _time = 0;
    double _length = 0;
    double _pitch = 1;
    // Proximity factor, 0..1.
    double _volumeAdjust = 1;
    TargetPosition _target;
    double _radius = 0;
    bool _proximityPan = false;
    bool _alreadyPaused = false;
};

}  // namespace pxe::system

// SoundFrontEnd: the engine's sound service (PxG::sound): music, recycled effect sounds, the global volume
// and mute flag, the volume keys, and the sounds' part in focus changes and state switches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/group/PxTypedGroup.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/PxSoundGroup.hpp"

namespace pxe::util {
class PxSave;
}

namespace pxe::system::frontEnds {

// Every playing sound multiplies in the global volume and mute flag at its next update; they are not
// pushed to the sounds here. The frame loop's hooks (update, destroy, onFocusLost, onFocus) are virtual so
// that a test can stand in for the sounds.
class SoundFrontEnd {
public:
    using Callback = PxSound::Callback;

    // The engine save (PxG.save, bound to the store "pxe"), which holds "volume" and "mute". The global
    // access point installs it before the front end is made; while it is unset or gives null, the settings
    // are neither restored nor saved.
    static inline std::function<std::shared_ptr<util::PxSave>()> engineSave;

    // Volume 1, unmuted, then the saved settings.
    SoundFrontEnd();
    virtual ~SoundFrontEnd() = default;

    // Loads the source into the one music sound (made on first use; a playing track is stopped first),
    // marks it persistent, puts it in group (or the default music group) and plays it from the start.
    void playMusic(const PxSoundAsset& source, double volume = 1, bool looped = true,
                   const std::shared_ptr<PxSoundGroup>& group = nullptr);
    // A recycled sound from list, loaded from source (or from url, which gives a sound that does not play),
    // in group or the default sound group. Null with neither source nor url.
    std::shared_ptr<PxSound> load(const PxSoundAsset& source = {}, double volume = 1, bool looped = false,
                                  const std::shared_ptr<PxSoundGroup>& group = nullptr,
                                  bool autoDestroy = false, bool autoPlay = false,
                                  const std::optional<std::string>& url = std::nullopt,
                                  Callback onComplete = nullptr);
    // A recycled sound loaded from source and played; an unknown asset id gives a sound that does not play.
    std::shared_ptr<PxSound> play(const PxSoundAsset& source, double volume = 1, bool looped = false,
                                  const std::shared_ptr<PxSoundGroup>& group = nullptr,
                                  bool autoDestroy = true, Callback onComplete = nullptr);
    // Streaming is not supported: a sound that does not play.
    std::shared_ptr<PxSound> stream(const std::string& url, double volume = 1, bool looped = false,
                                    const std::shared_ptr<PxSoundGroup>& group = nullptr,
                                    bool autoDestroy = true, Callback onComplete = nullptr);
    // The kit's cached sound of a sound asset or, failing that, a music asset; null for neither.
    std::shared_ptr<kit::Sound> cache(std::string_view assetId);
    void cacheAll();
    void pause();
    void resume();

    // Destroys the music unless it is persistent, and every listed sound that is not persistent; with
    // forceDestroy, all of them. Destroyed sounds stay in list for recycling.
    virtual void destroy(bool forceDestroy = false);
    // Pauses every sound, each remembering whether it was paused already.
    virtual void onFocusLost();
    // Resumes the sounds that the focus loss paused.
    virtual void onFocus();
    // elapsed: the step time in seconds. Updates the playing sounds, then acts on at most one released
    // volume key: mute before up before down.
    virtual void update(double elapsed);

    void toggleMuted();
    // Unmutes and moves the volume by amount (0.1 per key press).
    void changeVolume(double amount);
    // Shows the volume overlay (with its beep) when the game has one and the tray is enabled.
    void showSoundTray();
    // Restores "volume" (only a finite number, bound to 0..1) and "mute" from the engine save.
    void loadSavedPrefs();

    double get_volume() const { return _volume; }
    // Stores volume bound to 0..1 and gives it back; tells volumeHandler the audible volume.
    double set_volume(double volume);

    std::shared_ptr<PxSound> music;
    bool muted = false;
    // Told the audible global volume (0 when muted) whenever the volume or the mute flag changes here.
    std::function<void(double)> volumeHandler;
    std::vector<std::int32_t> volumeUpKeys;
    std::vector<std::int32_t> volumeDownKeys;
    std::vector<std::int32_t> muteKeys;
    bool soundTrayEnabled = true;
    std::shared_ptr<PxSoundGroup> defaultMusicGroup;
    std::shared_ptr<PxSoundGroup> defaultSoundGroup;
    // Every sound handed out by load, play and stream.
    std::shared_ptr<group::PxTypedGroup<PxSound>> list;

private:
    // The first member that no longer exists, revived, else a new sound added to list.
    std::shared_ptr<PxSound> recycleSound();

    double _volume = 1;
};

}  // namespace pxe::system::frontEnds

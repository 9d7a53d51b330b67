// SoundFrontEnd: handing out sounds, the global volume and mute flag, the volume keys and the saved settings.
#include "engine/system/frontEnds/SoundFrontEnd.hpp"

#include <utility>

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/input/PxInput.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/input/keyboard/PxKeyboard.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/system/PxSplash.hpp"
#include "engine/system/ui/PxSoundTray.hpp"
#include "engine/util/PxSave.hpp"
#include "kit/Assets.hpp"

namespace pxe::system::frontEnds {

using input::keyboard::PxKey;

// A playSound hook that is already installed stays. The saved settings come last, once the
// defaults they may override are in place.
SoundFrontEnd::SoundFrontEnd()
    : volumeUpKeys{PxKey::PLUS, PxKey::NUMPADPLUS},
      volumeDownKeys{PxKey::MINUS, PxKey::NUMPADMINUS},
      muteKeys{PxKey::ZERO, PxKey::NUMPADZERO},
      defaultMusicGroup(std::make_shared<PxSoundGroup>()),
      defaultSoundGroup(std::make_shared<PxSoundGroup>()),
      list(std::make_shared<group::PxTypedGroup<PxSound>>()) {
    // The engine splash plays its jingle through the front end of the moment.
    if (!PxSplash::services.playSound) {
        // Looks up PxG::sound on each call and captures nothing, so the hook stays valid when
        // another front end takes this one's place, and does nothing while there is none.
        PxSplash::services.playSound = [](const std::string& assetId) {
            if (const auto frontEnd = PxG::sound)
                if (const auto sound = frontEnd->load(assetId)) sound->play();
        };
    }
    // volumeHandler is still empty here, so the restored volume is stored without a handler being
    // told.
    loadSavedPrefs();
}

// The music object is made here and not by recycleSound, so it is not in list. This is why pause,
// resume, destroy, update and the focus hooks each handle music separately.
void SoundFrontEnd::playMusic(const PxSoundAsset& source, double volume, bool looped,
                              const std::shared_ptr<PxSoundGroup>& group) {
    if (!music) {
        music = std::make_shared<PxSound>();
    } else if (music->active) {
        music->stop();
    }
    // The local reference keeps the track alive through the calls below, even if one of them
    // changes music.
    const auto track = music;
    track->loadEmbedded(source, looped);
    track->set_volume(volume);
    // A persistent track survives destroy(false).
    track->persist = true;
    track->set_group(group ? group : defaultMusicGroup);
    track->play();
}

std::shared_ptr<PxSound> SoundFrontEnd::recycleSound() {
    // The factory runs only when the group has no member to revive.
    return list->recycle([] { return std::make_shared<PxSound>(); });
}

std::shared_ptr<PxSound> SoundFrontEnd::load(const PxSoundAsset& source, double volume, bool looped,
                                             const std::shared_ptr<PxSoundGroup>& group, bool autoDestroy,
                                             bool autoPlay, const std::optional<std::string>& url,
                                             Callback onComplete) {
    // Checked before recycling, so a call with nothing to load takes no sound from list.
    if (source.isNull() && !url) return nullptr;
    const auto sound = recycleSound();
    // The source wins when both are given; url is then ignored. onComplete is moved in just one of
    // the two branches.
    if (!source.isNull()) {
        sound->loadEmbedded(source, looped, autoDestroy, std::move(onComplete));
    } else {
        sound->loadStream(*url, looped, autoDestroy, std::move(onComplete));
    }
    sound->set_volume(volume);
    if (autoPlay) sound->play();
    sound->set_group(group ? group : defaultSoundGroup);
    return sound;
}

std::shared_ptr<PxSound> SoundFrontEnd::play(const PxSoundAsset& source, double volume, bool looped,
                                             const std::shared_ptr<PxSoundGroup>& group, bool autoDestroy,
                                             Callback onComplete) {
    // An asset given by id is resolved to its kit sound first; one without an id is passed on as
    // it is. Unlike load, there is no early return for an empty source, so the caller gets a sound
    // object either way.
    const PxSoundAsset resolved = source.id ? PxSoundAsset(source.resolve()) : source;
    const auto sound = recycleSound();
    sound->loadEmbedded(resolved, looped, autoDestroy, std::move(onComplete));
    sound->set_volume(volume);
    sound->set_group(group ? group : defaultSoundGroup);
    sound->play();
    return sound;
}

std::shared_ptr<PxSound> SoundFrontEnd::stream(const std::string& url, double volume, bool looped,
                                               const std::shared_ptr<PxSoundGroup>& group, bool autoDestroy,
                                               Callback onComplete) {
    // The empty source together with a set url leads load past its null check and into the
    // loadStream branch, with autoPlay on.
    return load({}, volume, looped, group, autoDestroy, true, url, std::move(onComplete));
}

std::shared_ptr<kit::Sound> SoundFrontEnd::cache(std::string_view assetId) {
    return PxSoundAsset(std::string(assetId)).resolve();
}

void SoundFrontEnd::cacheAll() {
    // The returned sounds are dropped; the calls are made for their effect on the kit's cache.
    for (const auto& id : kit::Assets::list(kit::AssetType::Sound)) cache(id);
}

void SoundFrontEnd::pause() {
    // Skips sounds that are not active, whereas resume calls every existing one.
    if (const auto track = music; track && track->exists && track->active) track->pause();
    for (const auto& sound : list->members())
        if (sound && sound->exists && sound->active) sound->pause();
}

void SoundFrontEnd::resume() {
    if (const auto track = music; track && track->exists) track->resume();
    for (const auto& sound : list->members())
        if (sound && sound->exists) sound->resume();
}

void SoundFrontEnd::destroy(bool forceDestroy) {
    if (const auto track = music; track && (forceDestroy || !track->persist)) {
        track->destroy();
        // With music null, the next playMusic makes a new object instead of reloading the
        // destroyed one.
        music = nullptr;
    }
    // A copy of the member list, so the loop stays valid if destroying a sound changes the group.
    const auto members = list->members();
    for (const auto& sound : members)
        if (sound && (forceDestroy || !sound->persist)) sound->destroy();
}

// No test of exists or active here: every sound is told, and keeps its own record of whether it
// was already paused.
void SoundFrontEnd::onFocusLost() {
    if (const auto track = music) track->onFocusLost();
    const auto members = list->members();
    for (const auto& sound : members)
        if (sound) sound->onFocusLost();
}

void SoundFrontEnd::onFocus() {
    if (const auto track = music) track->onFocus();
    const auto members = list->members();
    for (const auto& sound : members)
        if (sound) sound->onFocus();
}

void SoundFrontEnd::update(double elapsed) {
    if (const auto track = music; track && track->exists && track->active) track->update(elapsed);
    if (const auto sounds = list; sounds->active) sounds->update(elapsed);

    // Without a keyboard the volume keys are skipped, but the sounds above have already had their
    // update.
    const auto keys = PxG::keys;
    if (!keys) return;
    // Reacting to the release gives one change per key press, however long the key is held.
    if (keys->checkKeyArrayState(muteKeys, input::InputState::JUST_RELEASED)) {
        toggleMuted();
    } else if (keys->checkKeyArrayState(volumeUpKeys, input::InputState::JUST_RELEASED)) {
        changeVolume(0.1);
    } else if (keys->checkKeyArrayState(volumeDownKeys, input::InputState::JUST_RELEASED)) {
        changeVolume(-0.1);
    }
}

void SoundFrontEnd::toggleMuted() {
    // _volume is left alone, so unmuting brings the old level back: at 0.7 the handler hears 0,
    // then 0.7 on the next toggle.
    muted = !muted;
    if (volumeHandler) volumeHandler(muted ? 0 : _volume);
    showSoundTray();
}

void SoundFrontEnd::changeVolume(double amount) {
    // Must come before set_volume, which reports 0 to the handler while muted is set. Muted at
    // 0.5, a step of 0.1 unmutes and reports 0.6.
    muted = false;
    set_volume(_volume + amount);
    showSoundTray();
}

void SoundFrontEnd::showSoundTray() {
    const auto game = PxG::game;
    if (!game || !soundTrayEnabled) return;
    if (const auto tray = game->soundTray) tray->show();
}

void SoundFrontEnd::loadSavedPrefs() {
    const auto save = engineSave ? engineSave() : nullptr;
    const auto data = save ? save->data : nullptr;
    if (!data) return;
    // Only a finite number is a volume; anything else in the store is ignored.
    if (const auto volume = data->getNumber("volume")) set_volume(*volume);
    // Accepts a boolean or a number, where 0 means unmuted and any other number muted. Another
    // kind of value leaves the flag as it is.
    const auto& mute = data->get("mute");
    if (const auto flag = mute.asBool()) {
        muted = *flag;
    } else if (const auto number = mute.asFloat()) {
        muted = *number != 0;
    }
}

// The bound value is what gets stored and returned: 0.95 plus a step of 0.1 ends at 1. While
// muted, the new level is still stored, though the handler hears 0.
double SoundFrontEnd::set_volume(double volume) {
    volume = math::PxMath::bound(volume, 0, 1);
    if (volumeHandler) volumeHandler(muted ? 0 : volume);
    return _volume = volume;
}

}  // namespace pxe::system::frontEnds

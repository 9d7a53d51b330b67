// SoundBank: loading and playing the effects, and starting, pausing and stopping the music.
#include "game/helpers/SoundBank.hpp"

#include "engine/PxG.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"

namespace helpers {

using pxe::PxG;

// Keeps the sixteen effects in named fields and reaches them by index: this table and the field
// list in effect() run in parallel, so position 3 is the throw effect in both. Playing, pausing
// and stopping first check that the engine's sound front end or the sound itself exists, so calls
// without one do nothing. A state switch must be followed by loadSounds.
const std::array<const char*, 16> SoundBank::EFFECT_ASSETS = {
    "assets/sounds/jump.wav",      "assets/sounds/land.wav",   "assets/sounds/stick.wav",
    "assets/sounds/throw.wav",     "assets/sounds/miss.wav",   "assets/sounds/kill.wav",
    "assets/sounds/goal.wav",      "assets/sounds/bounce.wav", "assets/sounds/explosion.wav",
    "assets/sounds/pop.wav",       "assets/sounds/bubble.wav", "assets/sounds/barrierphase.wav",
    "assets/sounds/crack.wav",     "assets/sounds/blip.wav",   "assets/sounds/select.wav",
    "assets/sounds/titlesound.wav"};

SoundBank::SoundBank() {
    loadSounds();
}

SoundBank::Sound SoundBank::getSound(const std::string& assetId) {
    return PxG::sound ? PxG::sound->load(assetId, soundVolume) : nullptr;
}

void SoundBank::loadSounds() {
    // With effects off the fields keep what they held, so after soundOn is set again loadSounds
    // must run to refresh them.
    if (!soundOn) return;
    for (std::size_t i = 0; i < EFFECT_ASSETS.size(); ++i) effect(i) = getSound(EFFECT_ASSETS[i]);
}

void SoundBank::playSound(enums::Sounds sound, bool force) {
    if (!soundOn) return;
    const auto index = static_cast<std::size_t>(enums::indexOf(sound));
    if (index >= EFFECT_ASSETS.size()) return;
    // A destroyed effect (after a state switch, before loadSounds) does not exist and stays silent.
    if (const Sound& s = effect(index)) s->play(force);
}

void SoundBank::playMusic(const std::string& track, bool force) {
    if (!musicOn || !PxG::sound) return;
    // The track name alone is not enough: when the front end holds no music object, the same track
    // is started again.
    if (!force && PxG::sound->music && track == currentTrack) return;
    PxG::sound->playMusic(track, musicVolume);
    if (PxG::sound->music) PxG::sound->music->looped = true;
    currentTrack = track;
}

void SoundBank::pauseMusic() {
    if (PxG::sound && PxG::sound->music) PxG::sound->music->pause();
}

void SoundBank::resumeMusic() {
    if (PxG::sound && PxG::sound->music) PxG::sound->music->resume();
}

void SoundBank::stopMusic() {
    if (PxG::sound && PxG::sound->music) PxG::sound->music->kill();
    // Without this, playMusic could take the killed track for the current one and skip it.
    currentTrack.clear();
}

SoundBank::Sound& SoundBank::effect(std::size_t index) {
    // Pointers to members, in the order of EFFECT_ASSETS. The index is not checked here: callers
    // keep it below 16.
    static constexpr Sound SoundBank::*fields[] = {
        &SoundBank::sndJump,      &SoundBank::sndLand, &SoundBank::sndStick,  &SoundBank::sndThrow,
        &SoundBank::sndMiss,      &SoundBank::sndKill, &SoundBank::sndGoal,   &SoundBank::sndBounce,
        &SoundBank::sndExplosion, &SoundBank::sndPop,  &SoundBank::sndBubble, &SoundBank::sndPhase,
        &SoundBank::sndCrack,     &SoundBank::sndBlip, &SoundBank::sndSelect, &SoundBank::sndTitle};
    return this->*fields[index];
}

}  // namespace helpers

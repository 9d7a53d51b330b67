// SoundBank: the game's sixteen sound effects, chosen by Sounds member, and the one music channel, under the
// music and effects switches of the options.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/enums/Sounds.hpp"

namespace pxe::system {
class PxSound;
}

namespace helpers {

// The effects are ordinary sounds of the engine's sound front end: every state switch destroys them, and
// loadSounds loads them again (recycling the destroyed objects). The music is the front end's persistent
// music sound; the bank keeps only the id of its track.
class SoundBank {
public:
    using Sound = std::shared_ptr<pxe::system::PxSound>;

    // The effects' asset ids, in Sounds index order.
    static const std::array<const char*, 16> EFFECT_ASSETS;

    // Loads the sixteen effects.
    SoundBank();

    // A sound of the front end loaded from the asset at soundVolume, neither looped nor played.
    Sound getSound(const std::string& assetId);
    // Loads the sixteen effects again, unless effects are off.
    void loadSounds();
    // force restarts an effect that is sounding; without it a sounding effect is left alone.
    void playSound(enums::Sounds sound, bool force = false);
    // Starts the track unless music is off or it is the current track (force starts it anew).
    void playMusic(const std::string& track, bool force = false);
    void pauseMusic();
    void resumeMusic();
    // Kills the music, whatever musicOn says, and forgets the current track.
    void stopMusic();

    bool musicOn = true;
    bool soundOn = true;
    Sound sndJump, sndLand, sndStick, sndThrow, sndMiss, sndKill, sndGoal, sndBounce, sndExplosion, sndPop,
        sndBubble, sndPhase, sndCrack, sndBlip, sndSelect, sndTitle;
    // 0..1, given to each effect as it is loaded and to each track as it starts.
    double soundVolume = 0.3;
    double musicVolume = 0.3;
    // Asset id of the track playMusic last started; empty after stopMusic.
    std::string currentTrack;

private:
    // The effect field of a Sounds index.
    Sound& effect(std::size_t index);
};

}  // namespace helpers

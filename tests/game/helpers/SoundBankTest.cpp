// SoundBank in a running game on the headless stage: the sixteen effects and their order, unforced and
// forced plays, the music's same-track rule and switches, and the effects across a state switch.
#include <gtest/gtest.h>

#include <memory>

#include "engine/PxG.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "game/helpers/SoundBank.hpp"
#include "kit/Assets.hpp"
#include "kit/Sound.hpp"
#include "pikon_assets.hpp"
#include "tests/support/engine/GameHarness.hpp"

namespace {

using enums::Sounds;
using helpers::SoundBank;
using pxe::PxG;

constexpr const char* TRACK = "assets/music/ArcadeJam.ogg";
constexpr const char* OTHER_TRACK = "assets/music/RadioKid.ogg";

// Each test starts its own game and builds its own bank, so turning off soundOn or musicOn on one
// test's bank does not touch the bank of the next.
class SoundBankTest : public harness::GameTest {
protected:
    // The asset library is registered before the game starts, and the bank is built last, once the
    // game has run a step.
    void SetUp() override {
        GameTest::SetUp();
        kit::Assets::clear();
        kit::Assets::registerLibrary(pikon_assets_files());
        start(harness::quiet());
        runSteps(1);
        bank = std::make_unique<SoundBank>();
    }
    // How many sounds of the front end's list are sounding.
    void TearDown() override {
        // The bank goes before the base class tears the game down, and the assets go last, the
        // reverse of SetUp.
        bank = nullptr;
        GameTest::TearDown();
        kit::Assets::clear();
    }
    // Null entries of the list are skipped. The music is not counted: the last test expects 0 here
    // while it plays.
    static int sounding() {
        int count = 0;
        for (const auto& s : PxG::sound->list->members())
            if (s && s->get_playing()) ++count;
        return count;
    }
    // Needs a track with a channel; the result is in the unit of stage->advance.
    static double musicPosition() { return PxG::sound->music->channel()->position(); }

    std::unique_ptr<SoundBank> bank;
};

TEST_F(SoundBankTest, SixteenEffectsAreLoadedAtTheBanksVolumeAndPlayedByIndex) {
    // One index serves this array, EFFECT_ASSETS and the Sounds values, so a new or moved effect
    // must change in all three alike.
    const SoundBank::Sound fields[] = {bank->sndJump,      bank->sndLand, bank->sndStick,  bank->sndThrow,
                                       bank->sndMiss,      bank->sndKill, bank->sndGoal,   bank->sndBounce,
                                       bank->sndExplosion, bank->sndPop,  bank->sndBubble, bank->sndPhase,
                                       bank->sndCrack,     bank->sndBlip, bank->sndSelect, bank->sndTitle};
    for (std::size_t i = 0; i < 16; ++i) {
        ASSERT_NE(fields[i], nullptr) << i;
        EXPECT_DOUBLE_EQ(fields[i]->get_volume(), 0.3) << i;
        EXPECT_FALSE(fields[i]->get_playing()) << i << ": loading does not play";
        EXPECT_DOUBLE_EQ(fields[i]->get_length(), PxG::sound->cache(SoundBank::EFFECT_ASSETS[i])->length())
            << SoundBank::EFFECT_ASSETS[i];
    }
    // The loop above compares fields only with the table, so a swap made in both would pass it;
    // these names pin the table itself.
    EXPECT_STREQ(SoundBank::EFFECT_ASSETS[3], "assets/sounds/throw.wav");
    EXPECT_STREQ(SoundBank::EFFECT_ASSETS[11], "assets/sounds/barrierphase.wav");
    EXPECT_STREQ(SoundBank::EFFECT_ASSETS[15], "assets/sounds/titlesound.wav");

    // Each member plays its own field and no other.
    for (std::size_t i = 0; i < 16; ++i) {
        bank->playSound(static_cast<Sounds>(i));
        EXPECT_TRUE(fields[i]->get_playing()) << i;
        EXPECT_EQ(sounding(), 1) << i;
        // Without this stop the next round would count two sounding effects instead of one.
        fields[i]->stop();
    }
}

TEST_F(SoundBankTest, AnUnforcedPlayLeavesASoundingEffectAloneAForcedOneRestartsIt) {
    bank->playSound(Sounds::kill);
    // Moves the effect well past its beginning, so that a restart shows as a drop from over 150 to
    // under 20.
    stage->advance(200);
    const auto channel = bank->sndKill->channel();
    ASSERT_NE(channel, nullptr);
    const double before = channel->position();
    ASSERT_GT(before, 150);

    bank->playSound(Sounds::kill);
    EXPECT_EQ(sounding(), 1) << "no second copy";
    EXPECT_EQ(bank->sndKill->channel(), channel) << "not restarted";
    EXPECT_GE(bank->sndKill->channel()->position(), before);

    bank->playSound(Sounds::kill, true);
    EXPECT_EQ(sounding(), 1);
    EXPECT_LT(bank->sndKill->channel()->position(), 20) << "from its beginning";

    bank->soundOn = false;
    // Stopped first, so that a count of 0 proves the forced play was refused; the effect still
    // sounding would count as 1.
    bank->sndKill->stop();
    bank->playSound(Sounds::kill, true);
    EXPECT_EQ(sounding(), 0) << "effects off";
}

TEST_F(SoundBankTest, MusicStartsOnceStopsAndHonoursTheMusicSwitch) {
    bank->playMusic(TRACK);
    const auto music = PxG::sound->music;
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->get_playing());
    EXPECT_TRUE(music->looped);
    EXPECT_TRUE(music->persist);
    EXPECT_DOUBLE_EQ(music->get_volume(), 0.3);
    EXPECT_EQ(bank->currentTrack, TRACK);
    stage->advance(300);

    bank->playMusic(TRACK);
    EXPECT_GT(musicPosition(), 250) << "the current track is not restarted";
    bank->playMusic(TRACK, true);
    EXPECT_LT(musicPosition(), 20) << "forced, it starts again";
    stage->advance(300);

    bank->pauseMusic();
    EXPECT_FALSE(music->get_playing());
    bank->resumeMusic();
    // The forced restart and the 300 advanced since put the pause near 300; starting over would
    // read close to 0.
    EXPECT_GT(musicPosition(), 250) << "resumed where it paused";

    bank->stopMusic();
    EXPECT_EQ(bank->currentTrack, "");
    EXPECT_FALSE(music->get_playing());
    bank->playMusic(TRACK);
    EXPECT_TRUE(PxG::sound->music->get_playing()) << "stopped, the same track starts again";
    EXPECT_LT(musicPosition(), 20);
    stage->advance(300);

    bank->musicOn = false;
    // With music on, the first call would change currentTrack and the second would send the
    // position back to the beginning, so each check below guards one of them.
    bank->playMusic(OTHER_TRACK);
    bank->playMusic(TRACK, true);
    EXPECT_EQ(bank->currentTrack, TRACK) << "music off changes nothing";
    EXPECT_GT(musicPosition(), 250) << "and does not stop the track that plays";
}

TEST_F(SoundBankTest, AStateSwitchSilencesTheEffectsUntilTheyAreLoadedAgain) {
    bank->playMusic(TRACK);
    // This handle outlives the switch, so the old object can still be examined and compared with
    // the reloaded one.
    const auto jump = bank->sndJump;
    PxG::switchState(std::make_shared<pxe::PxState>());
    runSteps(1);
    EXPECT_FALSE(jump->exists);
    // Forced, so the silence cannot come from the rule that spares a sounding effect.
    bank->playSound(Sounds::jump, true);
    EXPECT_EQ(sounding(), 0) << "a destroyed effect makes no sound";
    EXPECT_TRUE(PxG::sound->music->get_playing()) << "the music survives the switch";

    bank->soundOn = false;
    bank->loadSounds();
    EXPECT_FALSE(jump->exists) << "effects off: not reloaded";
    bank->soundOn = true;
    bank->loadSounds();
    // The same object comes back into use, so a handle taken before the switch refers to the live
    // effect again.
    EXPECT_EQ(bank->sndJump, jump) << "the destroyed effect is recycled";
    bank->playSound(Sounds::jump);
    EXPECT_TRUE(bank->sndJump->get_playing());
}

}  // namespace

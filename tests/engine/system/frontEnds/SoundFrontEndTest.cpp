// SoundFrontEnd in a running game on the headless stage: the volume and mute keys, music and effects across
// state switches and resets, focus changes, the default groups, and the settings restored from the store.
#include <gtest/gtest.h>

#include "engine/PxG.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/PxSoundGroup.hpp"
#include "engine/system/PxSplash.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "engine/system/ui/PxSoundTray.hpp"
#include "tests/engine/system/SoundSupport.hpp"
#include "tests/support/engine/GameHarness.hpp"

namespace {

using namespace harness;
using namespace soundtest;
using pxe::PxG;
using pxe::input::keyboard::PxKey;
using pxe::system::PxSound;
using pxe::system::PxSoundGroup;
using pxe::system::frontEnds::SoundFrontEnd;

// Runs the sound front end inside a headless game and checks what keys, state switches, resets and
// focus changes do to its volume, its music and its list of effects. The fixture registers the
// test assets before a game starts, and most tests then call startGame so that PxG::sound belongs
// to a running game. From there a test moves the stage's clock or sends events, and reads the
// sounds and their channels back. The last test needs no game: it builds a front end directly over
// a bound store, since the saved settings are read during construction.
class SoundFrontEndTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        registerTestAssets();
    }
    // A fresh run of the game, one step in.
    void startGame() {
        start(make("first"));
        runSteps(1);
    }
    // Looks PxG::sound up at each call instead of keeping a reference, so a test that restarts the
    // game per row asks for the current front end.
    static SoundFrontEnd& sound() { return *PxG::sound; }
    // Presses the keys together, holds them one step, then releases them together for one step.
    void pressAndRelease(const std::vector<int>& codes) {
        for (const int code : codes) stage->keyDown(code);
        runSteps(1);
        for (const int code : codes) stage->keyUp(code);
        runSteps(1);
    }
};

// Each row plays the same scene: set a volume and mute flag, hold the keys, release them, then
// step once more. The rows fix a step of 0.1 bounded to 0..1, so 0.95 goes up to 1 and 0.05 goes
// down to 0. They also fix the priority when several keys are released in one step: mute, then up,
// then down.
TEST_F(SoundFrontEndTest, ReleasedVolumeKeysChangeTheVolumeOrTheMuteFlagAndShowTheTray) {
    const struct {
        const char* name;
        double volume;
        bool muted;
        std::vector<int> keys;
        double volumeAfter;
        bool mutedAfter;
        bool shown;
    } rows[] = {
        {"PLUS raises and unmutes", 0.5, true, {PxKey::PLUS}, 0.6, false, true},
        {"NUMPADPLUS stops at 1", 0.95, false, {PxKey::NUMPADPLUS}, 1, false, true},
        {"MINUS lowers", 0.5, false, {PxKey::MINUS}, 0.4, false, true},
        {"NUMPADMINUS stops at 0", 0.05, false, {PxKey::NUMPADMINUS}, 0, false, true},
        {"ZERO mutes", 0.5, false, {PxKey::ZERO}, 0.5, true, true},
        {"NUMPADZERO unmutes", 0.5, true, {PxKey::NUMPADZERO}, 0.5, false, true},
        {"mute with a volume key: only the mute acts",
         0.5,
         false,
         {PxKey::PLUS, PxKey::ZERO},
         0.5,
         true,
         true},
        {"up before down", 0.5, false, {PxKey::MINUS, PxKey::PLUS}, 0.6, false, true},
        {"another key does nothing", 0.5, false, {PxKey::A}, 0.5, false, false},
    };
    for (const auto& r : rows) {
        // A new game per row: a tray still showing from the row before would fail the check that a
        // held key leaves it inactive.
        restart();
        startGame();
        std::vector<double> told;
        sound().set_volume(r.volume);
        sound().muted = r.muted;
        // Installed after the volume and mute flag are set, so that told records only what the
        // keys cause.
        sound().volumeHandler = [&told](double v) { told.push_back(v); };

        for (const int code : r.keys) stage->keyDown(code);
        // Two steps cover both the step in which the keys go down and one in which they are merely
        // held; neither may act.
        runSteps(2);
        EXPECT_EQ(sound().get_volume(), r.volume) << r.name << ": a held key does nothing";
        EXPECT_EQ(sound().muted, r.muted) << r.name;
        EXPECT_FALSE(game->soundTray->active) << r.name;

        for (const int code : r.keys) stage->keyUp(code);
        runSteps(1);
        // The new volume is a computed sum or difference, so it is compared with a small rounding
        // tolerance; the untouched volume above is compared exactly.
        EXPECT_DOUBLE_EQ(sound().get_volume(), r.volumeAfter) << r.name;
        EXPECT_EQ(sound().muted, r.mutedAfter) << r.name;
        EXPECT_EQ(game->soundTray->active, r.shown) << r.name;
        if (r.shown) {
            ASSERT_EQ(told.size(), 1u) << r.name;
            // The handler gets what can be heard, not the stored volume: in the row that mutes at
            // 0.5 the volume stays 0.5 but the handler is told 0.
            EXPECT_DOUBLE_EQ(told[0], r.mutedAfter ? 0 : r.volumeAfter) << r.name << ": the audible volume";
        }

        runSteps(1);
        EXPECT_DOUBLE_EQ(sound().get_volume(), r.volumeAfter) << r.name << ": one release acts once";
        EXPECT_EQ(sound().muted, r.mutedAfter) << r.name;
    }
}

// Follows three kinds of sound through a state switch and a reset: the music, a plain effect and
// an effect marked persistent. The local pointers keep the objects alive, so their state can still
// be read after the front end has let go of them.
TEST_F(SoundFrontEndTest, AStateSwitchKeepsTheMusicAndRecyclesTheEffectsAResetEndsEverything) {
    startGame();
    sound().playMusic(BEEP_WAV, 0.7);
    const auto music = sound().music;
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->get_playing());
    EXPECT_TRUE(music->persist);
    EXPECT_TRUE(music->looped);
    EXPECT_EQ(music->get_volume(), 0.7);
    const auto effect = sound().play(BEEP_WAV);
    ASSERT_TRUE(effect->get_playing());
    const auto kept = sound().load(BEEP_WAV);
    // This flag is the difference between this sound and the effect above when the state switches.
    kept->persist = true;
    kept->play();
    // Moves the music away from its start; otherwise the position check below could not tell a
    // restarted track from one that simply played on.
    stage->advance(300);

    sound().playMusic(BEEP_OGG);
    EXPECT_EQ(sound().music, music) << "one music sound for every track";
    EXPECT_LT(music->channel()->position(), 1) << "the new track starts from 0";
    EXPECT_NEAR(music->get_length(), 500, 1);
    EXPECT_TRUE(music->persist);

    PxG::switchState(std::make_shared<SpyState>("second"));
    runSteps(1);
    EXPECT_EQ(sound().music, music);
    EXPECT_TRUE(music->get_playing()) << "the music plays on";
    EXPECT_TRUE(kept->get_playing()) << "a persistent effect plays on";
    EXPECT_FALSE(effect->exists);
    EXPECT_FALSE(effect->get_playing());
    // The same pointer comes back: a destroyed effect stays in the list as a free slot, and play
    // takes that slot before adding a member.
    EXPECT_EQ(sound().play(BEEP_OGG), effect) << "the destroyed effect is reused";
    EXPECT_TRUE(effect->get_playing());
    // The two members are the persistent effect and the reused one; the music is held outside this
    // list.
    EXPECT_EQ(sound().list->members().size(), 2u);

    PxG::resetGame();
    runSteps(1);
    EXPECT_EQ(sound().music, nullptr) << "a game reset destroys even the persistent sounds";
    EXPECT_FALSE(music->get_playing());
    EXPECT_FALSE(kept->exists);
    EXPECT_FALSE(effect->exists);
}

// Four sounds enter the focus loss in different conditions: music and an effect playing, one
// paused by hand, one never started. Only the first two may come back.
TEST_F(SoundFrontEndTest, AfterAFocusLossOnlyTheSoundsThatWerePlayingResume) {
    startGame();
    sound().playMusic(BEEP_WAV);
    const auto music = sound().music;
    const auto playing = sound().play(BEEP_WAV);
    // The last argument starts the sound at once, so it has played about 100 ms when it is paused
    // below.
    const auto paused = sound().load(BEEP_WAV, 1, false, nullptr, false, true);
    const auto idle = sound().load(BEEP_WAV);
    stage->advance(100);
    paused->pause();
    stage->advance(200);

    stage->focusOut();
    for (const auto& s : {music, playing, paused, idle}) EXPECT_FALSE(s->get_playing());
    // Read while everything is silent; the positions after the focus returns are compared with
    // these values.
    const double musicAt = music->get_time();
    const double playingAt = playing->get_time();
    EXPECT_NEAR(musicAt, 300, FRAME_MS);
    // A long wait without focus: had the sounds kept counting time, they would resume about 2000
    // ms too far on.
    stage->advance(2000);

    stage->focusIn();
    ASSERT_TRUE(music->get_playing());
    ASSERT_TRUE(playing->get_playing());
    EXPECT_NEAR(music->channel()->position(), musicAt, 1e-6) << "from where it was";
    EXPECT_NEAR(playing->channel()->position(), playingAt, 1e-6);
    EXPECT_FALSE(paused->get_playing()) << "paused before the focus loss: stays paused";
    EXPECT_NEAR(paused->get_time(), 100, FRAME_MS);
    EXPECT_FALSE(idle->get_playing());

    // A second loss and regain still tells the two apart.
    stage->focusOut();
    stage->focusIn();
    EXPECT_TRUE(music->get_playing());
    EXPECT_FALSE(paused->get_playing());
}

// Checks membership first, then that a group's volume reaches the channels of its own members and
// no others.
TEST_F(SoundFrontEndTest, SoundsJoinTheDefaultGroupsUnlessGivenOne) {
    startGame();
    sound().playMusic(BEEP_WAV);
    const auto a = sound().play(BEEP_WAV);
    const auto b = sound().play(BEEP_WAV, 0.6);
    auto own = std::make_shared<PxSoundGroup>();
    const auto c = sound().play(BEEP_WAV, 1, false, own);
    EXPECT_EQ(sound().music->get_group(), sound().defaultMusicGroup);
    // Comparing the whole list also proves that neither the music nor the sound with its own group
    // has joined it.
    EXPECT_EQ(sound().defaultSoundGroup->sounds, (std::vector<std::shared_ptr<PxSound>>{a, b}));
    EXPECT_EQ(c->get_group(), own);

    sound().defaultSoundGroup->set_volume(0.5);
    EXPECT_DOUBLE_EQ(a->channel()->soundTransform().volume, 0.5) << "halved at once, before any update";
    // The sound's own volume times the group's: 0.6 * 0.5 = 0.3.
    EXPECT_DOUBLE_EQ(b->channel()->soundTransform().volume, 0.3);
    EXPECT_DOUBLE_EQ(c->channel()->soundTransform().volume, 1);
    EXPECT_DOUBLE_EQ(sound().music->channel()->soundTransform().volume, 1);
}

// Separates the two outcomes a caller must tell apart: with no source at all load returns null,
// while a missing asset or a stream address still yields a sound object that never starts playing.
TEST_F(SoundFrontEndTest, SourcesWithoutSoundGiveSoundsThatDoNotPlay) {
    startGame();
    EXPECT_EQ(sound().load(), nullptr) << "neither a source nor an address";
    const auto missing = sound().play("pxe/test/none.wav");
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->get_playing());
    const auto streamed = sound().stream("http://example.invalid/track.ogg");
    ASSERT_NE(streamed, nullptr);
    EXPECT_FALSE(streamed->get_playing()) << "nothing is streamed";

    const auto loaded = sound().load(BEEP_OGG);
    EXPECT_TRUE(loaded->exists);
    EXPECT_FALSE(loaded->get_playing()) << "load does not play without autoPlay";

    EXPECT_EQ(sound().cache(BEEP_OGG), kit::Assets::getMusic(BEEP_OGG));
    // An asset that is a picture gives null, not an error.
    EXPECT_EQ(sound().cache("pxe/test/pixels.png"), nullptr);

    // The engine splash plays its jingle through the front end.
    ASSERT_TRUE(pxe::system::PxSplash::services.playSound);
    const auto before = sound().list->members().size();
    pxe::system::PxSplash::services.playSound(BEEP_WAV);
    // The list grew by one, so the jingle is its last member, and the checks on back() below refer
    // to it.
    ASSERT_EQ(sound().list->members().size(), before + 1);
    EXPECT_TRUE(sound().list->members().back()->get_playing());

    sound().pause();
    EXPECT_FALSE(sound().list->members().back()->get_playing());
    sound().resume();
    EXPECT_TRUE(sound().list->members().back()->get_playing());
}

// Saved values pass only if they have a usable kind: a bad volume falls back to 1 and a bad mute
// flag to false, each independently of the other, while a number outside the range is bound
// instead of dropped, so 2.5 becomes 1.
TEST_F(SoundFrontEndTest, SavedSettingsAreRestoredOnlyWhenTheyHaveTheRightKind) {
    const struct {
        const char* name;
        const char* store;  // nullptr: no store file
        double volume;
        bool muted;
    } rows[] = {
        {"no store", nullptr, 1, false},
        {"an empty record", "og", 1, false},
        {"both saved", "oy4:mutety6:volumed0.3g", 0.3, true},
        {"an integer volume", "oy6:volumezg", 0, false},
        {"a volume above 1 is bound", "oy6:volumed2.5g", 1, false},
        {"a text volume is ignored", "oy6:volumey3:abcy4:mutefg", 1, false},
        {"a NaN volume is ignored", "oy6:volumekg", 1, false},
        {"an infinite volume is ignored", "oy6:volumepg", 1, false},
        {"a number mute counts when not 0", "oy4:mutei2g", 1, true},
        {"a zero mute is false", "oy4:mutezg", 1, false},
        {"a text mute is ignored", "oy4:mutey4:trueg", 1, false},
        {"a damaged store opens empty", "oy6:volumed0.3", 1, false},
    };
    for (const auto& r : rows) {
        EngineStore store;
        if (r.store) store.seed(r.store);
        // The store must be bound before the front end is built, because the constructor reads the
        // settings.
        store.bind();
        const auto frontEnd = std::make_shared<SoundFrontEnd>();
        EXPECT_EQ(frontEnd->get_volume(), r.volume) << r.name;
        EXPECT_EQ(frontEnd->muted, r.muted) << r.name;
        EXPECT_EQ(store.backend->writes, 0) << r.name << ": reading writes nothing";
    }
}

}  // namespace

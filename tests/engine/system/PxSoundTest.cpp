// PxSound on the headless stage: play, pause, end times, looping, volume and the audible transform,
// proximity, amplitudes, fades, and loading failures.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/PxBasic.hpp"
#include "engine/PxG.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/PxSoundGroup.hpp"
#include "engine/system/frontEnds/PluginFrontEnd.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "engine/tweens/PxTweenManager.hpp"
#include "engine/tweens/misc/NumTween.hpp"
#include "kit/HeadlessStage.hpp"
#include "tests/engine/system/SoundSupport.hpp"

namespace {

using pxe::PxG;
using pxe::system::PxSound;
using pxe::system::PxSoundGroup;
using pxe::system::frontEnds::PluginFrontEnd;
using namespace soundtest;

// One sample at 44100 Hz lasts about 0.023 ms; this is the tolerance for times and positions read
// back from a sound.
constexpr double SAMPLE_MS = 1000.0 / 44100;

// A proximity target: any engine object with a position.
struct Spot : pxe::PxBasic {
    Spot(double x_, double y_) : x(x_), y(y_) {}
    double x, y;
};

// Tests drive a sound by hand: loaded() gives a stopped sound, play() opens its channel, and run()
// moves the stage clock and then updates the sound. Without run() neither the position nor the end
// checks advance. The statics are reset before and after each test because the front end and the
// tween manager are reached through them.
class PxSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        PxG::resetStatics();
        registerTestAssets();
        stage = kit::HeadlessStage::create();
        stage->nextFrame();  // t = 0
    }
    void TearDown() override {
        // The statics are cleared while the stage still exists, so whatever they release can still
        // reach it.
        PxG::resetStatics();
        stage = nullptr;
    }
    // The default fixture is 1000 ms long, which the end times and loop points below count on. The
    // tests that load BEEP_OGG instead expect it to have ended within 520 ms.
    static std::shared_ptr<PxSound> loaded(const char* id = BEEP_WAV) {
        auto sound = std::make_shared<PxSound>();
        sound->loadEmbedded(id);
        return sound;
    }
    // Moves the clock, then gives the sound its update step as the front end would.
    void run(const std::shared_ptr<PxSound>& sound, double ms) {
        // The clock moves first so that the update sees the new channel position. The step passed
        // to update stays 1/60 however large ms is, so time-based checks follow the stage clock
        // and not this argument. A paused or destroyed sound gets no update, and for it only the
        // clock moves.
        stage->advance(ms);
        if (sound->exists && sound->active) sound->update(1.0 / 60);
    }
    std::shared_ptr<kit::HeadlessStage> stage;
};

TEST_F(PxSoundTest, PlayingTwiceKeepsTheChannelAndTheEndTime) {
    auto sound = loaded();
    int completed = 0;
    sound->onComplete = [&] { ++completed; };
    EXPECT_DOUBLE_EQ(sound->get_length(), 1000);
    ASSERT_EQ(*sound->endTime, 1000) << "a loaded sound ends at its length until played";

    // The arguments are the forced restart flag, the start time and the end time, in milliseconds.
    sound->play(false, 0, 400);
    const auto channel = sound->channel();
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(sound->active);
    run(sound, 100);
    // An unforced play on a playing sound drops both of its times: the position stays near 100
    // instead of jumping to 600, and the end stays at 400 instead of 900.
    sound->play(false, 600, 900);
    EXPECT_EQ(sound->channel(), channel) << "the playing channel is left alone";
    EXPECT_EQ(sound->endTime, 400);
    EXPECT_NEAR(sound->get_time(), 100, SAMPLE_MS);

    // The clock goes 100 + 290 = 390 ms, just short of the end time 400, and the next 20 ms bring
    // it to 410. The end time is compared during update, so the sound may run slightly past it.
    run(sound, 290);
    EXPECT_TRUE(sound->get_playing()) << "390 ms: before the end time";
    run(sound, 20);
    EXPECT_FALSE(sound->get_playing()) << "the end time ends it at the first update past it";
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(sound->get_time(), 0) << "stopped and rewound";
    EXPECT_TRUE(sound->exists) << "not auto-destroyed";

    // No end time is given here, so the earlier 400 must be cleared; if it stayed, the restarted
    // sound would be cut off at 400.
    sound->play(true, 200);
    EXPECT_NE(sound->channel(), channel) << "a forced restart takes a new channel";
    EXPECT_FALSE(sound->endTime) << "played to its natural end";
    EXPECT_NEAR(sound->channel()->position(), 200, SAMPLE_MS);
}

TEST_F(PxSoundTest, PauseThenPlayContinuesFromThePausedPosition) {
    auto sound = loaded();
    sound->play();
    run(sound, 300);
    sound->pause();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_FALSE(sound->active);
    EXPECT_NEAR(sound->get_time(), 300, SAMPLE_MS);
    // The sound is inactive while paused, so these 500 ms pass on the clock without moving its
    // position from 300.
    run(sound, 500);
    sound->play(false, 50);
    ASSERT_TRUE(sound->get_playing());
    EXPECT_NEAR(sound->channel()->position(), 300, SAMPLE_MS) << "not from the start time given";

    // Written while playing, the time restarts the channel there; while stopped it is only stored.
    sound->set_time(700);
    EXPECT_NEAR(sound->channel()->position(), 700, SAMPLE_MS);
    sound->stop();
    EXPECT_EQ(sound->get_time(), 0);
    // A time stored while stopped does not count as a paused position: the start time 200 given to
    // play wins over 800, whereas after a pause the paused position wins over the start time.
    sound->set_time(800);
    sound->play(false, 200);
    EXPECT_NEAR(sound->channel()->position(), 200, SAMPLE_MS);
    sound->resume();
    EXPECT_NEAR(sound->channel()->position(), 200, SAMPLE_MS) << "resume ignores a sound that is not paused";
}

TEST_F(PxSoundTest, VolumeIsBoundWhenStoredAndGivenBackAsWritten) {
    // The setter returns the value written and not the one kept: writing 1.5 returns 1.5, while
    // get_volume() then gives 1. Values are limited to the range 0 to 1.
    const struct { double written, stored; } rows[] = {{1.5, 1}, {-1, 0}, {0.25, 0.25}, {1, 1}, {0, 0}};
    auto sound = loaded();
    sound->play();
    for (const auto& r : rows) {
        EXPECT_EQ(sound->set_volume(r.written), r.written);
        EXPECT_EQ(sound->get_volume(), r.stored) << r.written;
        EXPECT_DOUBLE_EQ(sound->transform()->volume, r.stored) << r.written;
        EXPECT_DOUBLE_EQ(sound->channel()->soundTransform().volume, r.stored)
            << r.written << ": a playing channel takes it at once";
    }
}

TEST_F(PxSoundTest, ALoopedSoundRestartsAtItsLoopTimeAfterEachEnd) {
    auto sound = loaded();
    sound->looped = true;
    sound->loopTime = 500;
    int completed = 0;
    sound->onComplete = [&] { ++completed; };
    sound->play();

    run(sound, 990);
    EXPECT_EQ(completed, 0);
    // The clock reaches 1020 ms, past the end at 1000. Completion is called once, and the new
    // channel starts at the loop time 500, so by now it can have played only the little that
    // followed the restart.
    run(sound, 30);  // the end at 1000 ms is reported by the first frame after it
    EXPECT_EQ(completed, 1);
    ASSERT_TRUE(sound->get_playing());
    EXPECT_GE(sound->channel()->position(), 500);
    EXPECT_LT(sound->channel()->position(), 500 + 2 * FRAME_MS) << "restarted at 500, not at 0";

    run(sound, 500);
    EXPECT_EQ(completed, 2) << "the repeat plays 500 ms and ends again";
    EXPECT_TRUE(sound->get_playing());
    EXPECT_LT(sound->channel()->position(), 500 + 2 * FRAME_MS);

    // Clearing the flag does not interrupt the repeat in progress. It takes effect at the next
    // end, which still calls onComplete once more but starts no new channel.
    sound->looped = false;
    run(sound, 520);
    EXPECT_EQ(completed, 3);
    EXPECT_FALSE(sound->get_playing());
}

TEST_F(PxSoundTest, AnEndedSoundIsReleasedOnlyWithAutoDestroy) {
    for (const bool autoDestroy : {false, true}) {
        auto sound = std::make_shared<PxSound>();
        sound->loadEmbedded(BEEP_OGG, false, autoDestroy);
        // Set after loading, as loading resets the sound. Both rounds check it after the end,
        // including the one where auto-destroy releases the sound.
        sound->persist = true;
        sound->play();
        run(sound, 520);
        EXPECT_FALSE(sound->get_playing()) << autoDestroy;
        EXPECT_EQ(sound->exists, !autoDestroy) << autoDestroy;
        EXPECT_TRUE(sound->persist) << "reset keeps persist";
        sound->play();
        EXPECT_EQ(sound->get_playing(), !autoDestroy) << autoDestroy << ": a released sound cannot play";
    }
}

TEST_F(PxSoundTest, ACompletionCallbackMayReloadOrDestroyItsOwnSound) {
    // The callback's own captures must outlive the call even though loading replaces onComplete.
    auto sound = loaded(BEEP_OGG);
    auto marker = std::make_shared<int>(0);
    // The raw pointer avoids a cycle: a shared pointer captured in the sound's own callback would
    // keep the sound alive. The second increment reads the captured marker after the reload, so
    // reaching 2 shows that the closure survived the replacement of onComplete.
    sound->onComplete = [sound = sound.get(), marker] {
        ++*marker;
        sound->loadEmbedded(BEEP_WAV);
        ++*marker;
    };
    sound->play();
    run(sound, 520);
    EXPECT_EQ(*marker, 2);
    EXPECT_FALSE(sound->onComplete);
    EXPECT_DOUBLE_EQ(sound->get_length(), 1000) << "the new sound is loaded, stopped";
    EXPECT_FALSE(sound->get_playing());

    // Looping is turned on so that a restart would normally follow the callback. The sound has to
    // notice that the callback destroyed it before it starts again.
    sound->looped = true;
    sound->onComplete = [sound = sound.get(), marker] {
        sound->destroy();
        ++*marker;
    };
    sound->play();
    run(sound, 1020);
    EXPECT_EQ(*marker, 3);
    EXPECT_FALSE(sound->get_playing()) << "destroyed by its callback, it does not loop";
}

TEST_F(PxSoundTest, ProximityScalesTheVolumeAndSetsThePanWithoutDividingByZero) {
    // The factor is 1 - distance / radius, not below 0, and the pan is the sound's x minus the
    // target's, over the radius, kept within -1 and 1. With the target at x = -25 and radius 100
    // that gives 0.75 and 0.25. For radius 0 the factor is 1 on the target and 0 elsewhere, and
    // the pan takes only the side, so a target straight above gives 0.
    const struct {
        const char* name;
        double radius, targetX, targetY;
        double factor, pan;
    } rows[] = {
        {"at the target", 100, 0, 0, 1, 0},
        {"half the radius away", 100, 0, 50, 0.5, 0},
        {"at the radius", 100, 0, 100, 0, 0},
        {"beyond the radius", 100, 0, 250, 0, 0},
        {"the radius left of the target", 100, 100, 0, 0, -1},
        {"far right of the target", 100, -300, 0, 0, 1},
        {"a quarter radius right", 100, -25, 0, 0.75, 0.25},
        {"radius 0 at the target", 0, 0, 0, 1, 0},
        {"radius 0, 10 away on the left", 0, 10, 0, 0, -1},
        {"radius 0, below", 0, 0, -3, 0, 0},
    };
    for (const auto& r : rows) {
        auto sound = loaded();
        auto target = std::make_shared<Spot>(r.targetX, r.targetY);
        sound->proximity(0, 0, target, r.radius);
        sound->set_volume(0.8);
        sound->play();
        run(sound, 20);
        EXPECT_NEAR(sound->getActualVolume(), 0.8 * r.factor, 1e-12) << r.name;
        EXPECT_NEAR(sound->transform()->volume, 0.8 * r.factor, 1e-12) << r.name;
        EXPECT_NEAR(sound->get_pan(), r.pan, 1e-12) << r.name;
        // The amplitude is a level divided by the audible volume, which is 0 in the rows at or
        // beyond the radius; an unguarded division would give NaN or infinity here.
        EXPECT_TRUE(std::isfinite(sound->amplitude)) << r.name;
        sound->stop();
    }

    // Without pan the pan stays; once the target is gone the sound plays at full volume.
    auto sound = loaded();
    auto target = std::make_shared<Spot>(50, 0);
    // The last argument turns panning off. With it on, a target 50 to the right at radius 100
    // would give a pan of -0.5.
    sound->proximity(0, 0, target, 100, false);
    sound->play();
    run(sound, 20);
    EXPECT_DOUBLE_EQ(sound->getActualVolume(), 0.5);
    EXPECT_EQ(sound->get_pan(), 0);
    // This drops the test's only reference. The sound must not keep its target alive, or the
    // volume would stay at 0.5 instead of returning to 1.
    target = nullptr;
    run(sound, 20);
    EXPECT_DOUBLE_EQ(sound->getActualVolume(), 1);
}

TEST_F(PxSoundTest, TheAudibleVolumeMultipliesTheFrontEndTheGroupTheSoundAndProximity) {
    auto frontEnd = std::make_shared<pxe::system::frontEnds::SoundFrontEnd>();
    PxG::sound = frontEnd;
    frontEnd->set_volume(0.5);
    auto group = std::make_shared<PxSoundGroup>(0.5);
    auto sound = loaded();
    // Front end 0.5, group 0.5, own volume 0.8 and proximity 0.5 (50 away at radius 100) multiply
    // to 0.1, the value expected again once muting is lifted.
    sound->set_group(group);
    sound->set_volume(0.8);
    auto target = std::make_shared<Spot>(0, 50);
    sound->proximity(0, 0, target, 100);
    sound->play();
    run(sound, 20);
    EXPECT_DOUBLE_EQ(sound->channel()->soundTransform().volume, 0.5 * 0.5 * 0.8 * 0.5);

    frontEnd->muted = true;
    EXPECT_DOUBLE_EQ(sound->channel()->soundTransform().volume, 0.1) << "not pushed to the sounds";
    run(sound, 20);
    EXPECT_EQ(sound->channel()->soundTransform().volume, 0) << "silent from its next update";
    EXPECT_EQ(sound->amplitude, 0) << "no level is read off a silent channel";
    frontEnd->muted = false;
    run(sound, 20);
    EXPECT_DOUBLE_EQ(sound->channel()->soundTransform().volume, 0.1);
}

TEST_F(PxSoundTest, AmplitudesAreThePeaksOverTheAudibleVolume) {
    // The fixture is a square wave at half of full scale: its peaks are half the audible volume.
    for (const double volume : {1.0, 0.5, 0.2}) {
        auto sound = loaded();
        sound->set_volume(volume);
        // Full right pan leaves the left peak at 0. The overall amplitude is the mean of both
        // sides, (0 + 0.5) / 2 = 0.25. Dividing by the audible volume makes the results equal in
        // each round: at volume 0.2 the right peak is 0.1, and 0.1 / 0.2 = 0.5.
        sound->set_pan(1);
        sound->play();
        run(sound, 20);
        EXPECT_NEAR(sound->amplitudeLeft, 0, 1e-3) << volume;
        EXPECT_NEAR(sound->amplitudeRight, 0.5, 1e-3) << volume;
        EXPECT_NEAR(sound->amplitude, 0.25, 1e-3) << volume;
        sound->stop();
    }
}

TEST_F(PxSoundTest, FadesAreNumberTweensOfTheVolumeAndReplaceEachOther) {
    PluginFrontEnd plugins;  // installs the global tween manager
    // A reference to the manager's own list, not a copy, so later checks see tweens being added
    // and removed.
    const auto& listed = pxe::tweens::PxTween::globalManager->_tweens;
    auto sound = loaded();
    int done = 0;
    // Duration in seconds, target volume and completion callback. Thirty steps of 1/60 s make half
    // a second, so the volume falls from 1 to 0.5, and thirty more finish the fade and take it off
    // the list.
    sound->fadeOut(1, 0, [&] { ++done; });
    for (int i = 0; i < 30; ++i) plugins.update(1.0 / 60);
    EXPECT_NEAR(sound->get_volume(), 0.5, 1e-9) << "half way after 0.5 s";
    for (int i = 0; i < 30; ++i) plugins.update(1.0 / 60);
    EXPECT_EQ(sound->get_volume(), 0);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(listed.empty());

    sound->set_volume(0.6);
    EXPECT_FALSE(sound->get_playing());
    sound->fadeOut(2, 0.2);
    // Holding the old tween keeps it readable after the next fade replaces it in fadeTween.
    const auto out = sound->fadeTween;
    // Duration, from-volume and to-volume. After 0.25 of 0.5 s the volume is 0.1 + (0.7 - 0.1) *
    // 0.5 = 0.4. Until that first step it remains 0.6.
    sound->fadeIn(0.5, 0.1, 0.7);
    EXPECT_TRUE(sound->get_playing()) << "fading in starts a stopped sound";
    EXPECT_FALSE(out->active) << "the running fade is cancelled";
    EXPECT_EQ(listed, (std::vector<std::shared_ptr<pxe::tweens::PxTween>>{sound->fadeTween}));
    EXPECT_EQ(sound->get_volume(), 0.6) << "the from-volume waits for the first step";
    plugins.update(0.25);
    EXPECT_NEAR(sound->get_volume(), 0.4, 1e-12);

    // A step that reaches a destroyed sound does no harm; nor does one that outlives it.
    sound->destroy();
    plugins.update(0.1);
    EXPECT_FALSE(sound->transform());
    sound = nullptr;
    plugins.update(0.1);
}

TEST_F(PxSoundTest, SourcesThatGiveNoSoundLeaveASoundThatDoesNotPlay) {
    const struct {
        const char* name;
        std::function<void(PxSound&)> load;
        bool exists;
    } rows[] = {
        {"an unknown asset id", [](PxSound& s) { s.loadEmbedded("pxe/test/none.wav"); }, true},
        {"an asset that is no sound", [](PxSound& s) { s.loadEmbedded("pxe/test/hello.txt"); }, true},
        {"an address (no streaming)", [](PxSound& s) { s.loadStream("http://example.invalid/song.ogg"); },
         true},
    };
    for (const auto& r : rows) {
        auto sound = loaded();
        // A volume other than the default shows that loading resets the sound even when the source
        // turns out to give nothing: it returns to 1, and the earlier length of 1000 becomes 0.
        sound->set_volume(0.3);
        r.load(*sound);
        EXPECT_EQ(sound->exists, r.exists) << r.name;
        EXPECT_EQ(sound->get_volume(), 1) << r.name << ": loading resets";
        EXPECT_EQ(sound->get_length(), 0) << r.name;
        sound->play();
        EXPECT_FALSE(sound->get_playing()) << r.name;
        EXPECT_FALSE(sound->active) << r.name;
    }

    // A null source changes nothing at all.
    auto sound = loaded();
    sound->set_volume(0.3);
    // Both forms of null have to return before the reset that a failed load goes through, so the
    // volume 0.3 and the loaded sound survive.
    sound->loadEmbedded(nullptr);
    sound->loadEmbedded(std::shared_ptr<kit::Sound>());
    EXPECT_EQ(sound->get_volume(), 0.3);
    EXPECT_EQ(sound->get_length(), 1000);

    // Killed, a sound stops and no longer exists; play then does nothing.
    sound->play();
    sound->kill();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_FALSE(sound->exists);
    sound->play();
    EXPECT_FALSE(sound->get_playing());
    // Killing rewinds the time but keeps the length and the volume, unlike loading, which resets
    // the volume.
    EXPECT_EQ(sound->toString(), "(playing: false | time: 0 | length: 1000 | volume: 0.3)");
}

}  // namespace

namespace {

// The trailing slash matters: file names are appended directly, and the folder row passes this
// string as it is.
const std::string streams = std::string(PIKON_SOURCE_DIR) + "/tests/engine/system/streams/";

TEST_F(PxSoundTest, AStreamLoadsALocalFileAndTakesItsTags) {
    struct Case {
        const char* name;
        std::string url;
        bool loads;
        std::string title, artist;
    };
    const Case cases[] = {
        {"a path with tags", streams + "tagged.ogg", true, "Night Train", "The Pikons"},
        {"a file address", "file://" + streams + "tagged.ogg", true, "Night Train", "The Pikons"},
        {"no tags", streams + "untagged.ogg", true, "", ""},
        {"a missing file", streams + "missing.ogg", false, "", ""},
        {"a folder", streams, false, "", ""},
        {"a web address is never fetched", "http://example.com/song.ogg", false, "", ""},
    };
    for (const auto& c : cases) {
        auto sound = loaded();
        // The old name shows that loading clears it: rows without a title, and those that fail to
        // load, must end with an empty name.
        sound->name = "old";
        // The second argument asks for looping, which is kept even when nothing could be loaded.
        sound->loadStream(c.url, true);
        EXPECT_EQ(sound->get_length() > 0, c.loads) << c.name;
        EXPECT_EQ(sound->name, c.title) << c.name;
        EXPECT_EQ(sound->artist, c.artist) << c.name;
        EXPECT_TRUE(sound->looped) << c.name;
        sound->play();
        EXPECT_EQ(sound->get_playing(), c.loads) << c.name;
    }
}

// No fixture is needed, as localPath is static and only works on the string. A plain path passes
// through unchanged. A file address loses its scheme and an empty or localhost host, and its
// percent escapes are decoded, so %20 becomes a space. Another host or scheme gives nullopt.
TEST(PxSoundLocalPath, OnlyPathsAndLocalFileAddressesNameAFile) {
    using pxe::system::PxSound;
    EXPECT_EQ(PxSound::localPath("music/a.ogg"), "music/a.ogg");
    EXPECT_EQ(PxSound::localPath("file:///tmp/my%20song.ogg"), "/tmp/my song.ogg");
    EXPECT_EQ(PxSound::localPath("file://localhost/tmp/a.ogg"), "/tmp/a.ogg");
    EXPECT_EQ(PxSound::localPath("file://server/share/a.ogg"), std::nullopt);
    EXPECT_EQ(PxSound::localPath("https://example.com/a.ogg"), std::nullopt);
}

}  // namespace

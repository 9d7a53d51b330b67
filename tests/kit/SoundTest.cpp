// Sounds on the headless stage: decoding, positions on the fake clock, loops, stop, peaks and completion.
#include <gtest/gtest.h>

#include <thread>

#include "kit/Assets.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/Lib.hpp"
#include "kit/Sound.hpp"
#include "kit/detail/Mixer.hpp"
#include "test_assets.hpp"

namespace {

// Plays a short test sound through the kit and checks what its channel reports as a fake clock is
// moved by hand. Time passes only through the stage: a test starts a channel, calls advance or
// nextFrame, then reads position, peaks or recorded completions, so expected values follow from
// arithmetic rather than real playback. The fixture supplies a stage already at its first frame
// and a decoded sound. The last two tests go further down, to a missing audio device and to the
// mixer's own output samples.
constexpr double SAMPLE_MS = 1000.0 / 44100;  // one sample frame

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::Assets::registerLibrary(test_assets_files());
        stage = kit::HeadlessStage::create();
        // Times read from getTimer count from this frame, which is why a completion 500 ms into a
        // test is expected as exactly 500.
        stage->nextFrame();  // t = 0
        beep = kit::Assets::getSound("pxe/test/beep.wav");
        ASSERT_NE(beep, nullptr);
    }
    // Listens for the channel's completion, recording when and on which thread it came.
    void watch(const std::shared_ptr<kit::SoundChannel>& channel) {
        // The listener keeps a plain pointer to the fixture, so it must not fire after the test
        // has ended.
        channel->addEventListener(kit::Event::SOUND_COMPLETE, [this](kit::Event&) {
            completedAt.push_back(kit::Lib::getTimer());
            completedOn = std::this_thread::get_id();
        });
    }
    std::shared_ptr<kit::HeadlessStage> stage;
    std::shared_ptr<kit::Sound> beep;
    // A list rather than a flag, so a completion sent twice shows up as a second entry.
    std::vector<int> completedAt;
    // Until a completion arrives this id matches no thread, so the comparison with the main thread
    // cannot pass by accident.
    std::thread::id completedOn;
};

TEST_F(SoundTest, DecodesWavAndOggOnceAndRefusesOtherIds) {
    EXPECT_NEAR(beep->length(), 1000.0, SAMPLE_MS);
    auto ogg = kit::Assets::getMusic("pxe/test/beep.ogg");
    ASSERT_NE(ogg, nullptr);
    EXPECT_NEAR(ogg->length(), 500.0, 1.0);
    EXPECT_EQ(kit::Assets::getSound("pxe/test/beep.wav"), beep) << "decoded once, then cached";
    EXPECT_EQ(kit::Assets::getSound("pxe/test/missing.wav"), nullptr);
    EXPECT_EQ(kit::Assets::getSound("pxe/test/hello.txt"), nullptr);
    EXPECT_EQ(kit::Assets::getMusic("pxe/test/pixels.png"), nullptr);
    // Has the right RIFF and WAVE marks but no format or data chunk, so a check of the marks alone
    // would accept it.
    const unsigned char junk[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_EQ(kit::Sound::fromBytes(junk), nullptr);
}

TEST_F(SoundTest, PlaysFromItsStartTimeAndCompletesAtItsLengthOnTheMainThread) {
    auto channel = beep->play(500);
    ASSERT_NE(channel, nullptr);
    watch(channel);
    EXPECT_NEAR(channel->position(), 500, SAMPLE_MS);
    stage->advance(250);
    EXPECT_NEAR(channel->position(), 750, SAMPLE_MS);
    stage->advance(240);
    EXPECT_NEAR(channel->position(), 990, SAMPLE_MS);
    EXPECT_TRUE(completedAt.empty());
    channel.reset();  // nobody holds it: it plays on regardless
    // Goes from 490 to 510 ms, yet the completion is stamped 500, so advance has to run the frames
    // in between and not just one at its end.
    stage->advance(20);
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_EQ(completedAt[0], 500) << "sent by the first frame at or after the end, 500 ms after the start";
    EXPECT_EQ(completedOn, std::this_thread::get_id());
    stage->advance(1000);
    EXPECT_EQ(completedAt.size(), 1u) << "completes once";
}

TEST_F(SoundTest, LoopsRepeatFromTheStartTime) {
    auto channel = beep->play(600, 2);  // three passes of 400 ms
    watch(channel);
    // The first pass uses 400 of the 500 ms, and the other 100 count from 600 again, giving 700.
    stage->advance(500);
    EXPECT_NEAR(channel->position(), 700, SAMPLE_MS) << "second pass started again at 600";
    // Now at 1190 ms, 10 short of the 1200 that three passes take; the next step to 1220 crosses
    // the end.
    stage->advance(690);
    EXPECT_TRUE(completedAt.empty());
    stage->advance(30);
    EXPECT_EQ(completedAt.size(), 1u);
    EXPECT_NEAR(channel->position(), 1000, SAMPLE_MS) << "rests at the end";
}

TEST_F(SoundTest, StopFreezesThePositionAndSendsNoCompletion) {
    auto channel = beep->play();
    watch(channel);
    stage->advance(300);
    channel->stop();
    stage->advance(2000);
    EXPECT_NEAR(channel->position(), 300, SAMPLE_MS);
    EXPECT_TRUE(completedAt.empty());
    EXPECT_EQ(channel->leftPeak(), 0);
}

TEST_F(SoundTest, PeaksFollowVolumeAndPan) {
    // The fixture is a square wave at half of full scale.
    struct Case {
        double volume, pan, left, right;
    };
    // Pan only lowers the opposite side: at -0.5 the right falls to 0.5 * (1 - 0.5) = 0.25 while
    // the left keeps 0.5.
    const Case cases[] = {
        {1, 0, 0.5, 0.5}, {0.5, 0, 0.25, 0.25}, {1, 1, 0, 0.5}, {1, -0.5, 0.5, 0.25}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        auto channel = beep->play(0, 0, kit::SoundTransform{c.volume, c.pan});
        stage->advance(20);
        EXPECT_NEAR(channel->leftPeak(), c.left, 1e-3) << c.volume << " " << c.pan;
        EXPECT_NEAR(channel->rightPeak(), c.right, 1e-3) << c.volume << " " << c.pan;
        channel->setSoundTransform({1, 0});
        stage->advance(20);
        EXPECT_NEAR(channel->leftPeak(), 0.5, 1e-3) << "a new transform applies to the next block";
        // Letting go of the pointer does not end a channel, so without this it would play on into
        // the next case.
        channel->stop();
    }
}

TEST_F(SoundTest, PitchChangesTheRate) {
    auto channel = beep->play();
    channel->setPitch(2);
    stage->advance(100);
    // 100 ms at double rate covers 200 ms of sound; the tolerance doubles as well, since each
    // output frame steps over two sample frames.
    EXPECT_NEAR(channel->position(), 200, 2 * SAMPLE_MS);
    channel->stop();
}

TEST_F(SoundTest, AStartPastTheEndCompletesAtTheNextFrame) {
    auto channel = beep->play(5000);
    watch(channel);
    // The start is clamped to the sound's length. Completion waits for a frame, so a listener
    // added after play still hears it.
    EXPECT_NEAR(channel->position(), 1000, SAMPLE_MS);
    stage->nextFrame();
    EXPECT_EQ(completedAt.size(), 1u);
}

}  // namespace

namespace {

// A machine without a sound device: sounds still load, play and complete, silently, and the kit says so
// once on standard error.
TEST(SoundWithoutDevice, RunsSilentlyAndSaysSoOnce) {
    kit::Assets::registerLibrary(test_assets_files());
    kit::testing::restartAudio("no-such-audio-driver");
    ::testing::internal::CaptureStderr();
    auto stage = kit::HeadlessStage::create();
    auto wav = kit::Sound::fromBytes(kit::Assets::getBytes("pxe/test/beep.wav"));
    auto ogg = kit::Sound::fromBytes(kit::Assets::getBytes("pxe/test/beep.ogg"));
    std::string err = ::testing::internal::GetCapturedStderr();
    // Done before the ASSERTs, because a failing one returns at once and would leave later tests
    // on the unusable driver.
    kit::testing::restartAudio("dummy");
    ASSERT_NE(wav, nullptr);
    ASSERT_NE(ogg, nullptr);
    EXPECT_NE(err.find("No audio device"), std::string::npos) << err;
    // First and last match being equal means a single one, but both would also be npos with no
    // message, hence the check before.
    EXPECT_EQ(err.find("No audio device"), err.rfind("No audio device")) << "said once: " << err;
    bool completed = false;
    auto channel = wav->play(900);
    channel->addEventListener(kit::Event::SOUND_COMPLETE, [&](kit::Event&) { completed = true; });
    stage->advance(200);
    EXPECT_TRUE(completed);
}

}  // namespace

namespace {

// Gains no channel should have (NaN, or a group volume far past 1) still mix to bounded samples: a NaN
// voice adds nothing and a huge one clips at full scale instead of overflowing the sum.
TEST_F(SoundTest, WildGainsMixToBoundedSamples) {
    auto& mixer = kit::detail::Mixer::instance();
    auto pcm = mixer.decode(kit::Assets::getBytes("pxe/test/beep.wav"));
    ASSERT_NE(pcm, nullptr);
    struct Case {
        double volume;
        bool silent;
    };
    // The last gain is finite as a double but far beyond what a float can hold.
    const Case cases[] = {{std::nan(""), true}, {1e12, false}, {-1e300, false}};
    for (const auto& c : cases) {
        auto voice = std::make_shared<kit::detail::Voice>();
        voice->pcm = pcm;
        voice->volume = c.volume;
        mixer.start(voice);
        // 64 stereo frames, prefilled with 1 so that silence has to be written by mix and not
        // merely left in the buffer.
        std::vector<std::int16_t> out(2 * 64, 1);
        mixer.mix(out.data(), 64);
        mixer.stop(voice);
        for (std::int16_t s : out) {
            if (c.silent) {
                EXPECT_EQ(s, 0) << c.volume;
            } else {
                EXPECT_TRUE(s == 32767 || s == -32768 || s == 0) << c.volume << " gave " << s;
            }
        }
    }
}

}  // namespace

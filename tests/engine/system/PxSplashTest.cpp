// PxSplash: the settings it takes over, its five logo parts on their timers, the fade on the tween manager
// and the hand-over that starts the game; and how a later game reset skips it.
#include <gtest/gtest.h>

#include "engine/PxCamera.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/system/PxSplash.hpp"
#include "engine/system/ui/PxFocusLostScreen.hpp"
#include "engine/tweens/PxEase.hpp"
#include "engine/tweens/PxTweenManager.hpp"
#include "engine/tweens/misc/VarTween.hpp"
#include "engine/util/PxTimerManager.hpp"
#include "tests/support/engine/GameHarness.hpp"

using namespace harness;
using pxe::PxG;
using pxe::system::PxSplash;
using pxe::tweens::PxEase;
using pxe::tweens::PxTween;
using pxe::tweens::misc::VarTween;
using pxe::util::PxTimer;

namespace {

// Runs a real game whose first state is the splash, then steps stage frames and checks each phase:
// settings set aside, parts drawn by the global timers, a fade by two global tweens, and the
// switch to the test's own state. SetUp installs the sound hook and the background colour before
// start(), because the splash plays its sound and takes over the colour during the start. The
// journal collects the spy state's calls and the gameStarted signal in order, so one string can
// prove the whole hand-over sequence.
struct SplashTest : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        PxSplash::services.playSound = [this](const std::string& id) { sounds.push_back(id); };
        // The colour before the splash, on a default camera that the game's first reset replaces.
        PxG::cameras->reset(std::make_shared<pxe::PxCamera>());
        PxG::cameras->set_bgColor(0x12345678);
        // Drops entries written before this game, so the exact journal strings in the tests hold
        // its events only.
        journal.entries.clear();
        start(make("first"), 60, 60, false);
        // Adding the listener after start() is early enough, since the signal only comes at the
        // hand-over. It stays connected through a reset, which lets the last test check for its
        // absence.
        PxG::signals->gameStarted.add([] { journal.add("gameStarted"); });
        splash = std::dynamic_pointer_cast<PxSplash>(PxG::get_state());
    }
    // Runs frames until the splash has drawn part parts; false when it does not get there.
    bool runUntilPart(int part) {
        // The guard ends the loop if the timers never fire. The last part is due at 0.636 s, about
        // 39 frames at 60 per second.
        for (int guard = 0; splash->_curPart < part && guard < 200; ++guard) stage->nextFrame();
        return splash->_curPart == part;
    }
    std::vector<std::string> sounds;
    std::shared_ptr<PxSplash> splash;
};

TEST_F(SplashTest, TheFirstStateIsTheSplashWithTheGameSettingsSetAside) {
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(journal.since(), "") << "the game's own first state waits";
    EXPECT_EQ(PxG::cameras->get_bgColor(), pxe::util::PxColor::BLACK);
    // The detour through int32 turns the signed colour into its unsigned bit pattern, which also
    // checks that the black is opaque.
    EXPECT_EQ(static_cast<std::uint32_t>(std::int32_t(PxG::cameras->get_bgColor())), 0xFF000000u);
    EXPECT_FALSE(PxG::fixedTimestep);
    EXPECT_FALSE(PxG::autoPause);
    EXPECT_FALSE(PxG::keys->enabled);
    std::vector<double> timerSeconds;
    for (const auto& timer : PxTimer::globalManager->_timers) timerSeconds.push_back(timer->time);
    EXPECT_EQ(timerSeconds, (std::vector<double>{0.041, 0.184, 0.334, 0.495, 0.636}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"pxe/sounds/pxe.ogg"}));
    EXPECT_TRUE(stage->contains(splash->_sprite));
    EXPECT_FALSE(game->contains(splash->_sprite)) << "on the stage itself, outside the game object";
    EXPECT_EQ(splash->_text->text(), "Corvane");
    EXPECT_EQ(splash->_sprite->x(), 416);
    EXPECT_EQ(splash->_sprite->y(), 220);
    EXPECT_EQ(splash->_text->y(), 300);
    EXPECT_EQ(splash->_text->width(), 832);

    stage->nextFrame();
    stage->keyDown(pxe::input::keyboard::PxKey::SPACE, ' ');
    stage->focusOut();
    // Gives the game time to react to the key and the focus loss; checked at once, the
    // expectations could pass merely because nothing had been processed.
    stage->advance(100);
    EXPECT_FALSE(PxG::keys->pressed->get_SPACE()) << "keys are ignored during the splash";
    EXPECT_FALSE(game->_focusLostScreen->visible()) << "and a focus loss does not pause it";
}

TEST_F(SplashTest, EachTimerDrawsTheNextPartInItsColourAtItsTime) {
    const std::uint32_t colours[] = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    const double times[] = {0.041, 0.184, 0.334, 0.495, 0.636};
    // A point of each part, from the logo's centre at (416, 220).
    const int probes[][2] = {{0, 0}, {-45, -45}, {45, -45}, {-45, 45}, {45, 45}};
    double clock = 0, lastStep = 0;
    PxG::signals->postUpdate.add([&] {
        lastStep = PxG::elapsed;
        clock += PxG::elapsed;
    });
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stage->framebuffer().getPixel32(416 + probes[i][0], 220 + probes[i][1]) & 0xFFFFFF, 0u)
            << "part " << i;
        ASSERT_TRUE(runUntilPart(i + 1)) << "part " << i;
        EXPECT_GE(clock, times[i]) << "part " << i;
        // Together with the line above this brackets the drawing step. With steps of 1/60 s the
        // 0.041 timer runs out in step 3: the clock reads 0.050, and 0.033 one step earlier.
        EXPECT_LT(clock - lastStep, times[i]) << "drawn in the step its timer ran out, part " << i;
        // The fade starts in the step of the last part, and the tween manager moves it in that same step.
        const double alpha = i < 4 ? 1.0 : splash->_sprite->alpha();
        const std::uint32_t drawn = stage->framebuffer().getPixel32(416 + probes[i][0], 220 + probes[i][1]);
        for (const int shift : {0, 8, 16}) {
            // Over black, a faded channel is its value times alpha: blue 0xFB (251) at alpha 0.99
            // gives about 248.5, and the tolerance of 1 absorbs rounding.
            const double expected = ((colours[i] >> shift) & 0xFF) * alpha;
            EXPECT_NEAR((drawn >> shift) & 0xFF, expected, 1) << "part " << i << ", shift " << shift;
        }
        EXPECT_EQ(splash->_text->defaultTextFormat().color, colours[i]);
        EXPECT_EQ(PxTween::globalManager->_tweens.size(), i < 4 ? 0u : 2u) << "part " << i;
    }
    EXPECT_LT(splash->_sprite->alpha(), 1);
    EXPECT_TRUE(PxTimer::globalManager->_timers.empty());
    const auto& fades = PxTween::globalManager->_tweens;
    ASSERT_EQ(fades.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto fade = std::dynamic_pointer_cast<VarTween>(fades[i]);
        ASSERT_NE(fade, nullptr);
        // The first arm is spelled as shared_ptr<void> so that both arms of the conditional have a
        // common type; the comparison is by address.
        EXPECT_EQ(fade->_object.object(), i == 0 ? std::shared_ptr<void>(splash->_sprite) : splash->_text);
        EXPECT_EQ(fade->duration, 3);
    }
}

TEST_F(SplashTest, TheFadeEndsTheSplashRestoresTheSettingsAndStartsTheGameWithGameStarted) {
    // Own references, so that both objects can still be checked after the splash state has ended.
    const auto sprite = splash->_sprite;
    const auto text = splash->_text;
    ASSERT_TRUE(runUntilPart(5));
    // quadOut(0.5) is 0.75, so alpha should be near 0.25. The tolerance of 0.02 leaves room for a
    // few frames of offset.
    stage->advance(1500);
    // Half of the 3 s quadratic ease-out fade.
    EXPECT_NEAR(sprite->alpha(), 1 - PxEase::quadOut(0.5), 0.02);
    EXPECT_EQ(text->alpha(), sprite->alpha());
    EXPECT_FALSE(PxG::fixedTimestep);

    for (int guard = 0; PxG::get_state() == splash && guard < 400; ++guard) stage->nextFrame();
    EXPECT_EQ(sprite->alpha(), 0);
    EXPECT_EQ(text->alpha(), 0);
    EXPECT_EQ(static_cast<std::int32_t>(PxG::cameras->get_bgColor()), 0x12345678);
    EXPECT_TRUE(PxG::fixedTimestep);
    EXPECT_TRUE(PxG::autoPause);
    EXPECT_TRUE(PxG::keys->enabled);
    EXPECT_FALSE(stage->contains(sprite));
    EXPECT_FALSE(stage->contains(text));
    EXPECT_EQ(journal.since(), "first.create gameStarted first.update first.draw");
    EXPECT_FALSE(splash->exists);

    // Marked after the hand-over, so the gameStarted it journaled is not counted against the
    // reset.
    std::size_t from = mark();
    PxG::resetGame();
    runSteps(1);
    EXPECT_EQ(journal.since(from).find("gameStarted"), std::string::npos)
        << "after a shown splash, resets start the first state directly and quietly";
    EXPECT_NE(std::dynamic_pointer_cast<SpyState>(PxG::get_state()), nullptr);
}

}  // namespace

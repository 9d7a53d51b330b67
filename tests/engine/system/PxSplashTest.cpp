// PxSplash: the settings it takes over, its five timed logo parts, the fade and the hand-over that starts
// the game; and how a later game reset skips it.
#include <gtest/gtest.h>

#include "../GameHarness.hpp"
#include "engine/PxCamera.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/system/PxSplash.hpp"
#include "engine/system/ui/PxFocusLostScreen.hpp"

using namespace harness;
using pxe::PxG;
using pxe::system::PxSplash;

namespace {

struct SplashTest : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        auto& services = PxSplash::services;
        services.startTimer = [this](double seconds, std::function<void()> callback) {
            timerSeconds.push_back(seconds);
            timers.push_back(std::move(callback));
        };
        services.fadeOut = [this](std::shared_ptr<kit::DisplayObject> object, double seconds,
                                  std::function<void()> onComplete) {
            faded.push_back(object);
            EXPECT_EQ(seconds, 3.0);
            if (onComplete) completions.push_back(std::move(onComplete));
        };
        services.playSound = [this](const std::string& id) { sounds.push_back(id); };
        // The colour before the splash, on a default camera that the game's first reset replaces.
        PxG::cameras->reset(std::make_shared<pxe::PxCamera>());
        PxG::cameras->set_bgColor(0x12345678);
        journal.entries.clear();
        start(make("first"), 60, 60, false);
        PxG::signals->gameStarted.add([] { journal.add("gameStarted"); });
        splash = std::dynamic_pointer_cast<PxSplash>(PxG::get_state());
    }
    std::vector<double> timerSeconds;
    std::vector<std::function<void()>> timers;
    std::vector<std::shared_ptr<kit::DisplayObject>> faded;
    std::vector<std::function<void()>> completions;
    std::vector<std::string> sounds;
    std::shared_ptr<PxSplash> splash;
};

TEST_F(SplashTest, TheFirstStateIsTheSplashWithTheGameSettingsSetAside) {
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(journal.since(), "") << "the game's own first state waits";
    EXPECT_EQ(PxG::cameras->get_bgColor(), pxe::util::PxColor::BLACK);
    EXPECT_EQ(static_cast<std::uint32_t>(std::int32_t(PxG::cameras->get_bgColor())), 0xFF000000u);
    EXPECT_FALSE(PxG::fixedTimestep);
    EXPECT_FALSE(PxG::autoPause);
    EXPECT_FALSE(PxG::keys->enabled);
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
    stage->advance(100);
    EXPECT_FALSE(PxG::keys->pressed->get_SPACE()) << "keys are ignored during the splash";
    EXPECT_FALSE(game->_focusLostScreen->visible()) << "and a focus loss does not pause it";
}

TEST_F(SplashTest, EachTimerDrawsTheNextPartInItsColour) {
    const std::uint32_t colours[] = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    // A point of each part, from the logo's centre at (416, 220).
    const int probes[][2] = {{0, 0}, {-45, -45}, {45, -45}, {-45, 45}, {45, 45}};
    ASSERT_EQ(timers.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const auto& frame = stage->framebuffer();
        EXPECT_EQ(frame.getPixel32(416 + probes[i][0], 220 + probes[i][1]) & 0xFFFFFF, 0u) << "part " << i;
        timers[static_cast<std::size_t>(i)]();
        const auto& after = stage->framebuffer();
        EXPECT_EQ(after.getPixel32(416 + probes[i][0], 220 + probes[i][1]) & 0xFFFFFF, colours[i])
            << "part " << i;
        EXPECT_EQ(splash->_text->defaultTextFormat().color, colours[i]);
        EXPECT_EQ(faded.size(), i < 4 ? 0u : 2u);
    }
    EXPECT_EQ(faded[0], splash->_sprite);
    EXPECT_EQ(faded[1], splash->_text);
    EXPECT_EQ(completions.size(), 1u) << "only the sprite's fade ends the splash";
}

TEST_F(SplashTest, TheEndRestoresTheSettingsAndStartsTheGameWithGameStarted) {
    for (auto& timer : timers) timer();
    auto sprite = splash->_sprite;
    completions.at(0)();
    EXPECT_EQ(static_cast<std::int32_t>(PxG::cameras->get_bgColor()), 0x12345678);
    EXPECT_TRUE(PxG::fixedTimestep);
    EXPECT_TRUE(PxG::autoPause);
    EXPECT_TRUE(PxG::keys->enabled);
    EXPECT_FALSE(stage->contains(sprite));
    runSteps(1);
    EXPECT_EQ(journal.since(), "first.create gameStarted first.update first.draw");
    EXPECT_FALSE(splash->exists);

    std::size_t from = mark();
    PxG::resetGame();
    runSteps(1);
    EXPECT_EQ(journal.since(from).find("gameStarted"), std::string::npos)
        << "after a shown splash, resets start the first state directly and quietly";
    EXPECT_NE(std::dynamic_pointer_cast<SpyState>(PxG::get_state()), nullptr);
}

}  // namespace

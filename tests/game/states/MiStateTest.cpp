// MiState: the studio image fades in from black, the engine logo comes at 2 s, the title screen is requested
// at 4 s whatever is pressed, and the registry is started again.
#include <gtest/gtest.h>

#include <memory>

#include "engine/PxCamera.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/states/MiState.hpp"
#include "tests/game/states/StartScreensFixture.hpp"

namespace {

using pxe::PxG;
using pxe::input::keyboard::PxKey;
using states::MiState;

struct SplashTest : startscreens::StartScreensTest {};

TEST_F(SplashTest, FadesInTheStudioImageThenShowsTheEngineLogoAndRequestsTheTitleAt4sWhateverIsPressed) {
    const auto catalogue = Reg::levelManager;
    const auto splash = begin(std::make_shared<MiState>());
    EXPECT_EQ(Reg::levelManager, catalogue) << "the second start keeps the catalogue";
    ASSERT_NE(Reg::statBox, nullptr);
    EXPECT_FALSE(PxG::mouse->get_visible());

    const auto& camera = *PxG::camera;
    EXPECT_EQ(camera._fxFadeColor, static_cast<std::int32_t>(0xFF000000u));
    EXPECT_TRUE(camera._fxFadeIn);
    EXPECT_DOUBLE_EQ(camera._fxFadeDuration, 0.2);
    EXPECT_GT(camera._fxFadeAlpha, 0.9) << "black at first";
    runSteps(12);
    EXPECT_DOUBLE_EQ(camera._fxFadeAlpha, 0) << "clear after 0.2 s";
    ASSERT_EQ(splash->members().size(), 1u);
    EXPECT_EQ(splash->members()[0], splash->_miLogo);

    // No key shortens it: every step from here on has a key going down or up.
    const int keys[] = {PxKey::SPACE, PxKey::C, PxKey::X, PxKey::ESCAPE, PxKey::ENTER};
    int pressed = 0;
    const auto pressUntil = [&](double seconds) {
        while (this->seconds() + 1e-9 < seconds) press(keys[pressed++ % 5]);
    };
    pressUntil(119 / 60.0);
    EXPECT_EQ(splash->members().size(), 1u) << "still the studio image just before 2 s";
    // The timer sums steps of 1/60 s, which reach 2 s one step late in floating point.
    runSteps(2);
    ASSERT_EQ(splash->members().size(), 2u) << "the engine logo at 2 s";
    EXPECT_EQ(splash->members()[1], splash->_hfLogo);
    EXPECT_DOUBLE_EQ(splash->_hfLogo->x, 0);
    EXPECT_DOUBLE_EQ(splash->_hfLogo->get_width(), 416);

    pressUntil(239 / 60.0);
    EXPECT_EQ(PxG::get_state(), splash) << "still the splash just before 4 s";
    runSteps(4);
    EXPECT_EQ(screen(), "title") << "requested at 4 s, shown from the next step";
}

}  // namespace

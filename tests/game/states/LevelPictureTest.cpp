// A level frame in windows of several sizes: the game's picture at its own size (416 x 240 at zoom 2) is a
// golden image, and a bigger window shows exactly that picture enlarged by the nearest-neighbour rule where
// the ratio scale mode puts the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/system/frontEnds/CameraFrontEnd.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/states/PlayState.hpp"
#include "kit/HeadlessStage.hpp"
#include "tests/game/ScreenFixture.hpp"

namespace {

struct Elsewhere : pxe::PxState {};

// The game as it runs, at zoom 2 in its 832 x 480 window, playing the busy fixture map as level 1-2.
struct LevelPictureTest : screens::ScreenTest {
    void SetUp() override {
        ScreenTest::SetUp();
        stage = kit::HeadlessStage::create(832, 480);
        start(harness::quiet());
        pxe::PxG::mouse->set_visible(false);
        runSteps(1);
        Reg::soundBank = std::make_shared<helpers::SoundBank>();
        Reg::levelManager = std::make_shared<helpers::LevelManager>(catalogue::usualMaps());
        Reg::statBox = std::make_shared<helpers::StatBox>();
        Reg::levelManager->nextStates.levelState = [] { return std::make_shared<Elsewhere>(); };
        Reg::levelManager->nextStates.menuState = [] { return std::make_shared<Elsewhere>(); };
        useLocale("en-EN");
        Reg::levelManager->loadWorldLevel(0, 1);
        Reg::levelManager->currentLevel->path = "play/busy.tmx";
        states::PlayState::hasBeenReset = true;
        pxe::PxG::switchState(std::make_shared<states::PlayState>());
        runSteps(90);  // the entrance is open and the level's objects are on the move
    }
    void TearDown() override {
        states::PlayState::hasBeenReset = false;
        ScreenTest::TearDown();
    }
};

TEST_F(LevelPictureTest, BiggerWindowsShowTheGamesPictureEnlargedByTheNearestPixelRule) {
    ASSERT_NE(std::dynamic_pointer_cast<states::PlayState>(pxe::PxG::get_state()), nullptr);
    // Nothing but the cameras moves from here on: after each resize they take their new places (as in their
    // update) and the same frame is drawn again.
    const auto redraw = [this] {
        pxe::PxG::cameras->update(0);
        game->draw();
    };
    redraw();
    const auto picture = stage->framebuffer().clone();
    EXPECT_TRUE(testsupport::Golden::matches(*picture, "tests/game/states/golden/level_picture.png", {0, 0}));

    struct Case {
        int width, height;
        int left, top, gameWidth, gameHeight;  // where the ratio scale mode puts the game
    };
    const Case cases[] = {
        {1248, 720, 0, 0, 1248, 720},  // zoom 3: every game pixel 3 x 3 window pixels
        {1000, 560, 15, 0, 970, 560},  // letterboxed, not a whole zoom
        {1920, 1080, 24, 0, 1872, 1080},
        {832, 480, 0, 0, 832, 480},  // back in the game's own window: the picture itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        stage->windowResized(c.width, c.height);
        redraw();
        const kit::BitmapData& window = stage->framebuffer();
        ASSERT_EQ(window.width(), c.width);
        ASSERT_EQ(window.height(), c.height);
        // The game's part of the window; the bars show the game's own backdrop, which the picture does not.
        std::int64_t differing = 0;
        for (int gy = 0; gy < c.gameHeight; ++gy) {
            for (int gx = 0; gx < c.gameWidth; ++gx) {
                const std::uint32_t expected =
                    picture->getPixel32(int((2 * std::int64_t(gx) + 1) * 832 / (2 * c.gameWidth)),
                                        int((2 * std::int64_t(gy) + 1) * 480 / (2 * c.gameHeight)));
                differing += window.getPixel32(c.left + gx, c.top + gy) != expected;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace

// The scale modes: game size, scale and offset for windows of several shapes in the stretching, ratio and
// filling modes; alignment; and the game object placed at the offset through real window resizes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../../CameraFixture.hpp"
#include "engine/PxGame.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/system/scaleModes/BaseScaleMode.hpp"
#include "engine/system/scaleModes/RatioScaleMode.hpp"
#include "kit/StagePicture.hpp"

namespace {

using cameratest::CameraTest;
using pxe::PxG;
using pxe::system::scaleModes::BaseScaleMode;
using pxe::system::scaleModes::RatioScaleMode;
using pxe::util::PxHorizontalAlign;
using pxe::util::PxVerticalAlign;

using ScaleModeTest = CameraTest;

struct Pair {
    double x, y;
    bool operator==(const Pair&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pair& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}
Pair pair(const std::shared_ptr<pxe::math::PxPoint>& point) {
    return {point->x, point->y};
}

TEST_F(ScaleModeTest, EachModeFitsTheGameIntoTheWindow) {
    begin();
    enum Kind { BASE, RATIO, FILL };
    struct Case {
        Kind kind;
        int width, height;
        Pair gameSize, scale, offset;
        // What the stage draws at 832 x 480 and enlarges; none when the window takes the game at zoom 2 or
        // less, which the stage draws at the window's size.
        std::optional<kit::StagePicture> picture;
    };
    const Case cases[] = {
        {RATIO, 832, 480, {832, 480}, {1, 1}, {0, 0}, std::nullopt},
        {RATIO, 1000, 480, {832, 480}, {1, 1}, {84, 0}, std::nullopt},
        {RATIO, 832, 600, {832, 480}, {1, 1}, {0, 60}, std::nullopt},
        {RATIO, 1664, 960, {1664, 960}, {2, 2}, {0, 0}, kit::StagePicture{0, 0, 1664, 960, 832, 480}},
        {RATIO,
         1920,
         1080,
         {1872, 1080},
         {2.25, 2.25},
         {24, 0},
         kit::StagePicture{24, 0, 1872, 1080, 832, 480}},
        {RATIO, 1001, 480, {832, 480}, {1, 1}, {85, 0}, std::nullopt},  // half a pixel rounds up
        {FILL,
         1000,
         480,
         {1000, 576},
         {1000.0 / 832, 1.2},
         {0, -48},
         kit::StagePicture{0, -48, 1000, 576, 832, 480}},
        {FILL, 832, 480, {832, 480}, {1, 1}, {0, 0}, std::nullopt},
        // Stretched: wider than the picture but no higher; the height is drawn as it is.
        {BASE,
         1000,
         480,
         {1000, 480},
         {1000.0 / 832, 1},
         {0, 0},
         kit::StagePicture{0, 0, 1000, 480, 832, 480}},
        {BASE, 416, 240, {416, 240}, {0.5, 0.5}, {0, 0}, std::nullopt},
        {RATIO, 1000, 0, {0, 0}, {0, 0}, {500, 0}, std::nullopt},  // a window 0 high still measures
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.width << "x" << c.height);
        std::shared_ptr<BaseScaleMode> mode;
        if (c.kind == BASE)
            mode = std::make_shared<BaseScaleMode>();
        else
            mode = std::make_shared<RatioScaleMode>(c.kind == FILL);
        PxG::width = 100;
        mode->onMeasure(c.width, c.height);
        EXPECT_EQ(PxG::width, 416) << "the game area keeps its initial size";
        EXPECT_EQ(pair(mode->deviceSize), (Pair{double(c.width), double(c.height)}));
        EXPECT_EQ(pair(mode->gameSize), c.gameSize);
        EXPECT_EQ(pair(mode->scale), c.scale);
        EXPECT_EQ(pair(mode->offset), c.offset);
        EXPECT_EQ(game->x(), c.offset.x);
        EXPECT_EQ(game->y(), c.offset.y);
        EXPECT_EQ(stage->picture(), c.picture);
    }
}

// The window shows the game's picture enlarged: the bars beside it keep the stage's colour, and the mouse
// at the window's corners and at the game's own corners reads the game positions the mode's scale and offset
// give (the pointer is never moved by the enlargement).
TEST_F(ScaleModeTest, LetterboxBarsAndTheMouseAtSeveralWindowSizes) {
    const auto camera = begin();
    camera->bgColor = cameratest::argb(0xFF3366AAu);
    struct Corner {
        double windowX, windowY;
        int screenX, screenY;  // the mouse in the main camera, game pixels
    };
    struct Case {
        int width, height;
        int left, top, right, bottom;  // the game's pixels in the window: [left, right) x [top, bottom)
        Corner corners[3];
    };
    const Case cases[] = {
        {832, 480, 0, 0, 832, 480, {{0, 0, 0, 0}, {831, 479, 415, 239}, {416, 240, 208, 120}}},
        {1248, 720, 0, 0, 1248, 720, {{0, 0, 0, 0}, {1247, 719, 415, 239}, {3, 3, 1, 1}}},
        {1000, 560, 15, 0, 985, 560, {{0, 0, -6, 0}, {999, 559, 422, 239}, {984, 559, 415, 239}}},
        {832, 600, 0, 60, 832, 540, {{0, 0, 0, -30}, {831, 599, 415, 269}, {831, 539, 415, 239}}},
        {1920, 1080, 24, 0, 1896, 1080, {{0, 0, -5, 0}, {1919, 1079, 421, 239}, {1895, 1079, 415, 239}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        stage->windowResized(c.width, c.height);
        for (const auto& corner : c.corners) {
            stage->mouseMove(corner.windowX, corner.windowY);
            runSteps(1);
            EXPECT_EQ(PxG::mouse->screenX, corner.screenX) << corner.windowX << "," << corner.windowY;
            EXPECT_EQ(PxG::mouse->screenY, corner.screenY) << corner.windowX << "," << corner.windowY;
        }
        const kit::BitmapData& window = stage->framebuffer();
        ASSERT_EQ(window.width(), c.width);
        const std::uint32_t bar = 0xFF000000u | stage->color(), inGame = 0xFF3366AAu;
        const int midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
        EXPECT_EQ(window.getPixel32(c.left, midY), inGame);
        EXPECT_EQ(window.getPixel32(c.right - 1, midY), inGame);
        EXPECT_EQ(window.getPixel32(midX, c.top), inGame);
        EXPECT_EQ(window.getPixel32(midX, c.bottom - 1), inGame);
        if (c.left > 0) {
            EXPECT_EQ(window.getPixel32(c.left - 1, midY), bar);
        }
        if (c.right < c.width) {
            EXPECT_EQ(window.getPixel32(c.right, midY), bar);
        }
        if (c.top > 0) {
            EXPECT_EQ(window.getPixel32(midX, c.top - 1), bar);
        }
        if (c.bottom < c.height) {
            EXPECT_EQ(window.getPixel32(midX, c.bottom), bar);
        }
    }
}

TEST_F(ScaleModeTest, AlignmentMovesTheGameAtOnce) {
    begin();
    const auto mode = std::make_shared<RatioScaleMode>();
    mode->onMeasure(1000, 600);  // 1000 x 576 fits: 0 wide, 24 high to spare
    struct Case {
        PxHorizontalAlign horizontal;
        PxVerticalAlign vertical;
        Pair offset;
    };
    const Case cases[] = {
        {PxHorizontalAlign::RIGHT, PxVerticalAlign::BOTTOM, {0, 24}},
        {PxHorizontalAlign::LEFT, PxVerticalAlign::TOP, {0, 0}},
        {PxHorizontalAlign::CENTER, PxVerticalAlign::CENTER, {0, 12}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mode->set_horizontalAlign(c.horizontal), c.horizontal);
        EXPECT_EQ(mode->set_verticalAlign(c.vertical), c.vertical);
        EXPECT_EQ(pair(mode->offset), c.offset);
        EXPECT_EQ(game->y(), c.offset.y);
    }
    mode->onMeasure(1200, 480);
    mode->set_horizontalAlign(PxHorizontalAlign::RIGHT);
    EXPECT_EQ(game->x(), 1200 - 832);
}

TEST_F(ScaleModeTest, WindowResizesReachTheModeAndTheCamerasButAResizeToZeroIsNeverSeen) {
    const auto camera = begin();
    const auto mode = PxG::get_scaleMode();
    ASSERT_NE(std::dynamic_pointer_cast<RatioScaleMode>(mode), nullptr) << "the engine starts letterboxed";
    EXPECT_EQ(pair(mode->gameSize), (Pair{832, 480}));

    stage->windowResized(1000, 480);
    EXPECT_EQ(game->x(), 84);
    EXPECT_EQ(camera->canvas->scaleX(), 2);

    stage->windowResized(0, 0);
    stage->windowResized(1000, 0);
    EXPECT_EQ(pair(mode->deviceSize), (Pair{1000, 480}));
    EXPECT_EQ(game->x(), 84);

    stage->setScreenSize(1920, 1080);
    PxG::set_fullscreen(true);
    runSteps(1);
    EXPECT_EQ(pair(mode->gameSize), (Pair{1872, 1080}));
    EXPECT_EQ(game->x(), 24);
    EXPECT_EQ(camera->canvas->scaleX(), 4.5);
    EXPECT_EQ(camera->flashSprite->x(), 936);
    EXPECT_EQ(camera->_scrollRect->scrollRect()->height, 1080);

    // A new mode measures the window as soon as it is installed.
    PxG::set_scaleMode(std::make_shared<BaseScaleMode>());
    EXPECT_EQ(game->x(), 0);
    EXPECT_EQ(pair(PxG::get_scaleMode()->scale), (Pair{1920.0 / 832, 1080.0 / 480}));
}

}  // namespace

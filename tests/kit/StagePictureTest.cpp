// A stage picture drawn small and enlarged to the window: against the same display list drawn at the
// window's size, and against the enlargement's rule applied to the picture drawn on its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kit/Bitmap.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Graphics.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/Renderer.hpp"
#include "kit/Sprite.hpp"
#include "kit/StagePicture.hpp"

namespace {

constexpr int GAME_W = 416, GAME_H = 240;  // game pixels; the picture is drawn at zoom 2
constexpr std::uint32_t BACKGROUND = 0xFF203040;

// A small scene of game pixels: a patterned bitmap at whole positions (one partly off the game's left edge,
// clipped like a camera clips), a translucent fill, and with halfPixel a bitmap half a game pixel off the
// grid.
std::shared_ptr<kit::Sprite> scene(double x, double y, double zoomX, double zoomY, bool halfPixel) {
    auto pattern = std::make_shared<kit::BitmapData>(24, 16, true, 0);
    for (int py = 0; py < 16; ++py)
        for (int px = 0; px < 24; ++px)
            if ((px * 7 + py * 3) % 5 != 0)
                pattern->setPixel32(px, py,
                                    0xFF000000u | std::uint32_t(px * 10) << 16 | std::uint32_t(py * 15) << 8 |
                                        std::uint32_t((px + py) * 5));
    auto root = std::make_shared<kit::Sprite>();
    root->setX(x);
    root->setY(y);
    root->setScaleX(zoomX);
    root->setScaleY(zoomY);
    root->setScrollRect(kit::Rectangle(0, 0, GAME_W, GAME_H));
    auto& g = root->graphics();
    g.beginFill(0x4080C0);
    g.drawRect(0, 0, GAME_W, GAME_H);
    g.endFill();
    g.beginFill(0xFFE000, 0.5);
    g.drawRect(100, 50, 31, 21);
    g.endFill();
    const double places[][2] = {{10, 20}, {-8, 100}, {390, 225}, {200, 120}};
    for (const auto& at : places) {
        auto b = std::make_shared<kit::Bitmap>(pattern);
        b->setX(at[0]);
        b->setY(at[1]);
        root->addChild(b);
    }
    if (halfPixel) {
        auto b = std::make_shared<kit::Bitmap>(pattern);
        b->setX(300.5);
        b->setY(60.5);
        root->addChild(b);
    }
    return root;
}

std::vector<std::uint32_t> pixels(const kit::BitmapData& b) {
    return {b.data(), b.data() + std::size_t(b.width()) * std::size_t(b.height())};
}

struct PictureCase {
    int width, height;       // the window
    kit::StagePicture view;  // where the game sits in it, and its picture at zoom 2
    bool whole;              // window pixels per game pixel are whole on both axes
};

// The ratio scale mode's placements of a 416 x 240 game, and the filling mode's overflowing one.
const PictureCase CASES[] = {
    {1248, 720, {0, 0, 1248, 720, 832, 480}, true},      // zoom 3
    {1300, 760, {26, 20, 1248, 720, 832, 480}, true},    // zoom 3, letterboxed on both axes
    {1664, 960, {0, 0, 1664, 960, 832, 480}, true},      // zoom 4
    {3840, 2160, {48, 0, 3744, 2160, 832, 480}, true},   // zoom 9: 4K
    {1000, 560, {15, 0, 970, 560, 832, 480}, false},     // letterboxed, not a whole zoom
    {1920, 1080, {24, 0, 1872, 1080, 832, 480}, false},  // zoom 4.5
    {1000, 480, {0, -48, 1000, 576, 832, 480}, false},   // the game overflows the window
};

TEST(StagePicture, AtWholeZoomsTheEnlargedPictureIsTheFrameDrawnAtTheWindowsSize) {
    for (const auto& c : CASES) {
        if (!c.whole) continue;
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        auto stage = kit::HeadlessStage::create(c.width, c.height);
        stage->setColor(BACKGROUND);
        const double zoom = double(c.view.width) / GAME_W;
        stage->addChild(scene(c.view.x, c.view.y, zoom, zoom, false));
        const auto full = pixels(stage->framebuffer());
        stage->setPicture(c.view);
        const auto enlarged = pixels(stage->framebuffer());
        ASSERT_EQ(full.size(), enlarged.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < full.size(); ++i) differing += full[i] != enlarged[i];
        EXPECT_EQ(differing, 0u);
    }
}

TEST(StagePicture, EveryWindowPixelShowsThePicturePixelUnderItsCentreAndTheBarsTheBackground) {
    for (const auto& c : CASES) {
        for (const bool halfPixel : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (halfPixel ? " half" : ""));
            // The game's own picture: the scene at zoom 2, 832 x 480.
            kit::BitmapData picture(c.view.pictureWidth, c.view.pictureHeight, false);
            kit::Sprite holder;  // render replaces the root's own transform
            holder.addChild(scene(0, 0, 2, 2, halfPixel));
            kit::Renderer::renderOver(BACKGROUND, holder, picture);

            auto stage = kit::HeadlessStage::create(c.width, c.height);
            stage->setColor(BACKGROUND);
            stage->addChild(scene(c.view.x, c.view.y, double(c.view.width) / GAME_W,
                                  double(c.view.height) / GAME_H, halfPixel));
            stage->setPicture(c.view);
            const kit::BitmapData& window = stage->framebuffer();
            ASSERT_EQ(window.width(), c.width);
            ASSERT_EQ(window.height(), c.height);
            std::size_t differing = 0, bars = 0;
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const int vx = x - c.view.x, vy = y - c.view.y;
                    std::uint32_t expected = BACKGROUND;
                    if (vx >= 0 && vx < c.view.width && vy >= 0 && vy < c.view.height) {
                        const int px =
                            int((2 * std::int64_t(vx) + 1) * c.view.pictureWidth / (2 * c.view.width));
                        const int py =
                            int((2 * std::int64_t(vy) + 1) * c.view.pictureHeight / (2 * c.view.height));
                        expected = picture.getPixel32(px, py);
                    } else {
                        ++bars;
                    }
                    differing += window.getPixel32(x, y) != expected;
                }
            }
            EXPECT_EQ(differing, 0u);
            EXPECT_EQ(bars, std::size_t(c.width) * c.height - std::size_t(std::min(c.view.width, c.width)) *
                                                                  std::min(c.view.height, c.height));
        }
    }
}

TEST(StagePicture, APictureThatDoesNotEnlargeLeavesTheFrameAtTheWindowsSize) {
    const kit::StagePicture same{0, 60, 832, 480, 832, 480};   // letterboxed at zoom 2
    const kit::StagePicture larger{0, 0, 416, 240, 832, 480};  // a window smaller than the picture
    EXPECT_FALSE(same.enlarges());
    EXPECT_FALSE(larger.enlarges());
    EXPECT_TRUE((kit::StagePicture{0, 0, 833, 480, 832, 480}.enlarges()));
    for (const auto& view : {same, larger}) {
        auto stage = kit::HeadlessStage::create(832, 600);
        stage->setColor(BACKGROUND);
        stage->addChild(
            scene(view.x, view.y, double(view.width) / GAME_W, double(view.height) / GAME_H, true));
        const auto full = pixels(stage->framebuffer());
        stage->setPicture(view);
        EXPECT_EQ(pixels(stage->framebuffer()), full);
    }
}

TEST(StagePicture, TheEnlargementFollowsTheWindowsSize) {
    auto stage = kit::HeadlessStage::create(832, 480);
    stage->setColor(BACKGROUND);
    stage->addChild(scene(0, 0, 4, 4, false));
    stage->setPicture(kit::StagePicture{0, 0, 1664, 960, 832, 480});
    // Until the window grows the picture's rectangle reaches past it; only the window's part is drawn.
    EXPECT_EQ(stage->framebuffer().width(), 832);
    EXPECT_EQ(stage->framebuffer().getPixel32(831, 479), stage->framebuffer().getPixel32(830, 478));
    stage->windowResized(1664, 960);
    const kit::BitmapData& window = stage->framebuffer();
    EXPECT_EQ(window.width(), 1664);
    // Pattern pixel (0, 1) of the first bitmap (game 10, 21) fills window pixels 40..43 x 84..87.
    for (int y = 84; y < 88; ++y)
        for (int x = 40; x < 44; ++x) EXPECT_EQ(window.getPixel32(x, y), 0xFF000F05u) << x << "," << y;
}

}  // namespace

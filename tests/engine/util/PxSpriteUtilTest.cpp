// Tests of PxSpriteUtil: shapes drawn into sprite pixels with their style defaults, fills, alpha masks,
// screen wrap, bounding, spacing, fades on the tween manager and flickers.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../CacheFixture.hpp"
#include "engine/PxG.hpp"
#include "engine/PxSprite.hpp"
#include "engine/effects/PxFlicker.hpp"
#include "engine/system/frontEnds/PluginFrontEnd.hpp"
#include "engine/tweens/PxTweenManager.hpp"
#include "engine/util/PxSpriteUtil.hpp"
#include "tests/support/Golden.hpp"

namespace {

using pxe::PxG;
using pxe::PxObject;
using pxe::PxObjectPtr;
using pxe::PxSprite;
using pxe::PxSpritePtr;
using pxe::math::PxPoint;
using pxe::util::DrawStyle;
using pxe::util::LineStyle;
using pxe::util::PxColor;
using pxe::util::PxSpriteUtil;

// Runs the PxSpriteUtil helpers on small sprites in memory and reads back pixels, positions, style
// records or alpha. The drawing tests probe single pixels, and the circle is also compared with a
// stored image. Placement tests walk tables of start and end positions that depend on the game
// size set by the fixture. The fade and flicker tests first create a PluginFrontEnd, which
// installs the managers they need, and time then passes only through its update calls.
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
// Pixels are compared as 32-bit values with alpha in the top byte, so this is opaque black, while
// CLEAR is black with no alpha.
constexpr std::uint32_t BLACK = 0xFF000000;
constexpr std::uint32_t CLEAR = 0x00000000;

// Sprites in a 416 x 240 game; each gets a graphic of its own, since drawing lands in the shared graphic.
struct SpriteUtilTest : cachetest::CacheTest {
    void SetUp() override {
        // The base set-up runs first, so that the game size written after it is the one the tests
        // see.
        CacheTest::SetUp();
        PxG::width = 416;
        PxG::height = 240;
    }
    void TearDown() override { CacheTest::TearDown(); }

    static PxSpritePtr sprite(std::int32_t width, std::int32_t height, std::uint32_t color = CLEAR,
                              double x = 0, double y = 0) {
        auto made = std::make_shared<PxSprite>(x, y);
        // The cast keeps the bit pattern: an opaque colour such as 0xFF000000 is too large for a
        // positive signed 32-bit number.
        made->makeGraphic(width, height, static_cast<std::int32_t>(color), true);
        return made;
    }
    // Reads from the sprite's own graphic, so the coordinates count from its top left corner
    // wherever the sprite stands in the world.
    static std::uint32_t pixel(const PxSpritePtr& sprite, int x, int y) {
        return sprite->get_pixels()->getPixel32(x, y);
    }
};

TEST_F(SpriteUtilTest, DrawCircleByDefaultFillsTheGraphicWithAWhiteDisc) {
    // Away from the origin: the centre is the graphic's midpoint in its own pixels, not in the world.
    const auto disc = sprite(8, 8, CLEAR, 100, 50);
    // Cleared so that the check below can only pass if drawing sets it again.
    disc->dirty = false;
    EXPECT_EQ(PxSpriteUtil::drawCircle(disc), disc);
    EXPECT_TRUE(disc->dirty) << "the frame is recalculated on the next draw";
    EXPECT_EQ(pixel(disc, 4, 4), WHITE);
    EXPECT_EQ(pixel(disc, 0, 0), CLEAR);
    EXPECT_TRUE(testsupport::Golden::matches(*disc->get_pixels(),
                                             "tests/engine/util/golden/sprite_util_circle.png", {0, 0}));

    // x 2 alone: the same disc, two pixels further left, cut at the left edge.
    const auto moved = sprite(8, 8);
    PxSpriteUtil::drawCircle(moved, 2);
    // Every pixel is compared. Column 0 must equal column 2 of the centred disc, and columns 6 and
    // 7 must be clear, since x + 2 is then 8 or more.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixel(moved, x, y), x + 2 < 8 ? pixel(disc, x + 2, y) : CLEAR) << x << "," << y;
}

TEST_F(SpriteUtilTest, StyleDefaultsAreWrittenIntoTheCallersRecords) {
    const auto made = PxSpriteUtil::getDefaultLineStyle();
    EXPECT_EQ(made->color, PxColor::WHITE);
    EXPECT_EQ(made->thickness, 1.0);
    EXPECT_FALSE(made->pixelHinting);

    auto thick = std::make_shared<LineStyle>(LineStyle{.thickness = 3});
    // The same record comes back with only its missing fields filled in: the thickness of 3 stays
    // and the colour becomes white.
    EXPECT_EQ(PxSpriteUtil::getDefaultLineStyle(thick), thick);
    EXPECT_EQ(thick->thickness, 3.0);
    EXPECT_EQ(thick->color, PxColor::WHITE);

    // Applying a style fills in thickness, hinting and miter limit, but leaves the colour out.
    auto red = std::make_shared<LineStyle>(LineStyle{.color = PxColor::RED});
    auto drawStyle = std::make_shared<DrawStyle>();
    PxSpriteUtil::drawRect(sprite(4, 4), 0, 0, 4, 4, PxColor::WHITE, red, drawStyle);
    EXPECT_EQ(red->thickness, 1.0);
    EXPECT_EQ(red->pixelHinting, false);
    EXPECT_EQ(red->miterLimit, 3.0);
    EXPECT_EQ(red->color, PxColor::RED);
    // The caps style gets no default and stays empty.
    EXPECT_FALSE(red->capsStyle);
    EXPECT_EQ(drawStyle->smoothing, false);

    // Thickness, hinting and miter limit are all given here, with values that differ from the
    // defaults, so a default written over one of them would show.
    auto given =
        std::make_shared<LineStyle>(LineStyle{.thickness = 2, .pixelHinting = true, .miterLimit = 5});
    auto smooth = std::make_shared<DrawStyle>(DrawStyle{.smoothing = true});
    PxSpriteUtil::drawRect(sprite(4, 4), 0, 0, 4, 4, PxColor::WHITE, given, smooth);
    EXPECT_EQ(given->thickness, 2.0);
    EXPECT_EQ(given->pixelHinting, true);
    EXPECT_EQ(given->miterLimit, 5.0);
    EXPECT_FALSE(given->color) << "a missing colour draws black without being written";
    EXPECT_EQ(smooth->smoothing, true);

    // Lines and curves always outline: their missing colour becomes white in the caller's record.
    auto plain = std::make_shared<LineStyle>();
    PxSpriteUtil::drawLine(sprite(4, 4), 0, 0, 4, 4, plain);
    EXPECT_EQ(plain->color, PxColor::WHITE);
    EXPECT_EQ(plain->thickness, 1.0);
}

TEST_F(SpriteUtilTest, ShapesDrawTheirOutlinesAndFills) {
    // Builds a new style for each call, because drawing writes defaults into the record it is
    // given. With thickness 2, an edge at x = 2 reaches from 1 to 3 and covers columns 1 and 2.
    const auto outline = [] { return std::make_shared<LineStyle>(LineStyle{.thickness = 2}); };
    struct Probe {
        int x, y;
        std::uint32_t expected;
    };
    const struct {
        const char* what;
        std::function<void(const PxSpritePtr&)> draw;
        std::vector<Probe> probes;
    } cases[] = {
        {"a line without a style is white and one pixel thick",
         [](auto& s) { PxSpriteUtil::drawLine(s, 2.5, 4.5, 8.5, 4.5); },
         {{3, 4, WHITE}, {7, 4, WHITE}, {5, 3, CLEAR}, {5, 5, CLEAR}}},
        {"a rectangle's style without colour outlines in black over the white fill",
         [&](auto& s) { PxSpriteUtil::drawRect(s, 2, 2, 8, 8, PxColor::WHITE, outline()); },
         {{1, 6, BLACK}, {2, 6, BLACK}, {6, 6, WHITE}, {0, 6, CLEAR}}},
        {"a rectangle without a style has no outline",
         [](auto& s) { PxSpriteUtil::drawRect(s, 2, 2, 8, 8); },
         {{1, 6, CLEAR}, {2, 6, WHITE}, {6, 6, WHITE}}},
        {"fill colour 0 leaves only the outline",
         [&](auto& s) { PxSpriteUtil::drawRect(s, 2, 2, 8, 8, 0, outline()); },
         {{1, 6, BLACK}, {6, 6, CLEAR}}},
        {"a fill colour with alpha 0 still fills (made visible by the draw style's alpha offset)",
         [](auto& s) {
             // The last number is added to the alpha: 0 + 255 turns the fill 0x00FF0000 into the
             // pixel 0xFFFF0000.
             auto opaque = std::make_shared<DrawStyle>(
                 DrawStyle{.colorTransform = kit::ColorTransform(1, 1, 1, 1, 0, 0, 0, 255)});
             // Only the whole value 0 switches the fill off, as in the case before. This colour
             // has alpha 0 but is not 0, so the shape is filled.
             PxSpriteUtil::drawRect(s, 2, 2, 8, 8, 0x00FF0000, nullptr, opaque);
         },
         {{6, 6, 0xFFFF0000}}},
        {"the draw style's matrix moves the shape",
         [](auto& s) {
             // The matrix only shifts by 4 in x, so the square from 0 to 2 lands on columns 4 and
             // 5, and column 6 stays clear.
             auto moved = std::make_shared<DrawStyle>(DrawStyle{.matrix = kit::Matrix(1, 0, 0, 1, 4, 0)});
             PxSpriteUtil::drawRect(s, 0, 0, 2, 2, PxColor::WHITE, nullptr, moved);
         },
         {{0, 0, CLEAR}, {4, 1, WHITE}, {6, 1, CLEAR}}},
        {"the draw style's clip rectangle cuts the shape",
         [](auto& s) {
             // The clip is 6 pixels wide, so columns 0 to 5 keep the fill and column 6 is the
             // first one cut.
             auto clipped = std::make_shared<DrawStyle>(DrawStyle{.clipRect = kit::Rectangle(0, 0, 6, 12)});
             PxSpriteUtil::drawRect(s, 0, 0, 12, 12, PxColor::WHITE, nullptr, clipped);
         },
         {{5, 3, WHITE}, {6, 3, CLEAR}}},
        {"a curve with its fill colour left out is only a white outline",
         [](auto& s) { PxSpriteUtil::drawCurve(s, 1, 11, 6, -8, 11, 11); },
         {{6, 1, WHITE}, {6, 6, CLEAR}}},
        {"a curve with a fill colour fills under the curve",
         [](auto& s) { PxSpriteUtil::drawCurve(s, 1, 11, 6, -8, 11, 11, PxColor::WHITE); },
         {{6, 1, WHITE}, {6, 6, WHITE}}},
        {"a triangle points up from its box's bottom corners",
         [](auto& s) { PxSpriteUtil::drawTriangle(s, 0, 0, 12); },
         {{5, 1, WHITE}, {0, 1, CLEAR}, {11, 1, CLEAR}, {1, 11, WHITE}, {10, 11, WHITE}}},
        {"an ellipse fills its box's middle, not its corners",
         [](auto& s) { PxSpriteUtil::drawEllipse(s, 0, 0, 12, 6); },
         {{6, 3, WHITE}, {0, 0, CLEAR}, {6, 8, CLEAR}}},
        {"a rounded rectangle leaves its corners out",
         [](auto& s) { PxSpriteUtil::drawRoundRect(s, 0, 0, 12, 12, 8, 8); },
         {{0, 0, CLEAR}, {0, 6, WHITE}, {6, 0, WHITE}, {6, 6, WHITE}}},
    };
    for (const auto& c : cases) {
        // A new canvas for each case, so that no probe sees pixels of an earlier shape.
        const auto canvas = sprite(12, 12);
        c.draw(canvas);
        for (const auto& p : c.probes)
            EXPECT_EQ(pixel(canvas, p.x, p.y), p.expected) << c.what << " at " << p.x << "," << p.y;
    }
}

TEST_F(SpriteUtilTest, DrawPolygonJoinsTheVerticesInOrderAndLeavesTheArrayAsItWas) {
    // Points at half coordinates put a line of thickness 1 exactly on one row or column: around y
    // = 1.5 it reaches from 1 to 2, which is row 1.
    const std::vector<std::shared_ptr<PxPoint>> vertices = {PxPoint::get(1.5, 1.5), PxPoint::get(10.5, 1.5),
                                                            PxPoint::get(10.5, 10.5)};
    // This copies the pointers, not the points. Comparing with it shows that the array holds the
    // same points in the same order, and the coordinates are checked separately below.
    const auto before = vertices;
    const auto canvas = sprite(12, 12);
    auto white = std::make_shared<LineStyle>(LineStyle{.color = PxColor::WHITE});
    EXPECT_EQ(PxSpriteUtil::drawPolygon(canvas, vertices, 0, white), canvas);
    EXPECT_EQ(pixel(canvas, 6, 1), WHITE) << "first to second";
    EXPECT_EQ(pixel(canvas, 10, 6), WHITE) << "second to third";
    EXPECT_EQ(pixel(canvas, 5, 5), CLEAR) << "no line back to the first without a fill";
    EXPECT_EQ(vertices, before);
    EXPECT_EQ(vertices[0]->x, 1.5);
    EXPECT_EQ(vertices[2]->y, 10.5);

    // No vertices: nothing is drawn and the sprite is left alone.
    const auto untouched = sprite(4, 4, BLACK);
    // Cleared so that a call with no vertices can be seen to leave the flag alone.
    untouched->dirty = false;
    EXPECT_EQ(PxSpriteUtil::drawPolygon(untouched, {}), untouched);
    EXPECT_FALSE(untouched->dirty);
    EXPECT_EQ(pixel(untouched, 2, 2), BLACK);
}

TEST_F(SpriteUtilTest, FillReplacesEveryPixelWithoutBlending) {
    const auto target = sprite(6, 6, 0xFF336699);
    // The disc gives the graphic more than one colour, so the fill has to replace both the disc
    // and its surroundings.
    PxSpriteUtil::drawCircle(target);
    // Both colours would show blending: a clear colour blended in would leave the old pixels as
    // they were, and a half transparent red over opaque pixels would give an opaque mixture.
    for (const std::uint32_t color : {CLEAR, 0x80FF0000u}) {
        target->dirty = false;
        EXPECT_EQ(PxSpriteUtil::fill(target, static_cast<std::int32_t>(color)), target);
        EXPECT_TRUE(target->dirty);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) ASSERT_EQ(pixel(target, x, y), color) << x << "," << y;
    }
}

TEST_F(SpriteUtilTest, AlphaMaskTakesTheMasksAlphaIntoACopyOfTheSource) {
    const auto source = std::make_shared<kit::BitmapData>(2, 2, true, 0xFFFF0000);
    const auto mask = std::make_shared<kit::BitmapData>(2, 2, true, 0);
    // Only the alpha 0x80 may reach the result. The source's red stays, which gives 0x80FF0000,
    // and the mask's own colour 0x123456 must not appear.
    mask->setPixel32(1, 0, 0x80123456);
    mask->setPixel32(0, 1, 0xFF000000);
    const auto output = sprite(3, 3, BLACK);
    EXPECT_EQ(PxSpriteUtil::alphaMask(output, source, mask), output);
    const auto masked = output->get_pixels();
    ASSERT_NE(masked, source) << "a copy";
    // The mask is fully transparent here, so the alpha becomes 0, yet the red of the source is
    // still stored under it.
    EXPECT_EQ(masked->getPixel32(0, 0), 0x00FF0000u);
    EXPECT_EQ(masked->getPixel32(1, 0), 0x80FF0000u);
    EXPECT_EQ(masked->getPixel32(0, 1), 0xFFFF0000u);
    EXPECT_EQ(source->getPixel32(0, 0), 0xFFFF0000u) << "the source keeps its alpha";
    // The output began as 3 by 3 and takes the size of the masked copy.
    EXPECT_EQ(output->frameWidth, 2);

    // One case for each input that gives no image. The call then returns null instead of the
    // output sprite.
    const struct {
        const char* what;
        pxe::system::PxImageSource source, mask;
    } unresolved[] = {
        {"missing source asset", std::string("pxe/test/missing.png"), mask},
        {"null mask", source, std::monostate{}},
    };
    for (const auto& c : unresolved) {
        const auto untouched = sprite(3, 3, BLACK);
        // Kept so that the check can tell the sprite's own graphic from a replacement with equal
        // pixels.
        const auto pixels = untouched->get_pixels();
        EXPECT_EQ(PxSpriteUtil::alphaMask(untouched, c.source, c.mask), nullptr) << c.what;
        EXPECT_EQ(untouched->get_pixels(), pixels) << c.what;
        EXPECT_EQ(pixels->getPixel32(1, 1), BLACK) << c.what;
    }
}

TEST_F(SpriteUtilTest, AlphaMaskOfSpritesCoversTheHitboxOnly) {
    const auto image = sprite(4, 4, 0xFF0000FF);
    // Shrinks only the hitbox; the graphic stays 4 by 4, which is why the result is 4 wide.
    image->setSize(2, 2);
    const auto mask = sprite(4, 4, CLEAR);
    const auto output = sprite(1, 1);
    EXPECT_EQ(PxSpriteUtil::alphaMaskPxSprite(image, mask, output), output);
    const auto masked = output->get_pixels();
    ASSERT_EQ(masked->width(), 4);
    // The clear mask takes the alpha away inside the hitbox, columns and rows 0 and 1, and the
    // blue stays stored. Column 2 is the first one outside and remains opaque.
    EXPECT_EQ(masked->getPixel32(1, 1), 0x000000FFu) << "inside the 2 x 2 hitbox";
    EXPECT_EQ(masked->getPixel32(2, 1), 0xFF0000FFu) << "outside it";
    EXPECT_EQ(image->get_pixels()->getPixel32(1, 1), 0xFF0000FFu);
}

TEST_F(SpriteUtilTest, ScreenWrapMovesASpriteThatLeftTheGameAreaToTheOtherSide) {
    // The four flags say which edges wrap. A sprite wrapped from x = -8 lands on 416, which counts
    // as out on the right in another row, so a call may wrap each axis only once; otherwise the
    // sprite would go on to 0.
    const struct {
        double x, y;
        bool left, right, top, bottom;
        double wrappedX, wrappedY;
    } cases[] = {
        {-7, 100, true, true, true, true, -7, 100},   // -7 + 8 > 0: half the frame still shows
        {-8, 100, true, true, true, true, 416, 100},  // half out on the left
        {416, 100, true, true, true, true, 0, 100},   // out on the right by its position alone
        {415, 100, true, true, true, true, 415, 100},
        {-8, 100, false, true, true, true, -8, 100},  // left edge not wrapped
        {416, 100, true, false, true, true, 416, 100},
        {100, -8, true, true, true, true, 100, 240},
        {100, 240, true, true, true, true, 100, 0},
        {100, 240, true, true, true, false, 100, 240},
        {-8, 240, true, true, true, true, 416, 0},  // both axes, each once
    };
    for (const auto& c : cases) {
        // At 16 by 16, half a frame is 8 pixels. On the left and top a sprite is out once half of
        // it has passed the edge, so -8 wraps and -7 does not. On the right and bottom its
        // position alone decides: 416 wraps and 415 does not.
        const auto moving = sprite(16, 16, BLACK, c.x, c.y);
        EXPECT_EQ(PxSpriteUtil::screenWrap(moving, c.left, c.right, c.top, c.bottom), moving);
        EXPECT_EQ(moving->x, c.wrappedX) << "from " << c.x << "," << c.y;
        EXPECT_EQ(moving->y, c.wrappedY) << "from " << c.x << "," << c.y;
    }
}

TEST_F(SpriteUtilTest, BoundKeepsTheFrameInsideTheBox) {
    // An upper limit of 0 stands for the game size, and the frame's size is taken off it: 416 - 16
    // = 400 across and 240 - 16 = 224 down. With limits of 30 and 60, y = 50 becomes 60 - 16 = 44.
    // In the box from 10 to 20 the upper limit gives 20 - 16 = 4, although that lies below the
    // lower limit.
    const struct {
        double x, y, minX, maxX, minY, maxY;
        double boundX, boundY;
    } cases[] = {
        {500, 10, 0, 0, 0, 0, 400, 10},  // the game area by default
        {-3, 10, 0, 0, 0, 0, 0, 10},       {10, 300, 0, 0, 0, 0, 10, 224}, {10, -5, 0, 0, 0, 0, 10, 0},
        {50, 50, 20, 100, 30, 60, 50, 44}, {15, 50, 10, 20, 0, 0, 4, 50},  // a box narrower than the frame:
                                                                           // the upper limit wins
    };
    for (const auto& c : cases) {
        const auto kept = sprite(16, 16, BLACK, c.x, c.y);
        EXPECT_EQ(PxSpriteUtil::bound(kept, c.minX, c.maxX, c.minY, c.maxY), kept);
        EXPECT_EQ(kept->x, c.boundX) << "from " << c.x << "," << c.y;
        EXPECT_EQ(kept->y, c.boundY) << "from " << c.x << "," << c.y;
    }
}

TEST_F(SpriteUtilTest, SpaceLaysObjectsOutThroughTheirSetters) {
    // Declared before the objects, which keep a reference to it, so it outlives them.
    std::vector<std::string> writes;
    // Notes each write and then passes it on to the base setter, so the object really moves. A
    // position stored straight into the field would leave no entry in the log.
    struct Recorded : PxObject {
        explicit Recorded(std::vector<std::string>& log_) : log(log_) {}
        double set_x(double value) override {
            // The value is cut to a whole number for the log, which loses nothing here because the
            // positions used are whole.
            log.push_back("x" + std::to_string(static_cast<int>(value)));
            return PxObject::set_x(value);
        }
        double set_y(double value) override {
            log.push_back("y" + std::to_string(static_cast<int>(value)));
            return PxObject::set_y(value);
        }
        std::vector<std::string>& log;
    };
    std::vector<PxObjectPtr> row;
    for (int i = 0; i < 3; ++i) row.push_back(std::make_shared<Recorded>(writes));
    PxSpriteUtil::space(row, 10, 20, 5, 0);
    // Each object gets x and then y before the next one is touched. Object i stands at x = 10 + 5
    // * i, and y is written each time even though its spacing is 0.
    EXPECT_EQ(writes, (std::vector<std::string>{"x10", "y20", "x15", "y20", "x20", "y20"}));
    EXPECT_EQ(row[2]->x, 20);

    PxSpriteUtil::space(row, 0, 0, 0, -4, true);
    // The third object is two steps from the start: 2 * -4 = -8.
    EXPECT_EQ(row[2]->y, -8);
    EXPECT_EQ(row[2]->x, 0);
}

TEST_F(SpriteUtilTest, FadesTweenAlphaOnTheTweenManager) {
    pxe::system::frontEnds::PluginFrontEnd plugins;  // installs the global tween manager
    const auto run = [&plugins](double seconds) { plugins.update(seconds); };
    const auto faded = sprite(4, 4, BLACK);
    bool completed = false;
    EXPECT_EQ(PxSpriteUtil::fadeIn(faded, 2, true, [&] { completed = true; }), faded);
    EXPECT_EQ(faded->alpha, 0) << "reset at once";
    run(0.5);
    // The fade is linear: 0.5 of 2 seconds is a quarter of the way from 0 to 1.
    EXPECT_EQ(faded->alpha, 0.25);
    // Brings the total to the full 2 seconds, so the tween ends and calls back.
    run(1.5);
    EXPECT_EQ(faded->alpha, 1);
    EXPECT_TRUE(completed);

    faded->set_alpha(0.3);
    // With no duration given the fade takes 1 second and starts from the current alpha, so 0.3 is
    // down to 0.15 after half a second.
    PxSpriteUtil::fadeOut(faded);
    run(0.5);
    EXPECT_DOUBLE_EQ(faded->alpha, 0.15);
    run(0.5);
    EXPECT_EQ(faded->alpha, 0);

    // Without reset (or with it false) the fade starts from the current alpha.
    for (const std::optional<bool> reset : {std::optional<bool>(), std::optional<bool>(false)}) {
        faded->set_alpha(0.4);
        // The alpha must not jump when the fade starts. Halfway from 0.4 to 1 is 0.7.
        PxSpriteUtil::fadeIn(faded, 1, reset);
        EXPECT_EQ(faded->alpha, 0.4);
        run(0.5);
        EXPECT_DOUBLE_EQ(faded->alpha, 0.7);
        // Finishes this fade, so that it cannot write to the alpha in the next pass or be counted
        // among the tweens at the end.
        run(0.5);
    }

    // A sprite released while its fade runs is no longer stepped.
    auto shortLived = sprite(2, 2);
    PxSpriteUtil::fadeOut(shortLived);
    // The test gives up its reference before the fade has been stepped, so the update that follows
    // runs without the test keeping the sprite alive.
    shortLived = nullptr;
    run(0.5);
    // The earlier fades have run to their end, so the one tween left is that of the released
    // sprite.
    EXPECT_EQ(pxe::tweens::PxTween::globalManager->_tweens.size(), 1u) << "the fade itself runs on";
}

TEST_F(SpriteUtilTest, FlickersAreTheFlickerEffects) {
    pxe::system::frontEnds::PluginFrontEnd plugins;  // installs the global timer manager
    const auto object = std::make_shared<PxObject>();
    int done = 0;
    // A length of 0.08 seconds at 0.04 a step makes two timer steps, which the two updates below
    // supply.
    const auto running = PxSpriteUtil::flicker(object, 0.08, 0.04, false, true, [&](auto&) { ++done; });
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(PxSpriteUtil::isFlickering(object));
    // Both classes must report the same flicker, whichever of them started it.
    EXPECT_TRUE(pxe::effects::PxFlicker::isFlickering(object));
    plugins.update(0.04);
    plugins.update(0.04);
    // The callback runs once, at the end, and not at each step.
    EXPECT_EQ(done, 1);
    // This flicker leaves the object hidden when it runs out, whereas stopping one early, as
    // below, makes the object visible again.
    EXPECT_FALSE(object->visible);

    EXPECT_EQ(PxSpriteUtil::flicker(object)->timer->loops, 25) << "the effect's defaults";
    EXPECT_EQ(PxSpriteUtil::stopFlickering(object), object);
    EXPECT_FALSE(PxSpriteUtil::isFlickering(object));
    EXPECT_TRUE(object->visible);
}

}  // namespace

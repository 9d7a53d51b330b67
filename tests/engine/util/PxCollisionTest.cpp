// Tests of PxCollision and PxG::pixelPerfectOverlap: the pixel scan, plain and rotated sprite overlaps,
// reads that reach past a bitmap, the point test and the camera walls.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "../CacheFixture.hpp"
#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/PxSprite.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/tile/PxTileblock.hpp"
#include "engine/util/PxBitmapDataPool.hpp"
#include "engine/util/PxCollision.hpp"

namespace {

using pxe::PxCamera;
using pxe::PxG;
using pxe::PxSprite;
using pxe::util::PxBitmapDataPool;
using pxe::util::PxCollision;

using PixelFn = std::function<std::uint32_t(int, int)>;

// Serves as the default pixel source. Colours are 0xAARRGGBB, so its alpha of 255 meets each
// tolerance up to 255.
std::uint32_t opaque(int, int) {
    return 0xFFFFFFFF;
}

// The fixture clears the bitmap pool on both sides of a test because the pool is static: bitmaps
// left by one test would otherwise show up in the length another one checks. The camera is new for
// each test, so a scroll set in one does not carry over.
struct CollisionTest : cachetest::CacheTest {
    void SetUp() override {
        CacheTest::SetUp();
        camera = std::make_shared<PxCamera>(0, 0, 416, 240, 1);
        PxBitmapDataPool::clear();
    }
    void TearDown() override {
        // Teardown runs in the reverse order of setup: the pool and the camera are let go before
        // the base fixture takes its own state down.
        PxBitmapDataPool::clear();
        camera = nullptr;
        CacheTest::TearDown();
    }

    // A sprite at (x, y) showing a w x h bitmap of its own, pixel by pixel.
    static std::shared_ptr<PxSprite> sprite(double x, double y, int w, int h, const PixelFn& pixel = opaque) {
        // The bitmap starts with alpha support and a fill of 0, and the loops then write each
        // pixel once.
        auto bitmap = std::make_shared<kit::BitmapData>(w, h, true, 0);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) bitmap->setPixel32(px, py, pixel(px, py));
        auto result = std::make_shared<PxSprite>(x, y);
        result->loadGraphic(bitmap, false, 0, 0, true);
        return result;
    }

    std::shared_ptr<PxCamera> camera;
};

// Builds pixel arrays in the getPixels layout from a list of alphas.
std::vector<std::uint8_t> bytes(const std::vector<std::uint8_t>& alphas) {
    std::vector<std::uint8_t> out;
    // Alpha comes first in each group of four bytes. {0, 255} becomes 00 10 20 30 FF 10 20 30, and
    // as the colour bytes are not zero, a scan that read one of them as alpha would report a wrong
    // hit at tolerance 1.
    for (const auto alpha : alphas) out.insert(out.end(), {alpha, 0x10, 0x20, 0x30});
    return out;
}

// The result is the index of the first qualifying pixel in visiting order, not the lowest one, or
// -1 when none qualifies. With {0, 255, 255} against a full row the scan visits 0, 2, 1: pixel 0
// fails, pixel 2 passes, so 2 is returned although 1 qualifies too.
TEST(PixelScan, EvenPixelsComeBeforeOddOnes) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> a, b;
        // The pixel count is passed apart from the arrays and may exceed what they hold. In the
        // last case index 1 exists only in the second array and index 2 in neither, so both must
        // fail at tolerance 1.
        std::int64_t count;
        std::int32_t tolerance;
        std::int64_t found;
    } cases[] = {
        {"1x3: pixels 1 and 2 qualify, 2 is visited first", {0, 255, 255}, {255, 255, 255}, 3, 1, 2},
        {"1x3: only pixel 1 qualifies, found in the second pass", {0, 255, 0}, {255, 255, 255}, 3, 1, 1},
        {"every pixel qualifies", {255, 255, 255}, {255, 255, 255}, 3, 1, 0},
        {"opaque in one array only", {255, 0, 255}, {0, 255, 0}, 3, 1, -1},
        {"1x1", {1}, {1}, 1, 1, 0},
        {"tolerance compares at least", {0x7F, 0x80}, {0xFF, 0x80}, 2, 0x80, 1},
        {"4 pixels: order 0, 2, 1, 3", {0, 9, 0, 9}, {9, 9, 9, 9}, 4, 9, 1},
        {"pixels past the arrays count as transparent", {0}, {255}, 3, 0, 0},
        {"pixels past the arrays do not satisfy a tolerance of 1", {0}, {255, 255}, 3, 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PxCollision::firstOverlappingPixel(bytes(c.a), bytes(c.b), c.count, c.tolerance), c.found)
            << c.what;
}

// The contact is a fully opaque 10 x 10 square at the origin, so each result depends on the
// target's position and pixels. At (9, 7) the shared area is x 9..10, y 7..10, which is column 0,
// rows 0 to 2 of the target.
TEST_F(CollisionTest, UnrotatedFramesOverlapWhereBothPixelsAreOpaqueEnough) {
    // Alpha 0xFE is 254, one below full, which puts the limit exactly between tolerances 254 and
    // 255.
    const auto semi = [](int, int) -> std::uint32_t { return 0xFEFFFFFF; };
    const auto leftHalf = [](int x, int) -> std::uint32_t { return x < 5 ? 0xFFFFFFFF : 0; };
    const struct {
        const char* what;
        // Position of the target. At 8 the contact covers the target's columns 0 and 1, so pixels
        // opaque from column 2 on are missed; at 6 it covers columns 0 to 3, so column 3 is enough
        // when opaque from there.
        double bx, by;
        PixelFn targetPixels;
        std::int32_t tolerance;
        bool hit;
    } cases[] = {
        {"edge to edge: intersection width 0", 10, 0, opaque, 1, false},
        {"intersection 0.5 x 10", 9.5, 0, opaque, 1, false},
        {"a single pixel at the corner", 9, 9, opaque, 1, true},
        {"a 1 x 3 overlap", 9, 7, opaque, 1, true},
        {"a 1 x 3 overlap opaque only in its middle pixel, the last visited", 9, 7,
         [](int x, int y) -> std::uint32_t { return x == 0 && y == 1 ? 0xFFFFFFFF : 0; }, 1, true},
        {"255 needs both fully opaque", 0, 0, semi, 255, false},
        {"254 takes the 0xFE pixels", 0, 0, semi, 254, true},
        {"both opaque at 255", 5, 5, opaque, 255, true},
        {"the target's opaque part lies beyond the contact", 8, 0,
         [](int x, int) -> std::uint32_t { return x >= 2 ? 0xFFFFFFFF : 0; }, 1, false},
        {"one opaque column of the target inside the contact", 6, 0,
         [](int x, int) -> std::uint32_t { return x >= 3 ? 0xFFFFFFFF : 0; }, 1, true},
    };
    for (const auto& c : cases) {
        const auto contact = sprite(0, 0, 10, 10);
        const auto target = sprite(c.bx, c.by, 10, 10, c.targetPixels);
        EXPECT_EQ(PxCollision::pixelPerfectCheck(contact, target, c.tolerance, camera), c.hit) << c.what;
    }
    // A transparent half on the contact: only its opaque half counts.
    const auto contact = sprite(0, 0, 10, 10, leftHalf);
    // The contact is opaque in columns 0 to 4. A target at 5 meets only transparent columns; one
    // at 4 shares column 4.
    EXPECT_FALSE(PxCollision::pixelPerfectCheck(contact, sprite(5, 0, 10, 10), 1, camera));
    EXPECT_TRUE(PxCollision::pixelPerfectCheck(contact, sprite(4, 0, 10, 10), 1, camera));
}

TEST_F(CollisionTest, FramesThatDoNotIntersectAfterAHitAreNoHit) {
    // The contact's pixels reach past its 5-wide frame, so an overlap area left over from the last call
    // would find opaque pixels in both.
    const auto contact = sprite(0, 0, 10, 10);
    // The frame has to be painted before it is narrowed: columns 5 to 9 then stay opaque behind a
    // frame that claims a width of 5.
    contact->drawFrame();
    contact->frameWidth = 5;
    const struct {
        const char* what;
        // With a frame 5 wide, a target at 5 gives an intersection of width 0 and one at 6 leaves
        // a gap of 1.
        double bx;
    } cases[] = {{"edge to edge", 5}, {"apart", 6}};
    for (const auto& c : cases) {
        // This hit leaves a non-empty 2 x 2 area (x 6..8) behind, and it is repeated for each case
        // so that the check below always follows a hit. It is an ASSERT because without the hit
        // the next expectation would prove nothing.
        ASSERT_TRUE(PxCollision::pixelPerfectCheck(sprite(0, 0, 8, 2), sprite(6, 0, 4, 2), 1, camera));
        EXPECT_FALSE(PxCollision::pixelPerfectCheck(contact, sprite(c.bx, 0, 10, 10), 1, camera)) << c.what;
    }
}

TEST_F(CollisionTest, ScrollOffsetAndScrollFactorPlaceTheFramesOnScreen) {
    camera->scroll->set(10.7, 0);
    const auto contact = sprite(10, 0, 4, 4);
    const auto fixed = sprite(0, 0, 4, 4);
    // A scroll factor of 0 pins this sprite to screen position 0 whatever the camera's scroll is.
    fixed->scrollFactor->set(0, 0);
    // On screen the contact is at 10 - trunc(10.7) = 0, where the fixed sprite is.
    EXPECT_TRUE(PxCollision::pixelPerfectCheck(contact, fixed, 1, camera));
    // Without scroll the contact covers x 10..14 on screen and the fixed sprite 0..4.
    camera->scroll->set(0, 0);
    EXPECT_FALSE(PxCollision::pixelPerfectCheck(contact, fixed, 1, camera));
    // The frame is drawn at position - offset.
    contact->offset->set(8, 0);
    // The offset moves the contact's frame to 10 - 8 = 2, so the two share x 2..4.
    EXPECT_TRUE(PxCollision::pixelPerfectCheck(contact, fixed, 1, camera));
}

TEST_F(CollisionTest, AreasReachingPastThePixelsReadTransparentAndStayAligned) {
    // The contact claims an 8 x 8 frame over 4 x 4 pixels, only (3, 1) opaque. The target at x = 2 overlaps
    // (2..8, 0..8) of it, so the contact's area is mostly outside its bitmap.
    const auto at = [](int ox, int oy) {
        // The coordinates are captured by value because the lambda is used after this call has
        // returned.
        return [ox, oy](int x, int y) -> std::uint32_t { return x == ox && y == oy ? 0xFFFFFFFF : 0; };
    };
    // The shared area is 6 wide and starts at x = 2, so the contact's pixel (3, 1) belongs at
    // index 1 * 6 + 1 = 7, the same as the target's (1, 1). Only two columns of the area lie
    // inside the contact's bitmap; packed without padding, that pixel would land at 1 * 2 + 1 = 3,
    // which is the target's (3, 0).
    const struct {
        const char* what;
        PixelFn targetPixels;
        bool hit;
    } cases[] = {
        {"the target's opaque pixel on the same screen pixel (3, 1)", at(1, 1), true},
        // (3, 0) of the target sits where a packed read of the contact's inside part would put (3, 1).
        {"the target's opaque pixel on (5, 0)", at(3, 0), false},
        {"the target opaque only where the contact has no pixels",
         [](int x, int y) -> std::uint32_t { return x >= 2 || y >= 4 ? 0xFFFFFFFF : 0; }, false},
    };
    for (const auto& c : cases) {
        const auto contact = sprite(0, 0, 4, 4, at(3, 1));
        // Painting comes first here too, so the pixels stay 4 x 4 while the frame then claims 8 x
        // 8.
        contact->drawFrame();
        contact->frameWidth = 8;
        contact->frameHeight = 8;
        const auto target = sprite(2, 0, 6, 8, c.targetPixels);
        EXPECT_EQ(PxCollision::pixelPerfectCheck(contact, target, 1, camera), c.hit) << c.what;
        // Swapping the arguments makes the second sprite the one whose area reaches past its
        // bitmap; the answer must not depend on the order.
        EXPECT_EQ(PxCollision::pixelPerfectCheck(target, contact, 1, camera), c.hit) << c.what << ", swapped";
    }
}

TEST_F(CollisionTest, RotationTurnsTheFrameAboutItsOrigin) {
    // A 10 x 10 square turned 45 degrees about its centre (5, 5) is the diamond |x - 5| + |y - 5| <= 7.07.
    const struct {
        const char* what;
        double angle;
        // Position of a 1 x 1 target, judged by its centre. (0, 0) gives 4.5 + 4.5 = 9, outside
        // 7.07; (1, 4) gives 3.5 + 0.5 = 4, inside; (11, 4.5) gives 6.5 + 0 = 6.5, inside the
        // diamond but past the square's right edge at 10.
        double bx, by;
        bool hit;
    } cases[] = {
        {"a corner pixel of the square, unrotated", 0, 0, 0, true},
        {"the same pixel misses the diamond", 45, 0, 0, false},
        {"a pixel inside the diamond", 45, 1, 4, true},
        {"the diamond's right tip beyond the square", 45, 11, 4.5, true},
        {"beyond the square unrotated", 0, 11, 4.5, false},
    };
    for (const auto& c : cases) {
        // Emptying the pool in each pass makes the length below count only the bitmaps that this
        // one check put back.
        PxBitmapDataPool::clear();
        const auto contact = sprite(0, 0, 10, 10);
        contact->set_angle(c.angle);
        const auto target = sprite(c.bx, c.by, 1, 1);
        EXPECT_EQ(PxCollision::pixelPerfectCheck(contact, target, 1, camera), c.hit) << c.what;
        if (c.angle != 0) {
            EXPECT_EQ(PxBitmapDataPool::get_length(), 2) << c.what << ": both scratch bitmaps come back";
        }
    }
    // The target turned instead of the contact.
    const auto turned = sprite(0, 0, 10, 10);
    // The diamond is the same as above, so the missed corner and the hit right tip must come out
    // alike with the roles exchanged.
    turned->set_angle(45);
    EXPECT_FALSE(PxCollision::pixelPerfectCheck(sprite(0, 0, 1, 1), turned, 1, camera));
    EXPECT_TRUE(PxCollision::pixelPerfectCheck(sprite(11, 4.5, 1, 1), turned, 1, camera));
}

TEST_F(CollisionTest, PixelPerfectOverlapDefaultsToFullOpacityAndTheMainCamera) {
    const auto half = [](int, int) -> std::uint32_t { return 0x80FFFFFF; };
    // Calls that name no camera use this one, so it must be set before the first check. The
    // tolerance left out there is 255, which alpha 0x80 does not reach.
    PxG::camera = camera;
    EXPECT_FALSE(PxG::pixelPerfectOverlap(sprite(0, 0, 4, 4), sprite(2, 2, 4, 4, half)));
    EXPECT_TRUE(PxG::pixelPerfectOverlap(sprite(0, 0, 4, 4), sprite(2, 2, 4, 4)));
    EXPECT_TRUE(PxG::pixelPerfectOverlap(sprite(0, 0, 4, 4), sprite(2, 2, 4, 4, half), 0x80));

    // A scroll of 20 brings a sprite at x = 20 to screen position 0, onto the fixed one. The
    // second camera below has no scroll, so there the same pair stays 20 apart.
    camera->scroll->set(20, 0);
    const auto fixed = sprite(0, 0, 4, 4);
    fixed->scrollFactor->set(0, 0);
    EXPECT_TRUE(PxG::pixelPerfectOverlap(sprite(20, 0, 4, 4), fixed)) << "PxG.camera's scroll applies";
    auto other = std::make_shared<PxCamera>(0, 0, 416, 240, 1);
    EXPECT_FALSE(PxG::pixelPerfectOverlap(sprite(20, 0, 4, 4), fixed, 255, other)) << "the given camera's";
}

TEST_F(CollisionTest, PointCheckReadsTheTargetsPixelScaledByItsAlpha) {
    // 4 x 4 at (10.5, 20): the two left columns opaque, the others 0x80.
    const auto target =
        sprite(10.5, 20, 4, 4, [](int x, int) -> std::uint32_t { return x < 2 ? 0xFFFFFFFF : 0x80FFFFFF; });
    const struct {
        const char* what;
        // A tolerance of 0 accepts even a transparent pixel, so a miss at 0 means the point is
        // outside the area, while a miss at 1 can also come from the pixel read. For x = 13, 13 -
        // 10.5 = 2.5 selects column 2; for x = 10 the result is -0.5, left of column 0.
        std::int32_t x, y, tolerance;
        bool hit;
    } cases[] = {
        {"column 0", 11, 21, 255, true},
        {"the 0x80 column 2", 13, 21, 0x80, true},
        {"the 0x80 column 2 below 0x81", 13, 21, 0x81, false},
        {"floor(x) is in the area, but left of the pixels", 10, 21, 0, true},
        {"... and reads as transparent", 10, 21, 1, false},
        {"the inclusive right edge reads past the pixels", 14, 24, 1, false},
        {"right of the area", 15, 21, 0, false},
        {"above the area", 11, 19, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PxCollision::pixelPerfectPointCheck(c.x, c.y, target, c.tolerance), c.hit) << c.what;

    // Alpha 0.5: an opaque pixel tests 127. The repainted frame pixels already carry the alpha through the
    // colour transform, so scaling them again would test 63.
    target->set_alpha(0.5);
    // 255 * 0.5 = 127.5 is cut to 127, so 127 passes and 128 fails.
    EXPECT_TRUE(PxCollision::pixelPerfectPointCheck(11, 21, target, 127));
    EXPECT_FALSE(PxCollision::pixelPerfectPointCheck(11, 21, target, 128));

    // The same with a baked frame, which a change of alpha alone does not repaint.
    const auto baked = sprite(0, 0, 2, 2);
    // Baking is switched on before the alpha changes; the stored pixel then still has its full
    // alpha, and the factor must be applied when the point is read.
    baked->set_useFramePixels(true);
    baked->set_alpha(0.5);
    EXPECT_TRUE(PxCollision::pixelPerfectPointCheck(1, 1, baked, 127));
    EXPECT_FALSE(PxCollision::pixelPerfectPointCheck(1, 1, baked, 128));
}

TEST_F(CollisionTest, CameraWallsSurroundTheView) {
    using Box = std::array<double, 4>;
    const struct {
        const char* what;
        bool outside;
        // Each box is x, y, width, height. With thickness 5 around the view at floor(10.5) = 10,
        // the outer left wall is at 10 - 5 = 5 and the right one at 10 + 100 = 110; the side walls
        // start at 20 + 5 = 25 and are 50 - 2 * 5 = 40 high.
        std::array<Box, 4> walls;  // left, right, top, bottom
        // The bounds keep the fraction that the walls drop: outside, x is 10.5 - 5 = 5.5 and the
        // size grows by 5 on each side to 110 x 60; inside, they equal the view.
        Box worldBounds;
    } cases[] = {
        {"outside",
         true,
         {Box{5, 25, 5, 40}, Box{110, 25, 5, 40}, Box{5, 15, 110, 5}, Box{5, 50, 110, 5}},
         Box{5.5, 15, 110, 60}},
        {"inside",
         false,
         {Box{10, 25, 5, 40}, Box{105, 25, 5, 40}, Box{10, 20, 100, 5}, Box{10, 45, 100, 5}},
         Box{10.5, 20, 100, 50}},
    };
    for (const auto& c : cases) {
        // x 10.5 is floored; the bottom wall sits at the camera's height, not below its y.
        auto view = std::make_shared<PxCamera>(10.5, 20, 100, 50, 1);
        // These marker values are set again in each pass because the second call below overwrites
        // the bounds.
        PxG::worldBounds->set(1, 2, 3, 4);
        const auto kept = PxCollision::createCameraWall(view, c.outside, 5);
        EXPECT_EQ((Box{PxG::worldBounds->x, PxG::worldBounds->y, PxG::worldBounds->width,
                       PxG::worldBounds->height}),
                  (Box{1, 2, 3, 4}))
            << c.what << ": world bounds untouched by default";

        const auto group = PxCollision::createCameraWall(view, c.outside, 5, true);
        // The loop indexes four members, so a wrong count has to stop the test here.
        ASSERT_EQ(group->length(), 4) << c.what;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& wall = group->members()[i];
            EXPECT_EQ((Box{wall->x, wall->y, wall->width, wall->height}), c.walls[i])
                << c.what << " wall " << i;
            EXPECT_FALSE(wall->active);
            EXPECT_TRUE(wall->immovable);
            EXPECT_FALSE(wall->moves);
        }
        EXPECT_EQ((Box{PxG::worldBounds->x, PxG::worldBounds->y, PxG::worldBounds->width,
                       PxG::worldBounds->height}),
                  c.worldBounds)
            << c.what;
    }
}

TEST_F(CollisionTest, ATileblockIsATransparentSolidOfItsSize) {
    const auto block = std::make_shared<pxe::tile::PxTileblock>(3, 4, 6, 2);
    EXPECT_EQ(block->x, 3);
    EXPECT_EQ(block->y, 4);
    EXPECT_EQ(block->frameWidth, 6);
    EXPECT_EQ(block->frameHeight, 2);
    // An ASSERT, as the next line dereferences the bitmap. Pixel (5, 1) is the last one of a 6 x 2
    // block, so reading it also shows that the bitmap covers the whole size.
    ASSERT_NE(block->get_pixels(), nullptr);
    EXPECT_EQ(block->get_pixels()->getPixel32(5, 1), 0u);
    EXPECT_FALSE(block->active);
    EXPECT_TRUE(block->immovable);
    EXPECT_FALSE(block->moves);
}

}  // namespace

// Tests of sprite drawing through the cameras of a running game: the quad's matrix, pixel-perfect snapping,
// the on-screen test, what is skipped, and golden frames of transformed sprites at zoom 2.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "CacheFixture.hpp"
#include "CameraFixture.hpp"
#include "engine/PxSprite.hpp"
#include "engine/graphics/tile/PxDrawTilesItem.hpp"
#include "tests/support/Golden.hpp"

namespace {

using cameratest::CameraTest;
using pxe::PxCamera;
using pxe::PxG;
using pxe::PxSprite;

struct SpriteDrawTest : CameraTest {
    void SetUp() override {
        CameraTest::SetUp();
        kit::Assets::registerLibrary(test_assets_files());
        cachetest::registerDefaultImage();
    }
    void TearDown() override {
        CameraTest::TearDown();
        kit::Assets::clear();
    }

    // The quads the camera holds after drawing only this sprite: per quad tx, ty, region x, y, w, h, a, b,
    // c, d (and colour when the batch is coloured).
    static std::vector<double> quadsOf(PxSprite& sprite, PxCamera& camera) {
        camera.clearDrawStack();
        sprite.draw();
        if (!camera._headTiles) return {};
        const auto& item = *camera._headTiles;
        return {item.drawData.begin(), item.drawData.begin() + item.position};
    }
};

// Where the quad's matrix takes a frame pixel.
std::array<double, 2> mapped(const std::vector<double>& quad, double px, double py) {
    return {px * quad[6] + py * quad[8] + quad[0], px * quad[7] + py * quad[9] + quad[1]};
}

TEST_F(SpriteDrawTest, TheMatrixTurnsAboutTheOriginAndPlacesItOnScreen) {
    const auto camera = begin();
    auto sprite = std::make_shared<PxSprite>(100, 50);
    sprite->makeGraphic(16, 16);
    sprite->set_angle(90);
    const auto quad = quadsOf(*sprite, *camera);
    ASSERT_EQ(quad.size(), 11u) << "one untinted quad";
    const auto topLeft = mapped(quad, 0, 0);
    const auto bottomRight = mapped(quad, 16, 16);
    EXPECT_NEAR(topLeft[0], 116, 1e-9);
    EXPECT_NEAR(topLeft[1], 50, 1e-9);
    EXPECT_NEAR(bottomRight[0], 100, 1e-9);
    EXPECT_NEAR(bottomRight[1], 66, 1e-9);

    // Baked rotations: the frame already shows the angle, the quad is not turned.
    sprite->bakedRotationAngle = 22.5;
    const auto baked = quadsOf(*sprite, *camera);
    EXPECT_EQ((std::array<double, 4>{baked[6], baked[7], baked[8], baked[9]}),
              (std::array<double, 4>{1, 0, 0, 1}));

    // Scale about the origin, offset back from the position, scroll times scroll factor.
    auto scaled = std::make_shared<PxSprite>(40, 30);
    scaled->makeGraphic(10, 10);
    scaled->scale->set(2, 3);
    scaled->offset->set(4, 6);
    scaled->scrollFactor->set(0.5, 0);
    camera->scroll->set(20, 100);
    const auto placed = quadsOf(*scaled, *camera);
    ASSERT_FALSE(placed.empty());
    // Screen corner (40 - 10 - 4, 30 - 6) = (26, 24); origin (5, 5) there at (31, 29).
    EXPECT_EQ(mapped(placed, 0, 0), (std::array<double, 2>{31 - 10, 29 - 15}));
    EXPECT_EQ(mapped(placed, 10, 10), (std::array<double, 2>{31 + 10, 29 + 15}));
}

TEST_F(SpriteDrawTest, PixelPerfectRenderingFloorsTheTranslation) {
    const auto camera = begin();
    auto sprite = std::make_shared<PxSprite>(10.7, -0.5);
    sprite->makeGraphic(16, 16);
    auto quad = quadsOf(*sprite, *camera);
    EXPECT_EQ((std::array<double, 2>{quad[0], quad[1]}), (std::array<double, 2>{10.7, -0.5}));
    sprite->set_pixelPerfectRender(true);
    quad = quadsOf(*sprite, *camera);
    EXPECT_EQ((std::array<double, 2>{quad[0], quad[1]}), (std::array<double, 2>{10, -1}));
    sprite->set_pixelPerfectRender(false);
    camera->pixelPerfectRender = true;
    quad = quadsOf(*sprite, *camera);
    EXPECT_EQ((std::array<double, 2>{quad[0], quad[1]}), (std::array<double, 2>{10.7, -0.5}))
        << "the sprite's own choice wins over the camera's";
    sprite->pixelPerfectRender.reset();
    quad = quadsOf(*sprite, *camera);
    EXPECT_EQ((std::array<double, 2>{quad[0], quad[1]}), (std::array<double, 2>{10, -1}));
}

TEST_F(SpriteDrawTest, OnScreenTestsTheFrameOrABoundingSquareOfTheTurnedFrame) {
    const auto camera = begin();
    const struct {
        const char* what;
        double x, y, angle, scale;
        bool onScreen;
    } cases[] = {
        {"just left of the view", -16, 100, 0, 1, false},
        {"one tenth inside", -15.9, 100, 0, 1, true},
        {"right edge", 416, 100, 0, 1, false},
        {"below", 100, 240, 0, 1, false},
        // At 45 degrees the square of side 2 x 8 x 1.41421356237 around the centre reaches 11.3137 out.
        {"turned, square reaches in", -19.3, 100, 45, 1, true},
        {"turned, square stays out", -19.32, 100, 45, 1, false},
        // Scaled, the square grows with the scale: 16 x 1.41421356237 out from the centre.
        {"scaled twice, reaches in", -30.6, 100, 0, 2, true},
        {"scaled twice, stays out", -30.63, 100, 0, 2, false},
    };
    for (const auto& c : cases) {
        auto sprite = std::make_shared<PxSprite>(c.x, c.y);
        sprite->makeGraphic(16, 16);
        sprite->set_angle(c.angle);
        sprite->scale->set(c.scale, c.scale);
        EXPECT_EQ(sprite->isOnScreen(), c.onScreen) << c.what;
        EXPECT_EQ(quadsOf(*sprite, *camera).empty(), !c.onScreen) << c.what;
    }

    auto scrolled = std::make_shared<PxSprite>(500, 100);
    scrolled->makeGraphic(16, 16);
    EXPECT_FALSE(scrolled->isOnScreen(camera));
    camera->scroll->set(200, 0);
    EXPECT_TRUE(scrolled->isOnScreen(camera));
}

TEST_F(SpriteDrawTest, NothingIsQueuedForInvisibleSpritesOrCamerasThatCannotShowThem) {
    const auto camera = begin();
    struct Counting : PxSprite {
        using PxSprite::PxSprite;
        int asked = 0;
        bool isOnScreen(std::shared_ptr<PxCamera> c) override {
            ++asked;
            return PxSprite::isOnScreen(std::move(c));
        }
    };
    auto sprite = std::make_shared<Counting>(10, 10);
    sprite->makeGraphic(4, 4);
    sprite->set_alpha(0);
    EXPECT_TRUE(quadsOf(*sprite, *camera).empty());
    EXPECT_EQ(sprite->asked, 0) << "alpha 0 is not even tested against the cameras";

    sprite->set_alpha(1);
    camera->set_visible(false);
    EXPECT_TRUE(quadsOf(*sprite, *camera).empty());
    camera->set_visible(true);
    camera->exists = false;
    EXPECT_TRUE(quadsOf(*sprite, *camera).empty());
    camera->exists = true;

    // An own camera list replaces the default one.
    auto other = std::make_shared<PxCamera>(0, 0, 100, 100);
    sprite->set_cameras(std::make_shared<pxe::PxCameraList>(pxe::PxCameraList{other}));
    EXPECT_TRUE(quadsOf(*sprite, *camera).empty());
    EXPECT_EQ(quadsOf(*sprite, *other).size(), 11u);

    // A game reset destroyed the graphic the sprite still shows: nothing is drawn from it.
    sprite->set_cameras(nullptr);
    ASSERT_EQ(quadsOf(*sprite, *camera).size(), 11u);
    PxG::bitmap->reset();
    EXPECT_TRUE(quadsOf(*sprite, *camera).empty());
}

TEST_F(SpriteDrawTest, TintAndAlphaTravelWithTheQuad) {
    const auto camera = begin();
    auto sprite = std::make_shared<PxSprite>(0, 0);
    sprite->makeGraphic(4, 4);
    sprite->set_color(0xFF8000);
    sprite->set_alpha(0.5);
    const auto quad = quadsOf(*sprite, *camera);
    ASSERT_EQ(quad.size(), 14u) << "a coloured quad";
    EXPECT_EQ((std::array<double, 4>{quad[10], quad[11], quad[12], quad[13]}),
              (std::array<double, 4>{1, 128 / 255.0, 0, 0.5}));
}

TEST_F(SpriteDrawTest, CamerasLeadSpriteTargetsOnly) {
    for (const bool sprite : {false, true}) {
        SCOPED_TRACE(sprite);
        const auto camera = begin();
        PxCamera::targetIsSprite = nullptr;  // the fixture's own stand-in
        auto spriteTarget = std::make_shared<PxSprite>(200, 108);
        spriteTarget->makeGraphic(16, 16);
        ASSERT_TRUE(PxCamera::targetIsSprite) << "installed by the sprite class";
        const std::shared_ptr<pxe::PxObject> target =
            sprite ? spriteTarget : std::make_shared<pxe::PxObject>(200, 108, 16, 16);
        camera->follow(target);
        camera->followLead->set(2, 0);
        runSteps(1);
        target->set_x(target->x + 10);
        runSteps(1);
        EXPECT_EQ(camera->scroll->x, sprite ? 10 + 2 * 10 : 10);
        restart();
    }
}

TEST_F(SpriteDrawTest, GoldenTurnedFlippedTintedSpritesAtZoomTwo) {
    begin();
    PxG::cameras->set_bgColor(static_cast<std::int32_t>(0xFF203040));
    // A letter F on a 12 x 16 frame: anything turned or mirrored shows.
    auto letter = std::make_shared<kit::BitmapData>(12, 16, true, 0);
    letter->fillRect({2, 1, 3, 14}, 0xFFFFFFFF);
    letter->fillRect({2, 1, 9, 3}, 0xFFFFFFFF);
    letter->fillRect({2, 7, 6, 3}, 0xFFFFE000);

    const auto state = PxG::get_state();
    auto plain = std::make_shared<PxSprite>(20, 20, letter);
    auto turned = std::make_shared<PxSprite>(80, 20, letter);
    turned->set_angle(30);
    turned->set_flipX(true);
    turned->set_color(0x60C0FF);
    auto scaledFaded = std::make_shared<PxSprite>(140, 20, letter);
    scaledFaded->scale->set(2, 1.5);
    scaledFaded->set_flipY(true);
    scaledFaded->set_alpha(0.5);
    auto fallback = std::make_shared<PxSprite>(200, 20);  // shows the engine's default image
    fallback->set_angle(-45);
    auto scrolledOff = std::make_shared<PxSprite>(20, 300, letter);
    for (const auto& sprite : {plain, turned, scaledFaded, fallback, scrolledOff}) state->add(sprite);

    stage->nextFrame();
    EXPECT_TRUE(
        testsupport::Golden::matches(stage->framebuffer(), "tests/engine/golden/sprites_zoom2.png", {}));
}

}  // namespace

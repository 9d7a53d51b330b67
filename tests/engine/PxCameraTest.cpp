// PxCamera's geometry, follow and scroll bounds: the default view and its display objects, zoom, sizes,
// the dead zones, the follow lerp and lead, screen-by-screen steps, the bounds, and destroy.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

#include "CameraFixture.hpp"
#include "engine/PxObject.hpp"
#include "engine/math/PxRect.hpp"

namespace {

using cameratest::argb;
using cameratest::Box;
using cameratest::CameraTest;
using pxe::PxCamera;
using pxe::PxCameraFollowStyle;
using pxe::PxG;
using pxe::math::PxPoint;
using pxe::math::PxRect;

using Quad = std::array<double, 4>;
// Turns a missing rectangle into NaN values. NaN equals nothing, not even itself, so a comparison
// with any expected box fails cleanly instead of reading through a null pointer.
Quad box(const std::shared_ptr<PxRect>& rect) {
    if (!rect) return {NAN, NAN, NAN, NAN};
    return {rect->x, rect->y, rect->width, rect->height};
}

TEST_F(CameraTest, TheDefaultCameraCoversTheGameAreaAndZoomNarrowsTheVisibleArea) {
    const auto camera = begin();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->x, 0);
    EXPECT_EQ(camera->y, 0);
    EXPECT_EQ(camera->width, 416);
    EXPECT_EQ(camera->height, 240);
    EXPECT_EQ(camera->zoom, 2);
    EXPECT_EQ(camera->initialZoom, 2);
    EXPECT_EQ(camera->followLerp, 1);
    EXPECT_EQ(camera->viewOffsetX, 0);
    EXPECT_EQ(camera->viewOffsetY, 0);
    EXPECT_EQ(camera->viewWidth, 416);
    EXPECT_EQ(camera->viewHeight, 240);
    // Centred outer node, clip of the whole game area moved back by half, canvas carrying the zoom.
    EXPECT_EQ(camera->flashSprite->x(), 416);
    EXPECT_EQ(camera->flashSprite->y(), 240);
    // The clip is measured in window pixels: 416 * 2 = 832 and 240 * 2 = 480.
    EXPECT_EQ(camera->_scrollRect->scrollRect()->width, 832);
    EXPECT_EQ(camera->_scrollRect->scrollRect()->height, 480);
    EXPECT_EQ(camera->_scrollRect->x(), -416);
    EXPECT_EQ(camera->_scrollRect->y(), -240);
    EXPECT_EQ(camera->canvas->x(), 0);
    EXPECT_EQ(camera->canvas->scaleX(), 2);

    struct Case {
        double zoom, offsetX, offsetY, visibleWidth, visibleHeight, canvasX, canvasScale;
    };
    // Expected values relative to the initial zoom of 2. At zoom 4 the width shown is 416 * 2 / 4
    // = 208, which leaves (416 - 208) / 2 = 104 hidden on each side. At zoom 1 it is 832, and the
    // offset turns negative: (416 - 832) / 2 = -208.
    const Case cases[] = {
        {4, 104, 60, 208, 120, -416, 4},
        {1, -208, -120, 832, 480, 208, 1},
        {0, 0, 0, 416, 240, 0, 2},  // 0 is the default zoom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        // The setter returns the zoom actually used, so 0 comes back as 2.
        EXPECT_EQ(camera->set_zoom(c.zoom), c.zoom == 0 ? 2 : c.zoom);
        EXPECT_EQ(camera->viewOffsetX, c.offsetX);
        EXPECT_EQ(camera->viewOffsetY, c.offsetY);
        EXPECT_EQ(camera->viewWidth, c.visibleWidth);
        EXPECT_EQ(camera->viewHeight, c.visibleHeight);
        // This is the right edge of the visible part and not a width: 416 - 104 = 312 at zoom 4,
        // and 416 + 208 = 624 at zoom 1.
        EXPECT_EQ(camera->viewOffsetWidth, 416 - c.offsetX);
        EXPECT_EQ(camera->canvas->x(), c.canvasX);
        EXPECT_EQ(camera->canvas->scaleX(), c.canvasScale);
        EXPECT_EQ(camera->flashSprite->x(), 416) << "zooming keeps the view's centre in place";
    }
}

// Counts the resize signals: a refused size and an unchanged size raise none, while an accepted
// size and a zoom change raise one each.
TEST_F(CameraTest, SizesOfZeroOrLessAreIgnoredAndOnlyRealChangesAreAnnounced) {
    const auto camera = begin();
    int resized = 0;
    PxG::cameras->cameraResized.add([&](const std::shared_ptr<PxCamera>& which) {
        EXPECT_EQ(which, camera);
        ++resized;
    });
    // The setter hands its argument back even when it refuses it, so the return value says nothing
    // about the width in force.
    EXPECT_EQ(camera->set_width(0), 0);
    camera->set_width(416);
    EXPECT_EQ(resized, 0);
    // The two sizes are judged separately: -5 is refused while 100 is taken.
    camera->setSize(-5, 100);
    EXPECT_EQ(camera->width, 416);
    EXPECT_EQ(camera->height, 100);
    EXPECT_EQ(resized, 1) << "the height only";
    EXPECT_EQ(camera->_scrollRect->scrollRect()->height, 200);
    runSteps(1);
    EXPECT_EQ(camera->flashSprite->y(), 100) << "the centre follows the new size in the next step";
    camera->set_zoom(3);
    EXPECT_EQ(resized, 2);

    // Here -1, 0 and a zoom of 0 all stand for the defaults.
    auto made = std::make_shared<PxCamera>(10, 20, -1, 0, 0);
    EXPECT_EQ(made->width, 416) << "the constructor takes the game size instead";
    EXPECT_EQ(made->height, 240);
    EXPECT_EQ(made->zoom, 2);
    // The position is added in window pixels, and half of the view at zoom 2 is 416 * 2 / 2 = 416.
    EXPECT_EQ(made->flashSprite->x(), 10 + 416);
    EXPECT_EQ(made->flashSprite->y(), 20 + 240);
}

TEST_F(CameraTest, EachFollowStyleMakesItsDeadZone) {
    const auto camera = begin();
    const auto target = std::make_shared<Box>(0, 0, 16, 16);
    struct Case {
        PxCameraFollowStyle style;
        Quad deadzone;
    };
    // For a 16 x 16 target. LOCKON is centred across, (416 - 16) / 2 = 200, and lies 4 above the
    // middle, 112 - 4 = 108. The top-down zones are squares of 416 / 4 = 104 and 416 / 8 = 52,
    // centred both ways: (416 - 104) / 2 = 156 and (240 - 104) / 2 = 68.
    const Case cases[] = {
        {PxCameraFollowStyle::LOCKON, {200, 108, 16, 16}},
        {PxCameraFollowStyle::PLATFORMER, {182, 60, 52, 80}},
        {PxCameraFollowStyle::TOPDOWN, {156, 68, 104, 104}},
        {PxCameraFollowStyle::TOPDOWN_TIGHT, {182, 94, 52, 52}},
        {PxCameraFollowStyle::SCREEN_BY_SCREEN, {0, 0, 416, 240}},
    };
    for (const auto& c : cases) {
        camera->follow(target, c.style);
        EXPECT_EQ(box(camera->deadzone), c.deadzone) << static_cast<int>(c.style);
        EXPECT_EQ(camera->style, c.style);
    }
    camera->follow(target, PxCameraFollowStyle::NO_DEAD_ZONE);
    EXPECT_EQ(camera->deadzone, nullptr);
    // Without a target the zone has no size, which leaves the middle of the view, 416 / 2 and 240
    // / 2.
    camera->follow(nullptr);
    EXPECT_EQ(box(camera->deadzone), (Quad{208, 120, 0, 0})) << "LOCKON without a target";
}

// The dead zone is a pooled rectangle owned by the camera. Each follow call gives the old one
// back, so a pointer kept from before may soon describe somebody else's rectangle.
TEST_F(CameraTest, FollowGivesItsOldDeadZoneBackToThePool) {
    const auto camera = begin();
    const auto target = std::make_shared<Box>(0, 0, 16, 16);
    camera->follow(target);
    const auto first = camera->deadzone;
    camera->follow(target, PxCameraFollowStyle::PLATFORMER);
    EXPECT_NE(camera->deadzone, first);
    EXPECT_TRUE(first->_inPool);
    // The pool hands out the rectangle returned last, so the very same object comes back.
    EXPECT_EQ(PxRect::get(), first) << "the next rectangle handed out";
    const auto second = camera->deadzone;
    camera->follow(target, PxCameraFollowStyle::NO_DEAD_ZONE);
    EXPECT_TRUE(second->_inPool);
}

TEST_F(CameraTest, LockOnJumpsToTheTargetAtOnceAtTheDefaultLerp) {
    const auto camera = begin();
    const auto target = std::make_shared<Box>(500, 300, 16, 16);
    camera->follow(target);
    runSteps(1);
    // The scroll moves until the target touches the zone: 500 - 200 = 300 across and 300 - 108 =
    // 192 down.
    EXPECT_EQ(camera->scroll->x, 300) << "target's left edge at the dead zone's, 200";
    EXPECT_EQ(camera->scroll->y, 192);
    target->x = 520;
    runSteps(1);
    EXPECT_EQ(camera->scroll->x, 320);
    target->y = 300 - 50;
    runSteps(1);
    EXPECT_EQ(camera->scroll->y, 142);

    target->x = 0;
    target->y = 0;
    // No step runs in between: snapToTarget sets the scroll itself. With the target at the origin
    // that is 0 - 200 and 0 - 108.
    camera->snapToTarget();
    EXPECT_EQ(camera->scroll->x, -200);
    EXPECT_EQ(camera->scroll->y, -108);
}

// The share covered per step is the stored lerp times rate / 60. The stored value is kept between
// 0 and 60 / rate, so the share cannot pass 1 and the view does not overshoot.
TEST_F(CameraTest, TheLerpClosesItsShareOfTheDistancePerStepScaledByTheStepRate) {
    struct Case {
        std::int32_t rate;
        double lerp, stored, share;
    };
    // At 30 steps per second a lerp of 0.1 covers 0.1 * 30 / 60 = 0.05. A lerp of 5 is stored as
    // 60 / 30 = 2, which gives a full share of 1, and -1 is stored as 0, which stops the
    // following.
    const Case cases[] = {
        {60, 0.1, 0.1, 0.1}, {30, 0.1, 0.1, 0.05}, {60, 5, 1, 1}, {30, 5, 2, 1}, {60, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " steps/s, lerp " << c.lerp);
        // The step rate is chosen when the game begins, so each row needs a new game.
        restart();
        const auto camera = begin(c.rate);
        const auto target = std::make_shared<Box>(0, 0, 16, 16);
        camera->follow(target, PxCameraFollowStyle::LOCKON, c.lerp);
        EXPECT_DOUBLE_EQ(camera->followLerp, c.stored);
        EXPECT_DOUBLE_EQ(camera->set_followLerp(c.lerp), c.stored);
        target->x = 200 + 1000;  // scroll target 1000
        runSteps(1);
        EXPECT_NEAR(camera->scroll->x, 1000 * c.share, 1e-9);
        runSteps(1);
        // The second step takes its share of what is left. For 0.1 the first step covers 100 and
        // the second 10 percent of the remaining 900, together 190, which is 1000 * (1 - 0.9 *
        // 0.9).
        EXPECT_NEAR(camera->scroll->x, 1000 * (1 - (1 - c.share) * (1 - c.share)), 1e-9);
    }
}

TEST_F(CameraTest, WithoutDeadZoneTheTargetsMidpointIsCentredEveryStep) {
    const auto camera = begin();
    // The last argument makes the box a sprite target, so the lead set below could apply; the test
    // shows that it does not in this style.
    const auto target = std::make_shared<Box>(100, 50, 20, 10, true);
    camera->follow(target, PxCameraFollowStyle::NO_DEAD_ZONE, 0.1);
    camera->followLead->set(3, 3);
    camera->targetOffset->set(5, -5);
    runSteps(1);
    // The midpoint 110 plus the offset 5, less half the view: 115 - 208 = -93. The lerp of 0.1
    // would have covered only a tenth of that in one step.
    EXPECT_EQ(camera->scroll->x, 100 + 10 + 5 - 208);
    EXPECT_EQ(camera->scroll->y, 50 + 5 - 5 - 120);
    target->x += 40;
    runSteps(1);
    EXPECT_EQ(camera->scroll->x, 140 + 10 + 5 - 208) << "no lerp and no lead";
    EXPECT_EQ(camera->_scrollTarget->x, 0) << "the scroll target is not used";
}

TEST_F(CameraTest, OnlyASpriteTargetGetsTheLead) {
    for (const bool sprite : {false, true}) {
        SCOPED_TRACE(sprite);
        const auto camera = begin();
        // Placed exactly at the corner of the dead zone, (200, 108), so the first step leaves the
        // scroll at 0 and only later movement counts.
        const auto target = std::make_shared<Box>(200, 108, 16, 16, sprite);
        camera->follow(target);
        camera->followLead->set(2, 0);
        runSteps(1);
        EXPECT_EQ(camera->scroll->x, 0);
        target->x += 10;
        runSteps(1);
        // The zone asks for 10, and the lead adds the movement of 10 times 2, so a sprite gets 30.
        EXPECT_EQ(camera->scroll->x, sprite ? 10 + 2 * 10 : 10);
        target->x += 10;
        runSteps(1);
        // For a sprite the second move gives 20 + 20 = 40. If leads piled up it would be 30 + 10 +
        // 20 = 60.
        EXPECT_EQ(camera->scroll->x, sprite ? 20 + 2 * 10 : 20) << "the dead zone takes the last lead back";
        // Each round needs a fresh game, because begin() is called again at the top of the loop.
        restart();
    }
}

TEST_F(CameraTest, ScreenByScreenMovesTheScrollTargetByOneViewPerStepBeyondTheEdge) {
    const auto camera = begin();
    const auto target = std::make_shared<Box>(100, 100, 16, 16);
    camera->follow(target, PxCameraFollowStyle::SCREEN_BY_SCREEN);
    runSteps(1);
    EXPECT_EQ(camera->scroll->x, 0);
    target->x = 416;  // exactly at the right edge counts as beyond it
    runSteps(1);
    EXPECT_EQ(camera->_scrollTarget->x, 416);
    EXPECT_EQ(camera->scroll->x, 416);
    runSteps(1);
    EXPECT_EQ(camera->_scrollTarget->x, 416) << "inside the new screen";
    // One pixel left of the current screen, which starts at 416, so x goes back by one view. At
    // the same time y = 240 is exactly the lower edge and moves down by one view of 240.
    target->x = 415;
    target->y = 240;
    runSteps(1);
    EXPECT_EQ(camera->_scrollTarget->x, 0);
    EXPECT_EQ(camera->_scrollTarget->y, 240);

    // Slowly following, the scroll lags, so the target stays beyond the edge for several steps.
    camera->set_followLerp(0.1);
    // After the first step the scroll target is 416 but the scroll itself only about 42. The
    // target at 2000 is still past the right edge, so the next step adds another 416.
    target->x = 2000;
    runSteps(1);
    EXPECT_EQ(camera->_scrollTarget->x, 416);
    runSteps(1);
    EXPECT_EQ(camera->_scrollTarget->x, 832);
}

TEST_F(CameraTest, ScrollBoundsKeepTheViewInsideAndTheUpperLimitWins) {
    const auto camera = begin();
    const auto target = std::make_shared<Box>(0, 0, 16, 16);
    camera->follow(target);
    // An empty optional leaves that side without a limit, so y stays free here.
    camera->setScrollBounds(0, 640, std::nullopt, std::nullopt);
    struct Case {
        double targetX, scrollX;
    };
    // The wanted scroll is the target's x less 200. -700 is raised to 0, 100 stays, and 1800 is
    // lowered to 640 - 416 = 224, where the right edge of the view meets the limit.
    for (const Case c : {Case{-500, 0}, Case{300, 100}, Case{2000, 224}}) {
        target->x = c.targetX;
        target->y = 5000;
        runSteps(1);
        EXPECT_EQ(camera->scroll->x, c.scrollX) << c.targetX;
        EXPECT_EQ(camera->scroll->y, 5000 - 108) << "no bound in y";
    }

    // A view 240 high cannot fit between 0 and 100. The upper limit is applied last, 100 - 240 =
    // -140, and it takes effect without a step.
    camera->setScrollBounds(0, 640, 0, 100);
    EXPECT_EQ(camera->scroll->y, -140) << "bounds lower than the view: pinned to maxY - height";

    // At zoom 4 only the middle half shows, so the view may go 104 further each way.
    camera->setScrollBounds(0, 640, std::nullopt, std::nullopt);
    camera->set_zoom(4);
    target->x = 2000;
    runSteps(1);
    // The limits move out by the hidden margin of 104: 224 + 104 = 328 on the right and 0 - 104 =
    // -104 on the left.
    EXPECT_EQ(camera->scroll->x, 328);
    target->x = -2000;
    runSteps(1);
    EXPECT_EQ(camera->scroll->x, -104);

    // The last argument also copies the rectangle to the world bounds. The upper limits are
    // position plus size, here 0 + 800 and 0 + 600.
    camera->setScrollBoundsRect(0, 0, 800, 600, true);
    EXPECT_EQ(box(PxG::worldBounds), (Quad{0, 0, 800, 600}));
    EXPECT_EQ(camera->maxScrollX, 800);
    EXPECT_EQ(camera->maxScrollY, 600);
}

TEST_F(CameraTest, PropertiesReachTheDisplayObjects) {
    const auto camera = begin();
    // The setter returns its argument while the field keeps the value limited to 0 to 1, so the
    // two differ here.
    EXPECT_EQ(camera->set_alpha(1.5), 1.5);
    EXPECT_EQ(camera->alpha, 1);
    EXPECT_EQ(camera->canvas->alpha(), 1);
    camera->set_alpha(-0.5);
    EXPECT_EQ(camera->canvas->alpha(), 0);

    camera->set_color(argb(0x80FF8000));
    const auto& tint = camera->canvas->colorTransform();
    EXPECT_EQ(tint.redMultiplier, 1);
    // Each colour byte becomes a fraction of 255: 0xFF gives 1, 0x80 gives 128 / 255 and 0x00
    // gives 0.
    EXPECT_DOUBLE_EQ(tint.greenMultiplier, 128 / 255.0);
    EXPECT_EQ(tint.blueMultiplier, 0);
    EXPECT_EQ(tint.alphaMultiplier, 1) << "the alpha byte is not a tint";

    camera->set_angle(90);
    EXPECT_EQ(camera->flashSprite->rotation(), 90);
    camera->set_visible(false);
    EXPECT_FALSE(camera->flashSprite->visible());
    camera->setPosition(10, 20);
    EXPECT_EQ(camera->flashSprite->x(), 426);
    EXPECT_EQ(camera->flashSprite->y(), 260);

    // The visible area, strict on every side.
    camera->set_zoom(4);
    struct Case {
        double x, y, w, h;
        bool inside;
    };
    // At zoom 4 the area is x 104 to 312 and y 60 to 180, and touching a side does not count. A
    // box at 100 with width 4 ends exactly at 104 and is outside; with width 4.5 it reaches 104.5
    // and is inside.
    for (const Case c : {Case{105, 61, 0, 0, true}, Case{104, 100, 0, 0, false}, Case{312, 100, 0, 0, false},
                         Case{100, 100, 4, 0, false}, Case{100, 100, 4.5, 0, true},
                         Case{200, 180, 0, 0, false}, Case{200, 170, 0, 10.5, true}}) {
        EXPECT_EQ(camera->containsPoint(PxPoint::get(c.x, c.y), c.w, c.h), c.inside) << c.x << "," << c.y;
    }
}

TEST_F(CameraTest, AResizedWindowScalesAndPlacesTheView) {
    const auto camera = begin();
    // Twice the usual window of 832 x 480, so the total scale is the zoom 2 times the window's 2,
    // which is 4.
    stage->windowResized(1664, 960);
    runSteps(1);
    EXPECT_EQ(camera->totalScaleX, 4);
    EXPECT_EQ(camera->canvas->scaleX(), 4);
    EXPECT_EQ(camera->flashSprite->x(), 832);
    EXPECT_EQ(camera->flashSprite->y(), 480);
    EXPECT_EQ(camera->_scrollRect->scrollRect()->width, 1664);
    EXPECT_EQ(camera->viewWidth, 416) << "the same part of the world shows";
}

TEST_F(CameraTest, ObjectsPlaceThemselvesOnScreenThroughTheCamerasScrollAndVisibleArea) {
    const auto camera = begin();
    camera->scroll->set(300, 200);
    camera->pixelPerfectRender = true;
    const auto object = std::make_shared<pxe::PxObject>(500.5, 300, 16, 16);
    EXPECT_EQ(object->getScreenPosition()->x, 200.5);
    EXPECT_EQ(object->getScreenPosition()->y, 100);
    EXPECT_TRUE(object->isPixelPerfectRender()) << "the camera's choice when the object has none";
    struct Case {
        double zoom, x;
        bool onScreen;
    };
    // Zoomed in to 4, only view x 104..312 shows.
    for (const Case c : {Case{2, 700, true}, Case{2, 716.5, false}, Case{4, 611.5, true},
                         Case{4, 612.5, false}, Case{4, 388.5, true}, Case{4, 388, false}}) {
        camera->set_zoom(c.zoom);
        object->x = c.x;
        EXPECT_EQ(object->isOnScreen(), c.onScreen) << "zoom " << c.zoom << ", x " << c.x;
    }
    camera->destroy();
    // The object keeps x = 388 from the last row, and without a scroll its screen position equals
    // its world position.
    EXPECT_EQ(object->getScreenPosition()->x, 388) << "a destroyed camera has no scroll";
}

TEST_F(CameraTest, DestroyReturnsItsPointsAndLeavesASafeEmptyCamera) {
    const auto camera = std::make_shared<PxCamera>();
    const auto target = std::make_shared<Box>(0, 0, 16, 16);
    camera->follow(target);
    // Copies are taken first because destroy sets the camera's own pointers to null; through them
    // the test can still see that the objects went back to the pool.
    const auto scroll = camera->scroll;
    const auto offset = camera->targetOffset;
    const auto deadzone = camera->deadzone;
    bool called = false;
    camera->flash(pxe::util::PxColor::WHITE, 1, [&] { called = true; });
    camera->destroy();
    EXPECT_TRUE(scroll->_inPool);
    EXPECT_TRUE(offset->_inPool);
    EXPECT_TRUE(deadzone->_inPool);
    EXPECT_EQ(camera->scroll, nullptr);
    EXPECT_EQ(camera->flashSprite, nullptr);
    EXPECT_EQ(camera->canvas, nullptr);
    EXPECT_FALSE(camera->exists);

    // Five seconds is longer than the flash of one second, so a callback that was still held would
    // fire here.
    camera->update(5);
    // The calls from here on meet a camera without scroll, display objects or canvas. Each has to
    // return without touching them, and none may create a new scroll, which the last check
    // confirms.
    camera->follow(target);
    camera->focusOn(PxPoint::get(1, 1));
    camera->setScrollBounds(0, 10, 0, 10);
    camera->set_zoom(3);
    camera->shake();
    camera->update(1.0 / 60);
    camera->render();
    camera->drawFX();
    EXPECT_FALSE(called) << "the callback went with the camera";
    EXPECT_EQ(camera->scroll, nullptr);
}

}  // namespace

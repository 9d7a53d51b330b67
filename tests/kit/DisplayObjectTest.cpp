// Display-object placement: composing and decomposing the matrix, coordinate conversion through nested
// transforms and scroll rectangles, bounds, sizes and the local mouse position.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "kit/Bitmap.hpp"
#include "kit/DisplayObjectContainer.hpp"
#include "kit/Sprite.hpp"

namespace {

class FakeStage : public kit::DisplayObjectContainer {
public:
    kit::Point mouse;
    bool isStage() const override { return true; }
    // Lets a test place the pointer by setting the field. The mouseX and mouseY of objects below
    // the stage are derived from this point.
    kit::Point stageMousePosition() const override { return mouse; }
};

// Compares with a tolerance because the sine and cosine of a right angle are not exact in floating
// point: an entry expected to be 0 may come out as a tiny remainder.
void expectMatrix(const kit::Matrix& m, double a, double b, double c, double d, double tx, double ty) {
    EXPECT_NEAR(m.a, a, 1e-12);
    EXPECT_NEAR(m.b, b, 1e-12);
    EXPECT_NEAR(m.c, c, 1e-12);
    EXPECT_NEAR(m.d, d, 1e-12);
    EXPECT_NEAR(m.tx, tx, 1e-12);
    EXPECT_NEAR(m.ty, ty, 1e-12);
}

TEST(DisplayObject, PlacementComposesTheMatrix) {
    auto s = std::make_shared<kit::Sprite>();
    s->setX(10);
    s->setY(-4);
    s->setScaleX(2);
    s->setScaleY(3);
    s->setRotation(90);
    // With scales 2 and 3 at 90 degrees, a is 2 cos 90 = 0, b is 2 sin 90 = 2, c is -3 sin 90 = -3
    // and d is 3 cos 90 = 0. The position goes into tx and ty unscaled.
    expectMatrix(s->transformMatrix(), 0, 2, -3, 0, 10, -4);
    struct Case {
        double set, get;
    };
    // Angles are brought into -180 to 180 by whole turns: 370 - 360 = 10, -190 + 360 = 170, 725 -
    // 720 = 5. Both ends stay as given, so 180 and -180 keep their signs.
    for (const Case c : {Case{370, 10}, Case{-190, 170}, Case{180, 180}, Case{-180, -180}, Case{725, 5}}) {
        s->setRotation(c.set);
        EXPECT_NEAR(s->rotation(), c.get, 1e-9) << c.set;
    }
    // A matrix given whole is read back as position, scale and rotation.
    kit::Matrix m;
    // The angle is in radians here, while setRotation and rotation use degrees, so pi / 2 reads
    // back as 90.
    m.createBox(2, -1, std::numbers::pi / 2, 5, 6);
    s->setTransformMatrix(m);
    EXPECT_DOUBLE_EQ(s->x(), 5);
    EXPECT_DOUBLE_EQ(s->y(), 6);
    // Scales of -2 and 1 at -90 degrees would describe the same matrix. The reading expected here
    // puts the flip on the y scale and leaves the x scale positive.
    EXPECT_NEAR(s->scaleX(), 2, 1e-12);
    EXPECT_NEAR(s->scaleY(), -1, 1e-12);
    EXPECT_NEAR(s->rotation(), 90, 1e-9);
}

TEST(DisplayObject, CoordinatesThroughNestedTransformsAndScrollRectangles) {
    auto stage = std::make_shared<FakeStage>();
    auto outer = std::make_shared<kit::Sprite>();
    auto clip = std::make_shared<kit::Sprite>();
    auto canvas = std::make_shared<kit::Sprite>();
    stage->addChild(outer);
    outer->addChild(clip);
    clip->addChild(canvas);
    outer->setX(100);
    outer->setY(50);
    // The rectangle's corner becomes the clip's origin, so its content shifts by -10 and -20.
    clip->setScrollRect(kit::Rectangle(10, 20, 64, 48));
    canvas->setScaleX(2);
    canvas->setScaleY(2);
    struct Case {
        kit::Point local, global;
    };
    // Each point is doubled, shifted by the scroll corner, then by the outer position: x 5 gives 5
    // * 2 - 10 + 100 = 100, and y 10 gives 10 * 2 - 20 + 50 = 50. The first and third points lie
    // outside the scroll rectangle, yet are converted without clipping.
    for (const Case c : {Case{{0, 0}, {90, 30}}, Case{{5, 10}, {100, 50}}, Case{{-1, 2.5}, {88, 35}}}) {
        kit::Point g = canvas->localToGlobal(c.local);
        EXPECT_NEAR(g.x, c.global.x, 1e-12);
        EXPECT_NEAR(g.y, c.global.y, 1e-12);
        kit::Point back = canvas->globalToLocal(c.global);
        EXPECT_NEAR(back.x, c.local.x, 1e-12);
        EXPECT_NEAR(back.y, c.local.y, 1e-12);
    }
    // The same global point as in the second case above, so the mouse must land on local (5, 10).
    stage->mouse = {100, 50};
    EXPECT_NEAR(canvas->mouseX(), 5, 1e-12);
    EXPECT_NEAR(canvas->mouseY(), 10, 1e-12);
}

TEST(DisplayObject, BoundsAndSizes) {
    auto parent = std::make_shared<kit::Sprite>();
    auto s = std::make_shared<kit::Sprite>();
    parent->addChild(s);
    s->graphics().beginFill(0xFFFFFF);
    s->graphics().drawRect(10, 10, 20, 30);
    s->setX(5);
    s->setScaleX(2);
    // The size is measured in the parent's space, so the 20 wide drawing counts double. The empty
    // margin before x 10 is not included.
    EXPECT_DOUBLE_EQ(s->width(), 40);
    EXPECT_DOUBLE_EQ(s->height(), 30);
    kit::Rectangle inParent = s->getBounds(parent.get());
    // The left edge is the position plus the scaled offset: 5 + 10 * 2 = 25.
    EXPECT_DOUBLE_EQ(inParent.x, 25);
    EXPECT_DOUBLE_EQ(inParent.width, 40);

    auto child = std::make_shared<kit::Bitmap>(std::make_shared<kit::BitmapData>(4, 4));
    child->setX(-10);
    s->addChild(child);
    // Without an argument the bounds are in the object's own space, where the bitmap at -10
    // reaches further left than the drawing at 10.
    EXPECT_DOUBLE_EQ(s->getBounds().x, -10);
    // A hidden child no longer counts towards the bounds. It stays hidden, so the width and height
    // checks below depend on the drawing alone.
    child->setVisible(false);
    EXPECT_DOUBLE_EQ(s->getBounds().x, 10);

    // Setting the width changes the scale: the drawing is 20 wide unscaled, so 10 / 20 gives 0.5.
    s->setWidth(10);
    EXPECT_DOUBLE_EQ(s->scaleX(), 0.5);
    // The x values are written as position plus scale times local x. Local 15 falls inside the
    // drawing's 10 to 30, and local 35 falls outside.
    EXPECT_TRUE(s->hitTestPoint(5 + 0.5 * 15, 20));
    EXPECT_FALSE(s->hitTestPoint(5 + 0.5 * 35, 20));

    // A scroll rectangle limits what the object shows.
    s->setScrollRect(kit::Rectangle(0, 0, 15, 15));
    // The drawing covers y 10 to 40 and the rectangle y 0 to 15, so only the 5 from 10 to 15
    // remain.
    EXPECT_DOUBLE_EQ(s->height(), 5);
    EXPECT_DOUBLE_EQ(std::make_shared<kit::Sprite>()->width(), 0);
}

}  // namespace

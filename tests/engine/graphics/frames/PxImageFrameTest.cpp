// Tests of PxImageFrame: reuse of equal regions, zero-sized regions, empty frames, frames of frames and
// borders.
#include <gtest/gtest.h>

#include "../GraphicsFixture.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"

namespace {

using graphicstest::Box;
using graphicstest::box;
using graphicstest::coordinateBitmap;
using graphicstest::GraphicsTest;
using pxe::graphics::PxGraphic;
using pxe::graphics::frames::PxFrame;
using pxe::graphics::frames::PxFrameType;
using pxe::graphics::frames::PxImageFrame;
using pxe::math::PxPoint;
using pxe::math::PxRect;

class ImageFrameTest : public GraphicsTest {
protected:
    std::shared_ptr<PxGraphic> graphic = PxGraphic::fromBitmapData(coordinateBitmap(32, 16), false, "image");
};

TEST_F(ImageFrameTest, EqualRegionsShareOneCollection) {
    auto whole = PxImageFrame::fromGraphic(graphic);
    EXPECT_EQ(PxImageFrame::fromGraphic(graphic), whole);
    EXPECT_EQ(graphic->get_imageFrame(), whole) << "the graphic's own image frame is the same cut";
    EXPECT_EQ(box(whole->get_frame()->frame), (Box{0, 0, 32, 16}));
    EXPECT_EQ(whole->get_frame()->sourceSize->x, 32);
    EXPECT_EQ(PxImageFrame::fromGraphic(graphic, PxRect::get(1e-7, 0, 32, 16)), whole)
        << "regions within 0.0000001 are the same";
    EXPECT_NE(PxImageFrame::fromGraphic(graphic, PxRect::get(2e-7, 0, 32, 16)), whole);
    EXPECT_EQ(PxImageFrame::fromImage(std::string("image")), whole)
        << "an id that is a cache key finds that graphic";
    EXPECT_EQ(PxImageFrame::fromImage(std::string("pxe/test/missing.png")), nullptr);
    EXPECT_EQ(PxImageFrame::fromRectangle(graphic), whole);
    EXPECT_EQ(PxImageFrame::fromGraphic(nullptr), nullptr);
}

TEST_F(ImageFrameTest, ZeroSizeReachesTheEdgeAfterTheSearch) {
    auto first = PxImageFrame::fromGraphic(graphic, PxRect::get(4, 2, 0, 0));
    EXPECT_EQ(box(first->get_frame()->frame), (Box{4, 2, 28, 14}));
    EXPECT_EQ(PxImageFrame::fromGraphic(graphic, PxRect::get(4, 2, 28, 14)), first);
    EXPECT_NE(PxImageFrame::fromGraphic(graphic, PxRect::get(4, 2, 0, 0)), first)
        << "a zero size is compared before it is widened";
}

TEST_F(ImageFrameTest, EmptyFramesAreFoundOnlyAsEmpty) {
    auto empty = PxImageFrame::fromEmptyFrame(graphic, PxRect::get(0, 0, 32, 16));
    EXPECT_EQ(empty->get_frame()->type, PxFrameType::EMPTY);
    EXPECT_EQ(PxImageFrame::fromEmptyFrame(graphic, PxRect::get(5, 5, 32, 16)), empty)
        << "only the width and height matter";
    EXPECT_NE(PxImageFrame::fromGraphic(graphic), empty) << "an empty frame never serves a region";
    EXPECT_EQ(PxImageFrame::findEmptyFrame(graphic, PxRect::get(0, 0, 16, 16)), nullptr);
    EXPECT_EQ(PxImageFrame::fromEmptyFrame(nullptr, PxRect::get()), nullptr);
    EXPECT_EQ(PxImageFrame::fromEmptyFrame(graphic, nullptr), nullptr);
}

TEST_F(ImageFrameTest, FrameOfATurnedFrameIsAPlainCellOverTheSamePixels) {
    auto turned = std::make_shared<PxFrame>(graphic, 90, true);
    turned->set_frame(PxRect::get(8, 0, 8, 16));
    turned->sourceSize->set(16, 8);
    turned->name = "turned";
    auto image = PxImageFrame::fromFrame(turned);
    const auto& cell = image->get_frame();
    EXPECT_EQ(cell->angle, 0);
    EXPECT_FALSE(cell->flipX);
    EXPECT_FALSE(cell->name);
    EXPECT_EQ(box(cell->frame), (Box{8, 0, 8, 16}));
    EXPECT_EQ(cell->sourceSize->y, 16);
    EXPECT_EQ(PxImageFrame::fromFrame(turned), image);
}

TEST_F(ImageFrameTest, BordersShrinkTheFrameAndAddUp) {
    auto whole = PxImageFrame::fromGraphic(graphic);
    auto bordered = std::static_pointer_cast<PxImageFrame>(whole->addBorder(PxPoint::get(1, 1)));
    EXPECT_EQ((std::pair{bordered->border->x, bordered->border->y}), (std::pair{1.0, 1.0}));
    EXPECT_EQ(box(bordered->get_frame()->frame), (Box{1, 1, 30, 14}));
    EXPECT_EQ(bordered->get_frame()->sourceSize->x, 30);
    EXPECT_EQ(bordered->get_frame()->offset->x, 0);
    EXPECT_NE(whole->addBorder(PxPoint::get(1, 1)), bordered) << "the search compares the unshrunk region";

    auto twice = std::static_pointer_cast<PxImageFrame>(bordered->addBorder(PxPoint::get(1, 1)));
    EXPECT_EQ(twice->border->x, 2);
    EXPECT_EQ(box(twice->get_frame()->frame), (Box{2, 2, 28, 12}));

    twice->destroy();
    EXPECT_EQ(twice->get_frame(), nullptr);
    EXPECT_EQ(twice->addBorder(PxPoint::get(1, 1)), nullptr)
        << "a destroyed collection has nothing to shrink";
}

}  // namespace

// Tests of PxImageFrame: reuse of equal regions, zero-sized regions, empty frames, frames of frames,
// borders, and frames inside copies padded with their own edge pixels.
#include <gtest/gtest.h>

#include "../GraphicsFixture.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "kit/BitmapData.hpp"

namespace {

using graphicstest::Box;
using graphicstest::box;
using graphicstest::coordinateBitmap;
using graphicstest::GraphicsTest;
using graphicstest::pixelsIn;
using graphicstest::tagged;
using graphicstest::taggedBitmap;
using pxe::graphics::PxGraphic;
using pxe::graphics::frames::PxFrame;
using pxe::graphics::frames::PxFrameType;
using pxe::graphics::frames::PxImageFrame;
using pxe::math::PxPoint;
using pxe::math::PxRect;

// Gives each test a 32 x 16 graphic registered under the key "image". Collections found by one
// call are compared by pointer with those of another, so equality here means that a collection was
// reused and inequality that a new one was made.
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
    // The tolerance includes its limit: a left edge of 1e-7 still matches 0, while 2e-7 in the
    // next check is a different region and gets a collection of its own.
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
    // A width or height of zero means as far as the bitmap's edge: 32 - 4 = 28 and 16 - 2 = 14.
    auto first = PxImageFrame::fromGraphic(graphic, PxRect::get(4, 2, 0, 0));
    EXPECT_EQ(box(first->get_frame()->frame), (Box{4, 2, 28, 14}));
    // The collection stores the widened region, so spelling out 28 x 14 finds it. Repeating the
    // zero-sized request compares 0 x 0 with 28 x 14, finds no match and builds another
    // collection.
    EXPECT_EQ(PxImageFrame::fromGraphic(graphic, PxRect::get(4, 2, 28, 14)), first);
    EXPECT_NE(PxImageFrame::fromGraphic(graphic, PxRect::get(4, 2, 0, 0)), first)
        << "a zero size is compared before it is widened";
}

TEST_F(ImageFrameTest, EmptyFramesAreFoundOnlyAsEmpty) {
    auto empty = PxImageFrame::fromEmptyFrame(graphic, PxRect::get(0, 0, 32, 16));
    EXPECT_EQ(empty->get_frame()->type, PxFrameType::EMPTY);
    EXPECT_EQ(PxImageFrame::fromEmptyFrame(graphic, PxRect::get(5, 5, 32, 16)), empty)
        << "only the width and height matter";
    // The empty frame has the same 32 x 16 size as the whole image, so only its type keeps the
    // search for a region from returning it.
    EXPECT_NE(PxImageFrame::fromGraphic(graphic), empty) << "an empty frame never serves a region";
    // This lookup does not create anything: a size that was not requested before gives null.
    EXPECT_EQ(PxImageFrame::findEmptyFrame(graphic, PxRect::get(0, 0, 16, 16)), nullptr);
    EXPECT_EQ(PxImageFrame::fromEmptyFrame(nullptr, PxRect::get()), nullptr);
    EXPECT_EQ(PxImageFrame::fromEmptyFrame(graphic, nullptr), nullptr);
}

TEST_F(ImageFrameTest, FrameOfATurnedFrameIsAPlainCellOverTheSamePixels) {
    auto turned = std::make_shared<PxFrame>(graphic, 90, true);
    turned->set_frame(PxRect::get(8, 0, 8, 16));
    // Turned by 90 degrees, the 8 x 16 region shows as a 16 x 8 image, so the source size has its
    // sides swapped against the region.
    turned->sourceSize->set(16, 8);
    turned->name = "turned";
    auto image = PxImageFrame::fromFrame(turned);
    const auto& cell = image->get_frame();
    EXPECT_EQ(cell->angle, 0);
    EXPECT_FALSE(cell->flipX);
    EXPECT_FALSE(cell->name);
    EXPECT_EQ(box(cell->frame), (Box{8, 0, 8, 16}));
    // The height is taken from the region, 16, and not from the turned frame's source size, 8. The
    // new cell describes the pixels as they lie in the bitmap.
    EXPECT_EQ(cell->sourceSize->y, 16);
    EXPECT_EQ(PxImageFrame::fromFrame(turned), image);
}

TEST_F(ImageFrameTest, BordersShrinkTheFrameAndAddUp) {
    auto whole = PxImageFrame::fromGraphic(graphic);
    auto bordered = std::static_pointer_cast<PxImageFrame>(whole->addBorder(PxPoint::get(1, 1)));
    EXPECT_EQ((std::pair{bordered->border->x, bordered->border->y}), (std::pair{1.0, 1.0}));
    // The border is taken off both sides: the corner moves to (1, 1) and the size becomes 32 - 2 =
    // 30 by 16 - 2 = 14.
    EXPECT_EQ(box(bordered->get_frame()->frame), (Box{1, 1, 30, 14}));
    EXPECT_EQ(bordered->get_frame()->sourceSize->x, 30);
    EXPECT_EQ(bordered->get_frame()->offset->x, 0);
    // The stored region is (1, 1, 30, 14), but the search runs with the full (0, 0, 32, 16), so
    // asking again yields a new collection.
    EXPECT_NE(whole->addBorder(PxPoint::get(1, 1)), bordered) << "the search compares the unshrunk region";

    // Shrinking a bordered collection starts from its already shrunk frame: 30 - 2 = 28 by 14 - 2
    // = 12 at (2, 2). The new collection records the sum of both borders, 2.
    auto twice = std::static_pointer_cast<PxImageFrame>(bordered->addBorder(PxPoint::get(1, 1)));
    EXPECT_EQ(twice->border->x, 2);
    EXPECT_EQ(box(twice->get_frame()->frame), (Box{2, 2, 28, 12}));

    twice->destroy();
    EXPECT_EQ(twice->get_frame(), nullptr);
    EXPECT_EQ(twice->addBorder(PxPoint::get(1, 1)), nullptr)
        << "a destroyed collection has nothing to shrink";
}

TEST_F(ImageFrameTest, BorderedCopyFramesExactlyTheSourcePixels) {
    const auto source = PxGraphic::fromBitmapData(taggedBitmap(32, 16), false, "tile");
    // The copy is larger than the source area by the border on both sides: 32 + 2 x 2 = 36 by 16 +
    // 2 x 2 = 20 for the whole image, and 8 + 2 x 1 = 10 each way for the region. The frame starts
    // one border width in.
    struct Case {
        const char* label;
        double border;
        std::shared_ptr<PxRect> region;
        std::string key;
        int width, height;
        Box frame;
        Box shows;  // the source pixels the frame shows
    } cases[] = {
        {"whole image", 2, nullptr, "tile_Border:2_2", 36, 20, {2, 2, 32, 16}, {0, 0, 32, 16}},
        {"region",
         1,
         PxRect::get(4, 2, 8, 8),
         "tile_Region:4_2_8_8_Border:1_1",
         10,
         10,
         {1, 1, 8, 8},
         {4, 2, 8, 8}},
    };
    for (const auto& c : cases) {
        auto image =
            PxImageFrame::fromBitmapAddSpacesAndBorders(source, PxPoint::get(c.border, c.border), c.region);
        ASSERT_NE(image, nullptr) << c.label;
        const auto bordered = image->get_parent();
        EXPECT_EQ(bordered->key, c.key) << c.label;
        EXPECT_EQ(cache.get(c.key), bordered) << c.label;
        EXPECT_EQ((std::pair{bordered->width, bordered->height}), (std::pair{c.width, c.height})) << c.label;
        EXPECT_EQ(box(image->get_frame()->frame), c.frame) << c.label;
        EXPECT_EQ((std::pair{image->border->x, image->border->y}), (std::pair{c.border, c.border}))
            << c.label;

        const int w = int(c.shows[2]), h = int(c.shows[3]), left = int(c.shows[0]), top = int(c.shows[1]);
        // The painted frame must equal the source area pixel for pixel, which shows that the added
        // border lies outside the frame.
        EXPECT_EQ(pixelsIn(*image->get_frame()->paint(), 0, 0, w, h),
                  pixelsIn(*source->get_bitmap(), left, top, w, h))
            << c.label;
        // The border repeats the edge: corners, and the middle of each side.
        const auto& pixels = *bordered->get_bitmap();
        const int b = int(c.border);
        EXPECT_EQ(pixels.getPixel32(0, 0), tagged(left, top)) << c.label;
        EXPECT_EQ(pixels.getPixel32(c.width - 1, c.height - 1), tagged(left + w - 1, top + h - 1)) << c.label;
        // Rows in the copy are shifted down by the border. With a border of 2 this reads row 5 of
        // the left column, which repeats source row 3; the next check does the same for a column
        // in the bottom border.
        EXPECT_EQ(pixels.getPixel32(0, b + 3), tagged(left, top + 3)) << c.label;
        EXPECT_EQ(pixels.getPixel32(b + 5, c.height - 1), tagged(left + 5, top + h - 1)) << c.label;

        const auto before = cache.graphics.size();
        // The source is named by its cache key and the region is a new object with equal values,
        // so reuse has to come from the key built from the arguments and not from the identity of
        // any object.
        auto again =
            PxImageFrame::fromBitmapAddSpacesAndBorders(std::string("tile"), PxPoint::get(c.border, c.border),
                                                        c.region ? PxRect::get(4, 2, 8, 8) : nullptr);
        EXPECT_EQ(again->get_parent(), bordered) << c.label << ": the bordered copy is cached";
        EXPECT_EQ(cache.graphics.size(), before) << c.label;
    }
    EXPECT_EQ(
        PxImageFrame::fromBitmapAddSpacesAndBorders(std::string("pxe/test/missing.png"), PxPoint::get(1, 1)),
        nullptr);
    // A source that cannot be found gives null, but a missing border is a caller's error and
    // throws.
    EXPECT_THROW(PxImageFrame::fromBitmapAddSpacesAndBorders(source, nullptr), std::invalid_argument);
}

TEST_F(ImageFrameTest, BorderedCopyOfAFrameIsPaintedAnew) {
    const auto source = PxGraphic::fromBitmapData(taggedBitmap(32, 16), false, "tile");
    const auto cell = PxImageFrame::fromGraphic(source, PxRect::get(4, 2, 8, 8))->get_frame();
    auto first = PxImageFrame::fromFrameAddSpacesAndBorders(cell, PxPoint::get(1, 1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(box(first->get_frame()->frame), (Box{1, 1, 8, 8}));
    // The first pixel of the 10 x 10 copy belongs to the border and repeats the cell's corner,
    // which lies at (4, 2) in the source.
    EXPECT_EQ(pixelsIn(*first->get_parent()->get_bitmap(), 0, 0, 10, 10)[0], tagged(4, 2));
    EXPECT_EQ(pixelsIn(*first->get_frame()->paint(), 0, 0, 8, 8),
              pixelsIn(*source->get_bitmap(), 4, 2, 8, 8));

    auto second = PxImageFrame::fromFrameAddSpacesAndBorders(cell, PxPoint::get(1, 1));
    EXPECT_NE(second->get_parent(), first->get_parent()) << "a new bitmap each time, under its own key";
    // Only the end of the key is checked, because the part before it differs from call to call.
    EXPECT_TRUE(first->get_parent()->key->ends_with("_Border:1_1"));
    EXPECT_NE(first->get_parent()->key, second->get_parent()->key);
    EXPECT_THROW(PxImageFrame::fromFrameAddSpacesAndBorders(nullptr, PxPoint::get(1, 1)),
                 std::invalid_argument);
}

}  // namespace

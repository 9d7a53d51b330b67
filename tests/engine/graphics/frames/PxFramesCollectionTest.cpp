// Tests of PxFramesCollection: region clamping, the three ways of adding frames, lookups and destruction.
#include <gtest/gtest.h>

#include <stdexcept>

#include "../GraphicsFixture.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxFramesCollection.hpp"

namespace {

using graphicstest::Box;
using graphicstest::box;
using graphicstest::coordinateBitmap;
using graphicstest::GraphicsTest;
using pxe::graphics::PxGraphic;
using pxe::graphics::frames::PxFrame;
using pxe::graphics::frames::PxFrameCollectionType;
using pxe::graphics::frames::PxFramesCollection;
using pxe::graphics::frames::PxFrameType;
using pxe::math::PxPoint;
using pxe::math::PxRect;

// Gives each test a fresh 64 x 64 graphic and an empty atlas collection over it. Members are
// initialised in declaration order, so the graphic has to stay above the collection that is
// created from it.
class FramesCollectionTest : public GraphicsTest {
protected:
    std::shared_ptr<PxGraphic> graphic = PxGraphic::fromBitmapData(coordinateBitmap(64, 64));
    std::shared_ptr<PxFramesCollection> collection =
        PxFramesCollection::create(graphic, PxFrameCollectionType::ATLAS);
};

TEST_F(FramesCollectionTest, RegionsAreClampedToTheBitmapInPlace) {
    struct Case {
        // The expected box is the overlap with the 64 x 64 bitmap. In the first case the left edge
        // moves from -5 to 0, which takes 5 off the width of 20, and the height of 100 is cut to
        // 64 - 10 = 54.
        Box region, clamped;
    } cases[] = {
        {{-5, 10, 20, 100}, {0, 10, 15, 54}},
        {{60, 60, 10, 10}, {60, 60, 4, 4}},
        {{70, -9, 5, 5}, {64, 0, 0, 0}},  // entirely outside: no area left
        {{8, 8, 16, 16}, {8, 8, 16, 16}},
    };
    for (const auto& c : cases) {
        auto region = PxRect::get(c.region[0], c.region[1], c.region[2], c.region[3]);
        // Shared pointers compare by identity, so this checks that the argument itself comes back,
        // already changed, and not a corrected copy.
        EXPECT_EQ(collection->checkFrame(region), region);
        EXPECT_EQ(box(region), c.clamped);
    }

    auto region = PxRect::get(-5, 10, 20, 100);
    auto cell = collection->addSpriteSheetFrame(region);
    EXPECT_EQ(cell->frame, region) << "the clamped rectangle becomes the frame's region";
    // The source size follows the clamped region, 15 x 54, and not the 20 x 100 that was asked
    // for.
    EXPECT_EQ((std::pair{cell->sourceSize->x, cell->sourceSize->y}), (std::pair{15.0, 54.0}));
    EXPECT_EQ((std::pair{cell->offset->x, cell->offset->y}), (std::pair{0.0, 0.0}));
    EXPECT_EQ(cell->get_parent(), graphic);
    EXPECT_EQ(cell->blitMatrix[4], 0) << "matrices cached when pushed";
    // The last two entries move the region's corner to the origin: the clamped region starts at
    // (0, 10), which gives 0 and -10.
    EXPECT_EQ(cell->blitMatrix[5], -10);
}

TEST_F(FramesCollectionTest, FirstFrameOfANameWins) {
    // A trimmed frame: an 8 x 8 cut that sits at (1, 1) inside a 10 x 10 source image. The next
    // request for the same name differs in region, size and offset, so a replacement would show.
    auto first =
        collection->addAtlasFrame(PxRect::get(0, 0, 8, 8), PxPoint::get(10, 10), PxPoint::get(1, 1), "run1");
    EXPECT_EQ((std::pair{first->offset->x, first->sourceSize->x}), (std::pair{1.0, 10.0}));

    auto region = PxRect::get(8, 8, 8, 8);
    auto size = PxPoint::get(8, 8);
    auto offset = PxPoint::get(0, 0);
    EXPECT_EQ(collection->addAtlasFrame(region, size, offset, "run1"), first);
    EXPECT_EQ(collection->get_numFrames(), 1);
    EXPECT_FALSE(region->_inPool || size->_inPool || offset->_inPool)
        << "the caller's objects are left alone";
    EXPECT_EQ(box(region), (Box{8, 8, 8, 8}));

    // The same three objects can be passed again because the refused call above did not take them.
    // After this call the two points belong to the pool and must not be used by the caller.
    auto unnamed = collection->addAtlasFrame(region, size, offset);
    EXPECT_TRUE(size->_inPool && offset->_inPool) << "the values are copied and the points given back";
    auto another = collection->addAtlasFrame(PxRect::get(), PxPoint::get(), PxPoint::get());
    EXPECT_EQ(collection->getFrameIndex(another), 2) << "unnamed frames are always appended";

    auto offered = std::make_shared<PxFrame>(graphic);
    offered->name = "run1";
    // A ready-made frame obeys the same name rule: the stored frame is returned, the offered one
    // stays outside, and the count remains at three.
    EXPECT_EQ(collection->pushFrame(offered), first);
    EXPECT_EQ(collection->get_numFrames(), 3);

    EXPECT_EQ(collection->getByName("run1"), first);
    EXPECT_EQ(collection->getIndexByName("run1"), 0);
    EXPECT_EQ(collection->getIndexByName(std::nullopt), 1) << "a null name finds the first unnamed frame";
    EXPECT_EQ(collection->getIndexByName("walk"), -1);
    EXPECT_EQ(collection->getFrameIndex(unnamed), 1);
    EXPECT_EQ(collection->getFrameIndex(offered), -1);
    EXPECT_EQ(collection->getByIndex(-1), nullptr);
    // Indexes 0 to 2 are taken, so 3 is the first one past the end. Both out-of-range sides answer
    // null and do not throw.
    EXPECT_EQ(collection->getByIndex(3), nullptr);
    EXPECT_EQ(collection->getByIndex(2), collection->frames[2]);
}

TEST_F(FramesCollectionTest, EmptyFramesHaveSizeOnly) {
    auto size = PxRect::get(0, 0, 16, 24);
    auto empty = collection->addEmptyFrame(size);
    EXPECT_EQ(empty->type, PxFrameType::EMPTY);
    EXPECT_EQ(box(empty->frame), (Box{0, 0, 0, 0}));
    EXPECT_EQ((std::pair{empty->sourceSize->x, empty->sourceSize->y}), (std::pair{16.0, 24.0}));
    EXPECT_EQ(empty->blitMatrix, (std::vector<double>(6, 0.0))) << "no matrices computed";
    EXPECT_FALSE(empty->name);
    EXPECT_EQ(collection->getByIndex(0), empty);
    EXPECT_EQ(box(size), (Box{0, 0, 16, 24})) << "only read";
}

TEST_F(FramesCollectionTest, DestroyReleasesFramesAndBorder) {
    EXPECT_EQ((std::pair{collection->border->x, collection->border->y}), (std::pair{0.0, 0.0}));
    // Destroying the collection clears its border member, so a separate handle is needed to see
    // that the point went back to the pool. The frame is held below for the same reason.
    auto border = collection->border;
    auto frame = collection->addSpriteSheetFrame(PxRect::get(0, 0, 8, 8));
    collection->destroy();
    EXPECT_TRUE(border->_inPool);
    EXPECT_EQ(collection->border, nullptr);
    EXPECT_TRUE(collection->frames.empty());
    EXPECT_EQ(collection->get_parent(), nullptr);
    EXPECT_EQ(frame->frame, nullptr) << "frames are destroyed with their collection";
    EXPECT_EQ(collection->getByIndex(0), nullptr);

    // A try block is used because the message is compared as well as the exception type. If
    // nothing is thrown, FAIL records the failure and leaves the test.
    try {
        PxFramesCollection::create(graphic, PxFrameCollectionType::ATLAS)->addBorder(PxPoint::get(1, 1));
        FAIL() << "the base collection cannot add a border";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "To be overriden in subclasses");
    }
}

}  // namespace

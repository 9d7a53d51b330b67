// Tests of PxTileFrames: cutting by tile size, region and spacing, reuse of equal cuts, rows of frames,
// atlas prefixes, bordered copies, and ownership of the pooled objects a collection keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GraphicsFixture.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"

namespace {

using graphicstest::Box;
using graphicstest::box;
using graphicstest::coordinateBitmap;
using graphicstest::coordinateColor;
using graphicstest::GraphicsTest;
using pxe::graphics::PxGraphic;
using pxe::graphics::frames::PxFrame;
using pxe::graphics::frames::PxFrameCollectionType;
using pxe::graphics::frames::PxFramesCollection;
using pxe::graphics::frames::PxTileFrames;
using pxe::math::PxPoint;
using pxe::math::PxRect;

class TileFramesTest : public GraphicsTest {
protected:
    std::shared_ptr<PxGraphic> sheet = PxGraphic::fromBitmapData(coordinateBitmap(64, 32), false, "sheet");
};

TEST_F(TileFramesTest, SheetIsCutRowByRow) {
    auto tiles = PxTileFrames::fromGraphic(sheet, PxPoint::get(16, 16));
    EXPECT_EQ(tiles->numCols, 4);
    EXPECT_EQ(tiles->numRows, 2);
    ASSERT_EQ(tiles->get_numFrames(), 8);
    EXPECT_EQ(box(tiles->frames[5]->frame), (Box{16, 16, 16, 16}));
    EXPECT_EQ(tiles->getByTilePosition(1, 1), tiles->frames[5]);
    EXPECT_EQ(tiles->getByTilePosition(-1, 0), nullptr);
    EXPECT_EQ(tiles->getByTilePosition(0, 2), nullptr);
    EXPECT_EQ(tiles->frames[5]->paint()->getPixel32(0, 0), coordinateColor(16, 16));

    auto fromAsset = PxTileFrames::fromRectangle(std::string("pxe/test/pixels.png"), PxPoint::get(1, 1));
    ASSERT_NE(fromAsset, nullptr);
    EXPECT_EQ(fromAsset->get_numFrames(), 4);
    EXPECT_EQ(PxTileFrames::fromRectangle(std::string("pxe/test/missing.png"), PxPoint::get(1, 1)), nullptr);
}

TEST_F(TileFramesTest, SpacingAndRegionDecideTheGrid) {
    struct Case {
        const char* label;
        Box region;
        double tileWidth, spacing;
        std::vector<double> columnsAt;
        double cutWidth;
    } cases[] = {
        {"last tile flush with the region", {0, 0, 50, 16}, 16, 1, {0, 17, 34}, 16},
        {"one pixel short of a third tile", {0, 0, 49, 16}, 16, 1, {0, 17}, 16},
        {"zero width reaches the right edge", {10, 0, 0, 16}, 16, 0, {10, 26, 42}, 16},
        {"zero tile width: one column", {0, 0, 64, 16}, 0, 0, {0}, 0},
        {"fractions floored", {0.5, 0, 40.9, 16.7}, 16, 0, {0, 16}, 16},
    };
    for (const auto& c : cases) {
        auto tiles = PxTileFrames::fromGraphic(
            sheet, PxPoint::get(c.tileWidth, 16),
            PxRect::get(c.region[0], c.region[1], c.region[2], c.region[3]), PxPoint::get(c.spacing, 0));
        ASSERT_EQ(tiles->numCols, static_cast<std::int32_t>(c.columnsAt.size())) << c.label;
        EXPECT_EQ(tiles->numRows, 1) << c.label;
        for (std::size_t i = 0; i < c.columnsAt.size(); ++i) {
            EXPECT_EQ(tiles->frames[i]->frame->x, c.columnsAt[i]) << c.label;
            EXPECT_EQ(tiles->frames[i]->frame->width, c.cutWidth) << c.label;
        }
    }
}

TEST_F(TileFramesTest, EqualCutsAreReusedAndSizesAreFlooredInPlace) {
    auto size = PxPoint::get(16.7, 16.2);
    auto floored = PxTileFrames::fromGraphic(sheet, size);
    EXPECT_EQ((std::pair{size->x, size->y}), (std::pair{16.0, 16.0})) << "floored in the caller's point";
    EXPECT_EQ(floored->tileSize, size) << "and kept by the collection";
    EXPECT_NE(PxTileFrames::fromGraphic(sheet, PxPoint::get(16.7, 16.2)), floored)
        << "the unrounded request does not match";
    EXPECT_EQ(PxTileFrames::fromGraphic(sheet, PxPoint::get(16, 16)), floored);
    EXPECT_EQ(PxTileFrames::fromGraphic(sheet, PxPoint::get(16, 16), PxRect::get(0, 0, 64, 32)), floored);
    EXPECT_NE(PxTileFrames::fromGraphic(sheet, PxPoint::get(16, 16), nullptr, PxPoint::get(1, 1)), floored);
    EXPECT_EQ(PxTileFrames::findFrame(sheet, PxPoint::get(8, 8)), nullptr);
}

TEST_F(TileFramesTest, RowsOfFramesKeepTheFramesThemselves) {
    auto atlas = PxFramesCollection::create(sheet, PxFrameCollectionType::ATLAS);
    for (auto [name, x] : {std::pair{"run10.png", 0}, {"run2.png", 16}, {"jump1.png", 32}})
        atlas->addAtlasFrame(PxRect::get(x, 0, 16, 16), PxPoint::get(16, 16), PxPoint::get(),
                             std::string(name));

    auto run = PxTileFrames::fromAtlasByPrefix(atlas, "run");
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->get_numFrames(), 2);
    EXPECT_EQ(run->frames[0]->name, "run2.png") << "ordered by the number, not the text";
    EXPECT_EQ(run->frames[1], atlas->getByName("run10.png")) << "the very frames, not copies";
    EXPECT_EQ((std::pair{run->numCols, run->numRows}), (std::pair{2, 1}));
    EXPECT_EQ(box(PxRect::get(0, 0, run->tileSize->x, run->tileSize->y)), (Box{0, 0, 16, 16}));
    EXPECT_EQ(PxTileFrames::fromAtlasByPrefix(atlas, "walk"), nullptr);
    EXPECT_FALSE(run->equals(PxPoint::get(16, 16))) << "rows of frames are never reused";

    auto unnamed = std::make_shared<PxFrame>(sheet);
    unnamed->sourceSize->set(16, 16);
    auto mixed = PxTileFrames::fromFrames({unnamed, atlas->frames[2]});
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->get_numFrames(), 2);
    EXPECT_EQ(mixed->framesHash.size(), 1u) << "only the named frame is indexed";

    auto otherSize = std::make_shared<PxFrame>(sheet);
    otherSize->sourceSize->set(8, 16);
    EXPECT_EQ(PxTileFrames::fromFrames({atlas->frames[0], otherSize}), nullptr);
    auto otherGraphic = std::make_shared<PxFrame>(PxGraphic::fromRectangle(16, 16, -1));
    otherGraphic->sourceSize->set(16, 16);
    EXPECT_EQ(PxTileFrames::fromFrames({atlas->frames[0], otherGraphic}), nullptr);
    EXPECT_EQ(PxTileFrames::fromFrames({}), nullptr);
}

TEST_F(TileFramesTest, BordersShrinkEveryTileOnce) {
    auto tiles = PxTileFrames::fromGraphic(sheet, PxPoint::get(16, 16));
    auto bordered = std::static_pointer_cast<PxTileFrames>(tiles->addBorder(PxPoint::get(1, 1)));
    EXPECT_EQ((std::pair{bordered->numCols, bordered->numRows}), (std::pair{4, 2}));
    EXPECT_EQ((std::pair{bordered->tileSize->x, bordered->tileSize->y}), (std::pair{14.0, 14.0}));
    EXPECT_EQ(box(bordered->frames[5]->frame), (Box{17, 17, 14, 14}));
    EXPECT_NE(bordered->region, tiles->region) << "its own copy";
    EXPECT_EQ(tiles->addBorder(PxPoint::get(1, 1)), bordered) << "asking again finds it";
}

TEST_F(TileFramesTest, TilesOfAFrameAreSubFramesOfItsSourceArea) {
    auto image = PxFramesCollection::create(sheet, PxFrameCollectionType::ATLAS);
    auto frame = image->addSpriteSheetFrame(PxRect::get(16, 0, 32, 16));
    auto tiles = PxTileFrames::fromFrame(frame, PxPoint::get(16, 16));
    ASSERT_EQ(tiles->get_numFrames(), 2);
    EXPECT_EQ(box(tiles->frames[1]->frame), (Box{32, 0, 16, 16}));
    EXPECT_EQ(tiles->atlasFrame, frame);
    EXPECT_EQ(PxTileFrames::fromFrame(frame, PxPoint::get(16, 16)), tiles);
    EXPECT_EQ(PxTileFrames::fromFrame(frame, PxPoint::get(8, 16))->get_numFrames(), 4);
}

// Every pooled rectangle or point goes back to its pool once, from its one owner: a tile collection cut
// from a frame keeps its own copy of the frame's region.
TEST_F(TileFramesTest, CollectionsNeverShareAPooledRegion) {
    auto image = PxFramesCollection::create(sheet, PxFrameCollectionType::ATLAS);
    auto frame = image->addSpriteSheetFrame(PxRect::get(16, 0, 32, 16));
    auto tiles = PxTileFrames::fromFrame(frame, PxPoint::get(16, 16));
    EXPECT_NE(tiles->region, frame->frame);
    EXPECT_EQ(box(tiles->region), box(frame->frame));

    tiles->destroy();
    EXPECT_FALSE(frame->frame->_inPool) << "the frame's region stays with the frame";
    auto reused = PxRect::get(1, 2, 3, 4);  // takes whatever the pool gives back first
    EXPECT_NE(reused, frame->frame);
    EXPECT_EQ(box(frame->frame), (Box{16, 0, 32, 16}));
}

}  // namespace

// Tests of PxTileFrames: cutting by tile size, region and spacing, reuse of equal cuts, rows of frames,
// atlas prefixes, bordered copies, ownership of the pooled objects a collection keeps, tiles of copies
// padded with spacing and edge pixels, and packed tile sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GraphicsFixture.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"
#include "kit/BitmapData.hpp"

namespace {

using graphicstest::Box;
using graphicstest::box;
using graphicstest::coordinateBitmap;
using graphicstest::coordinateColor;
using graphicstest::GraphicsTest;
using graphicstest::pixelsIn;
using graphicstest::tagged;
using graphicstest::taggedBitmap;
using pxe::graphics::IPxBitmapCache;
using pxe::graphics::PxGraphic;
using pxe::graphics::frames::PxFrame;
using pxe::graphics::frames::PxFrameCollectionType;
using pxe::graphics::frames::PxFramesCollection;
using pxe::graphics::frames::PxTileFrames;
using pxe::math::PxPoint;
using pxe::math::PxRect;

// Gives each test a 64 x 32 sheet registered under the key "sheet", on which the cuts are made. As
// collections are kept per graphic and reused, a test that compares pointers relies on the cuts it
// has made itself, in the order it made them.
class TileFramesTest : public GraphicsTest {
protected:
    std::shared_ptr<PxGraphic> sheet = PxGraphic::fromBitmapData(coordinateBitmap(64, 32), false, "sheet");
};

TEST_F(TileFramesTest, SheetIsCutRowByRow) {
    auto tiles = PxTileFrames::fromGraphic(sheet, PxPoint::get(16, 16));
    EXPECT_EQ(tiles->numCols, 4);
    EXPECT_EQ(tiles->numRows, 2);
    ASSERT_EQ(tiles->get_numFrames(), 8);
    // Tiles are numbered along each row first: 5 = 1 x 4 + 1, so tile 5 is in column 1 of row 1
    // and starts at (16, 16).
    EXPECT_EQ(box(tiles->frames[5]->frame), (Box{16, 16, 16, 16}));
    EXPECT_EQ(tiles->getByTilePosition(1, 1), tiles->frames[5]);
    EXPECT_EQ(tiles->getByTilePosition(-1, 0), nullptr);
    // The first argument is the column and the second the row. There are two rows, so row 2 is the
    // first one outside and gives null.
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
        // The left edge expected for each column, in sheet coordinates. Its length is also the
        // expected number of columns.
        std::vector<double> columnsAt;
        double cutWidth;
    } cases[] = {
        {"last tile flush with the region", {0, 0, 50, 16}, 16, 1, {0, 17, 34}, 16},
        {"one pixel short of a third tile", {0, 0, 49, 16}, 16, 1, {0, 17}, 16},
        {"zero width reaches the right edge", {10, 0, 0, 16}, 16, 0, {10, 26, 42}, 16},
        {"zero tile width: one column", {0, 0, 64, 16}, 0, 0, {0}, 0},
        {"fractions floored", {0.5, 0, 40.9, 16.7}, 16, 0, {0, 16}, 16},
    };
    // Spacing is needed between tiles but not after the last one. With tiles of 16 and a spacing
    // of 1 the third column starts at 34 and ends at 50, so a width of 50 holds three columns and
    // 49 only two. A zero width from x = 10 leaves 54 pixels, enough for three columns.
    for (const auto& c : cases) {
        auto tiles = PxTileFrames::fromGraphic(
            sheet, PxPoint::get(c.tileWidth, 16),
            PxRect::get(c.region[0], c.region[1], c.region[2], c.region[3]), PxPoint::get(c.spacing, 0));
        // This has to stop the test on a mismatch, because the loop below indexes the frames by
        // the expected number of columns.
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
    // The collection takes over the caller's point itself, so the caller must not change it or
    // return it to the pool afterwards.
    EXPECT_EQ(floored->tileSize, size) << "and kept by the collection";
    EXPECT_NE(PxTileFrames::fromGraphic(sheet, PxPoint::get(16.7, 16.2)), floored)
        << "the unrounded request does not match";
    // The call before this one has made a second collection, also with 16 x 16 tiles. The search
    // still returns the earlier one.
    EXPECT_EQ(PxTileFrames::fromGraphic(sheet, PxPoint::get(16, 16)), floored);
    // A left-out region stands for the whole sheet, so giving 64 x 32 explicitly matches the same
    // collection.
    EXPECT_EQ(PxTileFrames::fromGraphic(sheet, PxPoint::get(16, 16), PxRect::get(0, 0, 64, 32)), floored);
    EXPECT_NE(PxTileFrames::fromGraphic(sheet, PxPoint::get(16, 16), nullptr, PxPoint::get(1, 1)), floored);
    // Searching alone does not cut: no 8 x 8 collection was requested, so the answer is null.
    EXPECT_EQ(PxTileFrames::findFrame(sheet, PxPoint::get(8, 8)), nullptr);
}

TEST_F(TileFramesTest, RowsOfFramesKeepTheFramesThemselves) {
    auto atlas = PxFramesCollection::create(sheet, PxFrameCollectionType::ATLAS);
    // The frames are added with run10 before run2, so neither the order of adding nor the order of
    // the text gives the expected row; only comparing 2 with 10 does.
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
    // The size does match, yet the answer is false. This keeps a later request to cut the sheet
    // into 16 x 16 tiles from being given this hand-picked row.
    EXPECT_FALSE(run->equals(PxPoint::get(16, 16))) << "rows of frames are never reused";

    auto unnamed = std::make_shared<PxFrame>(sheet);
    unnamed->sourceSize->set(16, 16);
    // A row needs frames of one source size on one graphic. Names are optional: an unnamed frame
    // is part of the row but gets no entry in the lookup by name.
    auto mixed = PxTileFrames::fromFrames({unnamed, atlas->frames[2]});
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->get_numFrames(), 2);
    EXPECT_EQ(mixed->framesHash.size(), 1u) << "only the named frame is indexed";

    // Same graphic but 8 pixels wide against 16, so the whole row is refused with null. The next
    // frame has the right size but lies on another graphic and is refused too.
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
    // The grid stays 4 x 2 and each tile shrinks in its own place: tile 5 moves from 16 to 16 + 1
    // = 17 and measures 16 - 2 = 14.
    EXPECT_EQ(box(bordered->frames[5]->frame), (Box{17, 17, 14, 14}));
    EXPECT_NE(bordered->region, tiles->region) << "its own copy";
    EXPECT_EQ(tiles->addBorder(PxPoint::get(1, 1)), bordered) << "asking again finds it";
}

TEST_F(TileFramesTest, TilesOfAFrameAreSubFramesOfItsSourceArea) {
    auto image = PxFramesCollection::create(sheet, PxFrameCollectionType::ATLAS);
    auto frame = image->addSpriteSheetFrame(PxRect::get(16, 0, 32, 16));
    auto tiles = PxTileFrames::fromFrame(frame, PxPoint::get(16, 16));
    ASSERT_EQ(tiles->get_numFrames(), 2);
    // Tile positions are in sheet coordinates: the strip starts at x = 16, so its second tile
    // starts at 16 + 16 = 32.
    EXPECT_EQ(box(tiles->frames[1]->frame), (Box{32, 0, 16, 16}));
    // The collection remembers the frame it was cut from, and asking for the same cut of that
    // frame finds the collection again.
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
    // If the frame's region had been released with the tiles, this call could hand out the same
    // object and overwrite it with 1, 2, 3, 4. The two checks below look for exactly that, by
    // identity and by value.
    auto reused = PxRect::get(1, 2, 3, 4);  // takes whatever the pool gives back first
    EXPECT_NE(reused, frame->frame);
    EXPECT_EQ(box(frame->frame), (Box{16, 0, 32, 16}));
}

// Paints a frame into a bitmap and returns its pixels row by row from the origin. Frames can then
// be compared by what they show, regardless of where they lie or on which graphic.
std::vector<std::uint32_t> painted(const std::shared_ptr<PxFrame>& frame) {
    const auto bitmap = frame->paint();
    return pixelsIn(*bitmap, 0, 0, bitmap->width(), bitmap->height());
}

TEST_F(TileFramesTest, SpacedSheetKeysNameEveryGivenArgumentInOrder) {
    struct Case {
        // A null pointer stands for an argument that was not given, and its part is left out of
        // the key. With nothing given the key stays as it is.
        std::shared_ptr<PxPoint> frameSize, spacing, border;
        std::shared_ptr<PxRect> region;
        std::string key;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "map"},
        {nullptr, nullptr, PxPoint::get(1, 1), nullptr, "map_Border:1_1"},
        {PxPoint::get(16, 16), nullptr, nullptr, PxRect::get(0, 0, 32, 16),
         "map_Region:0_0_32_16_FrameSize:16_16"},
        {PxPoint::get(16, 16), PxPoint::get(2, 2), nullptr, nullptr, "map_FrameSize:16_16_Spaces:2_2"},
        {PxPoint::get(8, 8), PxPoint::get(0.5, 2), PxPoint::get(1, 0), PxRect::get(-1, 2.25, 1e20, 1e-7),
         "map_Region:-1_2.25_1e+20_1e-07_FrameSize:8_8_Spaces:0.5_2_Border:1_0"},
    };
    for (const auto& c : cases) {
        // The static function and the cache's own method must build the same text, because
        // graphics are stored and found again under it. Parts come in the order region, frame
        // size, spacing, border, whatever the order of the parameters.
        EXPECT_EQ(IPxBitmapCache::keyWithSpacesAndBorders("map", c.frameSize, c.spacing, c.border, c.region),
                  c.key);
        EXPECT_EQ(cache.getKeyWithSpacesAndBorders("map", c.frameSize, c.spacing, c.border, c.region), c.key);
    }
}

// A 32 x 16 sheet of two 16 x 16 tiles, padded as asked: the tiles sit inside their borders, the spacing
// stays transparent, and each tile paints exactly its source pixels.
TEST_F(TileFramesTest, TilesOfASpacedAndBorderedCopy) {
    const auto source = PxGraphic::fromBitmapData(taggedBitmap(32, 16), false, "tiles.png");
    struct Case {
        const char* label;
        std::shared_ptr<PxPoint> spacing, border;
        std::shared_ptr<PxRect> region;
        std::string key;
        // Each tile takes its own size plus a border on both sides, with spacing in between. In
        // the first case that is 18 + 2 + 18 = 38 wide and 18 high, and the second tile starts at
        // 18 + 2 + 1 = 21. With a border of 2 by 1 and no spacing it is 20 + 20 = 40 wide.
        int width, height;
        std::vector<Box> frames;
        std::vector<int> sourceX;  // where each tile comes from
    } cases[] = {
        {"spacing and border",
         PxPoint::get(2, 2),
         PxPoint::get(1, 1),
         nullptr,
         "tiles.png_FrameSize:16_16_Spaces:2_2_Border:1_1",
         38,
         18,
         {{1, 1, 16, 16}, {21, 1, 16, 16}},
         {0, 16}},
        {"spacing only",
         PxPoint::get(2, 2),
         nullptr,
         nullptr,
         "tiles.png_FrameSize:16_16_Spaces:2_2",
         34,
         16,
         {{0, 0, 16, 16}, {18, 0, 16, 16}},
         {0, 16}},
        {"border only",
         nullptr,
         PxPoint::get(2, 1),
         nullptr,
         "tiles.png_FrameSize:16_16_Border:2_1",
         40,
         18,
         {{2, 1, 16, 16}, {22, 1, 16, 16}},
         {0, 16}},
        {"region",
         nullptr,
         PxPoint::get(1, 1),
         PxRect::get(16, 0, 16, 16),
         "tiles.png_Region:16_0_16_16_FrameSize:16_16_Border:1_1",
         18,
         18,
         {{1, 1, 16, 16}},
         {16}},
    };
    for (const auto& c : cases) {
        auto tiles = PxTileFrames::fromBitmapAddSpacesAndBorders(source, PxPoint::get(16, 16), c.spacing,
                                                                 c.border, c.region);
        ASSERT_NE(tiles, nullptr) << c.label;
        const auto padded = tiles->get_parent();
        EXPECT_EQ(padded->key, c.key) << c.label;
        EXPECT_EQ(cache.get(c.key), padded) << c.label;
        EXPECT_EQ((std::pair{padded->width, padded->height}), (std::pair{c.width, c.height})) << c.label;
        // The tile size stays at 16 x 16: the border was added around the tiles in the copy, so
        // nothing is taken off the tiles.
        EXPECT_EQ((std::pair{tiles->tileSize->x, tiles->tileSize->y}), (std::pair{16.0, 16.0})) << c.label;
        EXPECT_EQ((std::pair{tiles->numCols, tiles->numRows}), (std::pair{int(c.frames.size()), 1}))
            << c.label;
        ASSERT_EQ(tiles->get_numFrames(), int(c.frames.size())) << c.label;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(box(tiles->frames[i]->frame), c.frames[i]) << c.label << ", tile " << i;
            // Every case has a single row taken from the top of the source, so the x position is
            // enough to find a tile's origin.
            EXPECT_EQ(painted(tiles->frames[i]), pixelsIn(*source->get_bitmap(), c.sourceX[i], 0, 16, 16))
                << c.label << ", tile " << i;
        }
    }

    // The first layout, pixel by pixel at the seams: tile 1 spans 0 .. 17 with its border, the spacing
    // 18 and 19, tile 2 20 .. 37.
    const auto& seams = *cache.get("tiles.png_FrameSize:16_16_Spaces:2_2_Border:1_1")->get_bitmap();
    // A position in the padded copy and the colour expected there, 0 being transparent. For (26,
    // 17), tile 2 starts at 21, so the column is 16 + 26 - 21 = 21; row 17 is the bottom border,
    // which repeats source row 15.
    struct Spot {
        int x, y;
        std::uint32_t expected;
    } spots[] = {
        {0, 0, tagged(0, 0)},
        {0, 9, tagged(0, 8)},
        {17, 17, tagged(15, 15)},
        {17, 5, tagged(15, 4)},
        {18, 5, 0},
        {19, 17, 0},
        {20, 0, tagged(16, 0)},
        {20, 5, tagged(16, 4)},
        {37, 5, tagged(31, 4)},
        {37, 17, tagged(31, 15)},
        {26, 17, tagged(21, 15)},
    };
    for (const auto& s : spots) EXPECT_EQ(seams.getPixel32(s.x, s.y), s.expected) << s.x << ", " << s.y;

    auto first = PxTileFrames::fromBitmapAddSpacesAndBorders(std::string("tiles.png"), PxPoint::get(16, 16),
                                                             PxPoint::get(2, 2), PxPoint::get(1, 1));
    EXPECT_EQ(PxTileFrames::fromBitmapAddSpacesAndBorders(std::string("tiles.png"), PxPoint::get(16, 16),
                                                          PxPoint::get(2, 2), PxPoint::get(1, 1)),
              first)
        << "the same request finds the same tiles";
    // An unknown source gives null, while a missing tile size throws, as the check after this one
    // shows.
    EXPECT_EQ(PxTileFrames::fromBitmapAddSpacesAndBorders(std::string("pxe/test/missing.png"),
                                                          PxPoint::get(16, 16)),
              nullptr);
    EXPECT_THROW(PxTileFrames::fromBitmapAddSpacesAndBorders(source, nullptr), std::invalid_argument);
}

TEST_F(TileFramesTest, TilesOfAFrameArePaintedIntoAPaddedCopy) {
    const auto source = PxGraphic::fromBitmapData(taggedBitmap(64, 32), false, "big");
    const auto strip = PxFramesCollection::create(source, PxFrameCollectionType::ATLAS)
                           ->addSpriteSheetFrame(PxRect::get(16, 16, 32, 16));
    // The frame's pixels are painted into a new bitmap: two tiles of 18 with their borders and no
    // spacing make 36 x 18. The second tile starts at 18 + 1 = 19 and shows the source from 16 +
    // 16 = 32.
    auto tiles =
        PxTileFrames::fromFrameAddSpacesAndBorders(strip, PxPoint::get(16, 16), nullptr, PxPoint::get(1, 1));
    ASSERT_NE(tiles, nullptr);
    EXPECT_NE(tiles->get_parent(), source);
    // Only the end of the key is compared, where the tile size and border are named; spacing was
    // not given and so does not appear.
    EXPECT_TRUE(tiles->get_parent()->key->ends_with("_FrameSize:16_16_Border:1_1"));
    EXPECT_EQ((std::pair{tiles->get_parent()->width, tiles->get_parent()->height}), (std::pair{36, 18}));
    ASSERT_EQ(tiles->get_numFrames(), 2);
    EXPECT_EQ(box(tiles->frames[1]->frame), (Box{19, 1, 16, 16}));
    EXPECT_EQ(painted(tiles->frames[1]), pixelsIn(*source->get_bitmap(), 32, 16, 16, 16));
    EXPECT_THROW(PxTileFrames::fromFrameAddSpacesAndBorders(nullptr, PxPoint::get(16, 16)),
                 std::invalid_argument);
}

// Adds two 32 x 32 sheets, each cut into four 16 x 16 tiles. Their pixels carry different tags,
// 0x0A and 0x0B, so a colour tells both the place and the sheet it came from. The sheets must be
// declared before the cuts that are made from them.
class CombinedTilesTest : public TileFramesTest {
protected:
    std::shared_ptr<PxGraphic> a = PxGraphic::fromBitmapData(taggedBitmap(32, 32, 0x0A), false, "a");
    std::shared_ptr<PxGraphic> b = PxGraphic::fromBitmapData(taggedBitmap(32, 32, 0x0B), false, "b");
    std::shared_ptr<PxTileFrames> tilesA = PxTileFrames::fromGraphic(a, PxPoint::get(16, 16));
    std::shared_ptr<PxTileFrames> tilesB = PxTileFrames::fromGraphic(b, PxPoint::get(16, 16));
};

TEST_F(CombinedTilesTest, PacksEveryTileRowByRow) {
    struct Case {
        const char* label;
        double spacing, border;
        int width, height;
        // Left edges of the two columns and top edges of the four rows, past the border. In the
        // spaced case the step is 18 + 1 = 19, giving 1, 20, 39, 58, and the sheet measures 2 x 18
        // + 1 = 37 by 4 x 18 + 3 = 75.
        std::vector<double> columnsAt, rowsAt;
    } cases[] = {
        // area 2 x 4 x 16 x 16 = 2048: (45.25 / 16) = 2 columns, 2048 / (2 x 256) = 4 rows
        {"packed tight", 0, 0, 32, 64, {0, 16}, {0, 16, 32, 48}},
        // padded tiles of 18: area 2592, (50.9 / 18) = 2 columns, 4 rows, 1 pixel apart
        {"spaced and bordered", 1, 1, 37, 75, {1, 20}, {1, 20, 39, 58}},
    };
    // The expected order: the tiles of the first collection in their own order, then those of the
    // second.
    const std::vector<std::shared_ptr<PxFrame>> sources = {
        tilesA->frames[0], tilesA->frames[1], tilesA->frames[2], tilesA->frames[3],
        tilesB->frames[0], tilesB->frames[1], tilesB->frames[2], tilesB->frames[3]};
    for (const auto& c : cases) {
        auto combined = PxTileFrames::combineTileFrames({tilesA, tilesB}, PxPoint::get(c.spacing, c.spacing),
                                                        PxPoint::get(c.border, c.border));
        ASSERT_NE(combined, nullptr) << c.label;
        EXPECT_EQ((std::pair{combined->get_parent()->width, combined->get_parent()->height}),
                  (std::pair{c.width, c.height}))
            << c.label;
        EXPECT_EQ((std::pair{combined->numCols, combined->numRows}), (std::pair{2, 4})) << c.label;
        EXPECT_EQ(box(combined->region), (Box{0, 0, double(c.width), double(c.height)})) << c.label;
        EXPECT_EQ(combined->tileSpacing->x, c.spacing) << c.label;
        // The border is drawn around each tile while packing. The collection must record none, or
        // the tiles would count as shrunk when they still measure 16 x 16.
        EXPECT_EQ(combined->border->x, 0) << c.label << ": the tiles are not shrunk";
        ASSERT_EQ(combined->get_numFrames(), 8) << c.label;
        for (std::size_t i = 0; i < 8; ++i) {
            // Index 5 is column 5 % 2 = 1 and row 5 / 2 = 2, so in the spaced case its tile starts
            // at (20, 39).
            EXPECT_EQ(box(combined->frames[i]->frame), (Box{c.columnsAt[i % 2], c.rowsAt[i / 2], 16, 16}))
                << c.label << ", tile " << i;
            EXPECT_EQ(painted(combined->frames[i]), painted(sources[i])) << c.label << ", tile " << i;
        }
    }

    // The spaced sheet's seams: borders repeat each tile's edge, the spacing stays empty.
    const auto combined =
        PxTileFrames::combineTileFrames({tilesA, tilesB}, PxPoint::get(1, 1), PxPoint::get(1, 1));
    const auto& seams = *combined->get_parent()->get_bitmap();
    // Rows and columns of padded tiles start every 19 pixels. (5, 19) is the top border of the
    // second row and repeats source row 16, (0, 38) begins the third row with the first tile of
    // the second sheet, and (36, 74) is the last pixel, the far corner of that sheet.
    struct Spot {
        int x, y;
        std::uint32_t expected;
    } spots[] = {
        {0, 0, tagged(0, 0, 0x0A)},
        {17, 5, tagged(15, 4, 0x0A)},
        {18, 5, 0},
        {19, 5, tagged(16, 4, 0x0A)},
        {5, 18, 0},
        {5, 19, tagged(4, 16, 0x0A)},
        {36, 74, tagged(31, 31, 0x0B)},
        {0, 38, tagged(0, 0, 0x0B)},
    };
    for (const auto& s : spots) EXPECT_EQ(seams.getPixel32(s.x, s.y), s.expected) << s.x << ", " << s.y;
}

TEST_F(CombinedTilesTest, SetsWithoutTilesOrWithATileWiderThanHighStillPack) {
    EXPECT_EQ(PxTileFrames::combineTileFrames({}), nullptr);
    // The first collection has no frames to read a tile size from, so the result is null even
    // though the second one has tiles.
    EXPECT_EQ(PxTileFrames::combineTileFrames({PxTileFrames::create(a), tilesB}), nullptr) << "no first tile";
    // One null entry is enough to give up the whole set.
    EXPECT_EQ(PxTileFrames::combineTileFrames({tilesA, nullptr}), nullptr);

    // One 32 x 8 tile: the square root of its area (16) holds no tile width, yet one column is made.
    const auto wide = PxTileFrames::fromGraphic(PxGraphic::fromBitmapData(taggedBitmap(32, 8), false, "wide"),
                                                PxPoint::get(32, 8));
    // The area is 32 x 8 = 256 with a square root of 16, and 16 / 32 gives no whole column.
    // Raising the count to one leads to a single row and a sheet the size of the tile.
    auto combined = PxTileFrames::combineTileFrames({wide});
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ((std::pair{combined->numCols, combined->numRows}), (std::pair{1, 1}));
    EXPECT_EQ((std::pair{combined->get_parent()->width, combined->get_parent()->height}), (std::pair{32, 8}));
    EXPECT_EQ(painted(combined->frames[0]), painted(wide->frames[0]));
}

TEST_F(CombinedTilesTest, TileSetsAreCutThenPacked) {
    auto tileSize = PxPoint::get(16, 16);
    // Sources can be mixed, a graphic beside a cache key. Each gives four tiles, so index 5 in the
    // result is tile 1 of the second sheet.
    auto combined = PxTileFrames::combineTileSets({a, std::string("b")}, tileSize);
    ASSERT_NE(combined, nullptr);
    ASSERT_EQ(combined->get_numFrames(), 8);
    EXPECT_EQ(painted(combined->frames[5]), painted(tilesB->frames[1]));

    // Cut on their own: each collection owns its tile size.
    auto c = PxGraphic::fromBitmapData(taggedBitmap(32, 16, 0x0C), false, "c");
    auto d = PxGraphic::fromBitmapData(taggedBitmap(16, 32, 0x0D), false, "d");
    ASSERT_NE(PxTileFrames::combineTileSets({c, d}, tileSize), nullptr);
    // The search does not cut by itself, so a result shows that the call above left a collection
    // on this graphic.
    const auto cutC = PxTileFrames::findFrame(c, PxPoint::get(16, 16));
    const auto cutD = PxTileFrames::findFrame(d, PxPoint::get(16, 16));
    ASSERT_TRUE(cutC && cutD);
    // A collection keeps the size point it is given, so each cut needs a point of its own. A
    // shared one would have two owners returning it to the pool, and the caller's point is still
    // used in the last check.
    EXPECT_NE(cutC->tileSize, cutD->tileSize);
    EXPECT_NE(cutC->tileSize, tileSize);

    // One source that cannot be loaded makes the result null; the tiles of the other are not
    // packed alone.
    EXPECT_EQ(PxTileFrames::combineTileSets({a, std::string("pxe/test/missing.png")}, tileSize), nullptr);
}

}  // namespace

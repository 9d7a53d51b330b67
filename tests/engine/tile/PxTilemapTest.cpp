// Tests of the tile map: loading and auto-tiling, cell access, tile properties, the cell-by-cell collision,
// drawing into the camera's quad batch (with a golden frame), path finding and rays.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../CameraFixture.hpp"
#include "engine/PxSprite.hpp"
#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/graphics/frames/PxFramesCollection.hpp"
#include "engine/graphics/tile/PxDrawTilesItem.hpp"
#include "engine/tile/PxTilemap.hpp"
#include "tests/support/Golden.hpp"

namespace {

using cameratest::CameraTest;
using pxe::PxCamera;
using pxe::PxG;
using pxe::PxObject;
using pxe::math::PxPoint;
using pxe::tile::PxTile;
using pxe::tile::PxTilemap;
using pxe::tile::PxTilemapAutoTiling;

// A 16-frame strip of 16 x 16 tiles; frame m is a block whose edges show light on the sides that mask m
// leaves open (1 up, 2 right, 4 down, 8 left), so joins between auto-tiled cells are visible.
std::shared_ptr<kit::BitmapData> maskSheet() {
    // Later fills overwrite earlier ones, so the edge strips must follow the body. Frame 5 (up +
    // down joined) has bits 2 and 8 clear and so gets only its right and left strips; frame 15
    // gets none and shows just the body and its centre square.
    auto sheet = std::make_shared<kit::BitmapData>(256, 16, true, 0);
    for (int m = 0; m < 16; ++m) {
        const int x = m * 16;
        sheet->fillRect({double(x), 0, 16, 16}, 0xFF7A4A2A);
        sheet->fillRect({double(x + 6), 6, 4, 4}, 0xFF9A6A3A);
        if (!(m & 1)) sheet->fillRect({double(x), 0, 16, 2}, 0xFFE0C080);
        if (!(m & 2)) sheet->fillRect({double(x + 14), 0, 2, 16}, 0xFF503018);
        if (!(m & 4)) sheet->fillRect({double(x), 14, 16, 2}, 0xFF503018);
        if (!(m & 8)) sheet->fillRect({double(x), 0, 2, 16}, 0xFFE0C080);
    }
    return sheet;
}

// Adds a map builder to the camera fixture. Tests call begin() before map(), and each map gets its
// own 16-frame sheet, so changes to one map's tiles don't reach another test's map.
struct TilemapTest : CameraTest {
    std::shared_ptr<PxTilemap> map(const std::vector<int>& cells, int width, int height,
                                   PxTilemapAutoTiling autoTiling = PxTilemapAutoTiling::OFF) {
        auto tilemap = std::make_shared<PxTilemap>();
        tilemap->loadMapFromArray(cells, width, height, maskSheet(), 16, 16, autoTiling);
        return tilemap;
    }
};

// A box that moves; collision reads its last position.
std::shared_ptr<PxObject> box(double x, double y, double width, double height) {
    auto object = std::make_shared<PxObject>(x, y, width, height);
    // With last equal to the current position the box counts as standing still, so overlap tests
    // depend on its place alone and not on a movement left over from construction.
    object->last->set(x, y);
    return object;
}

TEST_F(TilemapTest, DefaultIndicesDrawFromOneAndCollideFromOne) {
    begin();
    auto tilemap = map({0, 1, 2, 3}, 2, 2);
    // Tile objects are made per sheet frame, not per cell: the 256-pixel strip gives 16 although
    // the map uses only four of them.
    ASSERT_EQ(tilemap->_tileObjects.size(), 16u);
    const PxTile* empty = tilemap->tileAt(0);
    EXPECT_FALSE(empty->visible);
    EXPECT_EQ(empty->frame, nullptr);
    EXPECT_EQ(empty->allowCollisions, PxObject::NONE);
    const PxTile* one = tilemap->tileAt(1);
    EXPECT_EQ(one->frame, tilemap->frames->getByIndex(1));
    EXPECT_EQ(one->allowCollisions, PxObject::ANY);
    EXPECT_EQ(tilemap->get_width(), 32);
    EXPECT_EQ(tilemap->get_height(), 32);
    // Passing true reduces each cell to 0 or 1. Tiles 1, 2 and 3 collide and become 1, while the
    // non-colliding tile 0 stays 0.
    EXPECT_EQ(tilemap->getData(true), (std::vector<int>{0, 1, 1, 1}));
}

TEST_F(TilemapTest, TheMapCopiesItsInputAndHandsOutItsLiveCells) {
    begin();
    std::vector<int> cells{1, 2, 3, 4, 5, 6};
    auto tilemap = map(cells, 3, 2);
    // Changing the source vector after loading must leave the map alone, which is why the next
    // read still expects 1 and not 9.
    cells[0] = 9;
    EXPECT_EQ(tilemap->getTile(0, 0), 1);
    // getData() returns a reference to the map's own cells. Index 4 is row 1, column 1 in a map 3
    // wide (1 * 3 + 1), so the write shows through getTile(1, 1).
    tilemap->getData()[4] = 7;
    EXPECT_EQ(tilemap->getTile(1, 1), 7);
    // Past the right edge the flat index reads the next row; outside the data reads 0.
    EXPECT_EQ(tilemap->getTile(3, 0), 4);
    EXPECT_EQ(tilemap->getTile(0, 5), 0);
    EXPECT_EQ(tilemap->getTileByIndex(-1), 0);
    EXPECT_FALSE(tilemap->setTileByIndex(6, 1));
    // A negative index reports true but stores nothing, as the unchanged data below shows, while
    // an index past the end reports false. Callers can't take true as proof that a cell changed.
    EXPECT_TRUE(tilemap->setTileByIndex(-1, 1));
    EXPECT_EQ(tilemap->getData(), (std::vector<int>{1, 2, 3, 4, 7, 6}));
    EXPECT_EQ(tilemap->getTileInstances(7), (std::vector<int>{4}));
    // A tile that no cell holds gives nullopt and not an empty list, so callers must test the
    // result before using it.
    EXPECT_EQ(tilemap->getTileInstances(12), std::nullopt);
}

TEST_F(TilemapTest, AutoTilingTurnsCellsIntoNeighbourMasks) {
    begin();
    // A lone wall sees the outside as solid on every side.
    EXPECT_EQ(map({5}, 1, 1, PxTilemapAutoTiling::AUTO)->getTile(0, 0), 16);
    // The centre has an empty cell above it, which leaves bits 2 + 4 + 8 = 14, stored as 15. The
    // added one keeps a wall without neighbours distinct from an empty cell's 0.
    auto open = map({1, 0, 1, 1, 1, 1, 1, 1, 1}, 3, 3, PxTilemapAutoTiling::AUTO);
    EXPECT_EQ(open->getTile(1, 1), 15) << "right + below + left, plus one";
    EXPECT_EQ(open->getTile(1, 0), 0);
    EXPECT_EQ(open->_startingIndex, 1);
    // Auto-tiling again around a changed cell.
    open->setTile(1, 0, 1);
    // Filling the gap sets the centre's up bit, 15 + 1 = 16. The changed cell becomes 16 too: the
    // outside counts as solid above it and its other three neighbours are walls, so the 1 passed
    // to setTile only marks it as solid.
    EXPECT_EQ(open->getTile(1, 1), 16);
    EXPECT_EQ(open->getTile(1, 0), 16);
    // ALT marks an inner corner: the centre of a full 3 x 3 with an empty top-left corner.
    auto corner = map({0, 1, 1, 1, 1, 1, 1, 1, 1}, 3, 3, PxTilemapAutoTiling::ALT);
    EXPECT_EQ(corner->getTile(1, 1), 3);
}

TEST_F(TilemapTest, CommaSeparatedRowsLoadAndBadFieldsAreNamed) {
    begin();
    auto tilemap = std::make_shared<PxTilemap>();
    // One string covers the tolerated forms: a trailing comma, a carriage return, spaces around
    // numbers and blank lines at the end. The negative field is stored as 0, so -6 comes back as
    // an empty cell.
    tilemap->loadMapFromCSV("1,2,3,\r\n  4 , 5,-6\n\n", maskSheet(), 16, 16);
    EXPECT_EQ(tilemap->widthInTiles, 3);
    EXPECT_EQ(tilemap->heightInTiles, 2);
    EXPECT_EQ(tilemap->getData(), (std::vector<int>{1, 2, 3, 4, 5, 0}));
    try {
        tilemap->loadMapFromCSV("1, a,3\n", maskSheet(), 16, 16);
        FAIL() << "a letter loaded";
    } catch (const std::exception& error) {
        // Row and column count from 0, and the field is quoted untrimmed, with its leading space,
        // so it can be found in the source text as written.
        EXPECT_STREQ(error.what(), "String in row 0, column 1 is not a valid integer: \" a\"");
    }
}

TEST_F(TilemapTest, MalformedMapsFailToLoadWithAClearError) {
    begin();
    struct Case {
        std::vector<int> cells;
        int width, height, startingIndex;
        std::string message;
    };
    // Both too few and too many cells must be refused, and the size check must hold for a negative
    // width. In the tile 16 case the sheet's 16 frames are numbered from 0, so 15 is the highest
    // valid one.
    const Case cases[] = {
        {{1, 1, 1}, 2, 2, 0, "holds 3 cells, but 2 x 2 tiles"},
        {{1, 1, 1, 1, 1}, 2, 2, 0, "holds 5 cells, but 2 x 2 tiles"},
        {{}, -1, 0, 0, "holds 0 cells, but -1 x 0 tiles"},
        {{1, 16}, 2, 1, 0, "cell 1 holds tile 16, but the tile sheet gives tiles 0 to 15"},
        // Every index below the sheet's first tile gets a tile object: refused before one is made.
        {{0, 1}, 2, 1, 2147483647, "the starting index 2147483647 is past 65536, the highest a map takes"},
        {{0, 1}, 2, 1, 65537, "the starting index 65537 is past 65536"},
    };
    for (const auto& c : cases) {
        auto tilemap = std::make_shared<PxTilemap>();
        try {
            tilemap->loadMapFromArray(c.cells, c.width, c.height, maskSheet(), 16, 16,
                                      PxTilemapAutoTiling::OFF, c.startingIndex);
            // ADD_FAILURE records the fault and lets the loop go on to the remaining cases; FAIL
            // would return from the test at the first one.
            ADD_FAILURE() << c.message << ": loaded";
        } catch (const std::runtime_error& error) {
            // Only a fragment has to match, so the wording around it may change without breaking
            // the test, but the numbers in it may not.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // Rows of different lengths are the same fault.
    auto ragged = std::make_shared<PxTilemap>();
    EXPECT_THROW(ragged->loadMapFrom2DArray({{1, 1}, {1}}, maskSheet(), 16, 16), std::runtime_error);
    // Negative cells are empty, not missing tiles.
    EXPECT_NO_THROW(map({-1, 1}, 2, 1));
}

TEST_F(TilemapTest, TilePropertiesCoverARangeUpToTheLastTile) {
    begin();
    auto tilemap = map({1, 2, 3, 4}, 2, 2);
    // A range of 0 still changes the one tile named: 5 takes UP while 6 keeps ANY.
    tilemap->setTileProperties(5, PxObject::UP, nullptr, nullptr, 0);
    EXPECT_EQ(tilemap->getTileCollisions(5), PxObject::UP);
    EXPECT_EQ(tilemap->getTileCollisions(6), PxObject::ANY);
    // The range may end exactly at the tile count: 12 + 4 = 16 covers tiles 12 to 15. One more
    // gives 17 and throws.
    tilemap->setTileProperties(12, PxObject::NONE, nullptr, nullptr, 4);
    EXPECT_EQ(tilemap->getTileCollisions(15), PxObject::NONE);
    try {
        tilemap->setTileProperties(12, PxObject::NONE, nullptr, nullptr, 5);
        FAIL() << "passed the last tile";
    } catch (const std::exception& error) {
        EXPECT_STREQ(
            error.what(),
            "Index 17 exceeds the maximum tile index of 16. Please verify the Tile (12) and Range (5) "
            "parameters.");
    }
}

TEST_F(TilemapTest, TheCellRangeHoldsOneColumnAndRowBeyondTheObject) {
    begin();
    auto tilemap = map({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 4, 3);
    struct Case {
        double x, width;
        std::vector<double> testedColumns;
        bool geometric;
    };
    const Case cases[] = {
        {16,
         16,
         {16, 32, 16, 32},
         true},                  // touching column 2 at its right edge: rows 0 and 1, columns 1 and 2
        {-5, 10, {0, 0}, true},  // first column clamps to 0, end column is 1
        {-40, 10, {}, false},    // wholly outside
    };
    for (const auto& c : cases) {
        auto object = box(c.x, 0, c.width, 16);
        std::vector<double> tested;
        // The callback receives every colliding cell in the range without a geometric check first,
        // which is why column 2 is listed for the box that only touches it. Returning false claims
        // no overlap, so the recorded columns show the range alone.
        tilemap->overlapsWithCallback(object, [&](const auto& tile, const auto&) {
            tested.push_back(tile->x);
            return false;
        });
        EXPECT_EQ(tested, c.testedColumns) << "x " << c.x;
        EXPECT_EQ(tilemap->overlapsWithCallback(object), c.geometric) << "x " << c.x;
    }
    // Without a callback only column 1 overlaps: the right edge at 32 merely touches column 2.
    std::vector<int> hits;
    // Every cell here holds tile 1 and shares one tile object, so mapIndex is what tells which
    // cell was hit. Row 1 is left out for the same reason as column 2: the box's bottom edge at 16
    // merely touches it.
    tilemap->setTileProperties(1, PxObject::ANY,
                               [&](const auto& tile, const auto&) { hits.push_back(tile->mapIndex); });
    tilemap->overlapsWithCallback(box(16, 0, 16, 16));
    EXPECT_EQ(hits, (std::vector<int>{1}));
}

TEST_F(TilemapTest, EmptyCellsAreSkippedAndNonCollidingTilesOnlyFireTheirCallback) {
    begin();
    auto tilemap = map({-1, 2, 0, 0}, 2, 2);
    int calls = 0;
    // The 4 x 4 box lies within the cell holding -1, but the range reaches one column and one row
    // further, so the neighbouring tile 2 is handed on without being overlapped.
    tilemap->overlapsWithCallback(box(0, 0, 4, 4), [&](const auto& tile, const auto&) {
        ++calls;
        EXPECT_EQ(std::dynamic_pointer_cast<PxTile>(tile)->index, 2);
        return true;
    });
    EXPECT_EQ(calls, 1) << "only the colliding tile 2 is handed on; -1 and the non-colliding 0 are not";

    struct Marker : PxObject {};
    int fired = 0;
    // The filter limits the tile callback to Marker objects. The plain box at the same place
    // overlaps the same cell but must not fire it.
    tilemap->setTileProperties(
        0, PxObject::NONE, [&](const auto&, const auto&) { ++fired; }, PxTile::filterOf<Marker>());
    EXPECT_FALSE(tilemap->overlapsWithCallback(box(4, 20, 4, 4)));
    EXPECT_EQ(fired, 0) << "filtered out";
    auto marker = std::make_shared<Marker>();
    marker->setSize(4, 4);
    marker->reset(4, 20);
    EXPECT_FALSE(tilemap->overlapsWithCallback(marker)) << "a non-colliding tile never makes the result true";
    // The marker spans x 4 to 8 and y 20 to 24, so it overlaps only the left cell of row 1. The
    // right cell also holds tile 0 but isn't overlapped, hence one call and not two.
    EXPECT_EQ(fired, 1);
}

TEST_F(TilemapTest, TilesMoveWithAMovingMap) {
    begin();
    auto tilemap = map({1, 1}, 2, 1);
    // Setting last to the origin before moving gives the map a step of (5, -3). Tiles must take
    // over that step, or collision would see a moving map as standing still.
    tilemap->last->set(0, 0);
    tilemap->x = 5;
    tilemap->y = -3;
    const PxTile* tile = tilemap->tileAt(1);
    tilemap->overlapsWithCallback(box(20, 0, 4, 4));
    // Both cells share tile 1, so the object keeps the position of the last cell visited, column
    // 1: 5 + 16 = 21. Its last position lies one map step back, at 16.
    EXPECT_EQ(tile->x, 5 + 16);
    EXPECT_EQ(tile->last->x, tile->x - 5);
    EXPECT_EQ(tile->last->y, tile->y + 3);
}

// A box falls onto a floor row at every speed up to 400 px/s and lands flush, 60 steps a second.
TEST_F(TilemapTest, AFallingBoxLandsFlushOnTheFloorAtEverySpeed) {
    begin();
    std::vector<int> cells(26 * 15, 0);
    // Row 14 is the floor, with its top at 14 * 16 = 224, the height the box's bottom edge must
    // reach exactly.
    for (int column = 0; column < 26; ++column) cells[14 * 26 + column] = 1;
    auto floor = map(cells, 26, 15);
    for (const double speed : {10.0, 60.0, 150.0, 240.0, 300.0, 399.0, 400.0}) {
        auto player = std::make_shared<PxObject>(100.3, 0, 10, 14);
        // Falling at the speed from the start, held there by a strong pull and the speed limit.
        player->maxVelocity->set(0, speed);
        player->acceleration->y = 20000;
        player->velocity->y = speed;
        // Allows the time to fall 224 pixels plus 30 spare steps, so the box also rests on the
        // floor for a while: at 10 px/s that is 1344 + 30 steps, at 400 px/s 33 + 30.
        const int steps = static_cast<int>(224 / speed * 60) + 30;
        for (int step = 0; step < steps; ++step) {
            // Motion comes first and collision after it, so each step ends with the box already
            // pushed out of the floor. In the other order the final check could see it sunk in.
            player->update(1.0 / 60);
            PxG::collide(player, floor);
        }
        EXPECT_EQ(player->y + player->height, 14 * 16) << speed << " px/s";
        EXPECT_TRUE(player->isTouching(PxObject::FLOOR)) << speed << " px/s";
    }
}

TEST_F(TilemapTest, CellsAndWorldPointsConvertBothWays) {
    begin();
    auto tilemap = map({1, 1, 1, 1, 1, 1}, 3, 2);
    // The offset of 8 separates world from map coordinates: cell 0 has its centre at 8 + 8 = 16,
    // and cell 4 (row 1, column 1) its corner at 8 + 16 = 24.
    tilemap->x = 8;
    tilemap->y = 8;
    auto centre = tilemap->getTileCoordsByIndex(0, true);
    EXPECT_EQ((std::pair{centre->x, centre->y}), (std::pair{16.0, 16.0}));
    auto corner = tilemap->getTileCoordsByIndex(4, false);
    EXPECT_EQ((std::pair{corner->x, corner->y}), (std::pair{24.0, 24.0}));
    EXPECT_EQ(tilemap->getTileIndexByCoords(PxPoint::get(8, 8)), 0);
    EXPECT_EQ(tilemap->getTileIndexByCoords(PxPoint::get(8 + 48, 8)), -1) << "the right edge is outside";
    // Column (40 - 8) / 16 = 2 and row (30 - 8) / 16, rounded down to 1, give the flat index 1 * 3
    // + 2 = 5.
    EXPECT_EQ(tilemap->getTileIndexByCoords(PxPoint::get(40, 30)), 5);
    EXPECT_TRUE(tilemap->overlapsPoint(PxPoint::get(10, 10)));
    EXPECT_FALSE(tilemap->overlapsPoint(PxPoint::get(7, 10)));
}

// The quads one draw of the map put in the camera's batch.
std::vector<double> quads(PxTilemap& tilemap, PxCamera& camera) {
    // Clearing first leaves only this draw's quads in the batch. A draw that adds nothing may
    // leave no head item, and only the first position values of drawData belong to the batch.
    camera.clearDrawStack();
    tilemap.draw();
    if (!camera._headTiles) return {};
    return {camera._headTiles->drawData.begin(),
            camera._headTiles->drawData.begin() + camera._headTiles->position};
}

TEST_F(TilemapTest, TheWindowCoversTheViewPlusOneCell) {
    const auto camera = begin();
    std::vector<int> cells(26 * 15, 1);
    auto tilemap = map(cells, 26, 15);
    const auto data = quads(*tilemap, *camera);
    ASSERT_EQ(tilemap->_buffers.size(), 1u);
    // The window can't exceed the map, so it stops at 26 columns here; the 60-column map below
    // gets 27.
    EXPECT_EQ(tilemap->_buffers[0]->columns, 26);
    EXPECT_EQ(tilemap->_buffers[0]->rows, 15);
    EXPECT_EQ(data.size(), 26u * 15u * pxe::graphics::tile::PxDrawTilesItem::QUAD_SIZE);

    // A map wider than the view, scrolled by 40: the window starts at column 2, drawn at -8.
    auto wide = map(std::vector<int>(60 * 15, 1), 60, 15);
    camera->scroll->set(40, 0);
    const auto scrolled = quads(*wide, *camera);
    EXPECT_EQ(wide->_buffers[0]->columns, 27);
    // Scroll 40 falls inside column 2 (40 / 16 = 2.5), which begins at 32. Drawing it at 32 - 40 =
    // -8 keeps the partly visible column at the left edge.
    EXPECT_EQ(wide->_buffers[0]->x, 32);
    ASSERT_FALSE(scrolled.empty());
    EXPECT_EQ(scrolled[0], -8);
    // The seam hack: a 16-pixel frame at total scale 2 is stretched by 1/32.
    EXPECT_DOUBLE_EQ(scrolled[6], 1 + 1.0 / 32);
    wide->useScaleHack = false;
    EXPECT_DOUBLE_EQ(quads(*wide, *camera)[6], 1);
}

TEST_F(TilemapTest, ColourAlphaAndCameraBounds) {
    const auto camera = begin();
    auto tilemap = map(std::vector<int>(26 * 15, 1), 26, 15);
    tilemap->set_alpha(0.5);
    // Holding a reference means the later checks read the same object, so set_color has to update
    // the transform in place for the new multipliers to appear here.
    const auto& t = *tilemap->colorTransform;
    EXPECT_EQ((std::vector<double>{t.redMultiplier, t.greenMultiplier, t.blueMultiplier, t.alphaMultiplier}),
              (std::vector<double>{1, 1, 1, 0.5}));
    tilemap->set_color(0xFF0000);
    EXPECT_EQ((std::vector<double>{t.redMultiplier, t.greenMultiplier, t.blueMultiplier}),
              (std::vector<double>{1, 0, 0}));
    // Alpha is clamped to 0 to 1, and the setter returns the value it stored, not the one passed
    // in.
    EXPECT_EQ(tilemap->set_alpha(2), 1);
    EXPECT_EQ(tilemap->set_alpha(-1), 0);
    EXPECT_EQ(quads(*tilemap, *camera).size() % pxe::graphics::tile::PxDrawTilesItem::COLORED_QUAD_SIZE, 0u);

    // A null camera falls back to the default one, and the border of 1 is counted in tiles. The
    // map is 416 x 240, so the limits run from 16 to 416 - 16 = 400 across and to 240 - 16 = 224
    // down.
    tilemap->follow(nullptr, 1);
    EXPECT_EQ((std::vector<double>{*camera->minScrollX, *camera->minScrollY, *camera->maxScrollX,
                                   *camera->maxScrollY}),
              (std::vector<double>{16, 16, 16 + 384, 16 + 208}));
}

TEST_F(TilemapTest, GoldenAutoTiledMapAtZoomTwo) {
    begin();
    // The colour with full alpha is too large for a signed 32-bit value, hence the explicit cast.
    PxG::cameras->set_bgColor(static_cast<std::int32_t>(0xFF203040));
    // A frame of walls with a platform, a pillar and a floating block: every join shape appears.
    std::vector<int> cells(26 * 15, 0);
    const auto set = [&](int column, int row) { cells[row * 26 + column] = 1; };
    for (int column = 0; column < 26; ++column) set(column, 0), set(column, 14), set(column, 13);
    for (int row = 0; row < 15; ++row) set(0, row), set(25, row);
    for (int column = 5; column < 12; ++column) set(column, 9);
    // The pillar is two cells wide and ends at row 12, directly on the two-row floor, so its foot
    // joins the floor and has no lower edge.
    for (int row = 4; row < 13; ++row) set(17, row), set(18, row);
    set(22, 5), set(22, 6), set(21, 6);
    auto tilemap = map(cells, 26, 15, PxTilemapAutoTiling::AUTO);
    PxG::get_state()->add(tilemap);
    // The map has to be in the state before the frame runs, since the framebuffer compared below
    // holds what that frame drew.
    stage->nextFrame();
    EXPECT_TRUE(
        testsupport::Golden::matches(stage->framebuffer(), "tests/engine/tile/golden/tilemap_auto.png", {}));
}

TEST_F(TilemapTest, PathsFollowFreeCellsWithoutCuttingCorners) {
    begin();
    // A corridor along row 1 of a 6 x 3 map.
    std::vector<int> corridor{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1};
    auto straight = map(corridor, 6, 3);
    // The points are the centres of columns 0 and 5 (5 * 16 + 8 = 88). Cells in between lie on one
    // straight line and are dropped, leaving just the two ends.
    const auto path = straight->findPath(PxPoint::get(8, 24), PxPoint::get(88, 24));
    ASSERT_TRUE(path);
    ASSERT_EQ(path->size(), 2u);
    EXPECT_EQ((std::pair{(*path)[0]->x, (*path)[1]->x}), (std::pair{8.0, 88.0}));
    EXPECT_FALSE(straight->findPath(PxPoint::get(8, 8), PxPoint::get(88, 24))) << "start inside a wall";

    // From (0, 0) to (1, 1) past a wall at (1, 0): mode 2 goes round, mode 1 cuts the corner.
    auto cornered = map({0, 1, 0, 0}, 2, 2);
    const auto around = cornered->findPath(PxPoint::get(8, 8), PxPoint::get(24, 24), false, false, 2);
    ASSERT_TRUE(around);
    EXPECT_EQ(around->size(), 3u);
    // The detour goes through the free cell (0, 1), whose centre is (8, 24), so the path has three
    // points where the diagonal has two.
    EXPECT_EQ((std::pair{(*around)[1]->x, (*around)[1]->y}), (std::pair{8.0, 24.0}));
    const auto cut = cornered->findPath(PxPoint::get(8, 8), PxPoint::get(24, 24), false, false, 1);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 2u);
}

TEST_F(TilemapTest, RaysStopAtTheEdgeOfTheFirstWallCell) {
    begin();
    auto tilemap = map({0, 0, 0, 1, 0, 0, 0, 0}, 4, 2);
    // The point starts at a value no hit in this map can give, so the checks can tell whether ray
    // wrote to it. A blocked ray returns false and stores the hit; a clear one returns true and
    // leaves the point alone.
    auto hit = PxPoint::get(-1, -1);
    EXPECT_FALSE(tilemap->ray(PxPoint::get(2, 8), PxPoint::get(92, 8), hit));
    // The wall is column 3 of row 0, so its left edge is 3 * 16 = 48; the ray runs level, so y
    // stays 8.
    EXPECT_EQ((std::pair{hit->x, hit->y}), (std::pair{48.0, 8.0})) << "the wall cell's left edge";
    auto untouched = PxPoint::get(-1, -1);
    EXPECT_TRUE(tilemap->ray(PxPoint::get(2, 24), PxPoint::get(62, 24), untouched));
    EXPECT_EQ(untouched->x, -1);
    EXPECT_TRUE(tilemap->ray(PxPoint::get(2, 24), PxPoint::get(2, 24))) << "length 0";
}

TEST_F(TilemapTest, ABaseMapNamesWhatItLacks) {
    // The base class can be instantiated, so an override that a derived map lacks shows up only
    // when called, as a logic_error naming the method.
    pxe::tile::PxBaseTilemap bare;
    try {
        bare.setDirty();
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "setDirty must be implemented");
    }
}

}  // namespace

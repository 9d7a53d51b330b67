// Tests of the tile block: growing to whole tiles, random filling from the seeded generator, single tiles.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../CameraFixture.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/tile/PxTileblock.hpp"

namespace {

using cameratest::CameraTest;
using pxe::PxG;
using pxe::tile::PxTileblock;

// Four 16 x 16 tiles of distinct opaque colours in a strip of the given orientation.
std::shared_ptr<kit::BitmapData> strip(bool horizontal) {
    // Every colour has alpha 0xFF over a sheet cleared to 0, so a pixel read back as 0 means no
    // frame was stamped there.
    auto sheet = std::make_shared<kit::BitmapData>(horizontal ? 64 : 16, horizontal ? 16 : 64, true, 0);
    const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    for (int i = 0; i < 4; ++i)
        sheet->fillRect({horizontal ? i * 16.0 : 0, horizontal ? 0 : i * 16.0, 16, 16}, colours[i]);
    return sheet;
}

// Samples the top-left pixel of each 16 x 16 cell, row by row, so a 64 x 32 block gives 8 values
// and index 4 is the first cell of the second row.
std::vector<std::uint32_t> pixels(PxTileblock& block) {
    std::vector<std::uint32_t> out;
    const auto bitmap = block.get_pixels();
    for (int y = 0; y < bitmap->height(); y += 16)
        for (int x = 0; x < bitmap->width(); x += 16) out.push_back(bitmap->getPixel32(x, y));
    return out;
}

using TileblockTest = CameraTest;

TEST_F(TileblockTest, GrowsToWholeTilesAndFillsEveryCell) {
    begin();
    for (const bool horizontal : {true, false}) {
        auto block = std::make_shared<PxTileblock>(0, 0, 50, 20);
        block->loadTiles(strip(horizontal));
        // Sizes round up to whole tiles: 50 needs 4 columns (64) and 20 needs 2 rows (32).
        EXPECT_EQ(block->get_width(), 64);
        EXPECT_EQ(block->get_height(), 32);
        const auto cells = pixels(*block);
        ASSERT_EQ(cells.size(), 8u) << "4 x 2 cells";
        for (const auto pixel : cells) EXPECT_EQ(pixel >> 24, 0xFFu) << "every cell holds a tile";
    }
    // A block of whole tiles keeps its size and is cleared before it is filled again.
    auto exact = std::make_shared<PxTileblock>(0, 0, 64, 32);
    // With 1000000 empties weighed against 4 frames, a cell draws a tile about 4 times in a
    // million, so the sampled cells should read 0.
    exact->loadTiles(strip(true), 16, 16, 1000000);
    EXPECT_EQ(exact->get_width(), 64);
    for (const auto pixel : pixels(*exact)) EXPECT_EQ(pixel, 0u) << "empties win every draw";
}

TEST_F(TileblockTest, TheSameSeedGivesTheSameBlock) {
    begin();
    const auto build = [] {
        // Reseeding inside the lambda starts both builds from the same generator state; seeding
        // once outside would let the second build continue the sequence.
        PxG::random->set_initialSeed(12345);
        auto block = std::make_shared<PxTileblock>(0, 0, 160, 160);
        block->loadTiles(strip(true), 16, 16, 4);
        return pixels(*block);
    };
    const auto first = build();
    EXPECT_EQ(build(), first);
    int empty = 0;
    for (const auto pixel : first) empty += pixel == 0;
    EXPECT_GT(empty, 25) << "about half of 100 cells stay empty with 4 frames and 4 empties";
    EXPECT_LT(empty, 75);
}

TEST_F(TileblockTest, SetTileStampsOneFrame) {
    begin();
    auto block = std::make_shared<PxTileblock>(0, 0, 32, 16);
    block->setTile(0, 0, 2);  // nothing loaded yet
    // The huge count of empties keeps the random fill out of the way, so frame 2, the blue one,
    // shows up only where setTile puts it.
    block->loadTiles(strip(true), 16, 16, 1000000);
    block->setTile(1, 0, 2);
    EXPECT_EQ(pixels(*block), (std::vector<std::uint32_t>{0, 0xFF0000FF}));
}

}  // namespace

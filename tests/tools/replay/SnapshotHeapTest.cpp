// The snapshot heap under the kit's drawing: the raster keeps scratch tables per thread, which no image
// carries, so a restore must never give their memory back to the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/geom/Matrix.hpp"
#include "tools/replay/SnapshotHeap.hpp"

namespace {

namespace heap = replay::heap;

TEST(SnapshotHeapScratch, ARestoreLeavesTheRastersScratchOutOfTheGamesBlocks) {
    // Wider than anything the game or an earlier case draws, so that the raster's column table grows here,
    // inside a scope, to a size the region serves (8000 entries, 32000 bytes).
    constexpr int WIDE = 8000;
    const kit::BitmapData source(2, 1, false, 0xFF102030);
    kit::BitmapData target(WIDE, 1, false, 0xFF000000);
    const kit::Matrix stretch(WIDE / 2.0, 0, 0, 1, 0, 0);
    {
        heap::Scope scope;
        (void)std::make_unique<int>(0);  // the region exists before the image
    }
    const heap::Image before = heap::save();
    {
        heap::Scope scope;
        target.draw(source, &stretch);
    }
    // Every block made since the image is free again. Blocks of the table's size take the free ones, and
    // then one from the region's unused end, where the table's would lie were it in the region.
    heap::restore(before);
    std::vector<std::vector<std::int32_t>> blocks;
    blocks.reserve(4096);
    {
        heap::Scope scope;
        const auto used = heap::used();
        while (heap::used() == used && blocks.size() < blocks.capacity()) blocks.emplace_back(WIDE, 7);
    }
    ASSERT_GT(heap::used(), before.region.size()) << "no block came from the region's end";

    target.draw(source, &stretch);
    EXPECT_EQ(target.getPixel32(WIDE - 1, 0), 0xFF102030u);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        ASSERT_EQ(std::count(blocks[i].begin(), blocks[i].end(), 7), WIDE) << "block " << i << " drawn over";
}

}  // namespace

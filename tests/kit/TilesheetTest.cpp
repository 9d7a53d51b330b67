// The number of values each flag combination reads per quad, and numbered tiles.
#include <gtest/gtest.h>

#include "kit/Tilesheet.hpp"

namespace {

TEST(Tilesheet, QuadSizePerFlagCombination) {
    using T = kit::Tilesheet;
    struct Case {
        int flags, size;
    };
    const Case cases[] = {
        {0, 3},  // x, y, id
        {T::TILE_SCALE, 4},
        {T::TILE_SCALE | T::TILE_ROTATION, 5},
        {T::TILE_TRANS_2x2, 7},
        {T::TILE_TRANS_2x2 | T::TILE_SCALE | T::TILE_ROTATION, 7},  // the 2 x 2 matrix wins
        {T::TILE_RECT, 6},
        {T::TILE_RECT | T::TILE_ORIGIN, 8},
        {T::TILE_ORIGIN, 3},  // an origin needs a rectangle
        {T::TILE_RGB | T::TILE_ALPHA, 7},
        {56, 11},
        {60, 14},
        {60 | T::TILE_BLEND_ADD | T::TILE_SMOOTH, 14},
    };
    for (const auto& c : cases) EXPECT_EQ(T::quadSize(c.flags), c.size) << c.flags;
}

TEST(Tilesheet, NumberedTilesAndTheSharedBitmap) {
    auto bitmap = std::make_shared<kit::BitmapData>(8, 8);
    kit::Tilesheet sheet(bitmap);
    kit::Point centre(1, 2);
    EXPECT_EQ(sheet.addTileRect({0, 0, 4, 4}), 0);
    EXPECT_EQ(sheet.addTileRect({4, 0, 4, 4}, &centre), 1);
    EXPECT_EQ(sheet.tileCount(), 2);
    EXPECT_DOUBLE_EQ(sheet.tileRect(1).x, 4);
    EXPECT_DOUBLE_EQ(sheet.tileCentre(1).y, 2);
    EXPECT_DOUBLE_EQ(sheet.tileCentre(0).x, 0);
    EXPECT_EQ(sheet.bitmap(), bitmap);
}

}  // namespace

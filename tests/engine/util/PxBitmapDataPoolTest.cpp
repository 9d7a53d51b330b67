// Tests of PxBitmapDataPool: which kept bitmap get hands out, fills, capacity and disposal.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/util/PxBitmapDataPool.hpp"
#include "kit/BitmapData.hpp"

namespace {

using pxe::util::PxBitmapDataPool;
using Bitmap = std::shared_ptr<kit::BitmapData>;

// The pool is static and outlives each test, so it is reset on both sides: before, against bitmaps
// left by others, and after, so that none are left for them.
struct BitmapDataPoolTest : ::testing::Test {
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        PxBitmapDataPool::clear();
        PxBitmapDataPool::set_maxLength(8);
    }
    // The default fill differs from the colours the tests ask for, so a pixel that still reads
    // 0x11223344 is one the pool did not touch.
    static Bitmap bitmap(int w, int h, bool transparent = true, std::uint32_t fill = 0x11223344) {
        return std::make_shared<kit::BitmapData>(w, h, transparent, fill);
    }
};

TEST_F(BitmapDataPoolTest, GetTakesAKeptBitmapLargeEnoughUnlessExactSizeIsAsked) {
    const auto kept = bitmap(16, 16);
    PxBitmapDataPool::put(kept);

    // The last argument asks for the exact size, so the kept 16 x 16 bitmap is passed over and has
    // to stay in the pool.
    const auto exact = PxBitmapDataPool::get(10, 10, true, std::nullopt, true);
    EXPECT_NE(exact, kept);
    EXPECT_EQ(exact->width(), 10);
    EXPECT_EQ(exact->height(), 10);
    EXPECT_EQ(exact->getPixel32(0, 0), 0xFFFFFFFFu) << "a new bitmap without a colour is opaque white";
    EXPECT_EQ(PxBitmapDataPool::get_length(), 1);

    // Without that argument a larger bitmap will do and is handed out at its own size, so a caller
    // cannot take width() for the width it asked for.
    const auto taken = PxBitmapDataPool::get(10, 10);
    EXPECT_EQ(taken, kept);
    EXPECT_EQ(taken->width(), 16);
    EXPECT_EQ(taken->getPixel32(3, 3), 0x11223344u) << "without a colour the old pixels stay";
    EXPECT_EQ(PxBitmapDataPool::get_length(), 0);
    EXPECT_NE(PxBitmapDataPool::get(10, 10), kept) << "taken out of the pool";
}

TEST_F(BitmapDataPoolTest, AFillColourCoversOnlyTheRequestedArea) {
    const auto kept = bitmap(16, 16);
    PxBitmapDataPool::put(kept);
    const auto taken = PxBitmapDataPool::get(10, 10, true, pxe::util::PxColor(0));
    ASSERT_EQ(taken, kept);
    // (9, 9) is the last pixel of the 10 x 10 area; the next two lie one column and one row
    // outside it and keep the old fill.
    EXPECT_EQ(taken->getPixel32(9, 9), 0u);
    EXPECT_EQ(taken->getPixel32(10, 9), 0x11223344u);
    EXPECT_EQ(taken->getPixel32(9, 10), 0x11223344u);

    // The pool is empty, so this is a new bitmap of 4 x 3. Its alpha is 0, yet the red bits must
    // survive.
    const auto fresh = PxBitmapDataPool::get(4, 3, true, pxe::util::PxColor(0x00FF0000));
    EXPECT_EQ(fresh->getPixel32(3, 2), 0x00FF0000u);
}

TEST_F(BitmapDataPoolTest, TransparencyMustMatch) {
    const auto transparent = bitmap(16, 16, true);
    const auto opaque = bitmap(16, 16, false);
    PxBitmapDataPool::put(transparent);
    // The kept bitmap is large enough but of the wrong transparency, so a new one is made and the
    // pool's length stays 1.
    const auto asked = PxBitmapDataPool::get(10, 10, false);
    EXPECT_NE(asked, transparent);
    EXPECT_FALSE(asked->transparent());
    EXPECT_EQ(PxBitmapDataPool::get_length(), 1);

    PxBitmapDataPool::put(opaque);  // newest first, but of the wrong kind
    EXPECT_EQ(PxBitmapDataPool::get(10, 10, true), transparent);
    EXPECT_EQ(PxBitmapDataPool::get(10, 10, false), opaque);
}

TEST_F(BitmapDataPoolTest, SearchStartsAtTheNewestAndUnlinksFromAnyPosition) {
    const auto small1 = bitmap(8, 8);
    const auto large = bitmap(16, 16);
    const auto small2 = bitmap(8, 8);
    for (const auto& b : {small1, large, small2}) PxBitmapDataPool::put(b);

    // From the newest on, the list is small2, large, small1. This lookup has to pass small2 and
    // unlink the middle entry, leaving its two neighbours joined.
    EXPECT_EQ(PxBitmapDataPool::get(12, 12), large) << "only the middle one is large enough";
    EXPECT_EQ(PxBitmapDataPool::get(8, 8), small2) << "newest first";
    EXPECT_EQ(PxBitmapDataPool::get(8, 8), small1);
    EXPECT_EQ(PxBitmapDataPool::get_length(), 0);

    // The emptied list links up again at both ends.
    PxBitmapDataPool::put(small1);
    PxBitmapDataPool::put(large);
    EXPECT_EQ(PxBitmapDataPool::get(1, 1), large);
    EXPECT_EQ(PxBitmapDataPool::get(1, 1), small1);
}

TEST_F(BitmapDataPoolTest, AFullPoolDisposesItsOldestBitmap) {
    std::vector<Bitmap> put;
    // Nine puts meet the capacity of 8 set by the fixture, so the ninth pushes out put[0]. The
    // test's own references let it look at a bitmap after its disposal.
    for (int i = 0; i < 9; ++i) {
        put.push_back(bitmap(4, 4));
        PxBitmapDataPool::put(put.back());
    }
    EXPECT_EQ(PxBitmapDataPool::get_length(), 8);
    EXPECT_TRUE(put[0]->disposed());
    for (int i = 1; i < 9; ++i) EXPECT_FALSE(put[i]->disposed()) << i;
    for (int i = 8; i >= 1; --i) EXPECT_EQ(PxBitmapDataPool::get(4, 4), put[i]) << i;
}

TEST_F(BitmapDataPoolTest, ShrinkingTheCapacityDisposesFromTheOldestEnd) {
    std::vector<Bitmap> put;
    for (int i = 0; i < 5; ++i) {
        put.push_back(bitmap(4, 4));
        PxBitmapDataPool::put(put.back());
    }
    // Of the five, the two newest, put[3] and put[4], stay.
    EXPECT_EQ(PxBitmapDataPool::set_maxLength(2), 2);
    EXPECT_EQ(PxBitmapDataPool::get_maxLength(), 2);
    EXPECT_EQ(PxBitmapDataPool::get_length(), 2);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(put[i]->disposed()) << i;
    EXPECT_EQ(PxBitmapDataPool::get(4, 4), put[4]);
    EXPECT_EQ(PxBitmapDataPool::get(4, 4), put[3]);

    // Growing disposes nothing; a put into a full pool of the new size pushes one out.
    PxBitmapDataPool::put(put[3]);
    PxBitmapDataPool::put(put[4]);
    PxBitmapDataPool::set_maxLength(3);
    EXPECT_EQ(PxBitmapDataPool::get_length(), 2);
    EXPECT_FALSE(put[3]->disposed());
}

TEST_F(BitmapDataPoolTest, ClearDisposesEverything) {
    const auto a = bitmap(4, 4);
    const auto b = bitmap(4, 4);
    PxBitmapDataPool::put(a);
    PxBitmapDataPool::put(b);
    PxBitmapDataPool::clear();
    EXPECT_EQ(PxBitmapDataPool::get_length(), 0);
    EXPECT_TRUE(a->disposed());
    EXPECT_TRUE(b->disposed());
    // Size and transparency would fit both a and b, so a different bitmap shows that the disposed
    // ones have left the list.
    const auto fresh = PxBitmapDataPool::get(4, 4);
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    PxBitmapDataPool::put(fresh);
    EXPECT_EQ(PxBitmapDataPool::get_length(), 1) << "usable again after clearing";
}

}  // namespace

// Bitmap pixels: access, fills, copies, channel copies, draws, colour transforms, byte round trips and
// out-of-range requests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kit/BitmapData.hpp"

namespace {

// The extreme coordinates below need care in any conversion: neither NaN nor 1e12 fits an int, and
// a plain cast of either is undefined in C++.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kHuge = 1e12;

// A 4 x 4 bitmap whose pixels are all different.
std::shared_ptr<kit::BitmapData> numbered(bool transparent = true) {
    // Each colour byte holds the pixel's index plus one, with alpha 0x80. The pixel at (1, 1) has
    // index 5 and becomes 0x80060606. No value is 0, so a 0 in a target means that nothing was
    // copied there.
    auto b = std::make_shared<kit::BitmapData>(4, 4, transparent, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            b->setPixel32(x, y, 0x80000000u | (std::uint32_t(y * 4 + x + 1) * 0x010101u));
    return b;
}

// Copies the pixels row by row, so a snapshot stays as it was when the bitmap changes later.
std::vector<std::uint32_t> pixels(const kit::BitmapData& b) {
    return std::vector<std::uint32_t>(b.data(), b.data() + b.width() * b.height());
}

TEST(BitmapData, ConstructionAndPixelAccess) {
    kit::BitmapData t(3, 2, true, 0x12345678);
    EXPECT_EQ(t.getPixel32(2, 1), 0x12345678u);
    EXPECT_EQ(t.getPixel(2, 1), 0x345678u);
    t.setPixel(0, 0, 0xFFAABBCC);  // keeps the alpha
    EXPECT_EQ(t.getPixel32(0, 0), 0x12AABBCCu);
    t.setPixel32(1, 0, 0x00ABCDEF);
    EXPECT_EQ(t.getPixel32(1, 0), 0x00ABCDEFu);

    // A bitmap that is not transparent keeps every alpha at 0xFF, whatever is written.
    kit::BitmapData o(2, 2, false, 0x00102030);
    EXPECT_EQ(o.getPixel32(0, 0), 0xFF102030u);
    // This write and the three after it take different paths (single pixel, fill, copy and raw
    // bytes), and each brings an alpha other than 0xFF, so the loop below checks them all.
    o.setPixel32(1, 1, 0x00000000);
    o.fillRect({0, 0, 1, 1}, 0x11000000);
    auto src = numbered();
    o.copyPixels(*src, {0, 0, 1, 1}, {1, 0});
    o.setPixels({0, 1, 1, 1}, std::vector<std::uint8_t>{0, 1, 2, 3});
    for (std::uint32_t p : pixels(o)) EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_FALSE(o.transparent());

    // A negative width makes an empty bitmap, and reading from it gives 0.
    kit::BitmapData empty(-5, 3);
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.getPixel32(0, 0), 0u);
}

TEST(BitmapData, OutOfRangeRequestsAreIgnoredOrReadZero) {
    auto b = numbered();
    const auto before = pixels(*b);
    auto src = numbered();
    // Every x here is outside the bitmap, so even the valid row 0 must neither be read nor
    // written.
    for (int x : {-1, 4, INT32_MIN, INT32_MAX})
        for (int y : {-1, 0, 4, INT32_MAX}) {
            EXPECT_EQ(b->getPixel32(x, y), 0u);
            EXPECT_EQ(b->getPixel(x, y), 0u);
            b->setPixel32(x, y, 0xFFFFFFFF);
            b->setPixel(x, y, 0xFFFFFF);
        }
    // These rectangles start on the far edge, end exactly at the near corner, have no or negative
    // size, or are huge or not a number. None of them covers a pixel.
    const kit::Rectangle outside[] = {{4, 0, 2, 2},    {-3, -3, 3, 3},       {0, 0, 0, 5},
                                      {0, 0, -2, 2},   {kHuge, kHuge, 5, 5}, {-kHuge, 0, 5, 5},
                                      {kNaN, 0, 2, 2}, {0, 0, kNaN, kNaN},   {0, 0, INFINITY, -INFINITY}};
    for (const auto& r : outside) {
        b->fillRect(r, 0xFFFFFFFF);
        b->colorTransform(r, kit::ColorTransform(0, 0, 0, 0));
        b->copyPixels(*src, r, {0, 0});
        b->copyChannel(*src, r, {0, 0}, kit::BitmapDataChannel::RED, kit::BitmapDataChannel::BLUE);
        EXPECT_TRUE(b->getPixels(r).empty());
        // 64 bytes would fill all 16 pixels, so the result of 0 comes from the rectangle and not
        // from a lack of data.
        EXPECT_EQ(b->setPixels(r, std::vector<std::uint8_t>(64, 0xFF)), 0u);
    }
    // Here the source rectangle is valid and only the target point is out of range.
    for (const kit::Point& at : {kit::Point(4, 0), kit::Point(0, -4), kit::Point(kHuge, 0),
                                 kit::Point(-kHuge, -kHuge), kit::Point(kNaN, kNaN)})
        b->copyPixels(*src, src->rect(), at);
    EXPECT_EQ(pixels(*b), before);
}

TEST(BitmapData, RectanglesAreClippedToWhatExists) {
    auto src = numbered();
    struct Case {
        kit::Rectangle sourceRect;
        kit::Point dest;
        std::vector<int> copied;  // target indices that took source pixels, in row order
        std::vector<int> fromIndex;
    };
    // In the first case the source columns and rows -2 and -1 do not exist, so the copy begins two
    // pixels further in. Source (0, 0) lands on (2, 2), which is index 2 * 4 + 2 = 10. In the
    // third case the reverse happens: only source (3, 3), index 15, reaches target 0.
    const Case cases[] = {
        {{-2, -2, 4, 4},
         {0, 0},
         {10, 11, 14, 15},
         {0, 1, 4, 5}},  // source corner outside: the point moves with it
        {{2, 2, 5, 5}, {0, 0}, {0, 1, 4, 5}, {10, 11, 14, 15}},  // source running past its edges
        {{0, 0, 4, 4}, {-3, -3}, {0}, {15}},                     // destination above-left
        {{0, 0, 4, 4}, {3, 2}, {11, 15}, {0, 4}},                // destination past the far edges
    };
    for (const auto& c : cases) {
        kit::BitmapData dst(4, 4, true, 0);
        dst.copyPixels(*src, c.sourceRect, c.dest);
        // The target starts as all zeros and no source pixel is 0, so the non-zero indices are
        // exactly the pixels that were copied.
        std::vector<int> copied;
        for (int i = 0; i < 16; ++i)
            if (dst.data()[i] != 0) copied.push_back(i);
        EXPECT_EQ(copied, c.copied);
        for (std::size_t k = 0; k < c.copied.size() && k < c.fromIndex.size(); ++k)
            EXPECT_EQ(dst.data()[c.copied[k]], src->data()[c.fromIndex[k]]);
    }
    kit::BitmapData f(4, 4, true, 0);
    // The height of 2 starts at row -1, so only row 0 is filled and row 1 stays empty.
    f.fillRect({2.9, -1, 10, 2}, 0xFF00FF00);  // x truncated to 2, clipped to the bitmap
    EXPECT_EQ(f.getPixel32(1, 0), 0u);
    EXPECT_EQ(f.getPixel32(2, 0), 0xFF00FF00u);
    EXPECT_EQ(f.getPixel32(3, 0), 0xFF00FF00u);
    EXPECT_EQ(f.getPixel32(3, 1), 0u);
}

TEST(BitmapData, CopyPixelsWithAlphaSourcesAndMerging) {
    auto src = std::make_shared<kit::BitmapData>(2, 1, true, 0x80FF0000);
    kit::BitmapData alphaMask(4, 1, true, 0x00000000);
    alphaMask.setPixel32(2, 0, 0xFF000000);
    alphaMask.setPixel32(3, 0, 0x80000000);
    // The mask is read from column 2 on: the first pixel meets alpha 0xFF and the second 0x80.
    kit::Point maskAt(2, 0);

    kit::BitmapData replaced(2, 1, true, 0xFF0000FF);
    replaced.copyPixels(*src, src->rect(), {0, 0});
    // Without merging the source replaces the target outright, its half alpha included.
    EXPECT_EQ(replaced.getPixel32(0, 0), 0x80FF0000u);

    kit::BitmapData merged(2, 1, true, 0xFF0000FF);
    // Merging blends instead. With alpha 128 of 255, red becomes about 128 and the blue below
    // keeps about 127, on a result that stays opaque. The tolerance of 1 allows for rounding.
    merged.copyPixels(*src, src->rect(), {0, 0}, nullptr, nullptr, true);
    std::uint32_t m = merged.getPixel32(0, 0);
    EXPECT_EQ(m >> 24, 0xFFu);
    EXPECT_NEAR(int((m >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(int(m & 0xFF), 127, 1);

    kit::BitmapData masked(2, 1, true, 0);
    masked.copyPixels(*src, src->rect(), {0, 0}, &alphaMask, &maskAt);
    EXPECT_EQ(masked.getPixel32(0, 0), 0x80FF0000u);
    // The mask scales the source's own alpha: 128 * 128 / 255 is about 64.
    EXPECT_NEAR(int(masked.getPixel32(1, 0) >> 24), 64, 1);
}

TEST(BitmapData, CopyChannelMovesOneChannel) {
    auto src = std::make_shared<kit::BitmapData>(2, 2, true, 0x11223344);
    kit::BitmapData dst(2, 2, true, 0xAABBCCDD);
    // The source's red, 0x22, goes into the target's alpha. The one-pixel-wide, two-pixel-high
    // rectangle lands in column 1, so column 0 keeps its value and the other three channels are
    // untouched.
    dst.copyChannel(*src, {0, 0, 1, 2}, {1, 0}, kit::BitmapDataChannel::RED, kit::BitmapDataChannel::ALPHA);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xAABBCCDDu);
    EXPECT_EQ(dst.getPixel32(1, 0), 0x22BBCCDDu);
    EXPECT_EQ(dst.getPixel32(1, 1), 0x22BBCCDDu);
    dst.copyChannel(*src, src->rect(), {0, 0}, kit::BitmapDataChannel::ALPHA, kit::BitmapDataChannel::BLUE);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xAABBCC11u);
    // Not one channel: nothing happens.
    dst.copyChannel(*src, src->rect(), {0, 0}, 3, kit::BitmapDataChannel::BLUE);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xAABBCC11u);
}

TEST(BitmapData, PixelBytesRoundTripAlphaFirst) {
    auto src = numbered();
    // Four pixels of four bytes each give 16 bytes, in the order alpha, red, green, blue.
    auto bytes = src->getPixels({1, 1, 2, 2});
    ASSERT_EQ(bytes.size(), 16u);
    std::uint32_t p = src->getPixel32(1, 1);
    EXPECT_EQ(bytes[0], p >> 24);
    EXPECT_EQ(bytes[1], (p >> 16) & 0xFF);
    EXPECT_EQ(bytes[3], p & 0xFF);
    kit::BitmapData dst(3, 3, true, 0);
    // The result is the number of bytes used, not of pixels.
    EXPECT_EQ(dst.setPixels({1, 1, 2, 2}, bytes), 16u);
    EXPECT_EQ(dst.getPixel32(2, 2), src->getPixel32(2, 2));
    EXPECT_EQ(dst.getPixel32(1, 2), src->getPixel32(1, 2));
    // Too few bytes: the rows stop where they run out; a partial pixel is not written.
    kit::BitmapData part(2, 2, true, 0);
    // Seven bytes hold one whole pixel and three bytes over, so 4 are used and the second pixel
    // stays 0.
    EXPECT_EQ(part.setPixels(part.rect(), std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7}), 4u);
    EXPECT_EQ(part.getPixel32(0, 0), 0x01020304u);
    EXPECT_EQ(part.getPixel32(1, 0), 0u);
}

TEST(BitmapData, CloneDisposeAndColourTransform) {
    auto src = numbered();
    auto copy = src->clone();
    EXPECT_EQ(pixels(*copy), pixels(*src));
    // Writing to the clone must leave the source alone, which shows that the two do not share
    // pixels.
    copy->setPixel32(0, 0, 0);
    EXPECT_NE(src->getPixel32(0, 0), 0u);

    kit::BitmapData ct(2, 1, true, 0xFF804020);
    // Each channel is multiplied, then offset and kept within 0 to 255. Red is 128 * 0.5 + 10 = 74
    // (0x4A), green 64 * 2 = 128 (0x80), blue 32 - 40 stops at 0, and alpha 127.5 becomes 0x7F.
    ct.colorTransform({1, 0, 1, 1}, kit::ColorTransform(0.5, 2, 1, 0.5, 10, 0, -40, 0));
    EXPECT_EQ(ct.getPixel32(0, 0), 0xFF804020u);
    EXPECT_EQ(ct.getPixel32(1, 0), 0x7F4A8000u);

    // A disposed bitmap behaves like one of size 0. Writes to it do nothing, copying or drawing
    // from it leaves the target unchanged, and its clone is empty as well.
    copy->dispose();
    EXPECT_TRUE(copy->disposed());
    EXPECT_EQ(copy->width(), 0);
    EXPECT_EQ(copy->getPixel32(0, 0), 0u);
    copy->fillRect({0, 0, 4, 4}, 0xFFFFFFFF);
    copy->setPixel32(0, 0, 1);
    kit::BitmapData dst(4, 4, true, 0);
    dst.copyPixels(*copy, {0, 0, 4, 4}, {0, 0});
    dst.draw(*copy);
    EXPECT_EQ(pixels(dst), std::vector<std::uint32_t>(16, 0));
    EXPECT_EQ(copy->clone()->width(), 0);
}

TEST(BitmapData, DrawThroughMatrixColourClipAndIntoItself) {
    auto src = std::make_shared<kit::BitmapData>(2, 2, true, 0xFF0000FF);
    src->setPixel32(1, 1, 0xFFFF0000);
    kit::BitmapData dst(8, 8, true, 0);
    kit::Matrix m;
    // The scale is applied before the shift, so source pixel (1, 1) covers 4 to 5 in both
    // directions, and the whole source covers 2 to 5.
    m.scale(2, 2);
    m.translate(2, 2);
    kit::ColorTransform tint(1, 1, 1, 1, 0, 255, 0, 0);  // adds full green
    // The clip ends before column 5, so (5, 4) stays empty although the enlarged red pixel would
    // cover it.
    kit::Rectangle clip(0, 0, 5, 8);
    dst.draw(*src, &m, &tint, kit::BlendMode::NORMAL, &clip);
    EXPECT_EQ(dst.getPixel32(2, 2), 0xFF00FFFFu);
    EXPECT_EQ(dst.getPixel32(4, 4), 0xFFFFFF00u);
    EXPECT_EQ(dst.getPixel32(5, 4), 0u);  // clipped
    EXPECT_EQ(dst.getPixel32(1, 1), 0u);

    // Drawing a bitmap into itself reads the pixels as they were before the draw.
    auto self = numbered(false);
    auto before = self->clone();
    kit::Matrix shift(1, 0, 0, 1, 1, 0);
    // The matrix shifts by one pixel to the right. If the draw read pixels it had just written,
    // the first column's value could spread along the whole row.
    self->draw(*self, &shift);
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(self->getPixel32(x, y), before->getPixel32(x - 1, y)) << x << "," << y;
}

}  // namespace

// Bitmap data utilities: channel merging, comparison, spaced and bordered sheets, rotation sheets and colour
// replacement, on small hand-made bitmaps, including areas that reach past the bitmaps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/util/PxBitmapDataUtil.hpp"
#include "kit/BitmapData.hpp"

namespace {

using pxe::math::PxPoint;
using pxe::math::PxRect;
using pxe::util::PxBitmapDataUtil;
using Bitmap = std::shared_ptr<kit::BitmapData>;

// The trailing underscores keep these names apart from the standard INT_MAX and INT_MIN macros.
constexpr std::int32_t INT_MAX_ = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t INT_MIN_ = std::numeric_limits<std::int32_t>::min();

// Every pixel tells where it came from: red = column, green = row, blue = tag, opaque.
std::uint32_t at(int x, int y, std::uint32_t tag = 0x80) {
    // The tag fills the low byte, so at(1, 2) is 0xFF010280. Nothing is masked: x and y have to
    // stay within 0 to 255, or their bits would run into the next channel and two pixels could
    // look alike.
    return 0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | tag;
}
Bitmap coordinates(int width, int height, std::uint32_t tag = 0x80) {
    auto bitmap = std::make_shared<kit::BitmapData>(width, height, true, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap->setPixel32(x, y, at(x, y, tag));
    return bitmap;
}
Bitmap row(const std::vector<std::uint32_t>& pixels) {
    auto bitmap = std::make_shared<kit::BitmapData>(int(pixels.size()), 1, true, 0);
    for (std::size_t x = 0; x < pixels.size(); ++x) bitmap->setPixel32(int(x), 0, pixels[x]);
    return bitmap;
}
// Copies the pixels out row by row, counting on data() to hold width * height values without gaps
// between rows. Both factors are widened first, so the product is not formed in int.
std::vector<std::uint32_t> pixelsOf(const kit::BitmapData& bitmap) {
    return {bitmap.data(), bitmap.data() + std::size_t(bitmap.width()) * std::size_t(bitmap.height())};
}

TEST(PxBitmapDataUtil, MergeColorComponentWeighsTheSourceOutOf256) {
    // The result is (source * multiplier + destination * (256 - multiplier)) / 256: for 200, 100
    // and 128 that is (25600 + 12800) / 256 = 150. The multiplier is not limited to 0 to 256, so
    // in the two extreme rows the products need more than 32 bits.
    struct Case {
        std::int32_t source, destination, multiplier, expected;
    } cases[] = {
        {200, 100, 128, 150},
        {200, 100, 256, 200},  // all source
        {200, 100, 0, 100},    // all destination
        {0, 255, 1, 254},      // 65025 / 256 = 254.0039: truncated
        {255, 0, 1, 0},
        {0, 1, 257, 0},  // -1 / 256 truncates toward zero, not down to -1
        {0, 255, 512, -255},
        {255, 0, 512, 510},  // unclamped here; merge clamps
        {255, 255, INT_MAX_, 255},
        {255, 0, INT_MIN_, -2139095040},  // 255 * -2^31 / 256: no overflow on the way
    };
    for (const auto& c : cases)
        EXPECT_EQ(PxBitmapDataUtil::mergeColorComponent(c.source, c.destination, c.multiplier), c.expected)
            << c.source << ", " << c.destination << ", " << c.multiplier;
}

TEST(PxBitmapDataUtil, MergeBlendsEachChannelByItsOwnMultiplier) {
    struct Case {
        std::uint32_t source, destination;
        // The pixels are written alpha first, but the multipliers come in the order red, green,
        // blue, alpha, as merge takes them.
        std::int32_t red, green, blue, alpha;
        std::uint32_t expected;
    } cases[] = {
        {0x12345678, 0x9ABCDEF0, 256, 256, 256, 256, 0x12345678},
        {0x12345678, 0x9ABCDEF0, 0, 0, 0, 0, 0x9ABCDEF0},
        {0xC8C8C8C8, 0x64646464, 128, 128, 128, 128, 0x96969696},
        // alpha all source, red all destination, green half, blue a quarter: (64 * 64 + 192 * 255) / 256 =
        // 215
        {0xFFFF8040, 0x000000FF, 0, 128, 64, 256, 0xFF0040CF},
        // 2 * 255 - 0 and 2 * 0 - 255 are clamped to 255 and 0
        {0xFF00FF00, 0x00FF00FF, 512, 512, 512, 512, 0xFF00FF00},
    };
    for (const auto& c : cases) {
        auto source = row({c.source});
        auto destination = row({c.destination});
        // merge takes the rectangle and the point by reference and writes the clipped area back
        // into them, so each case needs its own pair.
        kit::Rectangle rect(0, 0, 1, 1);
        kit::Point point;
        PxBitmapDataUtil::merge(source, rect, destination, point, c.red, c.green, c.blue, c.alpha);
        EXPECT_EQ(destination->getPixel32(0, 0), c.expected)
            << std::hex << c.source << " over " << c.destination;
    }
}

// A 4-pixel source merged (multipliers 256: a copy) into a 6-pixel destination of D: the area is clipped in
// place to the source and to non-negative destination points, then cut to both bitmaps.
TEST(PxBitmapDataUtil, MergeClipsItsAreaToBothBitmaps) {
    // D is opaque black while the source pixels have blue 0x80, so even s0, from column 0 and row
    // 0, differs from an untouched destination.
    constexpr std::uint32_t D = 0xFF000000;
    const std::uint32_t s0 = at(0, 0), s1 = at(1, 0), s2 = at(2, 0), s3 = at(3, 0);
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // With a rectangle starting at -2 the two columns outside are cut: x becomes 0, the width 4 -
    // 2 = 2, and the point moves from 0 to 2, so the remaining pixels land where they would have
    // landed anyway. A point at -1 works the other way: the rectangle loses its first column and
    // the point becomes 0.
    struct Case {
        const char* label;
        kit::Rectangle rect;
        kit::Point point;
        // The area merge should leave in rect and point. Cases without a value here check the
        // pixels only.
        std::optional<std::pair<kit::Rectangle, kit::Point>> clipped;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"inside", {1, 0, 2, 1}, {0, 0}, {{{1, 0, 2, 1}, {0, 0}}}, {s1, s2, D, D, D, D}},
        {"starts 2 left of the source",
         {-2, 0, 4, 1},
         {0, 0},
         {{{0, 0, 2, 1}, {2, 0}}},
         {D, D, s0, s1, D, D}},
        {"point left of the destination",
         {0, 0, 4, 1},
         {-1, 0},
         {{{1, 0, 3, 1}, {0, 0}}},
         {s1, s2, s3, D, D, D}},
        {"past the source's right edge",
         {2, 0, 10, 5},
         {0, 0},
         {{{2, 0, 2, 1}, {0, 0}}},
         {s2, s3, D, D, D, D}},
        {"past the destination's right edge", {0, 0, 4, 1}, {4, 0}, {}, {D, D, D, D, s0, s1}},
        {"point beyond the destination", {0, 0, 4, 1}, {6, 0}, {}, {D, D, D, D, D, D}},
        {"rectangle right of the source", {4, 0, 4, 1}, {0, 0}, {}, {D, D, D, D, D, D}},
        {"rectangle left of the source", {-4, 0, 4, 1}, {0, 0}, {}, {D, D, D, D, D, D}},
        {"far negative point", {0, 0, 4, 1}, {-3e9, 0}, {}, {D, D, D, D, D, D}},
        {"far positive point", {0, 0, 4, 1}, {3e9, 0}, {}, {D, D, D, D, D, D}},
        {"huge rectangle", {0, 0, 3e9, 3e9}, {0, 0}, {{{0, 0, 4, 1}, {0, 0}}}, {s0, s1, s2, s3, D, D}},
        {"infinite size", {0, 0, inf, inf}, {0, 0}, {{{0, 0, 4, 1}, {0, 0}}}, {s0, s1, s2, s3, D, D}},
        {"from minus to plus 1e300", {-1e300, 0, 2e300, 1}, {0, 0}, {}, {D, D, D, D, D, D}},
        {"not a number", {nan, nan, 4, 1}, {0, 0}, {}, {D, D, D, D, D, D}},
        {"point not a number", {0, 0, 4, 1}, {nan, nan}, {}, {D, D, D, D, D, D}},
        // Rounding turns [0.5, 4) into columns 1 .. 4; column 4 is not in the source, so the destination's
        // pixel 3 keeps its colour instead of being blended with a missing (transparent) pixel.
        {"rounded one pixel past the source", {0.5, 0, 3.5, 1}, {0, 0}, {}, {s1, s2, s3, D, D, D}},
    };
    const auto source = row({s0, s1, s2, s3});
    for (const auto& c : cases) {
        auto destination = row({D, D, D, D, D, D});
        kit::Rectangle rect = c.rect;
        kit::Point point = c.point;
        PxBitmapDataUtil::merge(source, rect, destination, point, 256, 256, 256, 256);
        EXPECT_EQ(pixelsOf(*destination), c.expected) << c.label;
        if (c.clipped) {
            EXPECT_TRUE(rect.equals(c.clipped->first)) << c.label << ": " << rect.x << ", " << rect.width;
            EXPECT_TRUE(point.equals(c.clipped->second)) << c.label << ": " << point.x;
        }
    }
}

TEST(PxBitmapDataUtil, CompareAndGetDiff) {
    const auto tenByTen = coordinates(10, 10);
    // The result is a variant of a number and a bitmap. Differing heights give -4, differing
    // widths -3, and equal pixels 0 whether or not both arguments are the same object.
    EXPECT_EQ(std::get<std::int32_t>(PxBitmapDataUtil::compare(tenByTen, tenByTen)), 0);
    EXPECT_EQ(std::get<std::int32_t>(PxBitmapDataUtil::compare(tenByTen, coordinates(10, 11))), -4);
    EXPECT_EQ(std::get<std::int32_t>(PxBitmapDataUtil::compare(coordinates(9, 10), tenByTen)), -3);
    EXPECT_EQ(std::get<std::int32_t>(PxBitmapDataUtil::compare(tenByTen, coordinates(10, 10))), 0)
        << "equal but distinct";

    // Each pair is put between two equal pixels, and those must come out as 0. In the first case
    // every colour channel is 0x10 lower than its counterpart, and -0x10 mod 256 is 0xF0.
    struct Case {
        const char* label;
        std::uint32_t first, second, difference;
    } cases[] = {
        {"colours: (first - second) mod 256 under alpha 0xFF", 0xFF102030, 0xFF203040, 0xFFF0F0F0},
        {"colours, whatever the alphas", 0x10203040, 0x80102030, 0xFF101010},
        {"alpha only: white with first - second", 0x80AABBCC, 0x20AABBCC, 0x60FFFFFF},
        {"alpha only, negative: alpha 0", 0x20AABBCC, 0x80AABBCC, 0x00FFFFFF},
    };
    for (const auto& c : cases) {
        auto first = row({0xFF000000, c.first, 0});
        auto second = row({0xFF000000, c.second, 0});
        const auto result = PxBitmapDataUtil::compare(first, second);
        ASSERT_TRUE(std::holds_alternative<Bitmap>(result)) << c.label;
        EXPECT_EQ(pixelsOf(*std::get<Bitmap>(result)), (std::vector<std::uint32_t>{0, c.difference, 0}))
            << c.label;
    }

    // getDiff adds 256 when the difference is negative: 10 - 20 = -10 gives 246. At the int limits
    // the sign is judged on the exact difference, and the result is cut to 32 bits afterwards.
    // INT_MIN_ - 1 is negative, so it ends at INT_MIN_ + 255; INT_MAX_ + 1 is positive, gets no
    // 256 and wraps to INT_MIN_.
    struct Diff {
        std::int32_t a, b, expected;
    } diffs[] = {{10, 20, 246},           {20, 10, 10}, {0, 255, 1},
                 {255, 0, 255},           {7, 7, 0},    {INT_MIN_, 1, INT_MIN_ + 255},
                 {INT_MAX_, -1, INT_MIN_}};
    for (const auto& d : diffs)
        EXPECT_EQ(PxBitmapDataUtil::getDiff(d.a, d.b), d.expected) << d.a << " - " << d.b;

    EXPECT_EQ(PxBitmapDataUtil::getMemorySize(coordinates(16, 16)), 1024);
}

// What a sheet pixel shows when every frame is surrounded by copies of its own edge: the nearest frame pixel
// of its padded cell, and 0 in the spacing between cells.
std::uint32_t expectedSheetPixel(const kit::BitmapData& source, int x, int y, int frameWidth, int frameHeight,
                                 int spacingX, int spacingY, int borderX, int borderY, int originX = 0,
                                 int originY = 0) {
    // A cell is the frame with its border on both sides and the spacing behind it, 16 + 2 + 2 = 20
    // for the two-tile sheet below. Column 21 thus lies in cell 1 at inX = 21 % 20 - 1 = 0, the
    // first column of the second frame.
    const int cellWidth = frameWidth + 2 * borderX + spacingX;
    const int cellHeight = frameHeight + 2 * borderY + spacingY;
    const int column = x / cellWidth, inX = x % cellWidth - borderX;
    const int row_ = y / cellHeight, inY = y % cellHeight - borderY;
    // inX starts at -borderX, so negative values are border, as are the first borderX values past
    // the frame; what follows is spacing. For column 18 of the two-tile sheet inX is 17 = 16 + 1,
    // the first of its two spacing columns.
    if (inX >= frameWidth + borderX || inY >= frameHeight + borderY) return 0;  // spacing
    // Clamping turns a border position into the nearest pixel of the frame, so a corner of the
    // border shows the frame's corner pixel.
    return source.getPixel32(originX + column * frameWidth + std::clamp(inX, 0, frameWidth - 1),
                             originY + row_ * frameHeight + std::clamp(inY, 0, frameHeight - 1));
}

TEST(PxBitmapDataUtil, SpacedAndBorderedSheetOfTwoTiles) {
    const auto source = coordinates(32, 16);
    const auto sheet = PxBitmapDataUtil::addSpacesAndBorders(source, PxPoint::get(16, 16), PxPoint::get(2, 2),
                                                             PxPoint::get(1, 1));
    // 32 + (2 - 1) * 2 + 2 * 2 * 1 wide, 16 + 0 * 2 + 1 * 2 * 1 high.
    ASSERT_EQ((std::pair{sheet->width(), sheet->height()}), (std::pair{38, 18}));
    // These hand-written values for tiles, borders and gaps do not depend on expectedSheetPixel,
    // which the loop after them uses for the whole sheet. A mistake in that helper would show as a
    // disagreement between the two checks.
    struct Spot {
        int x, y;
        std::uint32_t expected;
    } spots[] = {
        {1, 1, at(0, 0)},   {16, 16, at(15, 15)}, {21, 1, at(16, 0)}, {36, 16, at(31, 15)},  // the tiles
        {0, 0, at(0, 0)},   {17, 17, at(15, 15)}, {0, 9, at(0, 8)},   {9, 0, at(8, 0)},    // tile 1's border
        {20, 0, at(16, 0)}, {37, 17, at(31, 15)}, {37, 5, at(31, 4)}, {17, 5, at(15, 4)},  // tile 2's
        {18, 5, 0},         {19, 0, 0},                                                    // the spacing
    };
    for (const auto& s : spots) EXPECT_EQ(sheet->getPixel32(s.x, s.y), s.expected) << s.x << ", " << s.y;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 38; ++x)
            ASSERT_EQ(sheet->getPixel32(x, y), expectedSheetPixel(*source, x, y, 16, 16, 2, 2, 1, 1))
                << x << ", " << y;
}

TEST(PxBitmapDataUtil, SheetSizesFromFrameSizeSpacingBorderAndRegion) {
    struct Case {
        const char* label;
        std::shared_ptr<PxPoint> frameSize, spacing, border;
        std::shared_ptr<PxRect> region;
        // With 8 x 8 frames in a 16 x 16 region a side is 16 + (2 - 1) * 1 + 2 * 2 * 1 = 21. A
        // frame count of 0 goes through the same formula: 32 + (0 - 1) * 3 = 29 for the frame
        // wider than the region.
        int width, height;
        int frameWidth, frameHeight, originX, originY;  // for the pixel check; 0 frame size: all transparent
    } cases[] = {
        {"plain copy", nullptr, nullptr, nullptr, nullptr, 32, 16, 32, 16, 0, 0},
        {"whole image bordered", nullptr, nullptr, PxPoint::get(2, 3), nullptr, 36, 22, 32, 16, 0, 0},
        {"region in 8 x 8 frames", PxPoint::get(8, 8), PxPoint::get(1, 1), PxPoint::get(1, 1),
         PxRect::get(8, 0, 16, 16), 21, 21, 8, 8, 8, 0},
        {"region reaching past the image", nullptr, nullptr, PxPoint::get(1, 1), PxRect::get(24, 8, 16, 16),
         18, 18, 16, 16, 24, 8},
        {"frame wider than the region: no frame", PxPoint::get(40, 16), PxPoint::get(3, 0), nullptr, nullptr,
         29, 16, 0, 0, 0, 0},
        {"frame narrower than a pixel: no frame", PxPoint::get(0.5, 16), PxPoint::get(3, 0),
         PxPoint::get(1, 1), nullptr, 29, 18, 0, 0, 0, 0},
    };
    const auto source = coordinates(32, 16);
    for (const auto& c : cases) {
        const auto sheet =
            PxBitmapDataUtil::addSpacesAndBorders(source, c.frameSize, c.spacing, c.border, c.region);
        ASSERT_EQ((std::pair{sheet->width(), sheet->height()}), (std::pair{c.width, c.height})) << c.label;
        const int sx = c.spacing ? int(c.spacing->x) : 0, sy = c.spacing ? int(c.spacing->y) : 0;
        const int bx = c.border ? int(c.border->x) : 0, by = c.border ? int(c.border->y) : 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // Without a frame the sheet stays transparent. The helper cannot be asked then,
                // since a frame size of 0 would give its clamp an upper bound of -1, below the
                // lower one.
                const std::uint32_t expected =
                    c.frameWidth == 0 ? 0
                                      : expectedSheetPixel(*source, x, y, c.frameWidth, c.frameHeight, sx, sy,
                                                           bx, by, c.originX, c.originY);
                ASSERT_EQ(sheet->getPixel32(x, y), expected) << c.label << " at " << x << ", " << y;
            }
    }
}

// The border copies as written out step by step: every column copy of every frame, then every row copy,
// through the kit (which ignores what falls outside). Only usable with small counts.
void copyBorderPixelsLiterally(kit::BitmapData& bitmap, std::int64_t fw, std::int64_t fh, std::int64_t sx,
                               std::int64_t sy, std::int64_t bx, std::int64_t by, std::int64_t nx,
                               std::int64_t ny) {
    // Frame k starts behind its border and k full cells. The 64-bit types keep sizes near INT_MAX_
    // from overflowing in the sum.
    for (std::int64_t k = 0; k < nx; ++k) {
        const std::int64_t left = bx + k * (fw + 2 * bx + sx);
        for (std::int64_t t = 1; t <= bx; ++t)
            bitmap.copyPixels(bitmap, {double(left), 0, 1, double(bitmap.height())}, {double(left - t), 0});
        for (std::int64_t t = 0; t < bx; ++t)
            bitmap.copyPixels(bitmap, {double(left + fw - 1), 0, 1, double(bitmap.height())},
                              {double(left + fw + t), 0});
    }
    // Rows come after the columns and span the full width, so the border columns made above are
    // copied along and the corners get the frame's corner pixel.
    for (std::int64_t k = 0; k < ny; ++k) {
        const std::int64_t top = by + k * (fh + 2 * by + sy);
        for (std::int64_t t = 1; t <= by; ++t)
            bitmap.copyPixels(bitmap, {0, double(top), double(bitmap.width()), 1}, {0, double(top - t)});
        for (std::int64_t t = 0; t < by; ++t)
            bitmap.copyPixels(bitmap, {0, double(top + fh - 1), double(bitmap.width()), 1},
                              {0, double(top + fh + t)});
    }
}

// Frames and borders that reach past the bitmap, or counts far beyond it, change exactly what the few
// frames that touch the bitmap change, and finish at once.
TEST(PxBitmapDataUtil, BorderCopiesStayInsideTheBitmap) {
    struct Args {
        std::int32_t fw, fh, sx, sy, bx, by, nx, ny;
    };
    struct Case {
        const char* label;
        Args args;
        // Counts of INT_MAX_ cannot be looped over step by step. With frames of 2 and borders of 1
        // the step is 4, so frames start at 1, 5, 9 and so on; beyond the 6 columns nothing
        // changes, and 8 frames do for INT_MAX_. A border of INT_MAX_ puts even the first frame
        // outside the bitmap, so its literal count is 0.
        Args literal;  // the same effect with counts the literal steps can run
    } cases[] = {
        {"second frame past the edge", {4, 3, 0, 0, 1, 1, 2, 2}, {4, 3, 0, 0, 1, 1, 2, 2}},
        {"the most frames", {2, 2, 0, 0, 1, 1, INT_MAX_, INT_MAX_}, {2, 2, 0, 0, 1, 1, 8, 8}},
        {"the widest border", {2, 2, 0, 0, INT_MAX_, INT_MAX_, 1, 1}, {2, 2, 0, 0, 1, 1, 0, 0}},
        {"the widest frames",
         {INT_MAX_, INT_MAX_, INT_MAX_, INT_MAX_, 1, 1, 3, 3},
         {INT_MAX_, INT_MAX_, INT_MAX_, INT_MAX_, 1, 1, 1, 1}},
        {"borders wider than the bitmap", {2, 2, 0, 0, 20, 20, 1, 1}, {2, 2, 0, 0, 20, 20, 1, 1}},
        {"frames stepping backwards",
         {-3, -3, -2, -2, 1, 1, INT_MAX_, INT_MAX_},
         {-3, -3, -2, -2, 1, 1, 6, 6}},
        {"frames not stepping", {0, 0, -2, -2, 1, 1, INT_MAX_, INT_MAX_}, {0, 0, -2, -2, 1, 1, 3, 3}},
        {"the most negative sizes",
         {INT_MIN_, INT_MIN_, INT_MIN_, INT_MIN_, 1, 1, 3, 3},
         {INT_MIN_, INT_MIN_, INT_MIN_, INT_MIN_, 1, 1, 1, 1}},
        {"negative border and counts", {2, 2, 0, 0, -1, 1, 3, -3}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // The frames that do not step have 0 + 2 * 1 - 2 = 0 between their starts, so each repeats the
    // same copies. Further repeats change nothing, and three of them stand for INT_MAX_.
    for (const auto& c : cases) {
        auto bitmap = coordinates(6, 5);
        auto expected = coordinates(6, 5);
        const Args& a = c.args;
        const Args& l = c.literal;
        EXPECT_EQ(PxBitmapDataUtil::copyBorderPixels(bitmap, a.fw, a.fh, a.sx, a.sy, a.bx, a.by, a.nx, a.ny),
                  bitmap);
        copyBorderPixelsLiterally(*expected, l.fw, l.fh, l.sx, l.sy, l.bx, l.by, l.nx, l.ny);
        EXPECT_EQ(pixelsOf(*bitmap), pixelsOf(*expected)) << c.label;
    }
}

TEST(PxBitmapDataUtil, RotationSheetSizes) {
    struct Case {
        // The cell is a square on the longer brush side, 20 here, or 1.5 times that with the
        // buffer. The rows fit the whole part of the square root of the frames, and the columns
        // fit the frames over the rows, rounded up: 10 frames give 3 rows and 4 columns, so 80 x
        // 60. Zero or negative frames, or an empty brush, give a sheet of no size.
        int brushWidth, brushHeight;
        std::int32_t frames;
        bool autoBuffer;
        int width, height;
    } cases[] = {
        {10, 20, 16, false, 80, 80},   // cell 20, 4 x 4
        {10, 20, 16, true, 120, 120},  // cell 30
        {10, 20, 10, false, 80, 60},   // 3 rows, 4 columns
        {10, 20, 2, false, 40, 20},    // 1 row, 2 columns
        {3, 3, 1, false, 3, 3},          {10, 20, 0, false, 0, 0}, {10, 20, -4, false, 0, 0},
        {10, 20, INT_MIN_, false, 0, 0}, {0, 0, 16, false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto sheet = PxBitmapDataUtil::generateRotations(coordinates(c.brushWidth, c.brushHeight),
                                                               c.frames, false, c.autoBuffer);
        EXPECT_EQ((std::pair{sheet->width(), sheet->height()}), (std::pair{c.width, c.height}))
            << c.brushWidth << " x " << c.brushHeight << ", " << c.frames << " frames";
    }
}

// A sheet whose side would pass the int range is refused before any bitmap is made: 2,000 cells of
// 1,100,000 pixels side by side is 2.2e9.
TEST(PxBitmapDataUtil, RotationSheetBeyondTheIntegerRangeIsRefused) {
    // One pixel high, so the brush itself stays small while its width decides the cell. The
    // 4,000,000 frames would make a grid of 2,000 by 2,000 cells.
    const auto wide = std::make_shared<kit::BitmapData>(1'100'000, 1, true, 0);
    EXPECT_THROW(PxBitmapDataUtil::generateRotations(wide, 4'000'000, false, false), std::length_error);
}

// Cuts one cell out of a sheet, counting along the rows: with 4 columns, cell 10 is in column 2
// and row 2. The integer division has to come before the multiplication by the cell size.
std::vector<std::uint32_t> cellOf(const kit::BitmapData& sheet, int index, int columns, int cell) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
            pixels.push_back(sheet.getPixel32(index % columns * cell + x, index / columns * cell + y));
    return pixels;
}

TEST(PxBitmapDataUtil, RotationsTurnClockwiseCellByCell) {
    constexpr std::uint32_t A = 0xFFAA0000, B = 0xFF00BB00, C = 0xFF0000CC, D = 0xFFDDDDDD;
    auto brush = std::make_shared<kit::BitmapData>(2, 2, true, 0);
    brush->setPixel32(0, 0, A);
    brush->setPixel32(1, 0, B);
    brush->setPixel32(0, 1, C);
    brush->setPixel32(1, 1, D);

    // Smoothing and buffer are left at their defaults. The 2 x 2 brush then gets cells of 2, and 4
    // frames fill a 2 x 2 grid, 90 degrees apart.
    const auto sheet = PxBitmapDataUtil::generateRotations(brush, 4);
    ASSERT_EQ((std::pair{sheet->width(), sheet->height()}), (std::pair{4, 4}));
    const std::vector<std::uint32_t> turns[] = {
        {A, B, C, D},  // 0 degrees
        {C, A, D, B},  // 90: the top-left pixel goes top-right
        {D, C, B, A},  // 180
        {B, D, A, C},  // 270
    };
    for (int k = 0; k < 4; ++k) EXPECT_EQ(cellOf(*sheet, k, 2, 2), turns[k]) << k * 90 << " degrees";

    // 10 frames fill 3 rows of 4: the 11th cell is drawn at 360 degrees, the same as the first (cells of
    // 1.5 times the brush, so that no turned brush reaches into a neighbour).
    const auto ten = PxBitmapDataUtil::generateRotations(coordinates(2, 3), 10, false, true);
    // The longer side 3 times 1.5 is 4.5, cut to a cell of 4: 4 columns make 16 and 3 rows make
    // 12.
    ASSERT_EQ((std::pair{ten->width(), ten->height()}), (std::pair{16, 12}));
    const auto first = cellOf(*ten, 0, 4, 4);
    EXPECT_EQ(first, (std::vector<std::uint32_t>{0, 0, 0, 0,                   //
                                                 0, at(0, 0), at(1, 0), 0,     // the brush's pivot (1, 1)
                                                 0, at(0, 1), at(1, 1), 0,     // sits on the cell's
                                                 0, at(0, 2), at(1, 2), 0}));  // centre (2, 2)
    // Ten frames are 36 degrees apart, which brings cell 10 to 360.
    EXPECT_EQ(cellOf(*ten, 10, 4, 4), first);
    EXPECT_NE(cellOf(*ten, 11, 4, 4), std::vector<std::uint32_t>(16, 0u)) << "the spare cells are drawn too";
}

TEST(PxBitmapDataUtil, RotationsSmoothOnlyWithAntiAliasing) {
    auto brush = std::make_shared<kit::BitmapData>(8, 8, true, 0xFF3366CC);
    brush->fillRect({4, 0, 4, 8}, 0xFFCC6633);
    // Collects the distinct colours of a sheet. Without smoothing there must be just three, the
    // two of the brush and the transparent background; a further one can only come from blending.
    auto colours = [](const kit::BitmapData& sheet) {
        const auto pixels = pixelsOf(sheet);
        return std::set<std::uint32_t>(pixels.begin(), pixels.end());
    };
    // 8 frames: the 45-degree cells sample between the brush's pixels.
    EXPECT_EQ(colours(*PxBitmapDataUtil::generateRotations(brush, 8, false)),
              (std::set<std::uint32_t>{0, 0xFF3366CC, 0xFFCC6633}));
    EXPECT_GT(colours(*PxBitmapDataUtil::generateRotations(brush, 8, true)).size(), 3u);
}

TEST(PxBitmapDataUtil, ReplaceColorScansRowByRowWithinTheBitmap) {
    // N occurs in none of the input bitmaps, so each N in an expected result marks a pixel the
    // call has written.
    constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, N = 0xFF123456;
    struct Case {
        const char* label;
        std::vector<std::uint32_t> pixels;  // 3 x 2, row by row
        std::uint32_t color;
        bool fetch;
        // The scan is cut to the 3 x 2 bitmap: from -5 with width 7 the right edge is 2, and from
        // -5 with height 6 the bottom edge is 1, which leaves columns 0 and 1 of row 0. From -1e9
        // with width 1e9 + 1 the right edge is 1, so only column 0 is scanned.
        std::shared_ptr<PxRect> rect;
        // std::nullopt and an empty list mean different things. No list comes back when nothing
        // was changed and no positions were asked for; an empty one says either that pixels were
        // changed without fetching or that a fetch found nothing.
        std::optional<std::vector<std::pair<double, double>>> positions;
        std::vector<std::uint32_t> after;
    } cases[] = {
        {"row by row", {G, R, G, R, G, R}, R, true, nullptr, {{{1, 0}, {0, 1}, {2, 1}}}, {G, N, G, N, G, N}},
        {"changed, not fetched: empty list", {G, R, G, G, G, G}, R, false, nullptr, {{}}, {G, N, G, G, G, G}},
        {"nothing to change: none", {G, G, G, G, G, G}, R, false, nullptr, std::nullopt, {G, G, G, G, G, G}},
        {"nothing to change, fetched: empty", {G, G, G, G, G, G}, R, true, nullptr, {{}}, {G, G, G, G, G, G}},
        {"all 32 bits must match",
         {0x00FF0000, 0x80FF0000, G, G, G, G},
         R,
         false,
         nullptr,
         std::nullopt,
         {0x00FF0000, 0x80FF0000, G, G, G, G}},
        {"rectangle limits the scan",
         {R, R, R, R, R, R},
         R,
         true,
         PxRect::get(1, 0, 1, 2),
         {{{1, 0}, {1, 1}}},
         {R, N, R, R, N, R}},
        {"rectangle cut at the top left",
         {R, R, R, R, R, R},
         R,
         true,
         PxRect::get(-5, -5, 7, 6),
         {{{0, 0}, {1, 0}}},
         {N, N, R, R, R, R}},
        {"rectangle cut at the bottom right",
         {R, R, R, R, R, R},
         R,
         true,
         PxRect::get(2, 1, 50, 50),
         {{{2, 1}}},
         {R, R, R, R, R, N}},
        {"rectangle beyond the bitmap",
         {R, R, R, R, R, R},
         R,
         true,
         PxRect::get(3, 0, 5, 5),
         {{}},
         {R, R, R, R, R, R}},
        {"rectangle of a billion",
         {R, R, R, R, R, R},
         R,
         false,
         PxRect::get(-1e9, -1e9, 1e9 + 1, 2e9),
         {{}},
         {N, R, R, N, R, R}},
        {"rectangle not a number",
         {R, R, R, R, R, R},
         R,
         false,
         PxRect::get(NAN, 0, NAN, 2),
         std::nullopt,
         {R, R, R, R, R, R}},
        // Outside pixels read as 0, so scanning past the edges would report transparent pixels that are not
        // there.
        {"transparent past the edge",
         {0, G, G, G, G, 0},
         0,
         true,
         PxRect::get(1, 1, 4, 4),
         {{{2, 1}}},
         {0, G, G, G, G, N}},
    };
    for (const auto& c : cases) {
        auto bitmap = std::make_shared<kit::BitmapData>(3, 2, true, 0);
        for (int i = 0; i < 6; ++i) bitmap->setPixel32(i % 3, i / 3, c.pixels[std::size_t(i)]);
        const auto result = PxBitmapDataUtil::replaceColor(bitmap, c.color, N, c.fetch, c.rect);
        // Once both sides agree here, the expected list is read below only when it exists.
        ASSERT_EQ(result.has_value(), c.positions.has_value()) << c.label;
        if (result) {
            std::vector<std::pair<double, double>> got;
            // The results are pointers to points, which would compare by address, so their
            // coordinates are copied out and compared instead.
            for (const auto& p : *result) got.emplace_back(p->x, p->y);
            EXPECT_EQ(got, *c.positions) << c.label;
        }
        EXPECT_EQ(pixelsOf(*bitmap), c.after) << c.label;
    }
}

TEST(PxBitmapDataUtil, BitmapsAreRequired) {
    // merge takes both by reference, so temporaries would not do. They stay empty because the call
    // is expected to refuse the missing bitmap.
    kit::Rectangle rect;
    kit::Point point;
    EXPECT_THROW(PxBitmapDataUtil::merge(nullptr, rect, coordinates(1, 1), point, 0, 0, 0, 0),
                 std::invalid_argument);
    EXPECT_THROW(PxBitmapDataUtil::compare(coordinates(1, 1), nullptr), std::invalid_argument);
    // Identity is looked at before the bitmaps are required, so two nulls count as the same bitmap
    // while a single null throws.
    EXPECT_EQ(std::get<std::int32_t>(PxBitmapDataUtil::compare(nullptr, nullptr)), 0)
        << "the same (no) bitmap";
    EXPECT_THROW(PxBitmapDataUtil::addSpacesAndBorders(nullptr), std::invalid_argument);
    EXPECT_THROW(PxBitmapDataUtil::generateRotations(nullptr), std::invalid_argument);
    EXPECT_THROW(PxBitmapDataUtil::replaceColor(nullptr, 0, 0), std::invalid_argument);
}

}  // namespace

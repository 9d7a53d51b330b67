// Vector drawing and batched tiles: layouts, colour and blend flags, sampling, seams and shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/Graphics.hpp"
#include "kit/Renderer.hpp"
#include "kit/Sprite.hpp"
#include "kit/Tilesheet.hpp"

namespace {

// Draws tile batches and vector shapes into a sprite's graphics, turns the sprite into pixels in a
// bitmap, and reads those pixels back to compare them with worked-out colours. Tests that need a
// transparent or coloured target draw the sprite straight into a bitmap; the others go through
// render(), which supplies an opaque target in the background colour. The shared yardstick is the
// pixel-centre rule: a pixel is painted when its centre lies inside the shape, with left and top
// edges in and right and bottom edges out. Each test builds its own sheets and sprites, so nothing
// carries over between tests and their order does not matter.
constexpr std::uint32_t kBackground = 0xFF000000u;

// A sheet whose every texel tells where it came from: red = x, green = y, blue = tag.
std::shared_ptr<kit::BitmapData> codedSheet(int w, int h, std::uint32_t tag = 0x40) {
    auto b = std::make_shared<kit::BitmapData>(w, h, true, 0);
    // Texel (5, 3) becomes 0xFF050340. Both sizes must stay at 256 or below, or the x and y fields
    // would run into each other. The non-zero default tag keeps texel (0, 0), 0xFF000040, apart
    // from the background, so a drawn corner cannot pass for an undrawn one.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | (x << 16) | (y << 8) | tag);
    return b;
}

// Renders one sprite holding the drawing into a fresh opaque target.
std::unique_ptr<kit::BitmapData> render(const std::shared_ptr<kit::Sprite>& sprite, int w, int h) {
    // Target and root are new on every call, so one sprite can be rendered again after its sheet
    // has changed. The sprite is attached as a child, and any scale set on it shows in the result,
    // which the canvas tests rely on.
    auto target = std::make_unique<kit::BitmapData>(w, h, false, kBackground);
    auto root = std::make_shared<kit::Sprite>();
    root->addChild(sprite);
    kit::Renderer::render(*root, *target);
    return target;
}

// Mirrors one flags 56 record without its alpha. A point (u, v) of the rectangle lands at x = a*u
// + c*v + tx, y = b*u + d*v + ty, so the quarter turn 0, 1, -1, 0 at (100, 10) covers x 84 to 100
// and y 10 to 26.
struct Quad {
    double tx, ty, rx, ry, rw, rh, a, b, c, d;
};

// Expected pixel of a nearest-sampled quad at a target pixel, following the pixel-centre rule; 0 when the
// centre is outside the quad.
std::uint32_t expectedTexel(const kit::BitmapData& sheet, const Quad& q, int px, int py) {
    // The matrix takes quad units to target units, so its inverse takes a pixel centre back into
    // the quad. For the doubled tile at (40, 5), pixel (43, 8) has centre (43.5, 8.5), which maps
    // to (1.75, 1.75) and so to texel (17, 1) of the sheet.
    kit::Matrix m(q.a, q.b, q.c, q.d, q.tx, q.ty);
    m.invert();
    kit::Point uv = m.transformPoint({px + 0.5, py + 0.5});
    // Half-open on both axes: 0 is in, the full width or height is out. Returning 0 for a miss is
    // unambiguous here because coded texels are opaque and so cannot be 0.
    if (uv.x < 0 || uv.y < 0 || uv.x >= q.rw || uv.y >= q.rh) return 0;
    return sheet.getPixel32(int(std::floor(q.rx + uv.x)), int(std::floor(q.ry + uv.y)));
}

TEST(GraphicsDrawTiles, Flags56DrawsEachQuadAtItsMatrix) {
    auto sheetBitmap = codedSheet(32, 16);
    kit::Tilesheet sheet(sheetBitmap);
    // Layout of flags 56: tx, ty, rect x, y, w, h, a, b, c, d, alpha.
    const Quad quads[] = {
        {10, 20, 0, 0, 16, 16, 1, 0, 0, 1},           // the left tile, unscaled
        {40, 5, 16, 0, 16, 16, 2, 0, 0, 2},           // the right tile, doubled
        {100, 10, 0, 0, 16, 16, 0, 1, -1, 0},         // a quarter turn clockwise
        {130.3, 40.7, 4, 2, 8, 9, -1.5, 0, 0, 1.25},  // flipped and fractional
    };
    std::vector<double> data;
    for (const auto& q : quads)
        data.insert(data.end(), {q.tx, q.ty, q.rx, q.ry, q.rw, q.rh, q.a, q.b, q.c, q.d, 1.0});
    auto sprite = std::make_shared<kit::Sprite>();
    sprite->graphics().drawTiles(sheet, data, false, 56, static_cast<int>(data.size()));
    auto out = render(sprite, 160, 60);

    // The whole target is compared, not just the quads, so stray pixels outside them count as
    // well. The four quads do not overlap and none has an edge on a pixel centre, so neither draw
    // order nor the treatment of edges under a flip affects the expected picture.
    int mismatches = 0;
    for (int y = 0; y < out->height(); ++y)
        for (int x = 0; x < out->width(); ++x) {
            std::uint32_t want = kBackground;
            for (const auto& q : quads)
                if (std::uint32_t t = expectedTexel(*sheetBitmap, q, x, y)) want = t;
            // The counter rises for every wrong pixel, but only the first four are printed, which
            // keeps a badly broken picture from flooding the log.
            if (out->getPixel32(x, y) != want && ++mismatches < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " is " << out->getPixel32(x, y)
                              << " want " << want;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(GraphicsDrawTiles, CountLimitsTheQuadsAndAPartialQuadIsIgnored) {
    auto sheetBitmap = codedSheet(4, 4);
    kit::Tilesheet sheet(sheetBitmap);
    // Two records of 11 values each, placing the same 4 x 4 tile at x 0 and x 8. Pixels (1, 1) and
    // (9, 1) therefore tell which of the two was drawn.
    std::vector<double> data = {0, 0, 0, 0, 4, 4, 1, 0, 0, 1, 1, 8, 0, 0, 0, 4, 4, 1, 0, 0, 1, 1};
    struct Case {
        int count;
        bool first, second;
    };
    // The count is in values, not quads: 21 holds one whole record and ten spare values, so only
    // the first quad appears. A count of 0 draws nothing, while -1 takes the whole vector.
    for (const Case c : {Case{22, true, true}, Case{11, true, false}, Case{21, true, false},
                         Case{0, false, false}, Case{-1, true, true}}) {
        auto sprite = std::make_shared<kit::Sprite>();
        sprite->graphics().drawTiles(sheet, data, false, 56, c.count);
        auto out = render(sprite, 12, 4);
        EXPECT_EQ(out->getPixel32(1, 1) != kBackground, c.first) << c.count;
        EXPECT_EQ(out->getPixel32(9, 1) != kBackground, c.second) << c.count;
    }
}

TEST(GraphicsDrawTiles, ColourAndAlphaFieldsTintTheQuad) {
    // The sheet's colour is red 200, green 100, blue 50, so the factors 0.5, 0.5, 2 give 100, 50,
    // 100, which is 0xFF643264. Alpha 0.5 over black halves all three to 100, 50, 25.
    auto sheetBitmap = std::make_shared<kit::BitmapData>(2, 2, true, 0xFFC86432);
    kit::Tilesheet sheet(sheetBitmap);
    struct Case {
        const char* what;
        int flags;
        std::vector<double> tail;  // after a, b, c, d
        std::uint32_t want;
    };
    const Case cases[] = {
        {"red halved (flags 60)", 60, {0.5, 1, 1, 1}, 0xFF646432},
        {"all colours scaled", 60, {0.5, 0.5, 2.0, 1}, 0xFF643264},
        {"alpha 0.5 over black (flags 56)", 56, {0.5}, 0xFF643219},
        {"alpha 0 draws nothing", 56, {0.0}, kBackground},
    };
    for (const auto& c : cases) {
        // The ten shared values are position, rectangle and matrix. The tail completes the record:
        // alpha alone for flags 56, or red, green, blue and then alpha for flags 60, making 11 or
        // 14 values.
        std::vector<double> data = {0, 0, 0, 0, 2, 2, 1, 0, 0, 1};
        data.insert(data.end(), c.tail.begin(), c.tail.end());
        auto sprite = std::make_shared<kit::Sprite>();
        sprite->graphics().drawTiles(sheet, data, false, c.flags, static_cast<int>(data.size()));
        auto out = render(sprite, 2, 2);
        std::uint32_t got = out->getPixel32(1, 1);
        // Compares the four 8-bit channels one by one and allows a difference of 1, so the
        // rounding used in the blend arithmetic is left open.
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.want >> shift) & 0xFF), 1)
                << c.what << std::hex << " got " << got;
    }
}

TEST(GraphicsDrawTiles, BlendBitsComposite) {
    struct Case {
        int blend;
        std::uint32_t src, dst, want;
    };
    // With channels as fractions of 255, multiply takes 0x80 and 0x40 to 128 * 64 / 255, about
    // 0x20. Screen gives 128 + 64 - 32 = 160, or 0xA0. Subtract takes the source away from the
    // target, 0x80 - 0x10 = 0x70, so swapping the two operands would show up.
    const Case cases[] = {
        {0x10000, 0xFFA0A0A0, 0xFF808080, 0xFFFFFFFF},  // add clamps at 255
        {0x10000, 0xFF102030, 0xFF808080, 0xFF90A0B0},
        {0x20000, 0xFF808080, 0xFFFF4020, 0xFF802010},  // multiply
        {0x40000, 0xFF808080, 0xFF404040, 0xFFA0A0A0},  // screen
        {0x80000, 0xFF101010, 0xFF808080, 0xFF707070},  // subtract
        {0x80000, 0xFF909090, 0xFF808080, 0xFF000000},  // subtract clamps at 0
    };
    for (const auto& c : cases) {
        kit::Tilesheet sheet(std::make_shared<kit::BitmapData>(1, 1, true, c.src));
        std::vector<double> data = {0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1};
        auto sprite = std::make_shared<kit::Sprite>();
        sprite->graphics().drawTiles(sheet, data, false, 56 | c.blend, 11);
        // The bitmap is filled with the case's own target colour instead of going through
        // render(), whose black background would turn every multiply and subtract result black.
        kit::BitmapData out(1, 1, false, c.dst);
        out.draw(*sprite);
        std::uint32_t got = out.getPixel32(0, 0);
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.want >> shift) & 0xFF), 1)
                << std::hex << "blend " << c.blend << " src " << c.src << " got " << got;
    }
}

TEST(GraphicsDrawTiles, NearestSamplingUnlessSmoothed) {
    // Two texels, black and white, stretched 5 times: nearest keeps exactly the two colours.
    auto sheetBitmap = std::make_shared<kit::BitmapData>(2, 1, true, 0xFF000000);
    sheetBitmap->setPixel32(1, 0, 0xFFFFFFFF);
    kit::Tilesheet sheet(sheetBitmap);
    std::vector<double> data = {0, 0, 0, 0, 2, 1, 5, 0, 0, 1, 1};
    for (bool smooth : {false, true}) {
        auto sprite = std::make_shared<kit::Sprite>();
        sprite->graphics().drawTiles(sheet, data, smooth, 56, 11);
        auto out = render(sprite, 10, 1);
        int grey = 0;
        for (int x = 0; x < 10; ++x) {
            std::uint32_t p = out->getPixel32(x, 0);
            if (p != 0xFF000000 && p != 0xFFFFFFFF) ++grey;
            // Each texel spans five pixels, so the change from black to white must fall exactly
            // between x 4 and x 5. Counting grey pixels alone would miss a shifted edge.
            if (!smooth) {
                EXPECT_EQ(p, x < 5 ? 0xFF000000u : 0xFFFFFFFFu) << x;
            }
        }
        if (smooth)
            EXPECT_GT(grey, 0);
        else
            EXPECT_EQ(grey, 0);
    }
    // The smoothing flag bit asks for the same as the argument.
    auto sprite = std::make_shared<kit::Sprite>();
    sprite->graphics().drawTiles(sheet, data, false, 56 | kit::Tilesheet::TILE_SMOOTH, 11);
    auto out = render(sprite, 10, 1);
    // The centre of pixel 4 maps to 4.5 / 5 = 0.9, between the texel centres at 0.5 and 1.5.
    // Smoothing must mix in some white there, while nearest sampling would give pure black.
    EXPECT_NE(out->getPixel32(4, 0), 0xFF000000u);
}

TEST(GraphicsDrawTiles, SmoothingNeverBleedsFromNeighbouringFrames) {
    // Frame 0 is red, frame 1 beside it green; frame 0 scaled up smoothly must stay pure red.
    auto sheetBitmap = std::make_shared<kit::BitmapData>(8, 4, true, 0xFFFF0000);
    sheetBitmap->fillRect({4, 0, 4, 4}, 0xFF00FF00);
    kit::Tilesheet sheet(sheetBitmap);
    // Scale 3.3 makes the frame 13.2 units wide. The centre of pixel 12 maps to about 3.79, beyond
    // the last red texel centre at 3.5, so plain bilinear sampling would blend in the green column
    // 4. Sampling has to stop at the frame's own edge.
    std::vector<double> data = {0, 0, 0, 0, 4, 4, 3.3, 0, 0, 3.3, 1};
    auto sprite = std::make_shared<kit::Sprite>();
    sprite->graphics().drawTiles(sheet, data, true, 56, 11);
    auto out = render(sprite, 14, 14);
    // Stops at 13 because pixel 13 has its centre at 13.5, outside the 13.2 units the frame
    // covers.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(out->getPixel32(x, y), 0xFFFF0000u) << x << "," << y;
}

TEST(GraphicsDrawTiles, OtherFlagLayoutsReadTheirFields) {
    auto sheetBitmap = codedSheet(16, 16);
    kit::Tilesheet sheet(sheetBitmap);
    kit::Point centre(2, 2);
    int id = sheet.addTileRect({4, 4, 4, 4}, &centre);
    struct Case {
        const char* what;
        int flags;
        std::vector<double> data;
        int px, py;          // a target pixel
        std::uint32_t want;  // its colour
    };
    auto texel = [&](int x, int y) { return sheetBitmap->getPixel32(x, y); };
    // The pixels probed are where the tile's first texel should land. A centre of (2, 2) moves the
    // corner from 10 to 8, and at scale 2 to 10 - 2 * 2 = 6, so the offset must be scaled too. The
    // origin 4 gives 6. A quarter turn about the corner puts the first texel at pixel (9, 10), as
    // x runs backwards along the rectangle's height.
    const Case cases[] = {
        {"tile id with its centre at x, y", 0, {10, 10, double(id)}, 8, 8, texel(4, 4)},
        {"tile id scaled 2", kit::Tilesheet::TILE_SCALE, {10, 10, double(id), 2}, 6, 6, texel(4, 4)},
        {"rectangle with origin",
         kit::Tilesheet::TILE_RECT | kit::Tilesheet::TILE_ORIGIN,
         {10, 10, 0, 0, 8, 8, 4, 4},
         6,
         6,
         texel(0, 0)},
        {"rotation in radians",
         kit::Tilesheet::TILE_RECT | kit::Tilesheet::TILE_ROTATION,
         {10, 10, 0, 0, 4, 4, std::numbers::pi / 2},
         9,
         10,
         texel(0, 0)},
        {"unknown tile id draws nothing", 0, {10, 10, 7}, 10, 10, kBackground},
    };
    for (const auto& c : cases) {
        auto sprite = std::make_shared<kit::Sprite>();
        sprite->graphics().drawTiles(sheet, c.data, false, c.flags, static_cast<int>(c.data.size()));
        auto out = render(sprite, 20, 20);
        EXPECT_EQ(out->getPixel32(c.px, c.py), c.want) << c.what;
    }
    // Position 2, rectangle 4, matrix 4 and alpha 1 make 11 values; flags 60 adds three colour
    // factors for 14. A wrong size would make each quad after the first start at the wrong value.
    EXPECT_EQ(kit::Tilesheet::quadSize(56), 11);
    EXPECT_EQ(kit::Tilesheet::quadSize(60), 14);
}

TEST(GraphicsDrawTiles, TheSheetIsReadWhenDrawnNotWhenQueued) {
    auto sheetBitmap = std::make_shared<kit::BitmapData>(2, 2, true, 0xFF0000FF);
    kit::Tilesheet sheet(sheetBitmap);
    auto sprite = std::make_shared<kit::Sprite>();
    sprite->graphics().drawTiles(sheet, {0, 0, 0, 0, 2, 2, 1, 0, 0, 1, 1}, false, 56, 11);
    // The sheet turns from blue to green after the tiles are queued, and green is expected, so the
    // queue must refer to the sheet rather than keep a copy of its pixels. After dispose() the
    // same queued command has to draw nothing.
    sheetBitmap->fillRect(sheetBitmap->rect(), 0xFF00FF00);
    EXPECT_EQ(render(sprite, 2, 2)->getPixel32(0, 0), 0xFF00FF00u);
    sheetBitmap->dispose();
    EXPECT_EQ(render(sprite, 2, 2)->getPixel32(0, 0), kBackground);
}

// Draws a grid of 16 x 16 tiles (each of its own tag) at scale 1 in a canvas scaled by 2, shifted by a
// sub-pixel amount, and checks every screen row and column: no background between tiles, and every texel
// exactly twice, in order.
void checkGrid(double shiftX, double shiftY) {
    const int cols = 5, rows = 3;
    auto sheetBitmap = std::make_shared<kit::BitmapData>(16 * cols * rows, 16, true, 0);
    // Red holds the tile number plus one, green the column and blue the row. Neighbouring texels
    // thus always differ, even across a tile border, and the non-zero red keeps every texel
    // distinct from the background.
    for (int t = 0; t < cols * rows; ++t)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                sheetBitmap->setPixel32(t * 16 + x, y,
                                        0xFF000000u | (std::uint32_t(t + 1) << 16) | (x << 8) | (y << 4));
    kit::Tilesheet sheet(sheetBitmap);
    std::vector<double> data;
    // The grid starts 4 units in, leaving a margin that keeps it inside the canvas for every shift
    // used. Each tile takes its own 16-wide slice of the sheet, so tile 7 reads from x 112.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            data.insert(data.end(), {4 + c * 16 + shiftX, 4 + r * 16 + shiftY, double((r * cols + c) * 16), 0,
                                     16, 16, 1, 0, 0, 1, 1});
    auto canvas = std::make_shared<kit::Sprite>();
    canvas->setScaleX(2);
    canvas->setScaleY(2);
    canvas->graphics().drawTiles(sheet, data, false, 56, static_cast<int>(data.size()));
    auto out = render(canvas, 2 * (16 * cols + 8), 2 * (16 * rows + 8));
    SCOPED_TRACE(testing::Message() << "shift " << shiftX << "," << shiftY);

    // Walks one line and counts runs of equal colour; every run must be exactly two pixels long. A
    // failed ASSERT leaves only this lambda, so checkGrid carries on with its remaining lines.
    auto checkLine = [&](auto pixelAt, int length, int expectTexels, const char* dir, int line) {
        std::uint32_t prev = 0;
        int run = 0, texels = 0, first = -1, last = -1;
        for (int i = 0; i < length; ++i) {
            std::uint32_t p = pixelAt(i);
            // Background pixels are skipped without ending the run, so a gap is not noticed here.
            // It is caught at the end by the distance from first to last painted pixel: 80 texels
            // across must span exactly 160 pixels.
            if (p == kBackground) continue;
            if (first < 0) first = i;
            last = i;
            if (p == prev) {
                ++run;
                continue;
            }
            if (prev) {
                ASSERT_EQ(run, 2) << dir << " " << line << " texel run ending at " << i;
            }
            prev = p;
            run = 1;
            ++texels;
        }
        ASSERT_EQ(run, 2) << dir << " " << line << " last run";
        ASSERT_EQ(texels, expectTexels) << dir << " " << line;
        ASSERT_EQ(last - first + 1, 2 * expectTexels) << dir << " " << line << ": seam inside the grid";
    };
    // Rows and columns through the middle of the grid.
    int midY = int(2 * (4 + 8 + shiftY)), midX = int(2 * (4 + 8 + shiftX));
    for (int y = midY; y < midY + 32 * rows - 16; y += 3)
        checkLine([&](int i) { return out->getPixel32(i, y); }, out->width(), 16 * cols, "row", y);
    for (int x = midX; x < midX + 32 * cols - 16; x += 3)
        checkLine([&](int i) { return out->getPixel32(x, i); }, out->height(), 16 * rows, "column", x);
}

TEST(GraphicsDrawTiles, TileGridAtScale2HasNoSeamAndNoDoubledRow) {
    // Shifts 0.25 and 0.75 are the ties: 2 * (4 + 0.25) = 8.5 puts tile edges exactly on pixel
    // centres, where both neighbours or neither could claim the pixel. Each pair also runs with
    // the axes swapped, so rows and columns meet the same shifts.
    for (double shift : {0.0, 0.5, 0.25, 0.75, 0.125, -0.5, 0.3})
        for (double other : {0.0, 0.5}) {
            checkGrid(shift, other);
            checkGrid(other, shift);
        }
}

TEST(GraphicsDrawTiles, TurnedAndShearedNeighboursShareTheirEdgesExactlyOnce) {
    // Half-transparent white quads side by side and stacked: a pixel drawn twice would come out brighter, a
    // gap would stay black. The shear puts pixel centres exactly on the shared edges.
    kit::Tilesheet sheet(std::make_shared<kit::BitmapData>(16, 16, true, 0xFFFFFFFF));
    const double cs = std::cos(std::numbers::pi / 6), sn = std::sin(std::numbers::pi / 6);
    const kit::Matrix shapes[] = {kit::Matrix(cs, sn, -sn, cs, 30, 5), kit::Matrix(1, 0.5, 0, 1, 20.5, 5.5),
                                  kit::Matrix(0.5, -0.25, 0.5, 1, 20.5, 20.5)};
    for (const auto& shape : shapes) {
        std::vector<kit::Matrix> placed;
        std::vector<double> data;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                kit::Matrix m = shape;
                // Passing the grid step through the shape's own matrix moves each quad along the
                // turned or sheared axes, so neighbours meet edge to edge. Only the translation
                // changes; the linear part stays common to all six.
                kit::Point at = m.transformPoint({16.0 * i, 16.0 * j});
                m.tx = at.x;
                m.ty = at.y;
                placed.push_back(m);
                data.insert(data.end(), {m.tx, m.ty, 0, 0, 16, 16, m.a, m.b, m.c, m.d, 0.5});
            }
        auto sprite = std::make_shared<kit::Sprite>();
        sprite->graphics().drawTiles(sheet, data, false, 56, static_cast<int>(data.size()));
        auto out = render(sprite, 90, 80);
        int covered = 0;
        for (int y = 0; y < out->height(); ++y)
            for (int x = 0; x < out->width(); ++x) {
                int inside = 0;
                // Taken by value, because invert() changes the matrix and the list is used again
                // for the next pixel.
                for (auto m : placed) {
                    m.invert();
                    kit::Point uv = m.transformPoint({x + 0.5, y + 0.5});
                    // The small margin leaves out centres lying on an edge, since rounding could
                    // put them on either side. Those pixels are judged only by their brightness,
                    // if they were painted at all.
                    inside += uv.x > 1e-9 && uv.y > 1e-9 && uv.x < 16 - 1e-9 && uv.y < 16 - 1e-9;
                }
                std::uint32_t p = out->getPixel32(x, y);
                covered += p != kBackground;
                // Inside pixels are covered; every covered pixel, edges included, is blended exactly once.
                if (inside || p != kBackground) {
                    // White at alpha 0.5 over black gives about 128. A second blend would raise it
                    // to about 191, and an uncovered inside pixel would read 0.
                    ASSERT_NEAR(int(p & 0xFF), 128, 1) << x << "," << y;
                }
            }
        // Makes sure the quads really landed in the target. The smallest shape has determinant 0.5
        // * 1 + 0.25 * 0.5 = 0.625, so its six quads cover about 960 pixels, well above 600.
        EXPECT_GT(covered, 6 * 100);
    }
}

TEST(GraphicsDrawTiles, BackdropTilesWidenedByOneScreenPixelLeaveNoSeam) {
    // Tiles placed every 16 units but scaled by 1 + 1/(16 x 2): each covers one screen pixel more than its
    // step at canvas scale 2, so neighbours overlap by exactly one pixel and the later one shows there.
    auto red = std::make_shared<kit::BitmapData>(16, 16, true, 0xFFFF0000);
    auto blue = std::make_shared<kit::BitmapData>(16, 16, true, 0xFF0000FF);
    kit::Tilesheet redSheet(red), blueSheet(blue);
    const double k = 1.0 + 1.0 / 32.0;
    auto canvas = std::make_shared<kit::Sprite>();
    canvas->setScaleX(2);
    canvas->setScaleY(2);
    for (double base : {0.0, 0.3, 0.5}) {
        // The canvas is reused for each base, so the tiles of the previous one must go first.
        canvas->graphics().clear();
        for (int i = 0; i < 6; ++i) {
            auto& sheet = i % 2 ? blueSheet : redSheet;
            canvas->graphics().drawTiles(sheet, {base + i * 16, 0, 0, 0, 16, 16, k, 0, 0, k, 1}, false, 56,
                                         11);
        }
        auto out = render(canvas, 200, 34);
        // The first pixel whose centre is at or past the left edge. For base 0.3 the edge is at
        // 0.6, and ceil(0.1) gives pixel 1. Each tile is 33 pixels wide but must show for 32,
        // because the next one covers its last column.
        int first = int(std::ceil(2 * base - 0.5));
        for (int x = first; x < first + 6 * 32; ++x) {
            std::uint32_t want = ((x - first) / 32) % 2 ? 0xFF0000FFu : 0xFFFF0000u;
            ASSERT_EQ(out->getPixel32(x, 10), want) << "base " << base << " x " << x;
        }
    }
}

TEST(GraphicsShapes, CircleDrawnIntoATransparentBitmap) {
    auto sprite = std::make_shared<kit::Sprite>();
    sprite->graphics().beginFill(0xFFFFFF, 1.0);
    sprite->graphics().drawCircle(4, 4, 4);
    sprite->graphics().endFill();
    kit::BitmapData bmp(8, 8, true, 0);
    bmp.draw(*sprite);
    // Pixels whose centres lie inside the circle.
    const char* want[8] = {"..####..", ".######.", "########", "########",
                           "########", "########", ".######.", "..####.."};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint32_t p = bmp.getPixel32(x, y);
            EXPECT_EQ(p, want[y][x] == '#' ? 0xFFFFFFFFu : 0u) << x << "," << y;
            // The circle sits in the middle of the bitmap, so the result must be the same when
            // mirrored left to right, top to bottom and across the diagonal. This points to a
            // lopsided edge rule more directly than the pattern does.
            EXPECT_EQ(p, bmp.getPixel32(7 - x, y));
            EXPECT_EQ(p, bmp.getPixel32(x, 7 - y));
            EXPECT_EQ(p, bmp.getPixel32(y, x));
        }
}

TEST(GraphicsShapes, FillsFollowThePixelCentreRule) {
    struct Case {
        const char* what;
        double x, y, w, h;
        int x0, y0, x1, y1;  // covered pixels, half-open
    };
    // With a left edge at 1.5 and a right edge at 3.5, centres 1.5 and 2.5 are in and 3.5 is out,
    // giving pixels 1 and 2. From 1.6 to 3.4 only centre 2.5 remains. From 1.6 to 1.9 there is
    // none, so nothing is painted, not even faintly.
    const Case cases[] = {
        {"whole pixels", 1, 1, 3, 2, 1, 1, 4, 3},
        {"edges through pixel centres: left/top in, right/bottom out", 1.5, 1.5, 2, 2, 1, 1, 3, 3},
        {"edges short of the centres", 1.6, 1.6, 1.8, 1.8, 2, 2, 3, 3},
        {"thinner than a pixel, missing every centre", 1.6, 1, 0.3, 3, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto sprite = std::make_shared<kit::Sprite>();
        // No endFill() follows, so a fill that is still open must be drawn as well.
        sprite->graphics().beginFill(0xFF0000);
        sprite->graphics().drawRect(c.x, c.y, c.w, c.h);
        auto out = render(sprite, 6, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                EXPECT_EQ(out->getPixel32(x, y), inside ? 0xFFFF0000u : kBackground)
                    << c.what << " " << x << "," << y;
            }
    }
}

TEST(GraphicsShapes, NonZeroFillAndCommandOrder) {
    auto sprite = std::make_shared<kit::Sprite>();
    auto& g = sprite->graphics();
    // Two overlapping rectangles of one fill, wound the same way: the overlap stays filled (non-zero).
    g.beginFill(0x00FF00);
    // The rectangles share x 3 to 6, and pixel (4, 2) is probed there. An even-odd rule would
    // leave that part empty.
    g.drawRect(0, 0, 6, 4);
    g.drawRect(3, 0, 6, 4);
    g.endFill();
    // A later half-transparent fill lands over the earlier one.
    g.beginFill(0xFF0000, 0.5);
    g.drawRect(0, 4, 9, 2);
    g.endFill();
    // An outlined rectangle: fill below, outline above.
    g.lineStyle(2, 0x0000FF);
    g.beginFill(0xFFFFFF);
    g.drawRect(12, 1, 6, 6);
    g.endFill();
    auto out = render(sprite, 20, 8);
    EXPECT_EQ(out->getPixel32(4, 2), 0xFF00FF00u);
    EXPECT_EQ(out->getPixel32(8, 2), 0xFF00FF00u);
    // Row 5 holds the red fill over the black background, so alpha 0.5 gives about 128 red and no
    // green.
    std::uint32_t half = out->getPixel32(4, 5);
    EXPECT_NEAR(int((half >> 16) & 0xFF), 128, 1);
    EXPECT_EQ(half & 0xFF00u, 0u);
    EXPECT_EQ(out->getPixel32(15, 4), 0xFFFFFFFFu);  // inside the outline
    EXPECT_EQ(out->getPixel32(12, 4), 0xFF0000FFu);  // on the outline (half the thickness each side)
    EXPECT_EQ(out->getPixel32(11, 4), 0xFF0000FFu);
    EXPECT_EQ(out->getPixel32(9, 4), kBackground);
}

TEST(GraphicsShapes, LinesCurvesAndRoundedShapes) {
    auto sprite = std::make_shared<kit::Sprite>();
    auto& g = sprite->graphics();
    g.lineStyle(1, 0xFFFFFF);
    g.moveTo(0, 2.5);
    g.lineTo(10, 2.5);  // a horizontal one-unit line through row 2
    // Turns the stroke off again. Otherwise the shapes below would gain outlines, and the right
    // bound would move past the ellipse's edge at 46.
    g.lineStyle();
    g.beginFill(0x00FF00);
    g.moveTo(0, 10);
    g.curveTo(10, 0, 20, 10);  // a bump closed back along its chord
    g.endFill();
    g.beginFill(0xFF0000);
    g.drawRoundRect(24, 0, 10, 10, 6);
    g.drawEllipse(36, 0, 10, 6);
    g.endFill();
    auto out = render(sprite, 48, 12);
    for (int x = 1; x < 10; ++x) EXPECT_EQ(out->getPixel32(x, 2), 0xFFFFFFFFu) << x;
    EXPECT_EQ(out->getPixel32(5, 1), kBackground);
    EXPECT_EQ(out->getPixel32(5, 3), kBackground);
    EXPECT_EQ(out->getPixel32(10, 7), 0xFF00FF00u);  // under the bump's top (y 5 at x 10)
    EXPECT_EQ(out->getPixel32(10, 4), kBackground);
    EXPECT_EQ(out->getPixel32(24, 0), kBackground);  // the rounded corner
    EXPECT_EQ(out->getPixel32(29, 5), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(41, 3), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(36, 0), kBackground);

    kit::Rectangle bounds = g.bounds();
    // The left tolerance of 0.6 leaves room for the line's half thickness of 0.5. The right bound
    // is the ellipse's box, 36 + 10, and the bottom is the curve's chord and the rounded
    // rectangle, both at 10.
    EXPECT_NEAR(bounds.x, 0, 0.6);
    EXPECT_NEAR(bounds.right(), 46, 1e-9);
    EXPECT_NEAR(bounds.bottom(), 10, 1e-9);
    g.clear();
    EXPECT_TRUE(g.empty());
    EXPECT_TRUE(g.bounds().isEmpty());
}

TEST(GraphicsShapes, BitmapFillsRepeatThroughTheirMatrix) {
    auto tex = std::make_shared<kit::BitmapData>(2, 1, true, 0xFFFF0000);
    tex->setPixel32(1, 0, 0xFF0000FF);
    kit::Matrix doubled(2, 0, 0, 2, 1, 0);  // texels two units wide, shifted right by one
    struct Case {
        bool repeat;
        std::uint32_t want[10];  // row 0, x 0..9
    };
    const std::uint32_t R = 0xFFFF0000u, B = 0xFF0000FFu;
    // The matrix maps texture to shape, x = 2u + 1. The centre of pixel 0 maps back to u = -0.25,
    // which wraps to 1.75 and gives blue. Without repeat, pixels beyond the texture stay unpainted
    // instead of taking its edge colour.
    const Case cases[] = {
        {true, {B, R, R, B, B, R, R, B, B, R}},
        {false, {kBackground, R, R, B, B, kBackground, kBackground, kBackground, kBackground, kBackground}},
    };
    for (const auto& c : cases) {
        auto sprite = std::make_shared<kit::Sprite>();
        sprite->graphics().beginBitmapFill(tex, &doubled, c.repeat);
        sprite->graphics().drawRect(0, 0, 10, 4);
        sprite->graphics().endFill();
        auto out = render(sprite, 10, 4);
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(out->getPixel32(x, 0), c.want[x]) << "repeat " << c.repeat << " x " << x;
    }
}

TEST(GraphicsShapes, TrianglesWithABitmapFill) {
    auto tex = std::make_shared<kit::BitmapData>(2, 2, true, 0xFFFF0000);
    tex->setPixel32(1, 0, 0xFF00FF00);
    tex->setPixel32(0, 1, 0xFF0000FF);
    tex->setPixel32(1, 1, 0xFFFFFFFF);
    auto sprite = std::make_shared<kit::Sprite>();
    auto& g = sprite->graphics();
    g.beginBitmapFill(tex, nullptr, true, false);
    std::vector<double> vertices = {0, 0, 8, 0, 8, 8, 0, 8};
    // Two triangles split the square along the diagonal from corner 0 to corner 2. The texture
    // coordinates run from 0 to 1 over the whole bitmap, so each of the four texels fills a 4 x 4
    // block of pixels.
    std::vector<int> indices = {0, 1, 2, 2, 3, 0};
    std::vector<double> uv = {0, 0, 1, 0, 1, 1, 0, 1};
    g.drawTriangles(vertices, &indices, &uv);
    g.endFill();
    auto out = render(sprite, 8, 8);
    EXPECT_EQ(out->getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(6, 1), 0xFF00FF00u);
    EXPECT_EQ(out->getPixel32(1, 6), 0xFF0000FFu);
    EXPECT_EQ(out->getPixel32(6, 6), 0xFFFFFFFFu);
    // The centres of these pixels lie exactly on the edge shared by both triangles, so one of the
    // two must claim each of them or a line of background would show through.
    for (int i = 0; i < 8; ++i) EXPECT_NE(out->getPixel32(i, i), kBackground) << "diagonal " << i;
}

}  // namespace

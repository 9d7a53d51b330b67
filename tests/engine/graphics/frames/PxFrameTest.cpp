// Tests of PxFrame: texture coordinates and cached matrices, drawing matrices, painting (golden images for
// turned and flipped frames), sub-frames, clipping, copies and sorting by name.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../GraphicsFixture.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/PxGraphicsHost.hpp"
#include "engine/graphics/frames/PxFrame.hpp"
#include "tests/support/Golden.hpp"

namespace {

using graphicstest::Box;
using graphicstest::box;
using graphicstest::coordinateBitmap;
using graphicstest::coordinateColor;
using graphicstest::GraphicsTest;
using pxe::graphics::PxGraphic;
using pxe::graphics::PxGraphicsHost;
using pxe::graphics::frames::PxFrame;
using pxe::graphics::frames::PxFrameType;
using pxe::math::PxMatrix;
using pxe::math::PxPoint;
using pxe::math::PxRect;
using Six = std::array<double, 6>;

// Puts the fields in the order a, b, c, d, tx, ty, where a point maps to x' = a*x + c*y + tx and
// y' = b*x + d*y + ty. The expected values in the tables below are written in this order.
Six six(const PxMatrix& m) {
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}
// For the matrices a frame caches as plain vectors. Checked access matters because such a vector
// can be empty, as the tile matrix is outside tile rendering; that then throws instead of reading
// past the end.
Six six(const std::vector<double>& v) {
    return {v.at(0), v.at(1), v.at(2), v.at(3), v.at(4), v.at(5)};
}

// Compares with a small tolerance since some expected values, such as -9.2 + 9, are not exact in
// binary.
void expectNear(const Six& actual, const Six& expected, const std::string& label) {
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << label << " value " << i;
}

class FrameTest : public GraphicsTest {
protected:
    // A frame as the collections make one: region, source size and offset set, then the matrices cached.
    std::shared_ptr<PxFrame> makeFrame(const std::shared_ptr<PxGraphic>& parent, kit::Rectangle region,
                                       std::int32_t angle = 0, kit::Point offset = {}, bool flipX = false,
                                       bool flipY = false) {
        auto frame = std::make_shared<PxFrame>(parent, angle, flipX, flipY);
        frame->set_frame(PxRect::get(region.x, region.y, region.width, region.height));
        // The source size is that of the upright image, so a turned frame exchanges the sides: an
        // 8 x 16 region describes a 16 x 8 image. A test that needs a trimmed frame overwrites
        // this size afterwards.
        if (angle == 0)
            frame->sourceSize->set(region.width, region.height);
        else
            frame->sourceSize->set(region.height, region.width);
        frame->offset->set(offset.x, offset.y);
        // Has to come last, because the matrices are derived from the region, the source size and
        // the offset set above.
        frame->cacheFrameMatrix();
        return frame;
    }

    // Each pixel's colour encodes its own position, so a painted pixel tells exactly which sheet
    // pixel it came from.
    std::shared_ptr<PxGraphic> sheet = PxGraphic::fromBitmapData(coordinateBitmap(24, 16), false, "sheet");
};

TEST_F(FrameTest, CachedMatricesMapStoredPixelsToTheSourceImage) {
    auto square = PxGraphic::fromBitmapData(coordinateBitmap(64, 64));
    auto frame = makeFrame(square, {10, 20, 8, 8}, 0, {2, 3});
    // The blit matrix takes sheet coordinates, so its move is the offset minus the region's
    // corner: 2 - 10 = -8 and 3 - 20 = -17.
    expectNear(six(frame->blitMatrix), {1, 0, 0, 1, -8, -17}, "blit");
    expectNear(six(frame->tileMatrix), {1, 0, 0, 1, 2, 3}, "tile: no move by the region's position");
    // The four values are edges divided by the sheet size: 10/64, 20/64, 18/64 and 28/64. With a
    // side of 64 these fractions are exact.
    EXPECT_DOUBLE_EQ(frame->uv->x, 0.15625);
    EXPECT_DOUBLE_EQ(frame->uv->y, 0.3125);
    EXPECT_DOUBLE_EQ(frame->uv->width, 0.28125) << "right edge, not a width";
    EXPECT_DOUBLE_EQ(frame->uv->height, 0.4375);

    struct Case {
        std::int32_t angle;
        kit::Rectangle region;
        // The two differ only in their starting point: blit maps from sheet coordinates, tile from
        // the region's own corner. At x 8 a turn by 90 therefore has a blit move of -8 in y and a
        // tile move of 0, while a turn by -90 has 16 against 8.
        Six blit, tile;
    } cases[] = {
        {90, {0, 0, 8, 16}, {0, 1, -1, 0, 16, 0}, {0, 1, -1, 0, 16, 0}},
        {90, {8, 0, 8, 16}, {0, 1, -1, 0, 16, -8}, {0, 1, -1, 0, 16, 0}},
        {-90, {8, 0, 8, 16}, {0, -1, 1, 0, 0, 16}, {0, -1, 1, 0, 0, 8}},
    };
    for (const auto& c : cases) {
        auto turned = makeFrame(sheet, c.region, c.angle);
        const std::string label = "angle " + std::to_string(c.angle) + " at x " + std::to_string(c.region.x);
        expectNear(six(turned->blitMatrix), c.blit, label + " blit");
        expectNear(six(turned->tileMatrix), c.tile, label + " tile");
    }
    // The 90-degree region's top-left corner lands at the top-right corner of its 16 x 8 source image.
    PxMatrix blit;
    // Writes into the matrix passed in, so the result can still be used after the temporary frame
    // is gone.
    makeFrame(sheet, {0, 0, 8, 16}, 90)->fillBlitMatrix(blit);
    EXPECT_EQ(blit.transformPoint({0, 0}).x, 16);
    EXPECT_EQ(blit.transformPoint({0, 0}).y, 0);
}

TEST_F(FrameTest, PrepareMatrixAddsTurnAndCombinedFlipsWithinTheSourceSize) {
    struct Case {
        const char* label;
        std::int32_t rotation;
        // A requested flip and the frame's own flip on the same axis cancel each other; either one
        // alone mirrors the image.
        bool flipX, flipY, frameFlipX, frameFlipY;
        Six expected;
    } cases[] = {
        {"nothing", 0, false, false, false, false, {1, 0, 0, 1, 0, 0}},
        {"flip x by the truncated width", 0, true, false, false, false, {-1, 0, 0, 1, 15, 0}},
        {"flip y by the truncated height", 0, false, true, false, false, {1, 0, 0, -1, 0, 9}},
        {"request equal to the frame's own flip", 0, true, false, true, false, {1, 0, 0, 1, 0, 0}},
        {"frame's own flip alone", 0, false, false, false, true, {1, 0, 0, -1, 0, 9}},
        {"turn by the exact height, flip by the swapped width",
         90,
         true,
         false,
         false,
         false,
         {0, 1, 1, 0, -9.2 + 9, 0}},
        {"turn back", -90, false, false, false, false, {0, -1, 1, 0, 0, 15.7}},
    };
    for (const auto& c : cases) {
        // The fractional size shows which steps truncate: flips move by 15 and 9, turns by the
        // exact 15.7 or 9.2. For a turn by 90 with a flip in x, the turn gives x' = -y + 9.2, and
        // mirroring within the swapped, truncated width 9 gives y - 9.2 + 9.
        auto frame = makeFrame(sheet, {0, 0, 15.7, 9.2}, 0, {}, c.frameFlipX, c.frameFlipY);
        PxMatrix m(5, 5, 5, 5, 5, 5);  // overwritten, not composed with
        frame->prepareMatrix(m, c.rotation, c.flipX, c.flipY);
        expectNear(six(m), c.expected, c.label);
    }

    // Switched before the frame is made, because caching the matrices during its construction is
    // what decides whether a tile matrix exists.
    PxGraphicsHost::renderTile = [] { return false; };
    auto blitFrame = makeFrame(sheet, {4, 4, 8, 8}, 90, {1, 1});
    // Starts from a scaled and moved matrix, so leaving the argument untouched would not pass for
    // an identity.
    PxMatrix m(2, 0, 0, 2, 7, 7);
    blitFrame->prepareMatrix(m, 90, true, true);
    EXPECT_TRUE(m.isIdentity()) << "blit rendering gets the identity whatever the arguments";
    EXPECT_TRUE(blitFrame->tileMatrix.empty()) << "no tile matrix outside tile rendering";
}

TEST_F(FrameTest, PaintCopiesTheRegionAtTheOffsetIntoAClearedTarget) {
    auto frame = makeFrame(sheet, {4, 2, 3, 3}, 0, {1, 2});
    frame->sourceSize->set(5.9, 6.2);  // untrimmed size, truncated for the bitmap

    // Without a target, paint makes a bitmap of the truncated source size, here 5 x 6, not of the
    // 3 x 3 region.
    auto fresh = frame->paint();
    ASSERT_EQ((std::pair{fresh->width(), fresh->height()}), (std::pair{5, 6}));
    EXPECT_EQ(fresh->getPixel32(1, 2), coordinateColor(4, 2)) << "region's corner at the offset";
    // The region's last pixel: offset (1, 2) plus (2, 2) in the bitmap, and corner (4, 2) plus (2,
    // 2) in the sheet.
    EXPECT_EQ(fresh->getPixel32(3, 4), coordinateColor(6, 4));
    EXPECT_EQ(fresh->getPixel32(0, 0), 0u) << "trimmed border stays transparent";

    auto target = std::make_shared<kit::BitmapData>(10, 10, true, 0xFF00FF00u);
    const kit::Point at(2, 2);
    frame->paint(target, &at);
    // The cleared area runs from the given point over the 5 x 6 source size, so x 2 to 6 and y 2
    // to 7. The image inside it starts at point plus offset, (3, 4).
    EXPECT_EQ(target->getPixel32(2, 2), 0u) << "the source-size area is cleared first";
    EXPECT_EQ(target->getPixel32(3, 4), coordinateColor(4, 2));
    EXPECT_EQ(target->getPixel32(6, 7), 0u);
    EXPECT_EQ(target->getPixel32(8, 8), 0xFF00FF00u) << "outside that area nothing changes";

    auto merged = std::make_shared<kit::BitmapData>(5, 6, true, 0xFF00FF00u);
    frame->paint(merged, nullptr, true);
    EXPECT_EQ(merged->getPixel32(0, 0), 0xFF00FF00u) << "merging alpha clears nothing";

    auto wrongSize = std::make_shared<kit::BitmapData>(3, 3, true, 0);
    // The last argument lets paint dispose of a target whose size does not fit and create another,
    // so a caller has to go on with the returned bitmap, not the one passed in.
    auto replaced = frame->paint(wrongSize, nullptr, false, true);
    EXPECT_TRUE(wrongSize->disposed());
    EXPECT_EQ(replaced->width(), 5);

    auto empty = sheet->getEmptyFrame(PxPoint::get(4, 4));
    // The target begins opaque white, so a transparent pixel proves it was cleared although there
    // was nothing to copy.
    auto blank = empty->paint(std::make_shared<kit::BitmapData>(4, 4, true, 0xFFFFFFFFu));
    EXPECT_EQ(blank->getPixel32(3, 3), 0u) << "an empty frame leaves the cleared area";
}

TEST_F(FrameTest, TurnedAndFlippedFramesPaintUpright) {
    // Stored turned in the sheet: an 8 x 16 region that is a 16 x 8 image once turned by 90 degrees.
    auto frame = makeFrame(sheet, {8, 0, 8, 16}, 90);
    auto upright = frame->paint();
    ASSERT_EQ((std::pair{upright->width(), upright->height()}), (std::pair{16, 8}));
    EXPECT_EQ(upright->getPixel32(15, 0), coordinateColor(8, 0))
        << "stored top-left is the image's top-right";
    // A stored pixel at column u and row v of the region lands at (15 - v, u) in the upright
    // image. The upright corner (0, 0) therefore comes from u 0, v 15, which is sheet pixel (8,
    // 15).
    EXPECT_EQ(upright->getPixel32(0, 0), coordinateColor(8, 15));
    EXPECT_EQ(upright->getPixel32(0, 7), coordinateColor(15, 15));

    // The angle and flips given here act on the upright image, in addition to the turn the frame
    // is stored with, so the results are compared with the upright painting and not with the
    // sheet.
    auto flippedX = frame->paintRotatedAndFlipped(nullptr, nullptr, 0, true);
    auto flippedY = frame->paintRotatedAndFlipped(nullptr, nullptr, 0, false, true);
    auto clockwise = frame->paintRotatedAndFlipped(nullptr, nullptr, 90);
    auto counter = frame->paintRotatedAndFlipped(nullptr, nullptr, -90);
    ASSERT_EQ((std::pair{clockwise->width(), clockwise->height()}), (std::pair{8, 16}));
    EXPECT_EQ(flippedX->getPixel32(0, 0), upright->getPixel32(15, 0));
    EXPECT_EQ(flippedY->getPixel32(0, 0), upright->getPixel32(0, 7));
    // Turning the 16 x 8 image clockwise sends (x, y) to (7 - y, x), so its top-left corner ends
    // up at the top right; the counter turn sends (x, y) to (y, 15 - x), bottom left.
    EXPECT_EQ(clockwise->getPixel32(7, 0), upright->getPixel32(0, 0)) << "a clockwise quarter turn";
    EXPECT_EQ(counter->getPixel32(0, 15), upright->getPixel32(0, 0));

    // For the eye: a letter F stored turned the same way, painted upright, flipped in x, flipped in y,
    // turned +90 and turned -90, side by side.
    auto letterSheet = std::make_shared<kit::BitmapData>(16, 16, true, 0xFF203060u);
    auto inLetter = [](int x, int y) {  // the upright 16 x 8 image
        return (x >= 2 && x <= 3 && y >= 1 && y <= 6) || (y == 1 && x >= 2 && x <= 13) ||
               (y == 4 && x >= 2 && x <= 9);
    };
    // Walks over the stored region and asks which upright pixel each one becomes, (15 - v, u), so
    // the letter is written into the sheet already turned.
    for (int v = 0; v < 16; ++v)
        for (int u = 0; u < 8; ++u)
            if (inLetter(15 - v, u)) letterSheet->setPixel32(8 + u, v, 0xFFF0F0F0u);
    letterSheet->setPixel32(8, 15, 0xFFFF0000u);  // the upright image's top-left corner, in red
    auto letter = makeFrame(PxGraphic::fromBitmapData(letterSheet), {8, 0, 8, 16}, 90);
    // Room for three images 16 wide, two turned ones 8 wide and four gaps of 4, 80 pixels in all.
    // The black background shows in the gaps and below the images that are only 8 high.
    kit::BitmapData strip(16 * 3 + 8 * 2 + 4 * 4, 16, true, 0xFF000000u);
    double x = 0;
    for (const auto& part : {letter->paint(), letter->paintRotatedAndFlipped(nullptr, nullptr, 0, true),
                             letter->paintRotatedAndFlipped(nullptr, nullptr, 0, false, true),
                             letter->paintRotatedAndFlipped(nullptr, nullptr, 90),
                             letter->paintRotatedAndFlipped(nullptr, nullptr, -90)}) {
        strip.copyPixels(*part, part->rect(), kit::Point(x, 0));
        x += part->width() + 4;
    }
    // Changing the letter, the order of the parts or the gaps changes the strip, so the stored
    // image then has to be renewed as well.
    EXPECT_TRUE(
        testsupport::Golden::matches(strip, "tests/engine/graphics/frames/turned_and_flipped.png", {}));

    // A frame already mirrored in its sheet paints mirrored back; asking for the same flip cancels it.
    auto mirrored = makeFrame(sheet, {0, 0, 6, 4}, 0, {}, true);
    // With width 6 the mirrored image's first pixel comes from sheet column 5.
    EXPECT_EQ(mirrored->paintRotatedAndFlipped()->getPixel32(0, 0), coordinateColor(5, 0));
    EXPECT_EQ(mirrored->paintRotatedAndFlipped(nullptr, nullptr, 0, true)->getPixel32(0, 0),
              coordinateColor(0, 0));
}

TEST_F(FrameTest, SubFramesCutTheSourceAreaAndMapBackIntoTheSheet) {
    auto trimmed = makeFrame(sheet, {10, 2, 8, 8}, 0, {2, 3});
    // With offset (2, 3) the stored pixels cover x 2 to 10 and y 3 to 11 of this 12 x 12 source
    // image; the rest is trimmed border.
    trimmed->sourceSize->set(12, 12);
    auto inside = trimmed->subFrameTo(PxRect::get(4, 4, 8, 8));
    EXPECT_EQ(inside->type, PxFrameType::REGULAR);
    // The cut overlaps the stored pixels from (4, 4) to (10, 11), which is 6 x 7. That is (2, 1)
    // past their corner, so the region begins at (10 + 2, 2 + 1) in the sheet.
    EXPECT_EQ(box(inside->frame), (Box{12, 3, 6, 7}));
    EXPECT_EQ((std::pair{inside->offset->x, inside->offset->y}), (std::pair{0.0, 0.0}));
    // The source size is that of the requested rectangle, not of the smaller part that holds
    // pixels.
    EXPECT_EQ((std::pair{inside->sourceSize->x, inside->sourceSize->y}), (std::pair{8.0, 8.0}));

    // The left half of a turned frame's image is the bottom half of its stored region.
    auto turned = makeFrame(sheet, {8, 0, 8, 16}, 90);
    auto leftHalf = turned->subFrameTo(PxRect::get(0, 0, 8, 8));
    // Image columns 0 to 7 come from stored rows 15 down to 8, hence the region at y 8 with height
    // 8. The part keeps the angle, so it is still turned upright when painted.
    EXPECT_EQ(box(leftHalf->frame), (Box{8, 8, 8, 8}));
    EXPECT_EQ(leftHalf->angle, 90);
    EXPECT_EQ(leftHalf->paint()->getPixel32(0, 0), coordinateColor(8, 15));

    // The first rectangle lies beyond the source image. The second starts at x 10, exactly where
    // the stored pixels end (2 + 8), and an overlap of zero width counts as a miss.
    for (const kit::Rectangle outside : {kit::Rectangle(20, 20, 4, 4), kit::Rectangle(10, 0, 4, 4)}) {
        auto missed = trimmed->subFrameTo(PxRect::get(outside.x, outside.y, outside.width, outside.height));
        EXPECT_EQ(missed->type, PxFrameType::EMPTY) << outside.x;
        EXPECT_EQ(box(missed->frame), (Box{0, 0, 0, 0})) << "outside or only touching the edge";
        EXPECT_EQ(box(missed->uv), (Box{0, 0, 0, 0}));
        EXPECT_EQ(missed->offset->x, 0);
    }

    auto empty = sheet->getEmptyFrame(PxPoint::get(16, 16));
    auto emptyPart = empty->subFrameTo(PxRect::get(0, 0, 5, 7));
    EXPECT_EQ(emptyPart->type, PxFrameType::EMPTY);
    // A part of an empty frame has a null region, unlike a missed cut of a regular frame, which
    // has one of size zero. Code that uses the region has to handle both.
    EXPECT_EQ(emptyPart->frame, nullptr);
    EXPECT_EQ(emptyPart->sourceSize->x, 5);

    auto bordered = trimmed->setBorderTo(PxPoint::get(1, 1));
    // The border comes off both sides: 12 - 2 * 1 = 10.
    EXPECT_EQ((std::pair{bordered->sourceSize->x, bordered->sourceSize->y}), (std::pair{10.0, 10.0}));
}

TEST_F(FrameTest, ClipToKeepsTheSourceSizeAndLeavesTheRectangleAlone) {
    auto frame = makeFrame(sheet, {4, 4, 8, 8}, 0, {2, 2});
    frame->sourceSize->set(12, 12);
    frame->name = "coin";
    auto area = PxRect::get(0, 0, 6, 6);
    auto clipped = frame->clipTo(area);
    EXPECT_EQ(box(area), (Box{0, 0, 6, 6}));
    // The stored pixels cover 2 to 10 in both directions and the clip ends at 6, which leaves 4 x
    // 4. The region's corner and the offset stay, since the cut takes nothing from the left or
    // top.
    EXPECT_EQ(box(clipped->frame), (Box{4, 4, 4, 4}));
    EXPECT_EQ((std::pair{clipped->offset->x, clipped->offset->y}), (std::pair{2.0, 2.0}));
    // Unlike a sub-frame, a clipped frame keeps the full source size, so it still takes up the
    // same space when drawn.
    EXPECT_EQ(clipped->sourceSize->x, 12);
    EXPECT_EQ(clipped->name, "coin");

    // The rectangle ends at 2, where the stored pixels begin, so it only touches them and the
    // result is empty.
    auto missed = frame->clipTo(PxRect::get(0, 0, 2, 2));
    EXPECT_EQ(missed->type, PxFrameType::EMPTY);
    EXPECT_EQ(box(missed->frame), (Box{0, 0, 0, 0}));
}

TEST_F(FrameTest, CopyToCopiesEveryFieldAndReusesTheTarget) {
    auto frame = makeFrame(sheet, {2, 3, 4, 5}, 90, {1, 2}, true, false);
    frame->name = "jump";
    auto copy = frame->copyTo();
    EXPECT_EQ(box(copy->frame), box(frame->frame));
    // Compares pointers: sharing the region would let a change to the copy alter the original.
    EXPECT_NE(copy->frame, frame->frame) << "its own region";
    EXPECT_EQ(copy->name, "jump");
    EXPECT_EQ(copy->angle, 90);
    EXPECT_TRUE(copy->flipX);
    EXPECT_EQ(copy->blitMatrix, frame->blitMatrix);

    // The target differs from the source in region, angle and name, so a field that was not copied
    // would show.
    auto target = makeFrame(sheet, {0, 0, 1, 1});
    EXPECT_EQ(frame->copyTo(target), target);
    EXPECT_EQ(box(target->frame), (Box{2, 3, 4, 5}));
    EXPECT_EQ(target->angle, 90);
    EXPECT_EQ(target->name, "jump");
}

TEST_F(FrameTest, CopyOfAFrameWithoutRegionIsAnEmptyFrame) {
    // An empty sub-frame of an empty frame has no region at all.
    auto regionless = sheet->getEmptyFrame(PxPoint::get(8, 8))->subFrameTo(PxRect::get(0, 0, 4, 4));
    // Guards the precondition: if the region were not null, the rest would test an ordinary copy.
    ASSERT_EQ(regionless->frame, nullptr);
    auto copy = regionless->copyTo();
    // The copy replaces the null region with one of size zero, so the copy's region can be read
    // without a null check while its type is still empty.
    ASSERT_NE(copy->frame, nullptr);
    EXPECT_EQ(box(copy->frame), (Box{0, 0, 0, 0}));
    EXPECT_EQ(copy->type, PxFrameType::EMPTY);
    EXPECT_EQ(copy->sourceSize->x, 4);
    EXPECT_EQ(copy->paint()->getPixel32(0, 0), 0u);
}

TEST_F(FrameTest, SortOrdersByTheNumberBetweenPrefixAndSuffix) {
    auto named = [&](const char* name) {
        auto frame = makeFrame(sheet, {0, 0, 1, 1});
        frame->name = name;
        return frame;
    };
    struct Case {
        const char *first, *second;
        // Prefix and suffix count the characters dropped at each end, and what is left is read as
        // a number: "walk10.png" with 4 and 4 leaves "10", against "9" a difference of 1.
        // Hexadecimal and a minus sign are understood (0x1F is 31, and -3 against 2 gives -5), and
        // text without a number counts as 0.
        std::int32_t prefix, suffix, difference;
    } cases[] = {
        {"walk10.png", "walk9.png", 4, 4, 1},
        {"img0x1F.png", "img.png", 3, 4, 31},
        {"run-3.png", "run 2.png", 3, 4, -5},
        {"idle.png", "stand.png", 4, 4, 0},
        {"7x", "5x", 9, 9, 2},  // ends out of order are exchanged: the whole name
    };
    for (const auto& c : cases)
        EXPECT_EQ(PxFrame::sortByName(named(c.first), named(c.second), c.prefix, c.suffix), c.difference)
            << c.first;

    // The names without a number are mixed in with a real 0, so the result depends on equal keys
    // staying in their original order.
    std::vector<std::shared_ptr<PxFrame>> frames{named("walk10.png"), named("walkA.png"), named("walk9.png"),
                                                 named("walkB.png"), named("walk0.png")};
    PxFrame::sort(frames, 4, 4);
    std::vector<std::string> order;
    // Dereferencing the optional name is valid here because the helper above gave each frame one.
    for (const auto& frame : frames) order.push_back(*frame->name);
    EXPECT_EQ(order,
              (std::vector<std::string>{"walkA.png", "walkB.png", "walk0.png", "walk9.png", "walk10.png"}))
        << "names without a number count as 0 and keep their order";
    EXPECT_EQ(frames[4]->toString(), "(name: walk10.png)");
}

}  // namespace

// PxBackdrop: the tile layout for steps, spacing, scale and repeat flags, steps of 0 or less, the first
// tile's place, tile use counts, and seamless golden frames at zoom 2 while scrolling by fractions of a
// pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/PxState.hpp"
#include "engine/addons/display/PxBackdrop.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "engine/graphics/tile/PxDrawTilesItem.hpp"
#include "tests/engine/CameraFixture.hpp"
#include "tests/support/Golden.hpp"

namespace {

using pxe::PxG;
using pxe::addons::display::PxBackdrop;
using pxe::graphics::PxGraphic;

// A 64 x 64 tile: a light ground with a dark one-pixel frame and a diagonal, so seams and shifts show.
std::shared_ptr<PxGraphic> tile(int size = 64) {
    // Nearly every colour differs from the neighbouring ones, so a golden image reveals a tile
    // shifted by a single pixel.
    auto bitmap = std::make_shared<kit::BitmapData>(size, size, true, 0xFF5080C0);
    for (int i = 0; i < size; ++i) {
        // Dark pixels go only into the top row and left column; in a grid, the next tile's edges
        // close the other two sides.
        bitmap->setPixel32(i, 0, 0xFF102040);
        bitmap->setPixel32(0, i, 0xFF102040);
        bitmap->setPixel32(i, i, 0xFFF0E070);
    }
    // Made without a key and not registered, so its owner has to hold it for as long as it is
    // drawn.
    return std::make_shared<PxGraphic>(std::nullopt, bitmap);
}

// The columns are read from the first row of tiles, the rows from the first column.
struct Layout {
    int columns;
    int rows;
    std::vector<double> xs;
    std::vector<double> ys;
};

Layout layoutOf(const PxBackdrop& backdrop) {
    Layout layout{0, 0, {}, {}};
    const auto& info = backdrop.tileInfo();
    // tileInfo() is a flat list of x, y pairs, hence the step of 2.
    for (std::size_t i = 0; i < info.size(); i += 2) {
        // A tile with y = 0 stands for a column and one with x = 0 for a row; the tile at (0, 0)
        // counts for both.
        if (info[i + 1] == 0) layout.xs.push_back(info[i]);
        if (info[i] == 0) layout.ys.push_back(info[i + 1]);
    }
    layout.columns = static_cast<int>(layout.xs.size());
    layout.rows = static_cast<int>(layout.ys.size());
    return layout;
}

struct BackdropTest : cameratest::CameraTest {};

TEST_F(BackdropTest, LayoutCoversTheGameAreaPlusOneStep) {
    begin();
    struct Case {
        const char* name;
        bool repeatX, repeatY;
        int space;
        double scale;
        int tiles, columns, rows;
        double lastX, lastY;
    };
    // The last offset is (count - 1) * step: 7 * 64 = 448, with spacing 6 * (64 + 16) = 480, and
    // at scale 2 it is 4 * 128 = 512.
    const Case cases[] = {
        {"64 px, both ways", true, true, 0, 1, 40, 8, 5, 448, 256},
        {"along x only", true, false, 0, 1, 8, 8, 1, 448, 0},
        {"spacing 16: step 80", true, true, 16, 1, 28, 7, 4, 480, 240},
        {"scale 2 doubles the step", true, true, 0, 2, 15, 5, 3, 512, 256},
        {"negative scale uses its size", true, true, 0, -2, 15, 5, 3, 512, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto backdrop =
            std::make_shared<PxBackdrop>(tile(), 1, 1, c.repeatX, c.repeatY, c.space, c.space);
        // Set after construction, so the layout read next has to follow the change.
        backdrop->scale->set(c.scale, c.scale);
        const Layout layout = layoutOf(*backdrop);
        EXPECT_EQ(backdrop->numTiles(), c.tiles);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.rows, c.rows);
        EXPECT_EQ(layout.xs.back(), c.lastX);
        EXPECT_EQ(layout.ys.back(), c.lastY);
        // The counts come from one row and one column only; their product shows that the rest of
        // the grid is filled too.
        EXPECT_EQ(layout.columns * layout.rows, c.tiles) << "a full grid";
    }
}

TEST_F(BackdropTest, AStepOfZeroOrLessLaysOutNoTilesInsteadOfLoopingForever) {
    begin();
    const auto scaled = std::make_shared<PxBackdrop>(tile());
    // 64 * 0 makes a step of 0 along x, with which a loop over the area would never advance.
    scaled->scale->set(0, 1);
    EXPECT_EQ(scaled->numTiles(), 0);
    scaled->scale->set(1, 1);
    EXPECT_EQ(scaled->numTiles(), 40) << "back to a usable scale";

    // The spacing cancels the tile size, 64 - 64 = 0, giving the same zero step at a normal scale.
    const auto spaced = std::make_shared<PxBackdrop>(tile(), 1, 1, true, true, -64, 0);
    EXPECT_EQ(spaced->numTiles(), 0);
    runSteps(1);  // drawing it adds nothing and does not divide by the zero step
    spaced->draw();
}

TEST_F(BackdropTest, FirstTileLiesWithinOneStepLeftOfTheOrigin) {
    const auto camera = begin();
    const auto graphic = tile();  // the cache does not keep a graphic handed over as such
    const auto backdrop = std::make_shared<PxBackdrop>(graphic);
    // The base is reduced by whole steps of 64 into the range above -64 up to 0: 10 - 64 = -54,
    // -70 + 64 = -6, and 128 lands on 0. Starting further right would leave a gap at the left
    // edge.
    for (const auto& [base, first] :
         std::vector<std::pair<double, double>>{{10, -54}, {-70, -6}, {128, 0}, {0, 0}}) {
        backdrop->x = base;
        // Drops the tiles queued for the previous base, so they do not pile up over the cases.
        camera->clearDrawStack();
        // Drawing works out the first tile's place, so it must come before firstTile() is read.
        backdrop->draw();
        EXPECT_EQ(backdrop->firstTile().x, first) << base;
    }
    const auto fixed = std::make_shared<PxBackdrop>(graphic, 0.5, 1, false, true);
    fixed->x = 100;
    camera->scroll->set(40, 0);
    fixed->draw();
    // 100 - 40 * 0.5 = 80, with no reduction by steps.
    EXPECT_EQ(fixed->firstTile().x, 80) << "not repeating: the base itself, scrolled by half";
}

TEST_F(BackdropTest, TileUseCountsMoveWithTheTile) {
    begin();
    const auto a = tile();
    const auto b = tile(32);
    const auto frameA = a->get_imageFrame()->frames.front();
    const auto frameB = b->get_imageFrame()->frames.front();
    const auto backdrop = std::make_shared<PxBackdrop>();
    backdrop->loadFrame(frameA);
    // Loading the same tile twice must not count twice, or the single release later would leave
    // the count at 1.
    backdrop->loadFrame(frameA);
    EXPECT_EQ(a->get_useCount(), 1);
    backdrop->loadFrame(frameB);
    EXPECT_EQ(a->get_useCount(), 0);
    EXPECT_EQ(b->get_useCount(), 1);
    // The smaller tile rebuilds the layout: 14 columns by 9 rows, 126 tiles.
    EXPECT_EQ(backdrop->numTiles(), 14 * 9);
    backdrop->destroy();
    EXPECT_EQ(b->get_useCount(), 0);
    backdrop->draw();  // destroyed: draws nothing, safely
}

// A state holding the backdrop, with a background colour that shows through any seam.
struct SeamTest : BackdropTest {
    // The state is started first, because the colour is set on the camera of the running game.
    std::shared_ptr<PxBackdrop> show() {
        auto state = std::make_shared<pxe::PxState>();
        start(harness::given(state));
        held = state;
        PxG::camera->bgColor = cameratest::argb(0xFFFF00FF);
        graphic = tile();
        backdrop = std::make_shared<PxBackdrop>(graphic);
        state->add(backdrop);
        return backdrop;
    }
    std::shared_ptr<pxe::PxState> held;
    std::shared_ptr<PxBackdrop> backdrop;
    // Held here because the cache does not keep a graphic handed over as an object.
    std::shared_ptr<PxGraphic> graphic;
};

TEST_F(SeamTest, ScrollingByFractionsAtZoomTwoLeavesNoSeam) {
    show();
    // At zoom 2 an offset of -0.5 is one whole screen pixel, while -13.25 is 26.5 and falls
    // between two, where rounding could open a gap.
    for (const double offset : {0.0, -0.5, -13.25, -31.75, 20.4}) {
        SCOPED_TRACE(offset);
        backdrop->x = offset;
        backdrop->y = offset / 2;
        runSteps(1);
        const auto& frame = stage->framebuffer();
        int background = 0;
        // Magenta occurs nowhere in the tile, so each such pixel is a hole between tiles.
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) background += frame.getPixel32(x, y) == 0xFFFF00FF;
        EXPECT_EQ(background, 0) << "the magenta background shows through";
        const auto calls = cameratest::tileCalls(*PxG::camera);
        // All tiles share one graphic and go out in a single draw call.
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_NE(PxG::camera->_headTiles, nullptr);
        EXPECT_EQ(PxG::camera->_headTiles->get_numTiles(), 40) << "one quad per tile of the layout";
        // Hundredths make a whole number for the file name, such as -1325 for -13.25; rounding
        // absorbs the inexact product for 20.4.
        const std::string name = "tests/engine/addons/display/golden/backdrop_offset_" +
                                 std::to_string(std::lround(offset * 100)) + ".png";
        EXPECT_TRUE(testsupport::Golden::matches(frame, name, {0, 0}));
    }
}

TEST_F(SeamTest, WithoutTheScaleHackEdgeToEdgeTilesStillMeet) {
    show();
    // The half-pixel position from the loop above, -13.25 and half of it.
    backdrop->x = -13.25;
    backdrop->y = -6.625;
    backdrop->useScaleHack = false;
    runSteps(1);
    // A copy of the picture, kept alive by this variable while `plain` refers to it.
    const auto plainCopy = stage->framebuffer().clone();
    const kit::BitmapData& plain = *plainCopy;
    int background = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) background += plain.getPixel32(x, y) == 0xFFFF00FF;
    EXPECT_EQ(background, 0);
}

}  // namespace

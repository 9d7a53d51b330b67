// Tests of the triangle batches: culling of triangle sets, index offsets, quads as two triangles, vertex
// colours, bounds growth and the kit call a batch renders with.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../GraphicsFixture.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"
#include "engine/graphics/tile/PxDrawTrianglesItem.hpp"
#include "engine/graphics/tile/PxTilesheet.hpp"
#include "kit/Sprite.hpp"
#include "kit/detail/GraphicsData.hpp"

namespace {

using graphicstest::box;
using graphicstest::Box;
using graphicstest::coordinateBitmap;
using graphicstest::GraphicsTest;
using pxe::graphics::PxGraphic;
using pxe::graphics::PxGraphicsHost;
using pxe::graphics::frames::PxTileFrames;
using pxe::graphics::tile::IPxDrawTarget;
using pxe::graphics::tile::PxDrawTrianglesItem;
using pxe::graphics::tile::PxTilesheet;
using pxe::math::PxPoint;
using pxe::math::PxRect;

using Numbers = std::vector<double>;
using Indices = std::vector<std::int32_t>;

// A draw target without a draw stack: the tests build one batch by hand and render it straight
// into this sprite.
struct Canvas : IPxDrawTarget {
    kit::Graphics& get_canvasGraphics() override { return sprite.graphics(); }
    bool get_antialiasing() const override { return smooth; }
    kit::Sprite sprite;
    bool smooth = false;
};

struct TrianglesTest : GraphicsTest {
    void SetUp() override {
        // addTriangles falls back to the game area when it gets no culling rectangle, so its size
        // must be known for the tests that leave the rectangle out.
        PxGraphicsHost::gameArea = [] { return std::pair<std::int32_t, std::int32_t>{416, 240}; };
    }
    void TearDown() override {
        // The hook is static and would outlive the test, so it is cleared before the base fixture
        // tears down.
        PxGraphicsHost::gameArea = nullptr;
        GraphicsTest::TearDown();
    }
    // Three x, y pairs whose box is (0, 0, 10, 10), with a u, v pair for each vertex in uv.
    const Numbers triangle{0, 0, 10, 0, 0, 10};
    const Numbers uv{0, 0, 1, 0, 0, 1};
    const Indices three{0, 1, 2};
};

// A set is kept if its box and the culling rectangle share some area. Touching is not enough: at x
// 100 the set begins just where the rectangle ends, and at x -10 it ends where the rectangle
// begins.
TEST_F(TrianglesTest, TriangleSetsAreCulledWholeAgainstTheCullingRectangle) {
    struct Case {
        const char* name;
        double x, y;  // where the set is moved to
        bool kept;
    };
    // Culling against (0, 0, 100, 50): the set's box is (x, y, 10, 10).
    const Case cases[] = {
        {"inside", 20, 20, true},
        {"overlapping the left edge", -5, 20, true},
        {"only touching the right edge", 100, 20, false},
        {"only touching the top edge", 20, -10, false},
        {"only touching the bottom edge", 20, 50, false},
        {"only touching the left edge", -10, 20, false},
        {"far outside", 500, 500, false},
    };
    for (const auto& c : cases) {
        PxDrawTrianglesItem item;
        item.addTriangles(triangle, three, uv, nullptr, PxPoint::weak(c.x, c.y), PxRect::weak(0, 0, 100, 50));
        // A culled set must leave vertices, texture coordinates and position as they were.
        // Leftovers would shift the indices of the next set.
        EXPECT_EQ(item.get_numTriangles(), c.kept ? 1 : 0) << c.name;
        EXPECT_EQ(item.vertices.size(), c.kept ? 6u : 0u) << c.name;
        EXPECT_EQ(item.uvtData.size(), c.kept ? 6u : 0u) << c.name;
        EXPECT_EQ(item.verticesPosition, c.kept ? 6 : 0) << c.name;
        // bounds describes the set added last, not the whole batch, and is written even if that
        // set is then culled.
        EXPECT_EQ(box(item.bounds), (Box{c.x, c.y, 10, 10})) << c.name << ": the last set's box either way";
    }
}

TEST_F(TrianglesTest, LaterSetsCountTheirIndicesFromTheirOwnFirstVertex) {
    PxDrawTrianglesItem item;
    item.addTriangles(triangle, three, uv);
    // The batch already holds 3 vertices, so this set's indices 0, 1, 2 are stored as 3, 4, 5. Its
    // points are moved before they are stored: (10, 0) becomes (15, 7).
    item.addTriangles(triangle, three, uv, nullptr, PxPoint::weak(5, 7));
    EXPECT_EQ(item.vertices, (Numbers{0, 0, 10, 0, 0, 10, 5, 7, 15, 7, 5, 17}));
    EXPECT_EQ(item.indices, (Indices{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(item.get_numTriangles(), 2);
    // Vertices are counted as pairs: the 12 stored numbers are 6 vertices.
    EXPECT_EQ(item.get_numVertices(), 6);
    EXPECT_EQ(item.indicesPosition, 6);

    // Without a culling rectangle the game area (416 x 240 here) culls.
    item.addTriangles(triangle, three, uv, nullptr, PxPoint::weak(416, 0));
    // The set at x 416 only touches the right edge of the area, so the count stays at 2.
    EXPECT_EQ(item.get_numTriangles(), 2);
}

TEST_F(TrianglesTest, AnOddVertexListGetsAZeroYAndKeepsThePositionInStepWithTheList) {
    PxDrawTrianglesItem item;
    // Three numbers are one full vertex and a lone x. They become (1, 2) and (3, 0), and the
    // indices name just those two.
    item.addTriangles({1, 2, 3}, {0, 1, 0}, {0, 0, 1, 1});
    EXPECT_EQ(item.vertices, (Numbers{1, 2, 3, 0}));
    EXPECT_EQ(item.verticesPosition, 4) << "a quad added next must not overwrite the last y";
}

// A triangle set goes in first, so the quad's indices and positions are checked with an offset
// instead of from 0.
TEST_F(TrianglesTest, AQuadIsTwoTrianglesOverTheFrameRegion) {
    const auto graphic = PxGraphic::fromBitmapData(coordinateBitmap(20, 10));
    const auto tiles = PxTileFrames::fromGraphic(graphic, PxPoint::get(10, 10));
    const auto& frame = *tiles->frames[1];  // (10, 0, 10, 10): u from 0.5 to 1

    PxDrawTrianglesItem item;
    item.addTriangles(triangle, three, uv);
    kit::Matrix matrix(2, 0, 0, 1, 100, 50);
    item.addQuad(frame, matrix);
    // The quad's corners are vertices 3 to 6, running top left, top right, bottom right, bottom
    // left. Its triangles 3, 4, 5 and 5, 6, 3 share the diagonal from top left to bottom right.
    EXPECT_EQ(item.indices, (Indices{0, 1, 2, 3, 4, 5, 5, 6, 3}));
    // The x scale of 2 makes the 10 wide frame 20 wide, from 100 to 120. Its height stays 10, from
    // 50 to 60.
    EXPECT_EQ(Numbers(item.vertices.begin() + 6, item.vertices.end()),
              (Numbers{100, 50, 120, 50, 120, 60, 100, 60}));
    // Texture coordinates are fractions of the whole graphic: region x 10 to 20 on a width of 20
    // gives u 0.5 to 1, and the full height gives v 0 to 1.
    EXPECT_EQ(Numbers(item.uvtData.begin() + 6, item.uvtData.end()), (Numbers{0.5, 0, 1, 0, 1, 1, 0.5, 1}));
    // 6 numbers of the triangle plus 8 for four corners. The indices likewise go from 3 to 9.
    EXPECT_EQ(item.verticesPosition, 14);
    EXPECT_EQ(item.indicesPosition, 9);
    EXPECT_TRUE(item.colors.empty()) << "an uncoloured batch keeps no colours";
}

TEST_F(TrianglesTest, ColouredBatchesCarryOneColourPerVertex) {
    const auto graphic = PxGraphic::fromBitmapData(coordinateBitmap(4, 4));
    const auto& frame = *graphic->get_imageFrame()->frames[0];
    PxDrawTrianglesItem item;
    item.colored = true;

    const kit::ColorTransform tint(1, 0.5, 0, 1);
    item.addQuad(frame, kit::Matrix(), &tint);
    item.addQuad(frame, kit::Matrix());
    using Colours = std::vector<std::uint32_t>;
    // Colours are packed as alpha, red, green, blue. The tint's 1, 0.5, 0 become FF, 80, 00, the
    // same for all four corners. A quad without a transform gets opaque white, which keeps the
    // colour list in step with the vertices.
    EXPECT_EQ(item.colors, (Colours{0xFFFF8000u, 0xFFFF8000u, 0xFFFF8000u, 0xFFFF8000u, 0xFFFFFFFFu,
                                    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));

    // A triangle set takes one colour per vertex; missing ones are 0.
    const Colours two{0xFF112233u, 0xFF445566u};
    item.addTriangles(triangle, three, uv, &two);
    EXPECT_EQ(Colours(item.colors.begin() + 8, item.colors.end()), (Colours{0xFF112233u, 0xFF445566u, 0u}));
    // Two quads of 4 colours and a triangle of 3. The padded third colour counts too, or the next
    // colours would land on the wrong vertices.
    EXPECT_EQ(item.colorsPosition, 11);
}

// When the left or top edge moves, the size has to grow by as much so the opposite edge stays put.
// In the last case the right edge goes from 3 to 10 and the top from 1 to -3 while the bottom
// stays at 3, giving (1, -3, 9, 6).
TEST_F(TrianglesTest, InflateBoundsGrowsTheRectangleToHoldThePoint) {
    struct Case {
        Box start;
        double x, y;
        Box grown;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, -2, 5, {-2, 0, 2, 5}},
        {{0, 0, 4, 4}, 2, 2, {0, 0, 4, 4}},
        {{1, 1, 2, 2}, 10, -3, {1, -3, 9, 6}},
    };
    for (const auto& c : cases) {
        PxRect rect;
        rect.set(c.start[0], c.start[1], c.start[2], c.start[3]);
        // The rectangle is changed in place, and a point already inside leaves it as it was.
        PxDrawTrianglesItem::inflateBounds(rect, c.x, c.y);
        EXPECT_EQ((Box{rect.x, rect.y, rect.width, rect.height}), c.grown);
    }
}

TEST_F(TrianglesTest, RenderDrawsOneBitmapFilledTriangleListAndCountsIt) {
    const auto graphic = PxGraphic::fromBitmapData(coordinateBitmap(4, 4));
    Canvas canvas;
    PxDrawTrianglesItem item;
    item.graphics = graphic;
    // The blend bits are set directly on the batch and must reach the kit call unchanged.
    item.blending = 0x10000;

    PxTilesheet::_DRAWCALLS = 0;
    // An empty batch returns before it draws or counts, even with a graphic set.
    item.render(canvas);
    EXPECT_EQ(PxTilesheet::_DRAWCALLS, 0) << "no triangles, no call";
    EXPECT_TRUE(canvas.sprite.graphics().data().items.empty());

    item.addTriangles(triangle, three, uv);
    canvas.smooth = true;
    item.render(canvas);
    EXPECT_EQ(PxTilesheet::_DRAWCALLS, 1);
    std::vector<const kit::detail::TrianglesItem*> calls;
    // Entries of other kinds are skipped, so the check below counts triangle calls and nothing
    // else.
    for (const auto& entry : canvas.sprite.graphics().data().items)
        if (const auto* triangles = std::get_if<kit::detail::TrianglesItem>(&entry))
            calls.push_back(triangles);
    ASSERT_EQ(calls.size(), 1u);
    const auto* drawn = calls[0];
    EXPECT_EQ(drawn->bitmap, graphic->get_bitmap());
    EXPECT_EQ(drawn->vertices, triangle);
    EXPECT_EQ(drawn->indices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(drawn->blendBits, 0x10000);
    EXPECT_TRUE(drawn->smooth) << "the camera's smoothing counts";
    EXPECT_TRUE(drawn->colors.empty());

    // reset() readies the batch for reuse: the counts start over and the graphic is let go.
    item.reset();
    EXPECT_EQ(item.get_numTriangles(), 0);
    EXPECT_EQ(item.verticesPosition, 0);
    EXPECT_EQ(item.graphics, nullptr);
}

}  // namespace

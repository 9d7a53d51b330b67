// Tests of the quad batches: the number layout, the flag word, smoothing, the draw-call count, batching by a
// camera-like owner across frames, and the pixels the kit draws from them.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "../GraphicsFixture.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"
#include "engine/graphics/tile/PxDrawTilesItem.hpp"
#include "engine/graphics/tile/PxTilesheet.hpp"
#include "kit/Renderer.hpp"
#include "kit/Sprite.hpp"
#include "kit/detail/GraphicsData.hpp"

namespace {

using graphicstest::coordinateBitmap;
using graphicstest::coordinateColor;
using graphicstest::GraphicsTest;
using pxe::graphics::PxGraphic;
using pxe::graphics::PxGraphicsHost;
using pxe::graphics::frames::PxFrame;
using pxe::graphics::frames::PxTileFrames;
using pxe::graphics::tile::IPxDrawTarget;
using pxe::graphics::tile::PxDrawBaseItem;
using pxe::graphics::tile::PxDrawItemType;
using pxe::graphics::tile::PxDrawTilesItem;
using pxe::graphics::tile::PxTilesheet;
using pxe::math::PxMatrix;
using pxe::math::PxPoint;

// The least of a camera that batches: a canvas, smoothing, and a draw stack that continues the newest quad
// batch while the settings match and recycles batches through a free list, as the cameras do.
class BatchingOwner : public IPxDrawTarget {
public:
    // The kit records draw calls in this sprite's graphics, which is where calls() and call()
    // later read them back.
    kit::Graphics& get_canvasGraphics() override { return canvas->graphics(); }
    bool get_antialiasing() const override { return antialiasing; }

    // Continues the newest batch or opens another. No older batch is looked at, so drawing graphic
    // A, then B, then A opens three batches and the drawing order is kept. The returned batch is
    // ready for addQuad.
    std::shared_ptr<PxDrawTilesItem> startQuadBatch(const std::shared_ptr<PxGraphic>& graphic, bool colored,
                                                    std::optional<kit::BlendMode> blend = std::nullopt,
                                                    bool smooth = false) {
        // The blend is compared as its flag bits, so two modes that map to the same bits share a
        // batch.
        const auto blending = PxDrawBaseItem::blendToInt(blend);
        // current is tested before headTiles is dereferenced. The two are set and cleared
        // together, so a non-null current means headTiles is there too.
        if (current && current->type == PxDrawItemType::TILES && headTiles->graphics == graphic &&
            headTiles->colored == colored && headTiles->blending == blending &&
            headTiles->antialiasing == smooth)
            return headTiles;
        std::shared_ptr<PxDrawTilesItem> item;
        if (freeTiles) {
            // The downcast holds because clearDrawStack fills the free list from the headTiles
            // chain alone, and that chain holds tile batches.
            item = std::static_pointer_cast<PxDrawTilesItem>(freeTiles);
            // The batch is unlinked before reset(), so taking it off the free list does not depend
            // on what reset() does to the link.
            freeTiles = item->nextTyped;
            item->reset();
        } else {
            item = std::make_shared<PxDrawTilesItem>();
            ++made;
        }
        // All four settings that the match above compares must be written here, because a recycled
        // batch served other settings in an earlier frame.
        item->graphics = graphic;
        item->colored = colored;
        item->blending = blending;
        item->antialiasing = smooth;
        // nextTyped runs from the newest batch to the oldest and owns the batches. The plain next
        // pointer below runs the other way, in drawing order, and owns nothing.
        item->nextTyped = headTiles;
        headTiles = item;
        // The first batch of a frame becomes head, where render() starts. Later ones are hung on
        // the end of the list.
        if (current)
            current->next = item.get();
        else
            head = item;
        current = item;
        return item;
    }
    void drawPixels(const PxFrame& frame, const kit::Matrix& matrix,
                    const kit::ColorTransform* transform = nullptr,
                    std::optional<kit::BlendMode> blend = std::nullopt) {
        // Alpha is left out of the test on purpose of layout: a transform that only fades, such as
        // (1, 1, 1, 0.25), stays in an uncoloured batch, whose quads already carry an alpha
        // number. A red multiplier of 0.5 is enough to need a coloured one.
        const bool colored = transform && (transform->redMultiplier != 1 || transform->greenMultiplier != 1 ||
                                           transform->blueMultiplier != 1);
        startQuadBatch(frame.get_parent(), colored, blend)->addQuad(frame, matrix, transform);
    }
    void render() {
        // Walks from the oldest batch to the newest, so later batches are drawn over earlier ones.
        // Each batch asks this owner for its canvas and smoothing.
        for (PxDrawBaseItem* item = head.get(); item; item = item->next) item->render(*this);
    }
    // Moves the frame's batches to the free list, newest first, so the oldest ends on top. After a
    // frame of A then B, the batch that held A is the first to be handed out again.
    void clearDrawStack() {
        for (std::shared_ptr<PxDrawBaseItem> item = headTiles; item;) {
            // The older batch is fetched first because nextTyped is about to be overwritten with
            // the free list's link.
            auto older = item->nextTyped;
            item->reset();
            item->nextTyped = freeTiles;
            freeTiles = item;
            item = older;
        }
        // head and current must go with the chain, or render() would walk recycled batches and
        // startQuadBatch would continue one.
        current = head = nullptr;
        headTiles = nullptr;
    }
    // Starts a frame's drawing as the game does: counter to 0, batches recycled, canvas cleared.
    void beginFrame() {
        PxTilesheet::_DRAWCALLS = 0;
        clearDrawStack();
        canvas->graphics().clear();
    }
    const std::vector<kit::detail::Item>& calls() const { return canvas->graphics().data().items; }
    // Throws when there is no such call or when the recorded item is not a tiles call, so a wrong
    // kind of draw fails the test instead of being misread.
    const kit::detail::TilesItem& call(std::size_t i) const {
        return std::get<kit::detail::TilesItem>(calls().at(i));
    }

    std::shared_ptr<kit::Sprite> canvas = std::make_shared<kit::Sprite>();
    bool antialiasing = false;
    // current is the last batch in drawing order and head the first. freeTiles is typed as the
    // base, hence the cast when a batch is taken from it.
    std::shared_ptr<PxDrawBaseItem> current, head, freeTiles;
    // Newest tile batch of the frame and start of the chain that keeps the frame's batches alive.
    std::shared_ptr<PxDrawTilesItem> headTiles;
    // Counts allocated batches, not reused ones, so a test can tell whether the free list was
    // used.
    int made = 0;
};

class DrawTilesItemTest : public GraphicsTest {
protected:
    // A matrix that moves without scaling or turning.
    PxMatrix at(double x, double y) { return PxMatrix(1, 0, 0, 1, x, y); }

    std::shared_ptr<PxGraphic> sheetA = PxGraphic::fromBitmapData(coordinateBitmap(16, 8), false, "a");
    std::shared_ptr<PxGraphic> sheetB = PxGraphic::fromRectangle(8, 8, 0xFF0000FF);
    // The 16 x 8 sheet is cut into two 8 x 8 frames: frames[0] starts at x 0 and frames[1] at x 8.
    // Several tests tell the two apart by that region x.
    std::shared_ptr<PxTileFrames> tilesA = PxTileFrames::fromGraphic(sheetA, PxPoint::get(8, 8));
    std::shared_ptr<PxFrame> frameB = sheetB->get_imageFrame()->get_frame();
    BatchingOwner owner;
};

TEST_F(DrawTilesItemTest, QuadsAreLaidOutForTheKit) {
    PxDrawTilesItem plain;
    plain.graphics = sheetA;
    // The six matrix values all differ, so a swapped pair in the layout would show.
    plain.addQuad(*tilesA->frames[1], PxMatrix(2, 0.5, -0.5, 3, 40, 50));
    EXPECT_EQ(plain.drawData, (std::vector<double>{40, 50, 8, 0, 8, 8, 2, 0.5, -0.5, 3, 1}))
        << "translation first, the region, the 2 x 2 part, and alpha 1 without a transform";
    const kit::ColorTransform faded(1, 1, 1, 0.25);
    plain.addQuad(*tilesA->frames[0], at(1, 2), &faded);
    // Two uncoloured quads of 11 numbers each. The second has a transform, yet only its alpha is
    // stored, in the last place.
    EXPECT_EQ(plain.position, 22);
    EXPECT_EQ(plain.drawData.back(), 0.25);
    EXPECT_EQ(plain.get_numTiles(), 2);

    PxDrawTilesItem colored;
    colored.colored = true;
    const kit::ColorTransform tint(0.5, 0.25, 0.75, 0.8);
    for (int i = 0; i < 3; ++i) colored.addQuad(*frameB, at(i, 0), &tint);
    // A coloured quad takes 14 numbers, so three take 42. The first 10 are laid out as before, and
    // the four multipliers follow at 10 to 13 in the order red, green, blue, alpha.
    EXPECT_EQ(colored.position, 42);
    EXPECT_EQ(std::vector<double>(colored.drawData.begin() + 10, colored.drawData.begin() + 14),
              (std::vector<double>{0.5, 0.25, 0.75, 0.8}));
    EXPECT_EQ(colored.get_numTiles(), 3);
    // A quad counts as 4 vertices and 2 triangles: 3 quads give 12 and 6.
    EXPECT_EQ(colored.get_numVertices(), 12);
    EXPECT_EQ(colored.get_numTriangles(), 6);
}

// An uncoloured batch has the flag word 56 and a coloured one 60, and the blend bits are added on
// top: ADD gives 56 + 0x10000 = 65592 and MULTIPLY with a tint gives 60 + 0x20000 = 131132.
// NORMAL, LIGHTEN, DARKEN, DIFFERENCE and OVERLAY add nothing.
TEST_F(DrawTilesItemTest, FlagWordIsLayoutPlusBlendBits) {
    struct Case {
        bool colored;
        std::optional<kit::BlendMode> blend;
        int flags;
    } cases[] = {
        {false, std::nullopt, 56},
        {false, kit::BlendMode::ADD, 65592},
        {true, kit::BlendMode::MULTIPLY, 131132},
        {false, kit::BlendMode::SCREEN, 56 + 0x40000},
        {false, kit::BlendMode::SUBTRACT, 56 + 0x80000},
        {true, kit::BlendMode::NORMAL, 60},
        {false, kit::BlendMode::LIGHTEN, 56},
        {false, kit::BlendMode::DARKEN, 56},
        {false, kit::BlendMode::DIFFERENCE, 56},
        {false, kit::BlendMode::OVERLAY, 56},
    };
    // One multiplier other than 1 is what makes drawPixels choose the coloured layout.
    const kit::ColorTransform tint(0.5, 1, 1, 1);
    for (const auto& c : cases) {
        owner.beginFrame();
        owner.drawPixels(*frameB, at(0, 0), c.colored ? &tint : nullptr, c.blend);
        owner.render();
        ASSERT_EQ(owner.calls().size(), 1u);
        EXPECT_EQ(owner.call(0).flags, c.flags) << "blend " << (c.blend ? int(*c.blend) : -1);
    }
}

TEST_F(DrawTilesItemTest, EitherCameraOrBatchTurnsSmoothingOn) {
    for (bool camera : {false, true}) {
        for (bool batch : {false, true}) {
            owner.beginFrame();
            owner.antialiasing = camera;
            // Opens the batch directly, since drawPixels has no smoothing argument to pass on.
            owner.startQuadBatch(sheetB, false, std::nullopt, batch)->addQuad(*frameB, at(0, 0));
            owner.render();
            // Smoothing travels as its own value of the kit call: it is on in three of the four
            // combinations and off when both sides are off.
            EXPECT_EQ(owner.call(0).smooth, camera || batch) << camera << batch;
            EXPECT_EQ(owner.call(0).flags & kit::Tilesheet::TILE_SMOOTH, 0) << "never a flag bit";
        }
    }
}

TEST_F(DrawTilesItemTest, OneCallPerBatchInDrawingOrder) {
    owner.beginFrame();
    owner.drawPixels(*tilesA->frames[0], at(0, 0));
    owner.drawPixels(*tilesA->frames[1], at(8, 0));
    owner.render();
    ASSERT_EQ(owner.calls().size(), 1u) << "two sprites of one graphic share a batch";
    // Two quads of 11 numbers in one call.
    EXPECT_EQ(owner.call(0).data.size(), 22u);
    EXPECT_EQ(PxTilesheet::_DRAWCALLS, 1);

    owner.beginFrame();
    owner.drawPixels(*tilesA->frames[0], at(0, 0));
    owner.drawPixels(*frameB, at(0, 0));
    owner.drawPixels(*tilesA->frames[1], at(8, 0));
    owner.render();
    ASSERT_EQ(owner.calls().size(), 3u) << "A, B, A: the first batch is not reopened";
    EXPECT_EQ(owner.call(0).bitmap, sheetA->get_bitmap());
    EXPECT_EQ(owner.call(1).bitmap, sheetB->get_bitmap());
    // Number 2 of a quad is its region x, which is 8 for frames[1] and 0 for frames[0].
    EXPECT_EQ(owner.call(2).data.at(2), 8) << "the second A quad is in the third call";
    EXPECT_EQ(PxTilesheet::_DRAWCALLS, 3);

    const kit::ColorTransform tint(0.5, 1, 1, 1);
    // One graphic throughout, so the graphic cannot be what splits the batches. The third quad
    // differs from the second in both blend and colour.
    owner.beginFrame();
    owner.drawPixels(*frameB, at(0, 0));
    owner.drawPixels(*frameB, at(0, 0), nullptr, kit::BlendMode::ADD);
    owner.drawPixels(*frameB, at(0, 0), &tint);
    owner.render();
    EXPECT_EQ(owner.calls().size(), 3u) << "a new blend mode or a tint opens a new batch";
}

TEST_F(DrawTilesItemTest, FreedBatchesServeTheNextFrame) {
    owner.beginFrame();
    // Three quads make this batch's number list 33 long, longer than the next frame needs, which
    // the checks at the end rely on.
    for (int i = 0; i < 3; ++i) owner.drawPixels(*tilesA->frames[0], at(i, 0));
    owner.drawPixels(*frameB, at(0, 0));
    // These copies keep the batches identifiable after beginFrame() has cleared the owner's own
    // pointers.
    const auto firstA = owner.head;
    const auto firstB = owner.headTiles;
    owner.render();
    EXPECT_EQ(owner.made, 2);

    owner.beginFrame();
    EXPECT_EQ(owner.head, nullptr);
    // The graphics come in the opposite order to the first frame, so a batch that kept its old
    // graphic would be noticed.
    owner.drawPixels(*frameB, at(0, 0));
    owner.drawPixels(*tilesA->frames[1], at(0, 0));
    owner.render();
    EXPECT_EQ(owner.made, 2) << "no batch made while the free list has one";
    const std::vector<PxDrawBaseItem*> used{owner.head.get(), owner.head->next};
    // Either order is accepted: what matters is that both batches are reused, not which is handed
    // out first.
    EXPECT_TRUE(used == (std::vector<PxDrawBaseItem*>{firstA.get(), firstB.get()}) ||
                used == (std::vector<PxDrawBaseItem*>{firstB.get(), firstA.get()}));

    // Whichever batch held the three quads before now holds one: its numbers stay, only the count restarts.
    const auto& bigger = std::static_pointer_cast<PxDrawTilesItem>(firstA);
    EXPECT_EQ(bigger->drawData.size(), 33u);
    EXPECT_EQ(bigger->position, 11);
    ASSERT_EQ(owner.calls().size(), 2u);
    // The kit receives one quad's 11 numbers and not the 22 stale ones that still lie behind them
    // in the reused list.
    EXPECT_EQ(owner.call(0).data.size(), 11u);
    EXPECT_EQ(owner.call(1).data.size(), 11u);
    EXPECT_EQ(owner.call(0).bitmap, sheetB->get_bitmap()) << "a reused batch takes the new graphic";
    EXPECT_EQ(owner.call(1).data.at(2), 8);
}

TEST_F(DrawTilesItemTest, BatchesDrawTheFramesPixels) {
    owner.beginFrame();
    // Frame 1 lands on x 2 to 9 and y 1 to 8, so its corner pixels (8, 0) and (15, 7) on the sheet
    // appear at (2, 1) and (9, 8).
    owner.drawPixels(*tilesA->frames[1], at(2, 1));
    owner.drawPixels(*tilesA->frames[0], PxMatrix(-1, 0, 0, 1, 20, 1));  // mirrored: its right column first
    owner.render();
    // Opaque black, so a pixel that no quad covers can be recognised by its unchanged colour.
    kit::BitmapData screen(24, 12, true, 0xFF000000u);
    kit::Renderer::render(*owner.canvas, screen);
    EXPECT_EQ(screen.getPixel32(2, 1), coordinateColor(8, 0));
    EXPECT_EQ(screen.getPixel32(9, 8), coordinateColor(15, 7));
    // With x scaled by -1 and moved by 20, the frame's columns 0 to 7 fall on x 19 down to 12.
    // Column 7 is therefore the leftmost.
    EXPECT_EQ(screen.getPixel32(12, 1), coordinateColor(7, 0));
    EXPECT_EQ(screen.getPixel32(19, 1), coordinateColor(0, 0));
    EXPECT_EQ(screen.getPixel32(1, 1), 0xFF000000u);
}

TEST_F(DrawTilesItemTest, NothingIsDrawnOrCountedWithoutQuadsOrTileRendering) {
    owner.beginFrame();
    // The batch is opened but gets no quad, so render() meets a batch with nothing in it.
    owner.startQuadBatch(sheetB, false);
    owner.render();
    EXPECT_TRUE(owner.calls().empty());
    EXPECT_EQ(PxTilesheet::_DRAWCALLS, 0);

    // With the hook answering false, a batch that does hold a quad is neither drawn nor counted.
    PxGraphicsHost::renderTile = [] { return false; };
    owner.beginFrame();
    owner.drawPixels(*frameB, at(0, 0));
    owner.render();
    EXPECT_TRUE(owner.calls().empty());
    EXPECT_EQ(PxTilesheet::_DRAWCALLS, 0);

    PxDrawTilesItem released;
    released.graphics = sheetB;
    released.addQuad(*frameB, at(0, 0));
    // dispose() goes further than reset(): the list of numbers is emptied too, where a recycled
    // batch keeps it for reuse.
    released.dispose();
    EXPECT_EQ(released.graphics, nullptr);
    EXPECT_FALSE(released.type.has_value());
    EXPECT_TRUE(released.drawData.empty());
}

}  // namespace

// PxCamera's draw stack: when quads share a batch, the flags each batch is drawn with, the reuse of batches
// across frames, unscaled quads, and golden images of a whole frame (background, quads, flash).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "CameraFixture.hpp"
#include "engine/PxState.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"
#include "engine/graphics/tile/PxDrawTilesItem.hpp"
#include "engine/graphics/tile/PxDrawTrianglesItem.hpp"
#include "engine/graphics/tile/PxTilesheet.hpp"
#include "engine/math/PxMatrix.hpp"
#include "tests/support/Golden.hpp"

namespace {

using cameratest::argb;
using cameratest::CameraTest;
using cameratest::solidGraphic;
using cameratest::tileCalls;
using pxe::PxCamera;
using pxe::PxG;
using pxe::graphics::PxGraphic;
using pxe::graphics::frames::PxFrame;
using pxe::graphics::frames::PxTileFrames;
using pxe::graphics::tile::PxDrawBaseItem;
using pxe::graphics::tile::PxTilesheet;
using pxe::math::PxMatrix;
using pxe::math::PxPoint;

// Follows the next links from the head, so the list comes out in the order the batches were
// opened. The pointers are borrowed: once the draw stack is cleared they no longer describe the
// current frame, though the reuse tests still compare their addresses.
std::vector<PxDrawBaseItem*> stackOf(const PxCamera& camera) {
    std::vector<PxDrawBaseItem*> items;
    for (PxDrawBaseItem* item = camera._headOfDrawStack; item; item = item->next) items.push_back(item);
    return items;
}

// One quad's settings: which graphic, which colour transform, which blend, smoothing.
enum class Tint { NONE, IDENTITY, HALF_RED, OFFSET };
// An index into the test's graphics array, so only 0 and 1 are valid.
struct Draw {
    int graphic;
    Tint tint = Tint::NONE;
    std::optional<kit::BlendMode> blend = std::nullopt;
    bool smooth = false;
};
// What one kit tile call received.
struct Call {
    // Compared as a whole value. Against a plain quad's 56, a red multiplier gives 60, and add
    // blend puts 0x10000 on top.
    int flags;
    int quads;
    bool smooth = false;
    bool operator==(const Call&) const = default;
};
// Lets GoogleTest print a readable call when the vectors differ. The switch back to std::dec
// matters because std::hex sticks to the stream: without it 16 quads would be printed as 10.
std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << "{flags " << std::hex << call.flags << std::dec << ", " << call.quads << " quads"
               << (call.smooth ? ", smooth" : "") << "}";
}

// Runs each list of quads through drawPixels on one camera and compares two views of the result:
// the batches on the draw stack before rendering, and the tile calls found on the canvas
// afterwards. Both must have the same count, since a batch turns into exactly one call.
TEST_F(CameraTest, QuadsShareABatchOnlyWhileEverySettingMatches) {
    const auto camera = begin();
    const std::shared_ptr<PxGraphic> graphics[] = {solidGraphic(8, 8, 0xFFFF0000),
                                                   solidGraphic(8, 8, 0xFF00FF00)};
    // Kept as locals because drawPixels receives them by pointer. The null pointer used for
    // Tint::NONE and this identity transform must lead to the same batch.
    const auto identity = kit::ColorTransform();
    const auto halfRed = kit::ColorTransform(0.5, 1, 1, 1);
    const auto offset = kit::ColorTransform(1, 1, 1, 1, 10);
    const auto add = kit::BlendMode::ADD;
    struct Case {
        const char* name;
        std::vector<Draw> draws;
        std::vector<Call> calls;
    };
    // Each row gives the quads in drawing order and then the expected calls as flags, quad count
    // and smoothing. In the red row the plain quad stays alone and the two tinted ones join, which
    // makes {56, 1} and {60, 2}.
    const Case cases[] = {
        {"same graphic twice", {{0}, {0}}, {{56, 2}}},
        {"A, B, A: the first batch is not reopened", {{0}, {1}, {0}}, {{56, 1}, {56, 1}, {56, 1}}},
        {"a transform that changes nothing", {{0}, {0, Tint::IDENTITY}}, {{56, 2}}},
        {"a red multiplier of 0.5", {{0}, {0, Tint::HALF_RED}, {0, Tint::HALF_RED}}, {{56, 1}, {60, 2}}},
        {"add blend", {{0}, {0, Tint::NONE, add}}, {{56, 1}, {0x10000 | 56, 1}}},
        {"colour offsets are kept apart, not drawn", {{0}, {0, Tint::OFFSET}}, {{56, 1}, {56, 1}}},
        {"smoothing", {{0}, {0, Tint::NONE, std::nullopt, true}}, {{56, 1}, {56, 1, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The camera is shared by the rows, so the batches, the recorded canvas calls and the
        // static call counter all have to start empty. Leaving one out would add the previous
        // row's results to this row's counts.
        camera->clearDrawStack();
        camera->canvas->graphics().clear();
        PxTilesheet::_DRAWCALLS = 0;
        for (const auto& d : c.draws) {
            const kit::ColorTransform* transform = d.tint == Tint::IDENTITY   ? &identity
                                                   : d.tint == Tint::HALF_RED ? &halfRed
                                                   : d.tint == Tint::OFFSET   ? &offset
                                                                              : nullptr;
            const auto frame = graphics[d.graphic]->get_imageFrame()->get_frame();
            camera->drawPixels(*frame, PxMatrix(), transform, d.blend, d.smooth);
        }
        EXPECT_EQ(stackOf(*camera).size(), c.calls.size());
        camera->render();
        std::vector<Call> calls;
        for (const auto* tiles : tileCalls(*camera)) {
            // The numbers per quad depend on the flags, so the length is divided by the size for
            // exactly these flags. A plain quad takes 11 numbers, so 22 numbers count as 2 quads.
            const int quads = static_cast<int>(tiles->data.size()) / kit::Tilesheet::quadSize(tiles->flags);
            calls.push_back({tiles->flags, quads, tiles->smooth});
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(PxTilesheet::_DRAWCALLS, static_cast<int>(c.calls.size()));
    }

    // The camera's own smoothing smooths every batch.
    camera->clearDrawStack();
    camera->canvas->graphics().clear();
    // The quad below is drawn without its own smoothing argument, so the smooth flag in the call
    // can only come from the camera.
    camera->set_antialiasing(true);
    camera->drawPixels(*graphics[0]->get_imageFrame()->get_frame(), PxMatrix());
    camera->render();
    ASSERT_EQ(tileCalls(*camera).size(), 1u);
    EXPECT_TRUE(tileCalls(*camera)[0]->smooth);
}

// Draws the same frame twice with a clear in between and compares the addresses of the batches.
// Equal sets mean that the second frame allocated no batch of its own.
TEST_F(CameraTest, ClearedBatchesComeBackInTheNextFrameInsteadOfNewOnes) {
    const auto camera = begin();
    const auto red = solidGraphic(4, 4, 0xFFFF0000);
    const auto green = solidGraphic(4, 4, 0xFF00FF00);
    const auto frameOf = [](const std::shared_ptr<PxGraphic>& graphic) {
        return graphic->get_imageFrame()->get_frame();
    };
    // Red, green, red gives three batches rather than two, because the second red quad does not go
    // back to the first red batch.
    const auto drawFrame = [&] {
        camera->drawPixels(*frameOf(red), PxMatrix());
        camera->drawPixels(*frameOf(green), PxMatrix());
        camera->drawPixels(*frameOf(red), PxMatrix());
    };
    // Starts from an empty stack, whatever the frames run by begin() left on it.
    camera->clearDrawStack();
    drawFrame();
    const auto first = stackOf(*camera);
    // A set, because batches may leave the free list in another order than they entered it. Only
    // their identity counts, and a size of 3 also proves that they are three separate objects.
    const std::set<PxDrawBaseItem*> made(first.begin(), first.end());
    ASSERT_EQ(made.size(), 3u);

    camera->clearDrawStack();
    EXPECT_TRUE(stackOf(*camera).empty());
    EXPECT_EQ(camera->_headTiles, nullptr);
    EXPECT_EQ(camera->_currentDrawItem, nullptr);
    // The free list is a static member and therefore shared by the cameras. Its head must be one
    // of the three batches just cleared.
    const auto* pooled = PxCamera::_storageTilesHead.get();
    // The cast only makes the pointer fit the key type of the set; the batch is not changed
    // through it.
    EXPECT_TRUE(made.count(const_cast<PxDrawBaseItem*>(pooled)));
    EXPECT_EQ(pooled->graphics, nullptr) << "reset on the way into the pool";

    drawFrame();
    const auto second = stackOf(*camera);
    EXPECT_EQ(std::set<PxDrawBaseItem*>(second.begin(), second.end()), made);
    // The write position is back at the start before reuse: one quad of 11 numbers leaves it at
    // 11, while a batch that kept its old position would stand at 22. The static_cast holds
    // because this test draws nothing but quads.
    for (auto* item : second)
        EXPECT_EQ(static_cast<pxe::graphics::tile::PxDrawTilesItem*>(item)->position, 11) << "one quad each";
}

// Triangle sets without colours gather in one batch until a quad comes between them. A set whose
// box only touches the edge of the camera area adds nothing.
TEST_F(CameraTest, TrianglesBatchApartFromQuadsAndAreCulledAgainstTheCameraArea) {
    using pxe::graphics::tile::PxDrawItemType;
    using pxe::graphics::tile::PxDrawTrianglesItem;
    const auto camera = begin();
    // Gives the camera area round limits: the checks below expect bounds of 0, 0, 100, 50.
    camera->setSize(100, 50);
    const auto red = solidGraphic(4, 4, 0xFFFF0000);
    // Pairs of x and y: the corners (0, 0), (10, 0) and (0, 10). Moved by (100, 0) the set covers
    // x 100 to 110, which shares only the edge x = 100 with the area. Moved by (20, 20) it lies
    // fully inside.
    const std::vector<double> triangle{0, 0, 10, 0, 0, 10};
    const std::vector<std::int32_t> indices{0, 1, 2};
    const std::vector<double> uv{0, 0, 1, 0, 0, 1};
    const std::vector<std::uint32_t> colours{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

    camera->clearDrawStack();
    camera->drawTriangles(red, triangle, indices, uv);
    camera->drawTriangles(red, triangle, indices, uv, nullptr, PxPoint::weak(100, 0));  // touches the edge
    camera->drawTriangles(red, triangle, indices, uv, nullptr, PxPoint::weak(20, 20));
    camera->drawPixels(*red->get_imageFrame()->get_frame(), PxMatrix());
    camera->drawTriangles(red, triangle, indices, uv, &colours);
    // Five submissions become three batches: the two visible uncoloured sets, the quad, and the
    // coloured set after it.
    const auto stack = stackOf(*camera);
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[0]->type, PxDrawItemType::TRIANGLES);
    EXPECT_EQ(stack[1]->type, PxDrawItemType::TILES);
    EXPECT_EQ(stack[2]->type, PxDrawItemType::TRIANGLES);
    EXPECT_EQ(stack[0]->get_numTriangles(), 2) << "the set on the camera's right edge is dropped";
    EXPECT_FALSE(stack[0]->colored);
    EXPECT_TRUE(stack[2]->colored) << "a colour list opens a coloured batch";
    // Compared as one array, so that a failure shows the four numbers together.
    EXPECT_EQ((std::array<double, 4>{camera->bounds->x, camera->bounds->y, camera->bounds->width,
                                     camera->bounds->height}),
              (std::array<double, 4>{0, 0, 100, 50}));

    PxTilesheet::_DRAWCALLS = 0;
    camera->render();
    EXPECT_EQ(PxTilesheet::_DRAWCALLS, 3);

    // Cleared triangle batches wait on their own free list and come back reset.
    const auto* first = stack[0];
    // The batches outlive the clear on the free list, which is why the old pointers in stack can
    // still be compared with the reused one.
    camera->clearDrawStack();
    EXPECT_EQ(camera->_headTriangles, nullptr);
    ASSERT_NE(PxCamera::_storageTrianglesHead, nullptr);
    EXPECT_EQ(PxCamera::_storageTrianglesHead->type, PxDrawItemType::TRIANGLES);
    camera->drawTriangles(red, triangle, indices, uv);
    camera->drawTriangles(red, triangle, indices, uv);
    const auto reused = stackOf(*camera);
    ASSERT_EQ(reused.size(), 1u);
    // Two triangle batches were cleared, and either may be handed out first.
    EXPECT_TRUE(reused[0] == first || reused[0] == stack[2]);
    // The second set's indices are moved up by the three vertices already in the batch: 0, 1, 2
    // become 3, 4, 5. Indices left over from the earlier frame would show up at the front.
    EXPECT_EQ(static_cast<PxDrawTrianglesItem*>(reused[0])->indices,
              (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
}

// Checks the raw numbers that copyPixels writes for one quad, with a frame that has a trim offset
// and a transform that changes only the alpha.
TEST_F(CameraTest, CopyPixelsPlacesAnUnturnedQuadAtThePointPlusTheTrimOffset) {
    const auto camera = begin();
    const auto graphic = solidGraphic(16, 8, 0xFFFFFFFF);
    const auto tiles = PxTileFrames::fromGraphic(graphic, PxPoint::get(8, 8));
    ASSERT_NE(tiles, nullptr);
    const auto& frame = tiles->frames.at(1);
    // Changes the frame itself, which is harmless here because the tiles were cut from a graphic
    // made for this test alone.
    frame->offset->set(2, 3);
    camera->clearDrawStack();
    const kit::ColorTransform halfAlpha(1, 1, 1, 0.5);
    camera->copyPixels(*frame, kit::Point(10, 20), &halfAlpha);
    ASSERT_NE(camera->_headTiles, nullptr);
    const auto& data = camera->_headTiles->drawData;
    // Only the first 11 numbers are the quad; the buffer may be longer. They are the position 10 +
    // 2 and 20 + 3, the source rectangle 8, 0, 8, 8 of the second tile, the unturned matrix 1, 0,
    // 0, 1 and the alpha 0.5.
    EXPECT_EQ(std::vector<double>(data.begin(), data.begin() + 11),
              (std::vector<double>{12, 23, 8, 0, 8, 8, 1, 0, 0, 1, 0.5}));
}

// A state that draws through its paint function after its members.
struct PaintingState : pxe::PxState {
    // The base class draws first, so painted quads lie over the members. The check is needed
    // because the state is started before paint is assigned, and calling an empty std::function
    // throws.
    void draw() override {
        PxState::draw();
        if (paint) paint();
    }
    std::function<void()> paint;
};

// A 16 x 8 sheet of two 8 x 8 frames: a yellow square with a dark rim, and a blue cross on white.
std::shared_ptr<PxGraphic> sheet() {
    // Starts out transparent and is filled completely by the loops: the left half takes the
    // square, and the right half, reached through 8 + x, takes the cross.
    auto bitmap = std::make_shared<kit::BitmapData>(16, 8, true, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool rim = x == 0 || y == 0 || x == 7 || y == 7;
            bitmap->setPixel32(x, y, rim ? 0xFF303000 : 0xFFFFE040);
            const bool cross = x == 3 || x == 4 || y == 3 || y == 4;
            bitmap->setPixel32(8 + x, y, cross ? 0xFF2040FF : 0xFFFFFFFF);
        }
    }
    return std::make_shared<PxGraphic>(std::nullopt, bitmap);
}

struct SceneTest : CameraTest {
    // The scene: a dark blue background, a yellow square scaled 3x and turned 30 degrees, a row of three
    // crosses from one batch, a cross tinted half red and half transparent, and a white flash at half
    // strength over all.
    std::shared_ptr<PxCamera> showScene() {
        // The state has to be running before PxG::camera is read, because the paint function below
        // captures that camera.
        auto state = std::make_shared<PaintingState>();
        start(harness::given(state));
        const auto camera = PxG::camera;
        camera->bgColor = argb(0xFF203050);
        // Held in members, not locals: paint runs on later frames, after showScene has returned,
        // and reaches both through the captured this.
        graphic = sheet();
        tiles = PxTileFrames::fromGraphic(graphic, PxPoint::get(8, 8));
        state->paint = [this, camera] {
            const auto& square = *tiles->frames.at(0);
            const auto& cross = *tiles->frames.at(1);
            PxMatrix turned;
            // Brings the centre of the 8 x 8 square to the origin, so that scaling and turning
            // happen about the centre and the last translate puts that centre at (170, 110). In
            // another order the square would swing around its corner.
            turned.translate(-4, -4);
            turned.scale(3, 3);
            turned.rotate(3.141592653589793 / 6);
            turned.translate(170, 110);
            camera->drawPixels(square, turned);
            // The square before it has the same graphic, no tint and no smoothing, so this returns
            // the batch that is already open. The three crosses join it at x 200, 210 and 220.
            const auto row = camera->startQuadBatch(graphic, false);
            for (int i = 0; i < 3; ++i) {
                PxMatrix at;
                at.translate(200 + 10 * i, 80);
                row->addQuad(cross, at);
            }
            // Colour multipliers do not fit the plain batch, so this cross opens a second one.
            const kit::ColorTransform tint(1, 0.5, 0.5, 0.5);
            camera->copyPixels(cross, kit::Point(240, 120), &tint);
        };
        camera->flash(pxe::util::PxColor::WHITE, 1);
        // 30 steps of 1/60 s use up half of the one-second flash: 1 - 30/60 = 0.5. The check
        // allows a tiny error because the value is the result of 30 subtractions.
        runSteps(30);
        EXPECT_NEAR(camera->_fxFlashAlpha, 0.5, 1e-9);
        return camera;
    }
    std::shared_ptr<PxGraphic> graphic;
    std::shared_ptr<PxTileFrames> tiles;
};

TEST_F(SceneTest, AFrameAtZoomTwoMatchesItsGoldenImage) {
    showScene();
    // The count is that of the last frame alone: 30 steps have run, yet it is 2.
    EXPECT_EQ(PxTilesheet::_DRAWCALLS, 2) << "the square and the row share a batch; the tinted cross has one";
    EXPECT_TRUE(
        testsupport::Golden::matches(stage->framebuffer(), "tests/engine/golden/camera_scene.png", {1, 0}));
}

TEST_F(SceneTest, ZoomedInALetterboxedWindowItMatchesItsGoldenImage) {
    const auto camera = showScene();
    // At zoom 4 the visible part is x 104 to 312 and y 60 to 180, which still holds every shape of
    // the scene.
    camera->set_zoom(4);
    stage->windowResized(1000, 480);
    // The new window size and zoom reach the framebuffer only with another frame. That step also
    // lowers the flash to 29/60, so the image depends on the exact number of steps.
    runSteps(1);
    // The game area stays 832 wide and is centred in the 1000 wide window: (1000 - 832) / 2 = 84.
    EXPECT_EQ(game->x(), 84);
    EXPECT_TRUE(testsupport::Golden::matches(stage->framebuffer(),
                                             "tests/engine/golden/camera_scene_zoom4_wide.png", {1, 0}));
}

}  // namespace

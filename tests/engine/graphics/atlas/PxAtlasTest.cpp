// Tests of the run-time atlas packer: where images go, how the atlas grows, turned images, the limits, the
// frames handed out, tile sheets with borders, batch order, libGDX export and the life across state switches.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/atlas/PxAtlas.hpp"
#include "engine/graphics/frames/PxAtlasFrames.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "tests/engine/CacheFixture.hpp"

namespace {

using pxe::PxG;
using pxe::graphics::atlas::PxAtlas;
using pxe::graphics::atlas::PxAtlasQueueRecord;
using pxe::graphics::atlas::PxNode;
using pxe::graphics::frames::PxAtlasFrames;
using pxe::math::PxPoint;
using Box = std::array<std::int32_t, 4>;
using Bitmap = std::shared_ptr<kit::BitmapData>;

// Packs small generated images into PxAtlas and checks the node boxes, the atlas bitmap and the
// frames cut from it. Image pixels encode their column and row, so comparing a placed region with
// its source exposes a shift, a wrong turn or pixels lost when the atlas grew. Expected boxes
// include the atlas border, 1 pixel to the right and below in these tests: a 16 x 16 image takes a
// 17 x 17 node. A missing node is given here as four times -1, so a failed placement shows up as a
// mismatch and not as a null access.
Box boxOf(const std::shared_ptr<PxNode>& node) {
    if (!node) return {-1, -1, -1, -1};
    return {node->get_x(), node->get_y(), node->get_width(), node->get_height()};
}

// Red = column, green = row, blue = tag: distinct for images up to 256 pixels a side.
Bitmap image(int width, int height, std::uint32_t tag = 0x40) {
    // Starts fully transparent, and each pixel is then written opaque, so an atlas pixel that was
    // never drawn, 0, cannot pass for one of these.
    auto bitmap = std::make_shared<kit::BitmapData>(width, height, true, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->setPixel32(x, y, 0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | tag);
    return bitmap;
}

// The size of a sets the extent and b is read from (bx, by) on, so b may be larger, as an atlas
// bitmap is. Sizes are not compared; a caller that cares checks them first.
bool samePixels(const kit::BitmapData& a, const kit::BitmapData& b, int bx = 0, int by = 0) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.getPixel32(x, y) != b.getPixel32(bx + x, by + y)) return false;
    return true;
}

struct AtlasTest : cachetest::CacheTest {};

TEST_F(AtlasTest, ImagesGoIntoTheSmallestFreeLeafAndTheirPixelsIntoTheBitmap) {
    PxAtlas atlas("packed");
    const auto first = image(16, 16, 1);
    const auto node = atlas.addNode(first, std::string("a"));
    EXPECT_EQ(boxOf(node), (Box{0, 0, 17, 17}));
    EXPECT_EQ(boxOf(atlas.root), (Box{0, 0, 128, 128}));
    EXPECT_EQ(boxOf(atlas.root->left), (Box{0, 0, 128, 17})) << "divided vertically";
    EXPECT_EQ(boxOf(atlas.root->right), (Box{0, 17, 128, 111}));
    // Two free leaves could take this image: the 111 x 17 rest of the strip, 1887 pixels, and the
    // 128 x 111 area below, 14208 pixels. The smaller wins, so it lands beside the first image and
    // not under it.
    EXPECT_EQ(boxOf(atlas.addNode(image(16, 16, 2), std::string("b"))), (Box{17, 0, 17, 17}));

    // This image carries tag 3, so drawing it over the existing node would break the comparison
    // with the first image, whose tag is 1.
    EXPECT_EQ(atlas.addNode(image(16, 16, 3), std::string("a")), node) << "a key already placed";
    ASSERT_NE(atlas.get_bitmapData(), nullptr);
    EXPECT_EQ(atlas.get_bitmapData()->width(), 128);
    EXPECT_TRUE(samePixels(*first, *atlas.get_bitmapData())) << "not drawn again";
    EXPECT_EQ(atlas.get_bitmapData()->getPixel32(16, 5), 0u) << "the border stays transparent";
    EXPECT_TRUE(atlas.hasNodeWithName("b"));
    EXPECT_EQ(atlas.getNode("c"), nullptr);
    EXPECT_EQ(atlas.addNode(std::string("no/such.png")), nullptr) << "no bitmap";
    EXPECT_EQ(atlas.addNode(first), nullptr) << "a bitmap without a key";
}

TEST_F(AtlasTest, TheAtlasGrowsToTheSmallerBitmapWithinItsLimits) {
    struct Case {
        const char* name;
        bool powerOfTwo;
        std::vector<std::array<int, 2>> images;
        bool lastPlaced;
        std::array<std::int32_t, 2> size;
    };
    // In the 100 x 50 cases the first node, 101 x 101, leaves free areas of 27 x 101 and 128 x 27,
    // and neither holds 101 x 51. Growing down gives 128 x 179, 22912 pixels, against 229 x 128,
    // 29312, to the right; in powers of two both come to 32768 and the right is taken. Refused
    // images leave the size as it was: 1101 passes the maximum of 1024, and so does 1001 + 101 =
    // 1102 in either direction.
    const Case cases[] = {
        {"a first image wider than the minimum", false, {{200, 10}}, true, {201, 128}},
        {"the same in powers of two", true, {{200, 10}}, true, {256, 128}},
        {"wider than the maximum", false, {{1100, 10}}, false, {128, 128}},
        {"no free leaf: downwards is smaller", false, {{100, 100}, {100, 50}}, true, {128, 179}},
        {"equal areas in powers of two grow to the right", true, {{100, 100}, {100, 50}}, true, {256, 128}},
        {"nothing fits the maximum", false, {{1000, 1000}, {100, 100}}, false, {1001, 1001}},
    };
    for (const auto& c : cases) {
        PxAtlas atlas(c.name, c.powerOfTwo);
        std::shared_ptr<PxNode> last;
        int k = 0;
        // Keys are numbered from 0 within each atlas; a repeated key would return the earlier node
        // and place nothing.
        for (const auto& [w, h] : c.images) last = atlas.addNode(image(w, h), std::to_string(k++));
        EXPECT_EQ(last != nullptr, c.lastPlaced) << c.name;
        EXPECT_EQ((std::array<std::int32_t, 2>{atlas.get_width(), atlas.get_height()}), c.size) << c.name;
        if (last) {
            EXPECT_EQ(last->get_width(), c.images.back()[0] + 1) << c.name;
            const auto bitmap = atlas.get_bitmapData();
            ASSERT_NE(bitmap, nullptr) << c.name;
            // Read at the node's corner after any growth. The image and not the node gives the
            // extent, because the node is one border pixel larger.
            EXPECT_TRUE(samePixels(*image(c.images.back()[0], c.images.back()[1]), *bitmap, last->get_x(),
                                   last->get_y()))
                << c.name;
        }
    }
}

TEST_F(AtlasTest, AnImageGoesInTurnedWhenTheTurnedLeafIsSmallerAndComesBackUpright) {
    PxAtlas atlas("turned", false, 1, true);
    // The 31 x 117 node leaves a 97 x 128 leaf beside it as well as the strip. Upright, the next
    // image needs 11 x 31 and fits only the large leaf; turned, it needs 31 x 11 and fills the
    // strip exactly.
    atlas.addNode(image(30, 116), std::string("tall"));  // leaves a free 31 x 11 strip below it
    const auto upright = image(10, 30, 0x77);
    const auto node = atlas.addNode(upright, std::string("turned"));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->rotated);
    EXPECT_EQ(boxOf(node), (Box{0, 117, 31, 11}));

    const auto frames = atlas.getAtlasFrames();
    ASSERT_NE(frames, nullptr);
    const auto frame = frames->getByName("turned");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->angle, -90);
    // The source size is that of the upright image although its region lies on its side; the angle
    // tells paint how to turn the pixels back.
    EXPECT_EQ((std::array<double, 2>{frame->sourceSize->x, frame->sourceSize->y}),
              (std::array<double, 2>{10, 30}));
    const auto painted = frame->paint();
    ASSERT_EQ(painted->width(), 10);
    ASSERT_EQ(painted->height(), 30);
    EXPECT_TRUE(samePixels(*upright, *painted)) << "the stored pixels turned back match the image";
}

TEST_F(AtlasTest, SizeLimitsIgnoreValuesOutsideThem) {
    PxAtlas atlas("limits");
    // A limit setter that refuses a value returns the limit still in force, so the result has to
    // be read to learn whether the call took effect.
    EXPECT_EQ(atlas.set_minWidth(2000), 128) << "above the maximum";
    EXPECT_EQ(atlas.set_minWidth(200), 200);
    EXPECT_EQ(atlas.get_width(), 200) << "the root grows to a larger minimum";
    EXPECT_EQ(atlas.set_maxWidth(150), 1024) << "below the minimum and the root";
    EXPECT_EQ(atlas.set_maxWidth(600), 600);
    // Unlike the limit setters, set_width gives back its argument even when the root stays as it
    // was, so the real width must come from get_width.
    EXPECT_EQ(atlas.set_width(700), 700) << "the asked value comes back";
    EXPECT_EQ(atlas.get_width(), 200) << "but the root does not pass the maximum";
    EXPECT_TRUE(atlas.set_powerOfTwo(true));
    EXPECT_EQ(atlas.get_width(), 256);

    // The two points are the minimum and the maximum size. Being equal, they fix the width at 200
    // and leave no room to round up.
    PxAtlas small("small", false, 1, false, PxPoint::get(200, 10), PxPoint::get(200, 10));
    EXPECT_FALSE(small.set_powerOfTwo(true)) << "256 would pass the maximum";
    EXPECT_FALSE(small.get_powerOfTwo());

    struct Case {
        double number;
        std::int32_t power;
    };
    // The fraction is dropped before the search, so 64.9 counts as 64, already a power of two,
    // while 65 goes on to 128. Zero and negative numbers give 1.
    for (const auto& c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{64, 64}, Case{65, 128}, Case{64.9, 64}})
        EXPECT_EQ(PxAtlas::getNextPowerOfTwo(c.number), c.power) << c.number;
}

TEST_F(AtlasTest, FramesAndTheGraphicFollowThePlacedImages) {
    PxAtlas atlas("framed");
    EXPECT_EQ(atlas.getAtlasFrames(), nullptr) << "nothing placed, no graphic";
    atlas.addNode(image(16, 8), std::string("a"));
    // Fetched before the second image is placed and queried again afterwards, so the atlas has to
    // go on adding to this same collection.
    const auto frames = atlas.getAtlasFrames();
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(PxG::bitmap->get("framed"), atlas.get_graphic()) << "cached under the atlas name";
    EXPECT_EQ(atlas.get_graphic()->get_atlasFrames(), frames);
    // An image placed once the graphic exists gets its frame at once, and a grown bitmap reaches the graphic.
    atlas.addNode(image(200, 8), std::string("b"));
    ASSERT_NE(frames->getByName("b"), nullptr);
    EXPECT_EQ(atlas.get_graphic()->get_bitmap(), atlas.get_bitmapData());
    EXPECT_EQ(atlas.get_graphic()->width, atlas.get_width());
    const auto frame = frames->getByName("a");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->frame->width, 16) << "the border is not part of the frame";

    const auto imageFrame = atlas.getNode("a")->getImageFrame();
    ASSERT_NE(imageFrame, nullptr);
    EXPECT_EQ(imageFrame->get_frame()->frame->height, 8);

    // Drops the nodes and the cached graphic but leaves the atlas working, unlike destruction,
    // after which nothing more can be placed.
    atlas.clear();
    EXPECT_EQ(PxG::bitmap->get("framed"), nullptr);
    EXPECT_FALSE(atlas.hasNodeWithName("a"));
    EXPECT_EQ(boxOf(atlas.addNode(image(4, 4), std::string("again"))), (Box{0, 0, 5, 5})) << "usable again";
}

TEST_F(AtlasTest, ATileSheetIsPackedOnceWithBordersAndCutBackIntoTiles) {
    PxAtlas atlas("tiles");
    const auto sheet = image(32, 16);
    // The second pass repeats the request and must be served from the node of the first. The size
    // point is made anew each time, since the call changes it and 18 x 18 would ask for a
    // different cut.
    for (int pass = 0; pass < 2; ++pass) {
        const auto tileSize = PxPoint::get(16, 16);
        const auto tiles = atlas.addNodeWithSpacesAndBorders(sheet, std::string("sheet"), tileSize,
                                                             PxPoint::get(2, 2), PxPoint::get(1, 1));
        ASSERT_NE(tiles, nullptr) << pass;
        EXPECT_EQ((std::array<double, 2>{tileSize->x, tileSize->y}), (std::array<double, 2>{18, 18}))
            << "the caller's point is enlarged by the border";
        ASSERT_EQ(tiles->frames.size(), 2u) << pass;
        for (int k = 0; k < 2; ++k) {
            const auto painted = tiles->frames[k]->paint();
            ASSERT_EQ(painted->width(), 16);
            ASSERT_EQ(painted->height(), 16);
            EXPECT_TRUE(samePixels(*painted, *sheet, 16 * k, 0)) << "tile " << k << " pass " << pass;
        }
    }
    EXPECT_EQ(atlas.nodes.size(), 1u) << "packed once";
    // The key holds the tile size as asked for, 16 x 16 and not the enlarged 18 x 18, together
    // with spaces and border, so one sheet cut in different ways gets separate nodes.
    EXPECT_EQ(atlas.nodes.begin()->first, "sheet_FrameSize:16_16_Spaces:2_2_Border:1_1");
    // Two tiles of 16 + 2 x 1 pixels and one space of 2 make 38; the atlas then adds its own
    // border of 1.
    EXPECT_EQ(atlas.nodes.begin()->second->get_width(), 38 + 1);
}

TEST_F(AtlasTest, BatchesArePlacedLargestFirst) {
    const auto keysOf = [](const std::vector<PxAtlasQueueRecord>& records) {
        std::vector<std::string> keys;
        for (const auto& record : records) keys.push_back(record.keyStr);
        return keys;
    };
    PxAtlas plain("plain");
    // All three images cover 400 pixels, so only their width can decide the order.
    std::vector<PxAtlasQueueRecord> records{
        {image(10, 40), "10x40"}, {image(40, 10), "40x10"}, {image(20, 20), "20x20"}};
    plain.addFromAtlasObjects(records);
    // The caller's own vector is sorted, so after the call its records no longer stand in the
    // order given.
    EXPECT_EQ(keysOf(records), (std::vector<std::string>{"40x10", "20x20", "10x40"})) << "widest first";
    EXPECT_EQ(boxOf(plain.getNode("40x10")), (Box{0, 0, 41, 11}));
    EXPECT_EQ(plain.nodes.size(), 3u);

    // With turning allowed the sort goes by area: 900 pixels come before 400.
    PxAtlas turning("turning", false, 1, true);
    std::vector<PxAtlasQueueRecord> two{{image(10, 40), "10x40"}, {image(30, 30), "30x30"}};
    turning.addFromAtlasObjects(two);
    EXPECT_EQ(keysOf(two), (std::vector<std::string>{"30x30", "10x40"})) << "larger area first";

    PxAtlas queued("queued");
    EXPECT_EQ(&queued.generateFromQueue(), &queued) << "no queue: nothing happens";
    EXPECT_TRUE(queued.nodes.empty());
    queued.createQueue().addToQueue(image(4, 4), "small").addToQueue(image(8, 8), "big");
    // One bitmap against no key is refused before anything is queued, so records already waiting
    // are neither lost nor mixed with the new ones.
    EXPECT_EQ(queued.addNodes({image(2, 2)}, {}), nullptr) << "lists of different lengths";
    ASSERT_TRUE(queued._tempStorage.has_value());
    EXPECT_EQ(queued._tempStorage->size(), 2u) << "and the queue is left alone";
    queued.generateFromQueue();
    EXPECT_FALSE(queued._tempStorage.has_value());
    // Queued second and yet at the origin, as a queue is sorted in the same way as a batch.
    // Generating also uses the queue up.
    EXPECT_EQ(boxOf(queued.getNode("big")), (Box{0, 0, 9, 9}));
    EXPECT_NE(queued.addNodes({image(1, 1, 3)}, {"tiny"}), nullptr);
    EXPECT_TRUE(queued.hasNodeWithName("tiny"));
}

TEST_F(AtlasTest, TheLibGdxExportReadsBackAsTheSameRegions) {
    PxAtlas empty("empty");
    EXPECT_EQ(empty.getLibGdxData(), "\nempty\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");

    PxAtlas atlas("export", false, 1, true);
    // The 117 x 31 node leaves 128 - 117 = 11 pixels beside it. The next image needs 31 x 11 with
    // its border and fits that column only when turned.
    atlas.addNode(image(116, 30), std::string("wide"));  // leaves a free 11 x 31 column beside it
    const auto turned = atlas.addNode(image(30, 10), std::string("turned"));
    ASSERT_NE(turned, nullptr);
    ASSERT_TRUE(turned->rotated);
    EXPECT_EQ(boxOf(turned), (Box{117, 0, 11, 31}));
    const std::string text = atlas.getLibGdxData();
    // A turned region is written with its upright size, 31 x 11, though its node in the atlas is
    // 11 x 31; the rotate flag tells a reader to swap the two. Both figures include the border.
    EXPECT_NE(text.find("turned\n  rotate: true\n  xy: 117, 0\nsize: 31, 11\norig: 31, 11\n  offset: 0, 0\n"
                        "  index: -1\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("wide\n  rotate: false\n  xy: 0, 0\nsize: 117, 31\n"), std::string::npos) << text;

    // A blank bitmap is enough here, since only the regions parsed from the text are compared and
    // no pixels.
    const auto readBack =
        PxAtlasFrames::fromLibGdx(std::make_shared<kit::BitmapData>(128, 128, true, 0), text);
    ASSERT_NE(readBack, nullptr);
    ASSERT_NE(readBack->getByName("turned"), nullptr);
    const auto& region = *readBack->getByName("turned")->frame;
    EXPECT_EQ((std::array<double, 4>{region.x, region.y, region.width, region.height}),
              (std::array<double, 4>{117, 0, 11, 31}));
    // A turned region read from libGDX text has angle 90, whereas a frame the packer makes itself
    // has -90, so the two must not be treated as interchangeable.
    EXPECT_EQ(readBack->getByName("turned")->angle, 90);
}

TEST_F(AtlasTest, AtlasesGoAtTheNextStateUnlessTheyPersistWhileInUse) {
    PxAtlas plain("plain");
    PxAtlas kept("kept");
    kept.set_persist(true);
    // Both atlases can use the key "a" because keys belong to one atlas; in the graphic cache they
    // are told apart by the atlas names.
    for (auto* atlas : {&plain, &kept}) atlas->addNode(image(4, 4), std::string("a"));
    const auto graphic = kept.get_graphic();
    graphic->set_useCount(1);
    EXPECT_TRUE(graphic->persist) << "the graphic takes the atlas's persist";

    PxG::signals->preStateCreate.dispatch(nullptr);
    EXPECT_EQ(plain.root, nullptr) << "destroyed";
    EXPECT_EQ(plain.addNode(image(4, 4), std::string("b")), nullptr) << "a destroyed atlas places nothing";
    EXPECT_NE(kept.root, nullptr) << "persists while its graphic is in use";

    // Because the graphic persists, a count of 0 does not remove it by itself; atlas and graphic
    // go together at the following dispatch.
    graphic->set_useCount(0);
    PxG::signals->preStateCreate.dispatch(nullptr);
    EXPECT_EQ(kept.root, nullptr);
    EXPECT_EQ(PxG::bitmap->get("kept"), nullptr);
}

}  // namespace

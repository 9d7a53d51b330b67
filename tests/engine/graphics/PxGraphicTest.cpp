// Tests of PxGraphic: cache keys of the factories, use counting, the collection registry, tile sheets,
// dumping, and what is left of a destroyed graphic.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "GraphicsFixture.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxFramesCollection.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"
#include "engine/graphics/tile/PxDrawTilesItem.hpp"

namespace {

using graphicstest::coordinateBitmap;
using graphicstest::coordinateColor;
using graphicstest::GraphicsTest;
using pxe::graphics::PxGraphic;
using pxe::graphics::PxGraphicsHost;
using pxe::graphics::frames::PxFrame;
using pxe::graphics::frames::PxFrameCollectionType;
using pxe::graphics::frames::PxFramesCollection;
using pxe::graphics::frames::PxImageFrame;
using pxe::graphics::frames::PxTileFrames;
using pxe::math::PxPoint;
using pxe::math::PxRect;

// Makes graphics through PxGraphic's static factories while the fixture's in-memory cache stands
// behind PxGraphicsHost, so what a factory caches can be looked up again through `cache`. The
// earlier tests pin down key strings and when a request is answered with an existing graphic. The
// later ones take a graphic through use counts, collections, dumping and destruction, and inspect
// it through local shared pointers that outlast its place in the cache. Numbered keys come from a
// counter in the cache that starts at 0 for each test, so an expected suffix depends on the order
// of the calls before it.
constexpr const char* ASSET = "pxe/test/pixels.png";  // 2 x 2: red, green / blue, half-transparent white

// The colour goes into the key as a signed 32-bit decimal, so any colour with the top alpha bit
// set gives a negative number: 0x80FF0000 is 2164195328 unsigned, and less 4294967296 that is
// -2130771968. 0x000000FF has that bit clear and stays 255.
TEST_F(GraphicsTest, RectangleKeysAreSizeAndSignedColour) {
    struct Case {
        std::int32_t width, height;
        std::uint32_t color;
        const char* key;
    } cases[] = {
        {16, 16, 0xFFFFFFFFu, "16x16:-1"},
        {8, 4, 0x80FF0000u, "8x4:-2130771968"},
        {3, 5, 0x000000FFu, "3x5:255"},
    };
    for (const auto& c : cases) {
        auto graphic = PxGraphic::fromRectangle(c.width, c.height, static_cast<std::int32_t>(c.color));
        ASSERT_TRUE(graphic->key);
        EXPECT_EQ(*graphic->key, c.key);
        EXPECT_EQ(cache.get(c.key), graphic);
        // The far corner is read because a fill that stopped short of the requested width or
        // height would still show the right colour at (0, 0).
        EXPECT_EQ(graphic->get_bitmap()->getPixel32(c.width - 1, c.height - 1), c.color);
        EXPECT_EQ(PxGraphic::fromRectangle(c.width, c.height, static_cast<std::int32_t>(c.color)), graphic)
            << "a second identical request is served from the cache";
    }
    // A unique request gets a numbered key but is not marked unique: the key alone is.
    auto unique = PxGraphic::fromRectangle(16, 16, -1, true);
    // The first case already holds "16x16:-1", so the cache appends its first number. The tail
    // reads like a colour of -11 but is -1 followed by 1.
    EXPECT_EQ(unique->key, "16x16:-11");
    EXPECT_FALSE(unique->unique);
}

TEST_F(GraphicsTest, AssetGraphicsAreSharedUnlessUniqueOrUncached) {
    auto first = PxGraphic::fromAssetKey(ASSET);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->key, ASSET);
    EXPECT_EQ(first->assetsKey, ASSET);
    EXPECT_EQ((std::pair{first->width, first->height}), (std::pair{2, 2}));
    EXPECT_EQ(PxGraphic::fromAssetKey(ASSET), first);

    auto unique = PxGraphic::fromAssetKey(ASSET, true);
    EXPECT_EQ(unique->key, std::string(ASSET) + "1");
    EXPECT_TRUE(unique->unique);
    EXPECT_NE(unique->get_bitmap(), first->get_bitmap()) << "its own copy of the pixels";
    EXPECT_EQ(unique->get_bitmap()->getPixel32(1, 1), first->get_bitmap()->getPixel32(1, 1));

    // Taken before both the uncached and the failing request, so an entry left behind by either
    // shows up as a difference in size.
    const auto cached = cache.graphics.size();
    auto loose = PxGraphic::fromAssetKey(ASSET, false, "ignored", false);
    EXPECT_FALSE(loose->key);
    EXPECT_FALSE(loose->assetsKey) << "cannot be reloaded";
    EXPECT_FALSE(loose->get_canBeDumped());
    EXPECT_EQ(cache.graphics.size(), cached);

    EXPECT_EQ(PxGraphic::fromAssetKey("pxe/test/missing.png"), nullptr);
    EXPECT_EQ(cache.graphics.size(), cached) << "nothing cached for a missing asset";
}

TEST_F(GraphicsTest, BitmapGraphicsAreFoundByTheBitmapObject) {
    auto asset = PxGraphic::fromAssetKey(ASSET);
    // No key is passed, so the match rests on the identity of the bitmap object; equal pixels
    // alone would not be enough, as the pair further down shows.
    EXPECT_EQ(PxGraphic::fromBitmapData(asset->get_bitmap()), asset);

    auto copy = PxGraphic::fromBitmapData(asset->get_bitmap(), true);
    EXPECT_EQ(copy->key, std::string(ASSET) + "1");
    EXPECT_EQ(copy->assetsKey, ASSET) << "a unique copy can still be reloaded from the same source";

    // Two bitmaps with equal pixels are separate objects and become separate graphics. The asset
    // copy above has used number 1; "pixels" is still free for the first of these, while the
    // second finds it taken and gets 2.
    auto first = PxGraphic::fromBitmapData(coordinateBitmap(2, 2));
    auto second = PxGraphic::fromBitmapData(coordinateBitmap(2, 2));
    EXPECT_EQ(first->key, "pixels");
    EXPECT_EQ(second->key, "pixels2") << "unique numbers are shared by every base and only grow";
    EXPECT_FALSE(first->assetsKey);

    EXPECT_EQ(PxGraphic::fromGraphic(first), first);
    auto cloned = PxGraphic::fromGraphic(asset, true);
    EXPECT_TRUE(cloned->unique);
    EXPECT_EQ(cloned->assetsKey, ASSET);
    EXPECT_NE(cloned->get_bitmap(), asset->get_bitmap());
    EXPECT_EQ(cache.get(*cloned->key), cloned);
}

TEST_F(GraphicsTest, ClassGraphicsAreKeyedByTheClassNameAndReloadFromIt) {
    // Counts calls of the class's function, which tells a cache hit (still 1) from a reload (2).
    // The lambda holds it by reference, so it must stay alive for as long as the graphic may be
    // reloaded.
    int made = 0;
    auto checker = std::make_shared<pxe::graphics::PxBitmapClass>(
        pxe::graphics::PxBitmapClass{"assets.images.Checker", [&made](std::int32_t, std::int32_t) {
                                         ++made;
                                         return coordinateBitmap(3, 2);
                                     }});
    auto graphic = PxGraphic::fromClass(checker);
    EXPECT_EQ(graphic->key, "assets.images.Checker");
    EXPECT_EQ(graphic->assetsClass, checker);
    EXPECT_TRUE(graphic->get_canBeDumped());
    EXPECT_EQ(PxGraphic::fromClass(checker), graphic);
    EXPECT_EQ(made, 1);
    auto reloaded = graphic->getBitmapFromSystem();
    EXPECT_EQ(made, 2);
    EXPECT_EQ(reloaded->getPixel32(2, 1), coordinateColor(2, 1));

    // A class whose function yields null still gets a graphic, 0 x 0 and without a bitmap, so a
    // non-null result from fromClass does not prove that there are pixels.
    auto notABitmap = std::make_shared<pxe::graphics::PxBitmapClass>(
        pxe::graphics::PxBitmapClass{"assets.Sound", [](std::int32_t, std::int32_t) { return nullptr; }});
    auto empty = PxGraphic::fromClass(notABitmap);
    EXPECT_EQ(empty->get_bitmap(), nullptr);
    EXPECT_EQ((std::pair{empty->width, empty->height}), (std::pair{0, 0}));
    EXPECT_EQ(empty->getBitmapFromSystem(), nullptr);
    empty->undump();
    EXPECT_FALSE(empty->isDumped) << "a source that yields nothing keeps the old bitmap";
}

// The key is the parent's key, a colon, and then the frame's name or, for want of one, its
// rectangle in the parent, which keeps the unnamed tiles of one sheet apart.
TEST_F(GraphicsTest, FrameGraphicsAreKeyedByParentAndFrameName) {
    auto sheet = PxGraphic::fromBitmapData(coordinateBitmap(32, 16), false, "a");
    auto tiles = PxTileFrames::fromGraphic(sheet, PxPoint::get(16, 16));

    auto unnamed = PxGraphic::fromFrame(tiles->frames[0]);
    EXPECT_EQ(unnamed->key, "a:(x: 0 | y: 0 | w: 16 | h: 16)");
    EXPECT_FALSE(unnamed->get_imageFrame()->get_frame()->name);
    EXPECT_EQ(PxGraphic::fromFrame(tiles->frames[0], false, std::nullopt, false), unnamed)
        << "the cache is consulted even without caching";

    // Must be set before fromFrame is called, as the key is formed from the name during that call.
    tiles->frames[1]->name = "right";
    auto named = PxGraphic::fromFrame(tiles->frames[1]);
    EXPECT_EQ(named->key, "a:right");
    EXPECT_EQ(named->get_imageFrame()->get_frame()->name, "right");
    // Pixel (0, 0) of the tile is column 16 of the sheet, so red is 160. The colour scheme holds
    // only up to 25 columns and this sheet has 32, so a probe further right could not be read as
    // 10 x column.
    EXPECT_EQ(named->get_bitmap()->getPixel32(0, 0), coordinateColor(16, 0)) << "painted from the frame";
    EXPECT_EQ((std::pair{named->width, named->height}), (std::pair{16, 16}));
}

TEST_F(GraphicsTest, CachingWithoutAnInstalledCacheIsAClearError) {
    // The fixture's constructor has installed a cache, so it is taken out again here. TearDown
    // clears the hook in any case, and the next test's fixture installs its own.
    PxGraphicsHost::bitmap = nullptr;
    EXPECT_THROW(PxGraphic::fromRectangle(4, 4, -1), std::logic_error);
    auto loose = PxGraphic::fromBitmapData(coordinateBitmap(2, 2), false, std::nullopt, false);
    ASSERT_NE(loose, nullptr);
    loose->set_useCount(0);
    EXPECT_TRUE(loose->get_bitmap()->disposed())
        << "with no cache to leave, a graphic without users is destroyed";
}

TEST_F(GraphicsTest, UseCountOfZeroRemovesOnlyDroppableGraphics) {
    // Either persist or a cleared destroyOnNoUse is enough to keep a graphic that has no users.
    // The uncached row is removed too, yet its cache lookup is empty for another reason: it was
    // never entered.
    struct Case {
        const char* name;
        bool persist, destroyOnNoUse, cached, removed;
    } cases[] = {
        {"plain", false, true, true, true},
        {"persisting", true, true, true, false},
        {"kept on no use", false, false, true, false},
        {"uncached", false, true, false, true},
    };
    for (const auto& c : cases) {
        auto graphic =
            PxGraphic::fromBitmapData(coordinateBitmap(4, 4), false, std::string(c.name), c.cached);
        graphic->persist = c.persist;
        // Stored directly: only a change to true runs the removal check.
        if (!c.destroyOnNoUse) graphic->set_destroyOnNoUse(false);
        // Raised first, so that reaching 0 is a real change, as when the last of several users
        // lets go.
        graphic->set_useCount(2);
        graphic->set_useCount(0);
        EXPECT_EQ(graphic->get_useCount(), 0) << c.name;
        // The local pointer keeps the object alive after the cache has erased its entry, so its
        // bitmap can still be asked whether it was disposed.
        EXPECT_EQ(graphic->get_bitmap()->disposed(), c.removed) << c.name;
        EXPECT_EQ(cache.get(c.name) != nullptr, c.cached && !c.removed) << c.name;
    }
}

TEST_F(GraphicsTest, SwitchingDestroyOnNoUseOnRemovesUnusedKeyedGraphics) {
    auto keyed = PxGraphic::fromRectangle(4, 4, -1);
    // The flag starts on, so it is switched off first to make the next call a change. The use
    // count has been 0 all along, and the graphic therefore goes at once, without any call to
    // set_useCount.
    keyed->set_destroyOnNoUse(false);
    keyed->set_destroyOnNoUse(true);
    EXPECT_EQ(cache.get("4x4:-1"), nullptr);
    EXPECT_TRUE(keyed->get_bitmap()->disposed());

    auto loose = PxGraphic::fromBitmapData(coordinateBitmap(4, 4), false, std::nullopt, false);
    loose->set_destroyOnNoUse(false);
    loose->set_destroyOnNoUse(true);
    EXPECT_TRUE(loose->get_destroyOnNoUse());
    EXPECT_FALSE(loose->get_bitmap()->disposed()) << "without a key only the flag is stored";
}

// Records the order in which a graphic destroys its collections.
class RecordingCollection : public PxFramesCollection {
public:
    RecordingCollection(const std::shared_ptr<PxGraphic>& parent_, PxFrameCollectionType type_,
                        std::string label_, std::vector<std::string>* log_)
        : PxFramesCollection(parent_, type_), label(std::move(label_)), log(log_) {}
    // The returned pointer may be dropped: the registry test does so, and the graphic still holds
    // the collection and destroys it later.
    static std::shared_ptr<RecordingCollection> create(const std::shared_ptr<PxGraphic>& parent,
                                                       PxFrameCollectionType type, std::string label,
                                                       std::vector<std::string>* log) {
        return make<RecordingCollection>(parent, type, std::move(label), log);
    }
    // Logs before the base class does its work, so the entry marks the moment the graphic reached
    // this collection.
    void destroy() override {
        log->push_back(label);
        PxFramesCollection::destroy();
    }
    std::string label;
    // Not owned; the vector must outlive every destroy of a collection that writes to it.
    std::vector<std::string>* log;
};

TEST_F(GraphicsTest, RegistryKeepsCollectionsByTypeAndDestroysThemInTypeOrder) {
    auto graphic = PxGraphic::fromRectangle(8, 8, -1);
    std::vector<std::string> log;
    RecordingCollection::create(graphic, PxFrameCollectionType::TILES, "tiles 1", &log);
    RecordingCollection::create(graphic, PxFrameCollectionType::IMAGE, "image 1", &log);
    RecordingCollection::create(graphic, PxFrameCollectionType::TILES, "tiles 2", &log);
    auto untyped = PxFramesCollection::create(graphic, std::nullopt);

    EXPECT_EQ(graphic->getFramesCollections(PxFrameCollectionType::TILES).size(), 2u);
    EXPECT_EQ(graphic->getFramesCollections(PxFrameCollectionType::IMAGE).size(), 1u);
    EXPECT_TRUE(graphic->getFramesCollections(PxFrameCollectionType::ATLAS).empty());
    EXPECT_EQ(graphic->frameCollectionTypes,
              (std::vector{PxFrameCollectionType::TILES, PxFrameCollectionType::IMAGE,
                           PxFrameCollectionType::ATLAS}))
        << "a type asked for gets a list that is then kept; the untyped collection is in none";

    // Called here and not left to TearDown: the graphic is still in the cache's map, and TearDown
    // destroys it again after the log has gone out of scope. By then its registry is empty, so no
    // collection writes to the dead vector.
    graphic->destroy();
    // Types come in the order they were first registered and collections within a type in order of
    // creation, so "tiles 2" goes before "image 1" although it was made after it.
    EXPECT_EQ(log, (std::vector<std::string>{"tiles 1", "tiles 2", "image 1"}));
    EXPECT_TRUE(graphic->frameCollections.empty());
    graphic->destroy();  // a second destroy is harmless
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(GraphicsTest, TileSheetIsMadeOnceAndFollowsTheBitmap) {
    auto graphic = PxGraphic::fromBitmapData(coordinateBitmap(4, 4));
    const auto sheet = graphic->get_tilesheet();
    EXPECT_EQ(sheet->bitmap(), graphic->get_bitmap());
    EXPECT_EQ(graphic->get_tilesheet(), sheet);

    // 8 x 2 differs from 4 x 4 in both directions, so a stale width or a stale height would each
    // be noticed.
    auto replacement = coordinateBitmap(8, 2);
    graphic->set_bitmap(replacement);
    EXPECT_EQ((std::pair{graphic->width, graphic->height}), (std::pair{8, 2}));
    EXPECT_EQ(graphic->get_tilesheet()->bitmap(), replacement)
        << "an existing sheet is rebuilt over the new bitmap";

    graphic->set_bitmap(nullptr);
    EXPECT_EQ(graphic->get_bitmap(), replacement) << "a null bitmap is ignored";
}

TEST_F(GraphicsTest, OnlyGraphicsWithASourceAreDumpedAndReloaded) {
    auto sourceless = PxGraphic::fromBitmapData(coordinateBitmap(2, 2));
    sourceless->dump();
    EXPECT_FALSE(sourceless->isDumped);

    auto asset = PxGraphic::fromAssetKey(ASSET);
    // Keeping the old bitmap also keeps its address in use, so the pointer comparison below cannot
    // be misled by a new bitmap allocated in the same place.
    const auto loaded = asset->get_bitmap();
    asset->dump();
    EXPECT_TRUE(asset->isDumped);
    const auto sheet = asset->get_tilesheet();
    EXPECT_TRUE(asset->isDumped) << "reading the sheet undumps only for the moment";
    EXPECT_NE(asset->get_bitmap(), loaded) << "undumping reloads the bitmap from its asset";
    EXPECT_EQ(sheet->bitmap(), asset->get_bitmap());
    EXPECT_EQ(asset->get_bitmap()->getPixel32(0, 0), 0xFFFF0000u);

    asset->undump();
    EXPECT_FALSE(asset->isDumped);
}

TEST_F(GraphicsTest, EmptyFrameHasASizeButNoPixels) {
    auto graphic = PxGraphic::fromRectangle(8, 8, -1);
    // Larger than the 8 x 8 graphic, as an empty frame's size is not bounded by its parent. A weak
    // point is given up to the call, so afterwards only its pool flag is read.
    auto size = PxPoint::weak(16, 24);
    auto frame = graphic->getEmptyFrame(size);
    EXPECT_TRUE(size->_inPool) << "a weak size goes back to its pool";
    EXPECT_EQ(frame->type, pxe::graphics::frames::PxFrameType::EMPTY);
    EXPECT_TRUE(frame->frame->get_isEmpty());
    EXPECT_EQ((std::pair{frame->sourceSize->x, frame->sourceSize->y}), (std::pair{16.0, 24.0}));
    EXPECT_EQ(frame->get_parent(), graphic);
}

TEST_F(GraphicsTest, DestroyedGraphicLeavesSafeEmptyHandles) {
    auto graphic = PxGraphic::fromBitmapData(coordinateBitmap(32, 16), false, "sheet");
    auto tiles = PxTileFrames::fromGraphic(graphic, PxPoint::get(16, 16));
    auto inCollection = tiles->frames[1];
    // Copied while the graphic is alive. Destroying the collection strips its own frames of
    // rectangle and parent, whereas this copy keeps both, which gives two kinds of leftover frame
    // to try.
    auto loose = inCollection->copyTo();  // in no collection, still pointing at the graphic

    graphic->set_useCount(1);
    graphic->set_useCount(0);  // the cache drops and destroys it
    ASSERT_EQ(cache.get("sheet"), nullptr);

    EXPECT_EQ((std::pair{graphic->width, graphic->height}), (std::pair{32, 16})) << "sizes are kept";
    EXPECT_TRUE(tiles->frames.empty()) << "its collections are destroyed with it";
    EXPECT_EQ(inCollection->frame, nullptr);
    EXPECT_EQ(inCollection->get_parent(), nullptr);

    // Frames of the destroyed graphic paint and draw nothing.
    auto painted = loose->paint();
    // The copy still paints, but only transparent pixels; the stripped frame below has no size
    // left and gives a bitmap of width 0.
    EXPECT_EQ(painted->getPixel32(0, 0), 0u);
    EXPECT_EQ(inCollection->paint()->width(), 0);
    pxe::graphics::tile::PxDrawTilesItem batch;
    batch.graphics = graphic;
    batch.addQuad(*inCollection, pxe::math::PxMatrix());
    EXPECT_EQ(batch.position, 0) << "a destroyed frame adds no quad";

    // Once the last owner lets go, a frame that still looks back at the graphic finds nothing.
    batch.graphics = nullptr;
    // The batch, the collection and the local pointer are released in turn. The copied frame
    // outlives them all without keeping its parent alive, so its link to the graphic is not an
    // owning one.
    tiles = nullptr;
    graphic = nullptr;
    EXPECT_EQ(loose->get_parent(), nullptr);
    EXPECT_EQ(loose->paint()->getPixel32(15, 15), 0u);
    EXPECT_NE(PxGraphic::fromFrame(loose), nullptr)
        << "a frame of a vanished graphic still gives a (blank) graphic";
}

}  // namespace

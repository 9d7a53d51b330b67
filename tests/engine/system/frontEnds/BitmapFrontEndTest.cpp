// Tests of the bitmap cache front end: keys, lookups, removal, the sweeps and the white pixel, through
// PxG.bitmap.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../../CacheFixture.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"

namespace {

using cachetest::CacheTest;
using pxe::graphics::PxGraphic;
using pxe::math::PxPoint;
using pxe::math::PxRect;

constexpr const char* ASSET = "pxe/test/pixels.png";  // 2 x 2: red, green / blue, half-transparent white

// Puts a graphic straight into the cache under the given key. Each call makes its own 1 x 1
// bitmap, so destroying one graphic never disposes the bitmap of another.
std::shared_ptr<PxGraphic> stored(pxe::system::frontEnds::BitmapFrontEnd& cache, const std::string& key) {
    return cache.addGraphic(std::make_shared<PxGraphic>(key, std::make_shared<kit::BitmapData>(1, 1)));
}

// Reads destruction from the bitmap's disposed flag. The caller must still hold the graphic, since
// the cache may have let go of it already.
bool destroyed(const std::shared_ptr<PxGraphic>& graphic) {
    return graphic->get_bitmap()->disposed();
}

TEST_F(CacheTest, UniqueKeysNumberFromOneSharedCounter) {
    // Asking for a key does not reserve it. The key only counts as taken once a graphic is stored
    // under it, hence the stored call after each check.
    EXPECT_EQ(cache().getUniqueKey(), "pixels") << "a free base key is used as it is";
    stored(cache(), "pixels");
    EXPECT_EQ(cache().getUniqueKey(), "pixels1");
    stored(cache(), "pixels1");
    EXPECT_EQ(cache().getUniqueKey(), "pixels2");
    stored(cache(), "hero");
    // The counter moves on even when the key it produced is never stored: pixels2 was only asked
    // for, yet hero gets 3.
    EXPECT_EQ(cache().getUniqueKey("hero"), "hero3") << "2 went to pixels2";

    // A new front end starts counting again.
    pxe::PxG::resetStatics();
    // The cache is empty after the reset, so both base keys have to be stored again before a
    // numbered key can come out.
    stored(cache(), "pixels");
    EXPECT_EQ(cache().getUniqueKey(), "pixels1");
    stored(cache(), "hero");
    EXPECT_EQ(cache().getUniqueKey("hero"), "hero2") << "after pixels1 the shared counter gives hero2";
}

TEST_F(CacheTest, GenerateKeyPrefersTheUserKeyAndNeverGivesNone) {
    stored(cache(), "taken");
    // The user key wins over the system key, and without either the base key pixels is used. The
    // unique flag then works on the chosen key: taken is in the cache and becomes taken1, while
    // fresh is free and stays as it is.
    const struct {
        std::optional<std::string> system, user;
        bool unique;
        const char* key;
    } cases[] = {
        {"sys", "user", false, "user"},
        {"sys", std::nullopt, false, "sys"},
        {std::nullopt, std::nullopt, false, "pixels"},
        {"taken", std::nullopt, false, "taken"},
        {"taken", std::nullopt, true, "taken1"},
        {std::nullopt, "fresh", true, "fresh"},
    };
    for (const auto& c : cases) EXPECT_EQ(cache().generateKey(c.system, c.user, c.unique), c.key);
}

TEST_F(CacheTest, SpacedAndBorderedKeysNameEachGivenPart) {
    // The region is the last argument but the first part of the key. Parts passed as null or left
    // out add nothing to it.
    EXPECT_EQ(cache().getKeyWithSpacesAndBorders("map", PxPoint::get(16, 16), nullptr, nullptr,
                                                 PxRect::get(0, 0, 32, 16)),
              "map_Region:0_0_32_16_FrameSize:16_16");
    EXPECT_EQ(cache().getKeyWithSpacesAndBorders("tiles.png", PxPoint::get(16, 16), PxPoint::get(2, 2)),
              "tiles.png_FrameSize:16_16_Spaces:2_2");
    EXPECT_EQ(cache().getKeyWithSpacesAndBorders("map", nullptr, nullptr, PxPoint::get(1, 1)),
              "map_Border:1_1");
    // Whole numbers are written without a decimal point and fractions with one, so 0.5 and 16
    // become 0.5_16.
    EXPECT_EQ(cache().getKeyWithSpacesAndBorders("m", PxPoint::get(0.5, 16)), "m_FrameSize:0.5_16");
}

TEST_F(CacheTest, AddTakesGraphicsBitmapsAndAssetIds) {
    auto fromAsset = cache().add(std::string(ASSET));
    ASSERT_NE(fromAsset, nullptr);
    EXPECT_EQ(fromAsset->key, ASSET);
    EXPECT_EQ(cache().add(std::string(ASSET)), fromAsset) << "a repeated load is served from the cache";
    EXPECT_EQ(cache().add(fromAsset), fromAsset);
    // An asset that cannot be found gives null, so callers have to check the result before using
    // it.
    EXPECT_EQ(cache().add(std::string("pxe/test/missing.png")), nullptr);

    auto bitmap = std::make_shared<kit::BitmapData>(3, 3);
    auto fromBitmap = cache().add(bitmap);
    EXPECT_EQ(fromBitmap->key, "pixels");
    EXPECT_EQ(cache().add(bitmap), fromBitmap) << "the same bitmap object finds its graphic";
    EXPECT_EQ(cache().findKeyForBitmap(bitmap), "pixels");
    // The lookup goes by object and not by content: a second 3 x 3 bitmap has no key although it
    // is the same size.
    EXPECT_EQ(cache().findKeyForBitmap(std::make_shared<kit::BitmapData>(3, 3)), std::nullopt);

    auto solid = cache().create(4, 2, 0xFF00FF00);
    // The same size and colour lead back to the graphic already made, so two callers that ask for
    // equal rectangles share one graphic and its bitmap.
    EXPECT_EQ(cache().create(4, 2, 0xFF00FF00), solid);
    // (3, 1) is the last pixel of a 4 x 2 bitmap, so the fill reaches the far corner.
    EXPECT_EQ(solid->get_bitmap()->getPixel32(3, 1), 0xFF00FF00u);
    EXPECT_TRUE(cache().checkCache(*solid->key));

    // The graphics package reaches this very cache.
    EXPECT_EQ(PxGraphic::fromAssetKey(ASSET), fromAsset);
}

TEST_F(CacheTest, RemovalForgetsTheKeyAndDestroysOnlyWhereSaid) {
    // The local pointer outlives the cache entry, which allows the bitmap to be checked after the
    // key is gone.
    auto kept = stored(cache(), "kept");
    cache().removeKey(std::string("kept"));
    EXPECT_EQ(cache().get("kept"), nullptr);
    EXPECT_FALSE(destroyed(kept)) << "removeKey leaves the graphic intact";

    // The kit's own cached bitmap under the key is forgotten too.
    auto kitCached = kit::Assets::getBitmapData(ASSET);
    stored(cache(), ASSET);
    cache().removeKey(std::string(ASSET));
    EXPECT_NE(kit::Assets::getBitmapData(ASSET), kitCached);

    auto byKey = stored(cache(), "byKey");
    cache().removeByKey(std::string("byKey"));
    EXPECT_EQ(cache().get("byKey"), nullptr);
    EXPECT_TRUE(destroyed(byKey));
    // An unknown key and a null graphic are both accepted and change nothing.
    cache().removeByKey(std::string("missing"));
    cache().remove(nullptr);

    auto removed = stored(cache(), "removed");
    cache().remove(removed);
    EXPECT_EQ(cache().get("removed"), nullptr);
    EXPECT_TRUE(destroyed(removed));
}

TEST_F(CacheTest, RemoveIfNoUseTakesExactlyZeroAndNotPersistent) {
    auto negative = stored(cache(), "negative");
    // Setting a use count can itself remove a graphic, as the chained test below relies on, so
    // destroyOnNoUse is switched off before the count goes negative.
    negative->set_destroyOnNoUse(false);
    negative->set_useCount(-1);
    auto persistent = stored(cache(), "persistent");
    persistent->persist = true;
    // A new graphic starts with a use count of 0 but stays in the cache, because nothing has
    // lowered its count. It goes only when removeIfNoUse looks at it.
    auto unused = stored(cache(), "unused");
    auto used = stored(cache(), "used");
    used->set_useCount(1);

    for (const auto& graphic : {negative, persistent, unused, used}) cache().removeIfNoUse(graphic);
    EXPECT_EQ(cache().get("negative"), negative) << "a count below 0 is not exactly 0";
    EXPECT_EQ(cache().get("persistent"), persistent);
    EXPECT_EQ(cache().get("used"), used);
    EXPECT_EQ(cache().get("unused"), nullptr);
    EXPECT_TRUE(destroyed(unused));
}

TEST_F(CacheTest, SweepsKeepWhatIsUsedOrPersistent) {
    // Builds the same five graphics for both sweeps, one for each reason to stay and a plain one
    // with none, so the two results can be compared key by key.
    auto build = [&] {
        auto used = stored(cache(), "used");
        used->set_useCount(1);
        auto persistent = stored(cache(), "persistent");
        persistent->persist = true;
        auto kept = stored(cache(), "keptWhenUnused");
        kept->set_destroyOnNoUse(false);
        auto negative = stored(cache(), "negative");
        negative->set_destroyOnNoUse(false);
        negative->set_useCount(-2);
        stored(cache(), "plain");
    };

    build();
    // clearCache spares a graphic only if its count is above 0 or it is persistent. A count of -2
    // does not qualify as use.
    cache().clearCache();
    EXPECT_NE(cache().get("used"), nullptr);
    EXPECT_NE(cache().get("persistent"), nullptr);
    EXPECT_EQ(cache().get("keptWhenUnused"), nullptr)
        << "a state switch drops it whatever destroyOnNoUse says";
    EXPECT_EQ(cache().get("negative"), nullptr);
    EXPECT_EQ(cache().get("plain"), nullptr);

    // The first sweep left two graphics behind, so the cache is emptied before the five are built
    // again under the same keys.
    cache().reset();
    build();
    cache().clearUnused();
    EXPECT_NE(cache().get("used"), nullptr);
    EXPECT_NE(cache().get("persistent"), nullptr);
    EXPECT_NE(cache().get("keptWhenUnused"), nullptr) << "clearUnused honours destroyOnNoUse";
    EXPECT_NE(cache().get("negative"), nullptr);
    EXPECT_EQ(cache().get("plain"), nullptr);

    // Fetched before the reset, since the key finds nothing afterwards.
    auto persistent = cache().get("persistent");
    cache().reset();
    EXPECT_TRUE(cache().get_cache().empty());
    EXPECT_TRUE(destroyed(persistent)) << "a reset takes persistent graphics as well";
}

TEST_F(CacheTest, AGraphicThatDestroysAnotherDuringASweepDoesNoHarm) {
    // Destroying the first graphic drops the second one's last use, which removes it from the cache while
    // the sweep is still walking.
    struct Chained : PxGraphic {
        using PxGraphic::PxGraphic;
        std::shared_ptr<PxGraphic> next;
        // The order matters: the linked graphic loses its last use first, while this one is still
        // in the middle of being destroyed, and only then does the base class dispose of this
        // bitmap.
        void destroy() override {
            if (next) next->set_useCount(0);
            next = nullptr;
            PxGraphic::destroy();
        }
    };
    auto first = std::make_shared<Chained>(std::string("a"), std::make_shared<kit::BitmapData>(1, 1));
    cache().addGraphic(first);
    auto second = stored(cache(), "b");
    // With a count of 1 the second graphic would survive the sweep by itself. It can only
    // disappear because destroying the first lowers the count to 0.
    second->set_useCount(1);
    first->next = second;
    stored(cache(), "c");

    cache().clearCache();
    // An empty cache also shows that the walk still got to c after b had vanished from under it.
    EXPECT_TRUE(cache().get_cache().empty());
    EXPECT_TRUE(destroyed(second));
}

// get_whitePixel returns a frame, and the graphic behind it is a 10 x 10 white bitmap cached under
// whitePixels. The persist flag is what carries it through clearCache.
TEST_F(CacheTest, TheWhitePixelIsMadeOnceAndSurvivesStateSwitches) {
    auto white = cache().get_whitePixel();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(cache().get_whitePixel(), white);
    // Two requests have left a single entry in the cache.
    ASSERT_EQ(cache().get_cache().size(), 1u);
    auto graphic = cache().get("whitePixels");
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(graphic->persist);
    EXPECT_EQ(graphic->width, 10);
    EXPECT_EQ(graphic->get_bitmap()->getPixel32(9, 9), 0xFFFFFFFFu);
    EXPECT_EQ(white->get_parent(), graphic);

    cache().clearCache();
    EXPECT_EQ(cache().get("whitePixels"), graphic);

    cache().reset();
    auto again = cache().get_whitePixel();
    // The old frame is still held in white, so the new one cannot be allocated at the same address
    // and the comparison means what it says.
    EXPECT_NE(again, white) << "made again once a reset destroyed it";
    EXPECT_NE(cache().get("whitePixels"), nullptr);
}

// Both bitmaps get the same foreign colour at (0, 0). Only the graphic added by asset id has a
// source to return to, and its red corner comes back; the other keeps the overwritten pixel and
// does not return to its initial green.
TEST_F(CacheTest, AssetReloadRestoresAssetBackedGraphicsOnly) {
    auto asset = cache().add(std::string(ASSET));
    asset->get_bitmap()->setPixel32(0, 0, 0xFF123456);
    auto plain = cache().add(std::make_shared<kit::BitmapData>(1, 1, true, 0xFF00FF00));
    plain->get_bitmap()->setPixel32(0, 0, 0xFF123456);

    cache().onAssetsReload();
    EXPECT_EQ(asset->get_bitmap()->getPixel32(0, 0), 0xFFFF0000u) << "reloaded from its asset";
    EXPECT_EQ(plain->get_bitmap()->getPixel32(0, 0), 0xFF123456u) << "nothing to reload it from";
}

}  // namespace

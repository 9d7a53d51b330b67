// The embedded-asset lookup: ids, types and unknown ids.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/Assets.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Event.hpp"
#include "kit/EventDispatcher.hpp"
#include "kit/Font.hpp"
#include "test_assets.hpp"

namespace {

TEST(Assets, FindsEmbeddedFilesByIdAndType) {
    // Each test registers the library itself, so it also works when run alone or in another order.
    kit::Assets::registerLibrary(test_assets_files());
    EXPECT_TRUE(kit::Assets::exists("pxe/test/hello.txt"));
    EXPECT_TRUE(kit::Assets::exists("pxe/test/hello.txt", kit::AssetType::Text));
    // An id that exists under another type counts as absent when a type is given.
    EXPECT_FALSE(kit::Assets::exists("pxe/test/hello.txt", kit::AssetType::Image));
    // value() throws on an empty result, so a missing file fails the test here too.
    EXPECT_EQ(kit::Assets::getText("pxe/test/hello.txt").value(), "Hello from the embedded test assets.\n");
    auto texts = kit::Assets::list(kit::AssetType::Text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "pxe/test/hello.txt"), texts.end());
}

TEST(Assets, UnknownIdsGiveNothing) {
    kit::Assets::registerLibrary(test_assets_files());
    EXPECT_FALSE(kit::Assets::exists("pxe/test/missing.txt"));
    EXPECT_FALSE(kit::Assets::getText("pxe/test/missing.txt").has_value());
    // An empty id is treated like any unknown one and gives no bytes.
    EXPECT_TRUE(kit::Assets::getBytes("").empty());
}

}  // namespace

namespace {

TEST(Assets, DecodesImagesWithAndWithoutTheCache) {
    kit::Assets::registerLibrary(test_assets_files());
    EXPECT_TRUE(kit::Assets::exists("pxe/test/pixels.png", kit::AssetType::Image));
    auto bitmap = kit::Assets::getBitmapData("pxe/test/pixels.png");
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->width(), 2);
    ASSERT_EQ(bitmap->height(), 2);
    // Pixels read as ARGB. The last one keeps full white beside its half alpha, so colours come
    // back without being multiplied by it.
    EXPECT_EQ(bitmap->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(bitmap->getPixel32(1, 0), 0xFF00FF00u);
    EXPECT_EQ(bitmap->getPixel32(0, 1), 0xFF0000FFu);
    EXPECT_EQ(bitmap->getPixel32(1, 1), 0x80FFFFFFu);
    // Compares pointers: a second request returns the very same bitmap from the cache, while
    // passing false below decodes a separate one.
    EXPECT_EQ(kit::Assets::getBitmapData("pxe/test/pixels.png"), bitmap);
    auto fresh = kit::Assets::getBitmapData("pxe/test/pixels.png", false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, bitmap);
    kit::Assets::removeBitmapData("pxe/test/pixels.png");
    // After the removal the image is decoded again. The old bitmap is still held by this test, so
    // the new one cannot have the same address by chance.
    EXPECT_NE(kit::Assets::getBitmapData("pxe/test/pixels.png"), bitmap);
}

TEST(Assets, UnknownOrMistypedIdsGiveNull) {
    kit::Assets::registerLibrary(test_assets_files());
    EXPECT_EQ(kit::Assets::getBitmapData("pxe/test/missing.png"), nullptr);
    // This file exists but holds text, so decoding it as an image or a font must give null.
    EXPECT_EQ(kit::Assets::getBitmapData("pxe/test/hello.txt"), nullptr);
    EXPECT_EQ(kit::Assets::getFont("pxe/test/hello.txt"), nullptr);
    EXPECT_EQ(kit::Assets::getFont("pxe/fonts/none.ttf"), nullptr);
}

TEST(Assets, AnnouncesLibraryChanges) {
    int changes = 0;
    auto id = kit::Assets::events().addEventListener(kit::Event::CHANGE, [&](kit::Event&) { ++changes; });
    kit::Assets::registerLibrary(test_assets_files());
    EXPECT_EQ(changes, 1);
    // The listener refers to a local variable and the dispatcher outlives the test, so a later
    // registration would otherwise write to a variable that is gone.
    kit::Assets::events().removeEventListener(kit::Event::CHANGE, id);
}

}  // namespace

// The embedded-asset lookup: ids, types and unknown ids.
#include <gtest/gtest.h>

#include "kit/Assets.hpp"
#include "test_assets.hpp"

namespace {

TEST(Assets, FindsEmbeddedFilesByIdAndType) {
    kit::Assets::registerLibrary(test_assets_files());
    EXPECT_TRUE(kit::Assets::exists("pxe/test/hello.txt"));
    EXPECT_TRUE(kit::Assets::exists("pxe/test/hello.txt", kit::AssetType::Text));
    EXPECT_FALSE(kit::Assets::exists("pxe/test/hello.txt", kit::AssetType::Image));
    EXPECT_EQ(kit::Assets::getText("pxe/test/hello.txt").value(), "Hello from the embedded test assets.\n");
    auto texts = kit::Assets::list(kit::AssetType::Text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "pxe/test/hello.txt"), texts.end());
}

TEST(Assets, UnknownIdsGiveNothing) {
    kit::Assets::registerLibrary(test_assets_files());
    EXPECT_FALSE(kit::Assets::exists("pxe/test/missing.txt"));
    EXPECT_FALSE(kit::Assets::getText("pxe/test/missing.txt").has_value());
    EXPECT_TRUE(kit::Assets::getBytes("").empty());
}

}  // namespace

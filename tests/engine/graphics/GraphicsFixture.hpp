// A stand-in graphic cache for the graphics tests, the fixture that installs it, and test images.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/graphics/IPxBitmapCache.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/PxGraphicsHost.hpp"
#include "engine/math/PxRect.hpp"
#include "kit/Assets.hpp"
#include "kit/BitmapData.hpp"
#include "test_assets.hpp"

namespace graphicstest {

using pxe::graphics::IPxBitmapCache;
using pxe::graphics::PxGraphic;
using pxe::graphics::PxGraphicSource;

// Keeps graphics by key in key order and hands out numbered keys as the bitmap front end does; only what
// the graphics package asks of the cache.
class TestBitmapCache : public IPxBitmapCache {
public:
    std::shared_ptr<PxGraphic> add(const PxGraphicSource& source, bool unique,
                                   const std::optional<std::string>& key) override {
        if (auto graphic = std::get_if<std::shared_ptr<PxGraphic>>(&source))
            return PxGraphic::fromGraphic(*graphic, unique, key);
        if (auto bitmap = std::get_if<std::shared_ptr<kit::BitmapData>>(&source))
            return PxGraphic::fromBitmapData(*bitmap, unique, key);
        return PxGraphic::fromAssetKey(std::get<std::string>(source), unique, key);
    }
    std::shared_ptr<PxGraphic> addGraphic(const std::shared_ptr<PxGraphic>& graphic) override {
        graphics[graphic->key.value_or("null")] = graphic;
        return graphic;
    }
    std::shared_ptr<PxGraphic> get(const std::string& key) override {
        const auto found = graphics.find(key);
        return found == graphics.end() ? nullptr : found->second;
    }
    std::optional<std::string> findKeyForBitmap(const std::shared_ptr<kit::BitmapData>& bitmap) override {
        for (const auto& [key, graphic] : graphics)
            if (graphic->get_bitmap() == bitmap) return key;
        return std::nullopt;
    }
    std::string generateKey(const std::optional<std::string>& systemKey,
                            const std::optional<std::string>& userKey, bool unique) override {
        const std::optional<std::string> chosen = userKey ? userKey : systemKey;
        if (unique || !chosen) return uniqueKey(chosen.value_or("pixels"));
        return *chosen;
    }
    void remove(const std::shared_ptr<PxGraphic>& graphic) override {
        if (!graphic) return;
        if (graphic->key) graphics.erase(*graphic->key);
        graphic->destroy();
    }

    std::map<std::string, std::shared_ptr<PxGraphic>> graphics;

private:
    std::string uniqueKey(const std::string& base) {
        if (!graphics.count(base)) return base;
        std::string key;
        do key = base + std::to_string(++lastUnique);
        while (graphics.count(key));
        return key;
    }
    int lastUnique = 0;
};

// Installs the stand-in cache (and tile rendering) for each test and empties it afterwards; installed on
// construction, so that fixture members may already make graphics.
class GraphicsTest : public ::testing::Test {
protected:
    GraphicsTest() {
        kit::Assets::registerLibrary(test_assets_files());
        pxe::graphics::PxGraphicsHost::bitmap = [this] { return &cache; };
        pxe::graphics::PxGraphicsHost::renderTile = nullptr;
    }
    void TearDown() override {
        for (auto& [key, graphic] : cache.graphics) graphic->destroy();
        cache.graphics.clear();
        pxe::graphics::PxGraphicsHost::bitmap = nullptr;
        pxe::graphics::PxGraphicsHost::renderTile = nullptr;
        kit::Assets::clear();
    }

    TestBitmapCache cache;
};

// A rectangle's x, y, width and height, comparable in expectations; null reads as NaNs.
using Box = std::array<double, 4>;
inline Box box(const std::shared_ptr<pxe::math::PxRect>& rect) {
    if (!rect) return {NAN, NAN, NAN, NAN};
    return {rect->x, rect->y, rect->width, rect->height};
}

// Every pixel tells where it came from: red = 10 x column, green = 10 x row, blue 0x80, opaque (up to 25 x
// 25).
inline std::uint32_t coordinateColor(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x * 10) << 16 | static_cast<std::uint32_t>(y * 10) << 8 |
           0x80u;
}

inline std::shared_ptr<kit::BitmapData> coordinateBitmap(int width, int height) {
    auto bitmap = std::make_shared<kit::BitmapData>(width, height, true, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap->setPixel32(x, y, coordinateColor(x, y));
    return bitmap;
}

// Red = column, green = row, blue = tag: distinct for sheets up to 256 pixels a side.
inline std::uint32_t tagged(int x, int y, std::uint32_t tag = 0x40) {
    return 0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | tag;
}

inline std::shared_ptr<kit::BitmapData> taggedBitmap(int width, int height, std::uint32_t tag = 0x40) {
    auto bitmap = std::make_shared<kit::BitmapData>(width, height, true, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap->setPixel32(x, y, tagged(x, y, tag));
    return bitmap;
}

// The pixels of a rectangle of the bitmap, row by row.
inline std::vector<std::uint32_t> pixelsIn(const kit::BitmapData& bitmap, int x, int y, int width,
                                           int height) {
    std::vector<std::uint32_t> pixels;
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i) pixels.push_back(bitmap.getPixel32(i, j));
    return pixels;
}

}  // namespace graphicstest

// Fixture of the cache and sprite tests: a fresh PxG (so the real bitmap front end is PxG.bitmap), the test
// assets, the engine's own default image read from the source tree, and small test images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"
#include "kit/Assets.hpp"
#include "kit/BitmapData.hpp"
#include "kit/EmbeddedFile.hpp"
#include "test_assets.hpp"

namespace cachetest {

// "pxe/images/logo/default.png" as the game embeds it.
inline void registerDefaultImage() {
    static const std::vector<unsigned char> bytes = [] {
        std::ifstream in(PIKON_SOURCE_DIR "/assets/pxe/images/logo/default.png", std::ios::binary);
        std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        data.push_back(0);
        return data;
    }();
    static const kit::EmbeddedFile files[] = {
        {"pxe/images/logo/default.png", bytes.data(), bytes.size() - 1}};
    kit::Assets::registerLibrary(files);
}

class CacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        pxe::PxG::resetStatics();
        kit::Assets::registerLibrary(test_assets_files());
    }
    void TearDown() override {
        pxe::PxG::bitmap->reset();
        kit::Assets::clear();
    }

    pxe::system::frontEnds::BitmapFrontEnd& cache() { return *pxe::PxG::bitmap; }
};

// Columns of frames told apart by colour: frame k of a strip of 16-pixel frames has red = 0x10 * (k + 1),
// and every pixel has blue = its column inside the frame and green = its row.
inline std::shared_ptr<kit::BitmapData> strip(int width, int height, int frameWidth = 16) {
    auto bitmap = std::make_shared<kit::BitmapData>(width, height, true, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->setPixel32(x, y,
                               0xFF000000u | static_cast<std::uint32_t>(0x10 * (x / frameWidth + 1)) << 16 |
                                   static_cast<std::uint32_t>(y) << 8 |
                                   static_cast<std::uint32_t>(x % frameWidth));
    return bitmap;
}

}  // namespace cachetest

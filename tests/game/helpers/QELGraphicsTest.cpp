// QEL's tiled sheet builders and fragments, over small generated images: where each tile lands, what stays
// white, and copies clipped to both bitmaps (run under the sanitizers).
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "game/entities/Fragment.hpp"
#include "game/entities/virtual/QelSprite.hpp"
#include "game/helpers/QEL.hpp"
#include "kit/EmbeddedFile.hpp"
#include "kit/Png.hpp"

namespace {

using helpers::QEL;

constexpr std::uint32_t WHITE = 0xFFFFFFFF;

// Frame f of a strip of 16 × 16 frames: red (f + 1) × 0x20, green the row, blue the column in the frame.
std::uint32_t stripPixel(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>((x / 16 + 1) * 0x20) << 16 |
           static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>(x % 16);
}

// Registers a generated image as an embedded asset; the bytes live for the whole test run.
void registerImage(const std::string& id, int width, int height) {
    struct Entry {
        std::string id;
        std::vector<std::uint8_t> bytes;
        kit::EmbeddedFile file;
    };
    static std::deque<Entry> entries;
    kit::BitmapData image(width, height, true, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel32(x, y, stripPixel(x, y));
    auto& entry = entries.emplace_back(Entry{id, kit::Png::encode(image), {}});
    entry.bytes.push_back(0);
    entry.file = {entry.id.c_str(), entry.bytes.data(), entry.bytes.size() - 1};
    kit::Assets::registerLibrary({&entry.file, 1});
}

struct QELGraphicsTest : gametest::LevelTest {
    void SetUp() override {
        LevelTest::SetUp();
        registerImage("test/tile.png", 16, 16);
        registerImage("test/strip.png", 80, 16);
        registerImage("test/square.png", 32, 32);
    }
};

// Every pixel of the bitmap against expected(x, y); stops at the first few differences.
void expectPixels(const kit::BitmapData& bitmap, const std::function<std::uint32_t(int, int)>& expected,
                  const std::string& what) {
    int failures = 0;
    for (int y = 0; y < bitmap.height() && failures < 3; ++y)
        for (int x = 0; x < bitmap.width() && failures < 3; ++x)
            if (bitmap.getPixel32(x, y) != expected(x, y)) {
                ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << std::hex
                              << bitmap.getPixel32(x, y) << " instead of " << expected(x, y);
                ++failures;
            }
}

TEST_F(QELGraphicsTest, RepeatedTilesAndTheWhiteRest) {
    const struct {
        const char* what;
        std::function<std::shared_ptr<kit::BitmapData>()> build;
        int width, height;
        std::function<std::uint32_t(int, int)> expected;
    } rows[] = {
        {"vertical 16 × 40 from a 16-high tile",
         [] { return QEL::loadTiledGraphicVertical(16, 40, "test/tile.png"); }, 16, 40,
         [](int x, int y) { return y < 32 ? stripPixel(x, y % 16) : WHITE; }},
        {"vertical shorter than the tile",
         [] { return QEL::loadTiledGraphicVertical(16, 10, "test/tile.png"); }, 16, 10,
         [](int, int) { return WHITE; }},
        {"horizontal 40 wide from a 16-wide tile",
         [] { return QEL::loadTiledGraphic(40, 16, "test/tile.png"); }, 40, 16,
         [](int x, int y) { return x < 32 ? stripPixel(x % 16, y) : WHITE; }},
        {"old horizontal copy", [] { return QEL::loadTiledGraphicOld(40, 16, "test/tile.png"); }, 40, 16,
         [](int x, int y) { return x < 32 ? stripPixel(x % 16, y) : WHITE; }},
        {"water flow, 3 frames, height 48",
         [] { return QEL::loadWaterFlowGraphicV(999, 48, "test/strip.png", 3); }, 48, 48,
         [](int x, int y) { return stripPixel(x, y % 16); }},
        {"water flow, height 40", [] { return QEL::loadWaterFlowGraphicV(16, 40, "test/strip.png", 2); }, 32,
         40, [](int x, int y) { return y < 32 ? stripPixel(x, y % 16) : WHITE; }},
        {"animated vertical, 4 frames",
         [] { return QEL::loadTiledAnimatedGraphicVertical(0, 32, "test/strip.png", 4); }, 64, 32,
         [](int x, int y) { return stripPixel(x, y % 16); }},
        {"animated horizontal, width 48, 5 frames",
         [] { return QEL::loadTiledAnimatedGraphicHorizontal(48, 16, "test/strip.png", 5); }, 240, 16,
         // Band j (48 px) holds frame j three times.
         [](int x, int y) { return stripPixel((x / 48) * 16 + x % 16, y); }},
    };
    for (const auto& row : rows) {
        const auto bitmap = row.build();
        ASSERT_EQ(bitmap->width(), row.width) << row.what;
        ASSERT_EQ(bitmap->height(), row.height) << row.what;
        EXPECT_TRUE(bitmap->transparent()) << row.what;
        expectPixels(*bitmap, row.expected, row.what);
    }
}

TEST_F(QELGraphicsTest, CopiesAreClippedToBothBitmaps) {
    // A 6-high strip with 16-high frames: only the first 6 rows of each frame arrive.
    const auto low = QEL::loadTiledAnimatedGraphicHorizontal(32, 6, "test/strip.png", 5);
    ASSERT_EQ(low->width(), 160);
    ASSERT_EQ(low->height(), 6);
    expectPixels(
        *low, [](int x, int y) { return stripPixel((x / 32) * 16 + x % 16, y); }, "6-high strip");

    // Frames 20 high from a 16-high source, and a sixth frame past the source's right edge.
    const auto tall = QEL::loadTiledAnimatedGraphicVertical(0, 40, "test/strip.png", 6, 16, 20);
    ASSERT_EQ(tall->width(), 96);
    expectPixels(
        *tall, [](int x, int y) { return x < 80 && y < 40 && y % 20 < 16 ? stripPixel(x, y % 20) : WHITE; },
        "20-high frames");

    // 24-wide frames: the fourth reaches 16 px past the source's right edge and keeps its rows aligned.
    const auto cut = QEL::loadTiledAnimatedGraphicVertical(0, 16, "test/strip.png", 4, 24, 16);
    ASSERT_EQ(cut->width(), 96);
    expectPixels(
        *cut, [](int x, int y) { return x < 80 ? stripPixel(x, y) : WHITE; }, "24-wide frames");

    // A frame size of 0 copies nothing.
    EXPECT_EQ(QEL::loadTiledAnimatedGraphicVertical(0, 16, "test/strip.png", 2, 16, 0)->width(), 32);
}

TEST_F(QELGraphicsTest, AMissingSourceIsNamed) {
    try {
        QEL::loadTiledGraphicVertical(16, 16, "assets/images/nothing.png");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("assets/images/nothing.png"), std::string::npos);
    }
}

TEST_F(QELGraphicsTest, FragmentsCutTheFirstFrameColumnByColumn) {
    auto sprite = std::make_shared<entities::virtuals::QelSprite>(48, 64);
    const auto fragments = QEL::createFragments(*sprite, "test/square.png", 4);
    ASSERT_EQ(fragments.size(), 4u);
    const struct { int dx, dy; } offsets[] = {{0, 0}, {0, 16}, {16, 0}, {16, 16}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& fragment = *fragments[i];
        EXPECT_EQ(fragment.x, 48 + offsets[i].dx) << i;
        EXPECT_EQ(fragment.y, 64 + offsets[i].dy) << i;
        EXPECT_FALSE(fragment.active) << i;
        const auto pixels = fragment.get_pixels();
        ASSERT_TRUE(pixels) << i;
        ASSERT_EQ(pixels->width(), 16);
        ASSERT_EQ(pixels->height(), 16);
        expectPixels(
            *pixels, [&](int x, int y) { return stripPixel(offsets[i].dx + x, offsets[i].dy + y); },
            "fragment " + std::to_string(i));
    }
    EXPECT_TRUE(QEL::createFragments(*sprite, "test/square.png", 0).empty());

    // A sprite of two frames: only the left half of the sheet is cut, into 2 × 2 pieces of 8 × 16.
    sprite->loadGraphic(std::make_shared<kit::BitmapData>(32, 16), true, 16, 16);
    const auto halves = QEL::createFragments(*sprite, "test/square.png", 4);
    ASSERT_EQ(halves.size(), 4u);
    EXPECT_EQ(halves[2]->get_pixels()->width(), 8);
    EXPECT_EQ(halves[2]->get_pixels()->getPixel32(0, 0), stripPixel(8, 0));
}

TEST_F(QELGraphicsTest, AnOddFragmentCountIsRefusedBeforeAnythingIsMade) {
    auto sprite = std::make_shared<entities::virtuals::QelSprite>();
    for (int count : {1, 3, -1}) {
        try {
            QEL::createFragments(*sprite, "test/square.png", count);
            ADD_FAILURE() << count << ": no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Uneven number of fragments!");
        }
    }
}

}  // namespace

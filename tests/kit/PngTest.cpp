// The PNG codec: lossless round trips through bytes and files, and clear failures on bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "kit/Png.hpp"

namespace {

std::shared_ptr<kit::BitmapData> sample() {
    auto b = std::make_shared<kit::BitmapData>(5, 3, true, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            b->setPixel32(x, y, (std::uint32_t(x * 60) << 24) | (x * 50 << 16) | (y * 90 << 8) | 7);
    return b;
}

void expectSame(const kit::BitmapData& a, const kit::BitmapData& b) {
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            EXPECT_EQ(a.getPixel32(x, y), b.getPixel32(x, y)) << x << "," << y;
}

TEST(Png, RoundTripsThroughBytesAndFiles) {
    auto original = sample();
    std::string error;
    auto bytes = kit::Png::encode(*original, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    EXPECT_EQ(bytes[1], 'P');
    auto decoded = kit::Png::decode(bytes, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_TRUE(decoded->transparent());
    expectSame(*original, *decoded);

    auto path = std::filesystem::path(PIKON_BINARY_DIR) / "png-test.png";
    ASSERT_TRUE(kit::Png::save(*original, path.string(), &error)) << error;
    auto loaded = kit::Png::load(path.string(), &error);
    ASSERT_TRUE(loaded) << error;
    expectSame(*original, *loaded);
    std::filesystem::remove(path);

    // An opaque bitmap is written opaque.
    kit::BitmapData opaque(2, 2, false, 0x00123456);
    auto back = kit::Png::decode(kit::Png::encode(opaque));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getPixel32(1, 1), 0xFF123456u);
}

TEST(Png, BadInputGivesAClearError) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto valid = kit::Png::encode(*sample());
    const Case cases[] = {
        {"no bytes", {}},
        {"not an image", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated PNG", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 40)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(kit::Png::decode(c.bytes, &error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_EQ(kit::Png::load("/nonexistent/dir/none.png", &error), nullptr);
    EXPECT_FALSE(error.empty());
    kit::BitmapData empty(0, 0);
    EXPECT_TRUE(kit::Png::encode(empty, &error).empty());
    EXPECT_FALSE(kit::Png::save(*sample(), "/nonexistent/dir/out.png", &error));
}

}  // namespace

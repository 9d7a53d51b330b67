// The PNG codec: lossless round trips through bytes and files, and clear failures on bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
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
    // The pixel data chunk declaring half a megabyte more than the file holds (SDL_image's reader ignores
    // short reads, so the decoder would go on reading past the end).
    auto overlong = valid;
    const auto idat = std::search(overlong.begin(), overlong.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, overlong.end());
    *(idat - 3) = 0x08;
    const Case cases[] = {
        {"no bytes", {}},
        {"not an image", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated PNG", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 40)},
        {"a chunk longer than the bytes left", overlong},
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

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The PNG with the size in its header replaced (and the header's checksum made good again); the pixel data
// stays that of the original, so decoding past the header fails.
std::vector<std::uint8_t> declaring(std::vector<std::uint8_t> png, std::uint32_t width,
                                    std::uint32_t height) {
    auto put32 = [&png](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put32(16, width);
    put32(20, height);
    put32(29, crc32(png.data() + 12, 17));
    return png;
}

// The size is checked from the header before any pixel is decoded: a 105-byte file declaring 30000x30000 once
// took seconds and gigabytes to be refused, and a wide but valid image was decoded whole.
TEST(Png, ImagesOverTheSizeLimitAreRefusedFromTheHeader) {
    const auto small = kit::Png::encode(*sample());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool refused;
    };
    const Case cases[] = {
        {"valid, one pixel wider than the limit", kit::Png::encode(kit::BitmapData(8193, 1)), true},
        {"valid, one pixel taller than the limit", kit::Png::encode(kit::BitmapData(1, 8193)), true},
        {"sides within the limit, pixels over it", declaring(small, 5793, 5793), true},
        {"30000 x 30000 in a few bytes", declaring(small, 30000, 30000), true},
        {"the widest image allowed", kit::Png::encode(kit::BitmapData(8192, 1)), false},
        {"exactly the pixel limit (then too short to decode)", declaring(small, 4096, 8192), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        std::string error;
        auto bitmap = kit::Png::decode(c.bytes, &error);
        EXPECT_EQ(error.find("image too large") != std::string::npos, c.refused) << error;
        if (c.refused) {
            EXPECT_EQ(bitmap, nullptr);
        }
    }
    EXPECT_EQ(kit::Png::decode(kit::Png::encode(kit::BitmapData(8192, 1)))->width(), 8192);

    // Files go through the same check.
    auto path = std::filesystem::path(PIKON_BINARY_DIR) / "png-too-large.png";
    ASSERT_TRUE(kit::Png::save(kit::BitmapData(1, 8193), path.string()));
    std::string error;
    EXPECT_EQ(kit::Png::load(path.string(), &error), nullptr);
    EXPECT_NE(error.find("image too large"), std::string::npos) << error;
    std::filesystem::remove(path);
}

}  // namespace

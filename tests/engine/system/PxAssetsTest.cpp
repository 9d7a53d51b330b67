// Tests of the engine default assets: image-source resolution, the engine sound lookup and the logo.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../CacheFixture.hpp"
#include "engine/system/PxAssets.hpp"
#include "kit/Assets.hpp"
#include "kit/EmbeddedFile.hpp"
#include "kit/Shape.hpp"

namespace {

using cachetest::CacheTest;
using pxe::graphics::PxBitmapClass;
using pxe::system::PxAssets;
using pxe::system::PxImageSource;

// A bitmap class pairs a name with a function that builds the image. The name serves as the key
// and the function is called when pixels are needed.
const auto twoByTwo = std::make_shared<const PxBitmapClass>(
    PxBitmapClass{"game.images.TwoByTwo", [](int, int) { return std::make_shared<kit::BitmapData>(2, 2); }});

TEST_F(CacheTest, ResolveKeyTakesAGivenKeyElseTheSourcesName) {
    const auto bitmap = std::make_shared<kit::BitmapData>(1, 1);
    // The cases run through every form an image source takes here. A given key wins over the
    // source's own name, and a bare bitmap has no name to fall back on, so it yields no key.
    const struct {
        const char* what;
        PxImageSource source;
        std::optional<std::string> key, expected;
    } cases[] = {
        {"given key, bitmap", bitmap, "mine", "mine"},
        {"given key, asset id", std::string("assets/images/cursor.png"), "mine", "mine"},
        {"bitmap", bitmap, std::nullopt, std::nullopt},
        {"asset id", std::string("assets/images/cursor.png"), std::nullopt, "assets/images/cursor.png"},
        {"class", twoByTwo, std::nullopt, "game.images.TwoByTwo"},
        {"anything else", std::monostate{}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PxAssets::resolveKey(c.source, c.key), c.expected) << c.what;
}

TEST_F(CacheTest, ResolveBitmapDataTriesBitmapThenClassThenAssetId) {
    const auto bitmap = std::make_shared<kit::BitmapData>(1, 1);
    // A source that is already a bitmap comes back as the same object, not as a copy.
    EXPECT_EQ(PxAssets::resolveBitmapData(bitmap), bitmap);
    auto made = PxAssets::resolveBitmapData(twoByTwo);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width(), 2);
    // An unknown asset id and an empty source both end in a null pointer, so callers have to check
    // the result before using it.
    EXPECT_EQ(PxAssets::resolveBitmapData(std::string("pxe/test/missing.png")), nullptr);
    EXPECT_EQ(PxAssets::resolveBitmapData(std::monostate{}), nullptr);

    auto loaded = PxAssets::resolveBitmapData(std::string("pxe/test/pixels.png"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixel32(1, 0), 0xFF00FF00u);
    // The kit hands out its own cached bitmap, whereas resolving gives a separate one. Both hold
    // the same asset but are different objects.
    EXPECT_NE(PxAssets::getBitmapData("pxe/test/pixels.png"), loaded) << "the kit's cache is not used";
    EXPECT_EQ(PxAssets::getBitmapFromClass(nullptr), nullptr);
}

TEST_F(CacheTest, EngineSoundsAreOggAssetsNamedWithoutTheirEnding) {
    // The caller leaves out the file ending, and ".ogg" is added during the lookup.
    auto beep = PxAssets::getSound("pxe/test/beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep, kit::Assets::getSound("pxe/test/beep.ogg")) << "the .ogg file, through the kit's cache";
    // A sound that does not exist gives null.
    EXPECT_EQ(PxAssets::getSound("pxe/test/missing"), nullptr);
    EXPECT_EQ(PxAssets::FONT_DEFAULT, "Pixel Eight");
    EXPECT_EQ(PxAssets::FONT_DEBUGGER, "Round Sans");
}

TEST(PxAssets, TheLogoIsFivePolygonsInAHundredPixelBox) {
    kit::Shape logo;
    PxAssets::drawLogo(logo.graphics());
    // The bitmap starts fully transparent, so any pixel the logo does not cover reads back as 0.
    kit::BitmapData target(100, 100, true, 0);
    target.draw(logo);
    // The probes take two points of the centre piece, one in each corner piece and one in each of
    // the four gaps. The points sit away from the edges that smoothing might blend, since the
    // colours are compared exactly.
    const struct {
        int x, y;
        std::uint32_t argb;
    } probes[] = {
        {50, 50, 0xFF00B922}, {50, 20, 0xFF00B922},  // the centre octagon
        {5, 5, 0xFFFFC132},   {94, 5, 0xFFF5274E},  {5, 94, 0xFF3641FF}, {94, 94, 0xFF04CDFB},
        {50, 4, 0},           {4, 50, 0},           {95, 50, 0},         {50, 95, 0},  // gaps between pieces
    };
    for (const auto& p : probes) EXPECT_EQ(target.getPixel32(p.x, p.y), p.argb) << p.x << "," << p.y;
}

TEST_F(CacheTest, TheVirtualPadImageIsCutIntoItsElevenNamedFrames) {
    // Reading in binary mode keeps the image bytes unchanged on platforms that translate line
    // endings.
    static const auto read = [](const char* file) {
        std::ifstream in(std::string(PIKON_SOURCE_DIR) + "/assets/pxe/images/ui/" + file, std::ios::binary);
        return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    };
    // The embedded file entries hold only pointers and sizes, so the bytes behind them must
    // outlive the registration. Static storage keeps them valid after this test has finished.
    static const auto image = read("virtual-input.png");
    static const auto text = read("virtual-input.txt");
    static const kit::EmbeddedFile files[] = {{"pxe/images/ui/virtual-input.png", image.data(), image.size()},
                                              {"pxe/images/ui/virtual-input.txt", text.data(), text.size()}};
    // This call has to come before the registration. It also shows that a failed lookup is not
    // remembered, because the same call succeeds once the files are there.
    EXPECT_EQ(PxAssets::getVirtualInputFrames(), nullptr) << "not yet embedded";
    kit::Assets::registerLibrary(files);

    const auto frames = PxAssets::getVirtualInputFrames();
    ASSERT_NE(frames, nullptr);
    // The frames belong to a graphic that still knows the class it was made from.
    EXPECT_EQ(frames->get_parent()->assetsClass, PxAssets::virtualInputClass());
    std::vector<std::string> names;
    for (const auto& frame : frames->frames) {
        // A frame without a name turns into "?", so it shows up as a mismatch in the list below.
        names.push_back(frame->name.value_or("?"));
        EXPECT_EQ(frame->frame->width, 24);
        // Every cell holds a drawing: its centre pixel is opaque.
        const auto painted = frame->paint();
        // The top byte of the pixel is its alpha, and (12, 12) is the middle of a cell 24 pixels
        // wide.
        EXPECT_EQ(painted->getPixel32(12, 12) >> 24, 0xFFu) << names.back();
    }
    // The whole list is compared, so a missing, extra or reordered frame fails as well as a wrong
    // name.
    EXPECT_EQ(names, (std::vector<std::string>{"base", "thumb", "a", "b", "c", "down", "left", "right", "up",
                                               "x", "y"}));
    // A repeated call returns the same collection, so the sheet is not cut up again.
    EXPECT_EQ(PxAssets::getVirtualInputFrames(), frames) << "described once";
}

}  // namespace

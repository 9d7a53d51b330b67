// The engine's default images, sounds and debugger font: embedded under the ids (and the font under the
// family name) the engine asks for, in formats it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "kit/Assets.hpp"
#include "kit/Font.hpp"
#include "pikon_assets.hpp"

namespace {

std::uint32_t bigEndian32(std::span<const unsigned char> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

std::uint32_t littleEndian32(std::span<const unsigned char> b, std::size_t at) {
    return b[at] | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

std::string text(std::span<const unsigned char> b, std::size_t at, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), n);
}

TEST(EngineDefaultAssets, DefaultGraphicIsA16By16RgbaPng) {
    kit::Assets::registerLibrary(pikon_assets_files());
    const char* id = "pxe/images/logo/default.png";  // what a sprite without a graphic shows
    ASSERT_TRUE(kit::Assets::exists(id, kit::AssetType::Image));
    auto png = kit::Assets::getBytes(id);
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ(text(png, 1, 3), "PNG");
    EXPECT_EQ(text(png, 12, 4), "IHDR");
    EXPECT_EQ(bigEndian32(png, 16), 16u);  // width
    EXPECT_EQ(bigEndian32(png, 20), 16u);  // height
    EXPECT_EQ(png[24], 8);                 // bits per channel
    EXPECT_EQ(png[25], 6);                 // RGBA
}

TEST(EngineDefaultAssets, DefaultCursorIsA24By32RgbaPng) {
    kit::Assets::registerLibrary(pikon_assets_files());
    const char* id = "pxe/images/ui/cursor.png";  // what the mouse shows without an image of its own
    ASSERT_TRUE(kit::Assets::exists(id, kit::AssetType::Image));
    auto png = kit::Assets::getBytes(id);
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ(text(png, 1, 3), "PNG");
    EXPECT_EQ(bigEndian32(png, 16), 24u);
    EXPECT_EQ(bigEndian32(png, 20), 32u);
    EXPECT_EQ(png[25], 6);
}

TEST(EngineDefaultAssets, SoundsAreMonoVorbisAt44100Hz) {
    kit::Assets::registerLibrary(pikon_assets_files());
    // the volume tray's beep, the engine splash's jingle and the typewriter text's key stroke
    for (const char* id : {"pxe/sounds/beep.ogg", "pxe/sounds/pxe.ogg", "pxe/sounds/type.ogg"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(kit::Assets::exists(id, kit::AssetType::Sound));
        auto ogg = kit::Assets::getBytes(id);
        ASSERT_GE(ogg.size(), 44u);
        EXPECT_EQ(text(ogg, 0, 4), "OggS");
        EXPECT_EQ(text(ogg, 28, 7), "\x01vorbis");   // the identification header opens the first page
        EXPECT_EQ(ogg[39], 1);                       // channels
        EXPECT_EQ(littleEndian32(ogg, 40), 44100u);  // sample rate
    }
}

TEST(EngineDefaultAssets, DebuggerFontIsFoundByItsName) {
    kit::Assets::registerLibrary(pikon_assets_files());
    // The debug overlay's text formats name the family, not the file.
    const auto font = kit::Font::find("Round Sans");
    ASSERT_NE(font, nullptr);
    auto bytes = kit::Assets::getBytes("pxe/fonts/roundsans.ttf");
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), font->bytes().begin(), font->bytes().end()));
}

TEST(EngineDefaultAssets, DebuggerIconsAreRgbaPngsOfTheirSizes) {
    kit::Assets::registerLibrary(pikon_assets_files());
    const struct {
        const char* id;
        std::uint32_t width, height;
    } icons[] = {
        {"pxe/images/debugger/windowHandle.png", 10, 10}, {"pxe/images/debugger/closeButton.png", 8, 8},
        {"pxe/images/debugger/cursorCross.png", 11, 11},  {"pxe/images/debugger/moverTool.png", 11, 11},
        {"pxe/images/debugger/interactive.png", 11, 11},  {"pxe/images/debugger/eraserTool.png", 11, 11},
    };
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.id);
        ASSERT_TRUE(kit::Assets::exists(icon.id, kit::AssetType::Image));
        auto png = kit::Assets::getBytes(icon.id);
        ASSERT_GE(png.size(), 33u);
        EXPECT_EQ(bigEndian32(png, 16), icon.width);
        EXPECT_EQ(bigEndian32(png, 20), icon.height);
        EXPECT_EQ(png[25], 6);
    }
}

}  // namespace

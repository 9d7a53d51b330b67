// Every blend mode on a table of source and destination pixels, onto opaque and transparent destinations.
#include <gtest/gtest.h>

#include "kit/BitmapData.hpp"
#include "kit/BlendMode.hpp"

namespace {

using kit::BlendMode;

TEST(BlendMode, CompositesEachModeOnPixelPairs) {
    struct Case {
        BlendMode mode;
        std::uint32_t src, dst, want;
    };
    const Case cases[] = {
        // NORMAL: source over destination.
        {BlendMode::NORMAL, 0xFF102030, 0xFF405060, 0xFF102030},
        {BlendMode::NORMAL, 0x80FF0000, 0xFF0000FF, 0xFF80007F},
        {BlendMode::NORMAL, 0x00FFFFFF, 0xFF123456, 0xFF123456},
        {BlendMode::NORMAL, 0x80FF0000, 0x00000000, 0x80FF0000},
        {BlendMode::NORMAL, 0x80FF0000, 0x800000FF, 0xBFAA0055},
        // ADD: destination plus source times its alpha, at most 255.
        {BlendMode::ADD, 0xFFA0A0A0, 0xFF808080, 0xFFFFFFFF},
        {BlendMode::ADD, 0x80FF0000, 0xFF000040, 0xFF800040},
        {BlendMode::ADD, 0x80FF0000, 0x00000000, 0x80FF0000},
        // MULTIPLY and SCREEN.
        {BlendMode::MULTIPLY, 0xFF808080, 0xFFFF4020, 0xFF802010},
        {BlendMode::MULTIPLY, 0x80000000, 0xFFFFFFFF, 0xFF7F7F7F},
        {BlendMode::SCREEN, 0xFF808080, 0xFF404040, 0xFFA0A0A0},
        {BlendMode::SCREEN, 0xFF000000, 0xFF123456, 0xFF123456},
        // SUBTRACT: destination minus source times its alpha, at least 0.
        {BlendMode::SUBTRACT, 0xFF101010, 0xFF808080, 0xFF707070},
        {BlendMode::SUBTRACT, 0xFF909090, 0xFF808080, 0xFF000000},
        // The other modes draw as NORMAL.
        {BlendMode::DIFFERENCE, 0xFF102030, 0xFF405060, 0xFF102030},
        {BlendMode::LIGHTEN, 0xFF102030, 0xFF405060, 0xFF102030},
        {BlendMode::DARKEN, 0x80FF0000, 0xFF0000FF, 0xFF80007F},
        {BlendMode::LAYER, 0xFF102030, 0xFF405060, 0xFF102030},
        {BlendMode::ERASE, 0xFF102030, 0xFF405060, 0xFF102030},
        {BlendMode::OVERLAY, 0xFF102030, 0xFF405060, 0xFF102030},
        {BlendMode::HARDLIGHT, 0xFF102030, 0xFF405060, 0xFF102030},
        {BlendMode::INVERT, 0xFF102030, 0xFF405060, 0xFF102030},
        {BlendMode::ALPHA, 0xFF102030, 0xFF405060, 0xFF102030},
    };
    for (const auto& c : cases) {
        kit::BitmapData src(1, 1, true, c.src);
        kit::BitmapData dst(1, 1, true, c.dst);
        dst.draw(src, nullptr, nullptr, c.mode);
        std::uint32_t got = dst.getPixel32(0, 0);
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.want >> shift) & 0xFF), 1)
                << "mode " << static_cast<int>(c.mode) << std::hex << " src " << c.src << " dst " << c.dst
                << " got " << got;
    }
}

}  // namespace

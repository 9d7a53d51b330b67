// Colours: parsing, channels, colour models, blending, harmonies and text forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/util/PxColor.hpp"

namespace {

using pxe::util::PxColor;

// The colour converts to a signed 32-bit number, so an opaque one comes out negative: red is
// -65536. Going on to the unsigned type keeps the same bits, 0xFFFF0000, and lets the tests
// compare against plain alpha-red-green-blue literals.
std::uint32_t argb(PxColor c) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(c));
}

TEST(PxColor, FromStringReadsHexFormsAndNames) {
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    // Both prefixes and the names are read without regard to case, and surrounding white space is
    // dropped. Six digits imply alpha FF, while with eight the first pair is the alpha. The
    // all-zero row must still yield a value, since colour 0 is not the same as no colour.
    const Case cases[] = {
        {"#ff0000", 0xFFFF0000},     {"0X80ff0000", 0x80FF0000}, {"#80FF0000", 0x80FF0000},
        {"0x00000000", 0x00000000},  {" red ", 0xFFFF0000},      {"\t\nLime\r ", 0xFF00FF00},
        {"lime", 0xFF00FF00},        {"LIME", 0xFF00FF00},       {"lImE", 0xFF00FF00},
        {"transparent", 0x00000000}, {"Brown", 0xFF8B4513},
    };
    for (const auto& c : cases) {
        auto color = PxColor::fromString(c.text);
        ASSERT_TRUE(color.has_value()) << c.text;
        EXPECT_EQ(argb(*color), c.value) << c.text;
    }
}

TEST(PxColor, FromStringGivesNothingForOtherTexts) {
    // The digit count has to be exactly six or eight, so 3, 7 and 10 digits fail, and so do digits
    // without a prefix. The text with a line break shows that the whole input must match, not just
    // its first line.
    for (const char* text : {"#F00", "FF0000", "grey", "", "   ", "#FF00000", "#GG0000", "0x", "#ff0000\n#",
                             "red red", "0xFF0000FF00"})
        EXPECT_FALSE(PxColor::fromString(text).has_value()) << '"' << text << '"';
}

TEST(PxColor, ChannelsAreClampedAndKeepTheOthers) {
    // Each channel is limited to 0-255 by itself: 300 becomes FF, -5 becomes 00 and 128 stays 80.
    // The alpha left out is 255.
    EXPECT_EQ(argb(PxColor::fromRGB(300, -5, 128)), 0xFFFF0080u);
    EXPECT_EQ(argb(PxColor::fromRGBFloat(0.5, 0, 0)), 0xFF800000u);  // 127.5 rounds up
    // A NaN channel ends as 0, 2 is limited to 1 and so gives FF, and -1 gives 0. The explicit
    // alpha of 0 does not wipe the green.
    EXPECT_EQ(argb(PxColor::fromRGBFloat(NAN, 2, -1, 0)), 0x0000FF00u);

    PxColor c(0x80FF0000);
    EXPECT_EQ(c.get_alpha(), 0x80);
    // The setter returns the value it was handed, 999, not the 255 it stores; read the channel
    // back to get the stored one.
    EXPECT_EQ(c.set_green(999), 999);
    EXPECT_EQ(argb(c), 0x80FFFF00u);
    c.set_alpha(255);
    EXPECT_EQ(argb(c), 0xFFFFFF00u);
    EXPECT_EQ(PxColor::WHITE.get_alpha(), 255);  // read without sign
    c.set_redFloat(0.2);
    EXPECT_EQ(c.get_red(), 51);
    EXPECT_DOUBLE_EQ(PxColor::GRAY.get_blueFloat(), 128 / 255.0);
}

TEST(PxColor, BlendsPerChannel) {
    struct Case {
        PxColor result;
        std::uint32_t expected;
    };
    // Interpolation includes alpha: a quarter of 255 is 63.75, cut to 3F in all four channels.
    // Multiply, add and subtract give an opaque result whatever the alphas of their operands, and
    // they limit each channel: 80 + 80 in green stays at FF, and 10 - 20 in red stays at 00.
    // Inverting keeps the alpha, whereas the 24-bit form clears it.
    const Case cases[] = {
        {PxColor::interpolate(PxColor::BLACK, PxColor::WHITE), 0xFF7F7F7F},  // 127.5 truncates
        {PxColor::interpolate(PxColor(0), PxColor::WHITE, 0.25), 0x3F3F3F3F},
        {PxColor::multiply(PxColor(0x80FF0000), PxColor(0xFF808080u)), 0xFF800000},
        {PxColor::add(PxColor(0x00FF8000), PxColor(0x00808080)), 0xFFFFFF80},
        {PxColor::subtract(PxColor(0xFF102030u), PxColor(0xFF203010u)), 0xFF000020},
        {PxColor(0x80FF0000).getInverted(), 0x8000FFFF},
        {PxColor(0x80FF0000).to24Bit(), 0x00FF0000},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(argb(cases[i].result), cases[i].expected) << i;
}

TEST(PxColor, GradientSteps) {
    auto three = PxColor::gradient(PxColor::BLACK, PxColor::WHITE, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(argb(three[0]), 0xFF000000u);
    EXPECT_EQ(argb(three[1]), 0xFF7F7F7Fu);
    EXPECT_EQ(argb(three[2]), 0xFFFFFFFFu);
    EXPECT_TRUE(PxColor::gradient(PxColor::BLACK, PxColor::WHITE, 0).empty());
    auto one = PxColor::gradient(PxColor::BLACK, PxColor::WHITE, 1);  // factor 0 / 0
    ASSERT_EQ(one.size(), 1u);
    // The NaN factor turns every channel into 0, alpha included, so a one-step gradient is neither
    // of its two end colours.
    EXPECT_EQ(argb(one[0]), 0u);

    std::vector<double> seen;
    // The easing function receives the plain factor of each step and its result is what gets
    // interpolated: 0.5 becomes 0.25, and 63.75 is cut to 3F.
    auto eased = PxColor::gradient(PxColor::BLACK, PxColor::WHITE, 3, [&](double f) {
        seen.push_back(f);
        return f * f;
    });
    EXPECT_EQ(seen, (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(argb(eased[1]), 0xFF3F3F3Fu);
}

TEST(PxColor, HueSectorsAndUnusableHues) {
    struct Case {
        PxColor result;
        std::uint32_t expected;
    };
    // Hues from 360 up wrap round: 400 acts as 40, whose green is 40 / 60 of 255, or AA. Negative
    // hues do not wrap: -30 still gives red, while -90, like NaN, gives colour 0 with no alpha.
    // These conversions round instead of truncating, so HSL blue at 127.5 becomes 80 and CMYK red
    // at 63.75 becomes 40.
    const Case cases[] = {
        {PxColor::fromHSB(120, 1, 1), 0xFF00FF00},      {PxColor::fromHSB(360, 1, 1), 0xFFFF0000},
        {PxColor::fromHSB(400, 1, 1, 0.5), 0x80FFAA00}, {PxColor::fromHSB(-90, 1, 1), 0x00000000},
        {PxColor::fromHSB(NAN, 1, 1), 0x00000000},      {PxColor::fromHSB(-30, 1, 1), 0xFFFF0000},
        {PxColor::fromHSL(0, 1, 0.5), 0xFFFF0000},      {PxColor::fromHSL(240, 1, 0.25), 0xFF000080},
        {PxColor::fromCMYK(0, 1, 1, 0), 0xFFFF0000},    {PxColor::fromCMYK(0.5, 0, 0, 0.5, 0), 0x00408080},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(argb(cases[i].result), cases[i].expected) << i;
}

TEST(PxColor, DerivedProperties) {
    EXPECT_NEAR(PxColor::BLUE.get_hue(), 240, 1e-9);
    EXPECT_NEAR(PxColor(0xFF336699u).get_hue(), 210, 1e-9);
    // Black is what the strongest channel lacks: 1 - 153 / 255 = 0.4.
    EXPECT_NEAR(PxColor(0xFF336699u).get_black(), 0.4, 1e-12);
    for (PxColor grey : {PxColor::BLACK, PxColor::GRAY, PxColor::WHITE}) {
        EXPECT_EQ(grey.get_hue(), 0.0);
        // A negative zero compares equal to 0, so the check above would let it through; the sign
        // has to be tested by itself.
        EXPECT_FALSE(std::signbit(grey.get_hue()));
    }
    // With every channel at 0 these ratios become 0 / 0, and the NaN is handed to the caller, who
    // must expect it for black.
    EXPECT_TRUE(std::isnan(PxColor::BLACK.get_saturation()));
    EXPECT_TRUE(std::isnan(PxColor::BLACK.get_cyan()));
    EXPECT_DOUBLE_EQ(PxColor::RED.get_lightness(), 0.5);
    EXPECT_DOUBLE_EQ(PxColor::CYAN.get_cyan(), 1);
    EXPECT_DOUBLE_EQ(PxColor::CYAN.get_magenta(), 0);
}

TEST(PxColor, DerivedSettersKeepAlphaAndTheOtherValues) {
    PxColor c(0x80FF0000);
    // The colour is rebuilt from its hue, saturation and brightness with one of them replaced. The
    // steps below build on each other: red turns to full green, half brightness makes that 80, and
    // zero saturation spreads the 80 over all three channels.
    EXPECT_EQ(c.set_hue(120), 120);
    EXPECT_EQ(argb(c), 0x8000FF00u);
    c.set_brightness(0.5);
    EXPECT_EQ(argb(c), 0x80008000u);
    c.set_saturation(0);
    EXPECT_EQ(argb(c), 0x80808080u);

    PxColor k(0xFFFF0000u);
    k.set_black(0.5);
    EXPECT_EQ(argb(k), 0xFF800000u);
    // Lightness 1 is white for any hue and saturation, so the red set before no longer shows.
    k.set_lightness(1);
    EXPECT_EQ(argb(k), 0xFFFFFFFFu);
}

TEST(PxColor, DarkenLightenAndHarmonies) {
    // The default factor is 0.2. Darkening scales brightness to 0.8, and 0.8 * 255 is CC;
    // lightening moves lightness from 0.5 to 0.6, which lifts green and blue to 33.
    EXPECT_EQ(argb(PxColor::RED.getDarkened()), 0xFFCC0000u);
    EXPECT_EQ(argb(PxColor::RED.getLightened()), 0xFFFF3333u);
    EXPECT_EQ(argb(PxColor::RED.getDarkened(5)), 0xFF000000u);  // factor clamped to 1
    EXPECT_EQ(argb(PxColor::RED.getComplementHarmony()), 0xFF00FFFFu);

    // Hue 200 folds into 0-350: its complement is made with hue 29, not 20.
    PxColor hue200(0xFF00A4FFu);
    // The harmony works on the hue cut to a whole number, so the test first pins that to 200. Then
    // 200 + 180 = 380, and taking off 351, the number of values from 0 to 350, leaves 29.
    ASSERT_EQ(static_cast<int>(hue200.get_hue()), 200);
    EXPECT_EQ(argb(hue200.getComplementHarmony()), argb(PxColor::fromHSB(29, 1, 1)));

    auto analogous = PxColor::RED.getAnalogousHarmony();
    EXPECT_EQ(argb(analogous.original), 0xFFFF0000u);
    EXPECT_EQ(argb(analogous.warmer), argb(PxColor::fromHSB(321, 1, 1)));  // -30 raised by 351
    EXPECT_EQ(argb(analogous.colder), argb(PxColor::fromHSB(30, 1, 1)));
    auto split = PxColor::RED.getSplitComplementHarmony(10);
    EXPECT_EQ(argb(split.warmer), argb(PxColor::fromHSB(170, 1, 1)));
    EXPECT_EQ(argb(split.colder), argb(PxColor::fromHSB(190, 1, 1)));
    // The second and third colours lie 120 and 240 degrees on, and all three keep the alpha of the
    // original.
    auto triad = PxColor(0x80FF0000).getTriadicHarmony();
    EXPECT_EQ(argb(triad.color1), 0x80FF0000u);
    EXPECT_EQ(argb(triad.color2), 0x8000FF00u);
    EXPECT_EQ(argb(triad.color3), 0x800000FFu);
}

TEST(PxColor, ColorWheel) {
    // The index is the hue in degrees, so entry 60 is yellow and entry 300 magenta.
    auto wheel = PxColor::getHSBColorWheel();
    ASSERT_EQ(wheel.size(), 360u);
    EXPECT_EQ(argb(wheel[0]), 0xFFFF0000u);
    EXPECT_EQ(argb(wheel[60]), 0xFFFFFF00u);
    EXPECT_EQ(argb(wheel[300]), 0xFFFF00FFu);
    for (PxColor c : PxColor::getHSBColorWheel(128)) ASSERT_EQ(c.get_alpha(), 0x80);
}

TEST(PxColor, TextForms) {
    EXPECT_EQ(PxColor::RED.toHexString(), "0xFFFF0000");
    EXPECT_EQ(PxColor::RED.toHexString(false), "0xFF0000");
    EXPECT_EQ(PxColor(0x80FF0000).toHexString(), "0x80FF0000");
    // The first flag keeps the alpha pair and the second the 0x prefix.
    EXPECT_EQ(PxColor(0x80FF0000).toHexString(false, false), "FF0000");
    EXPECT_EQ(PxColor(0x80FF0000).toWebString(), "#FF0000");
    EXPECT_EQ(PxColor(0x0000000A).toWebString(), "#00000A");
    EXPECT_EQ(PxColor::RED.getColorInfo(),
              "0xFFFF0000\nAlpha: 255 Red: 255 Green: 0 Blue: 0\nHue: 0 Saturation: 1 Brightness: 1 "
              "Lightness: 0.5");
    // Values are rounded to two decimals without trailing zeros: the saturation (153 - 51) / 153
    // is printed as 0.67, and the hue as plain 210.
    EXPECT_EQ(PxColor(0xFF336699u).getColorInfo(),
              "0xFF336699\nAlpha: 255 Red: 51 Green: 102 Blue: 153\n"
              "Hue: 210 Saturation: 0.67 Brightness: 0.6 Lightness: 0.4");
}

TEST(PxColor, NamedColoursLookUpByUpperCaseName) {
    const auto& lookup = PxColor::colorLookup();
    EXPECT_EQ(lookup.size(), 15u);
    // A missing key makes at() throw, which fails the test instead of adding an entry.
    EXPECT_EQ(argb(lookup.at("PINK")), 0xFFFFC0CBu);
    EXPECT_EQ(argb(lookup.at("ORANGE")), 0xFFFFA500u);
    EXPECT_EQ(argb(lookup.at("PURPLE")), 0xFF800080u);
}

}  // namespace

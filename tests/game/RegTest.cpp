// The registry: palette and weapon colours, the time-attack property, the backdrop and the initial values.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/Reg.hpp"
#include "kit/Assets.hpp"
#include "kit/Bitmap.hpp"
#include "kit/BitmapData.hpp"
#include "pikon_assets.hpp"

namespace {

// The registry's statics are compared with fixed values, each test starting from Reg::resetStatics
// with the game's asset library registered. Colours are compared as unsigned 32-bit numbers with
// the alpha in the top byte. An opaque colour is negative as a signed number, and the second cast
// brings it back modulo 2^32: -1 becomes 0xFFFFFFFF.
std::uint32_t argb(pxe::util::PxColor colour) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(colour));
}

struct RegTest : ::testing::Test {
    void SetUp() override {
        kit::Assets::clear();
        kit::Assets::registerLibrary(pikon_assets_files());
        // The reset loads the title image, so the library has to be registered before it.
        Reg::resetStatics();
    }
    void TearDown() override {
        Reg::resetStatics();
        kit::Assets::clear();
    }
};

TEST_F(RegTest, ColourMapHasEveryEffectWithItsTint) {
    using enums::PikonEffects;
    const struct {
        PikonEffects effect;
        std::uint32_t colour;
    } rows[] = {{PikonEffects::NONE, 0xFFFFFFFF},
                {PikonEffects::EXPLODE, 0xFFFF004D},
                {PikonEffects::SPRING, 0xFFFFA300},
                {PikonEffects::STICK, 0xFF00E436},
                {PikonEffects::PLAT, 0xFF29ADFF}};
    for (const auto& row : rows) {
        // A missing effect stops the test here, before at() would throw.
        ASSERT_TRUE(Reg::COLORMAP.contains(row.effect)) << enums::nameOf(row.effect);
        EXPECT_EQ(argb(Reg::COLORMAP.at(row.effect)), row.colour) << enums::nameOf(row.effect);
    }
}

TEST_F(RegTest, PaletteKeepsItsAlphaAndSharedValues) {
    EXPECT_EQ(argb(Reg::COL_GEMYELLOW), 0xFFFFA300u);
    EXPECT_EQ(argb(Reg::COL_ORANGE), 0xFFFFA300u);
    // The same green as STICK in the map above, with alpha 0xCC in place of 0xFF.
    EXPECT_EQ(argb(Reg::COL_GEMGREEN_TRANSPARENT), 0xCC00E436u);
    EXPECT_EQ(argb(Reg::COL_GEMYELLOW_TRANSPARENT), 0xCCFFA300u);
    EXPECT_EQ(Reg::COL_GEMYELLOW_TRANSPARENT.get_alpha(), 0xCC);
    EXPECT_EQ(argb(Reg::COL_SLIME), 0xFFFFEC27u);
}

TEST_F(RegTest, TimeAttackFollowsEveryChangeOfTheGameMode) {
    EXPECT_FALSE(Reg::get_timeAttackOn());
    // Only the mode is assigned, so the property has to follow it in both directions without a
    // further call.
    Reg::gameMode = enums::GameMode::timeAttack;
    EXPECT_TRUE(Reg::get_timeAttackOn());
    Reg::gameMode = enums::GameMode::regular;
    EXPECT_FALSE(Reg::get_timeAttackOn());
}

TEST_F(RegTest, ResetGivesTheInitialValuesAndLoadsTheTitleImage) {
    // Values other than the initial ones come first, or a reset that did nothing would pass.
    Reg::gameMode = enums::GameMode::timeAttack;
    Reg::locale = "de-DE";
    Reg::totalTime = 12.5;
    Reg::unlockedBonusworld = true;
    Reg::saveInitialized = true;
    Reg::resetStatics();
    EXPECT_EQ(Reg::gameMode, enums::GameMode::regular);
    EXPECT_EQ(Reg::gameStyle, enums::GameStyle::action);
    EXPECT_EQ(Reg::locale, "en-EN");
    EXPECT_EQ(Reg::defaultSaveName, "pikon");
    EXPECT_EQ(Reg::totalTime, 0);
    EXPECT_FALSE(Reg::unlockedBonusworld);
    EXPECT_FALSE(Reg::saveInitialized);
    ASSERT_NE(Reg::BG_MENU, nullptr);
    // Pointers are compared: it must be the very object in the cache, not an equal copy.
    EXPECT_EQ(Reg::BG_MENU, kit::Assets::getBitmapData(Reg::BG_MENU_ASSET)) << "taken from the asset cache";
}

TEST_F(RegTest, ChangeBackgroundShowsTheNewBitmapAndWaitsForABackdrop) {
    const auto other = std::make_shared<kit::BitmapData>(4, 4);
    Reg::changeBackground(other);  // no backdrop yet: nothing to change, nothing breaks
    Reg::bg = std::make_shared<kit::Bitmap>(Reg::BG_MENU);
    Reg::changeBackground(other);
    EXPECT_EQ(Reg::bg->bitmapData(), other);
}

}  // namespace

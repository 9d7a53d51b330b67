// Breakable walls: their picture and cells by height and grade, holding the weapon like a wall, and breaking
// into fragments with enough explosives or the explode power.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MechanismFixture.hpp"
#include "game/entities/Breakwall.hpp"
#include "game/entities/Fragment.hpp"
#include "game/enums/PikonEffects.hpp"
#include "kit/Assets.hpp"

namespace {

using entities::Breakwall;
using entities::virtuals::Pikonable;
using enums::PikonEffects;

struct BreakwallTest : gametest::MechanismTest {
    // The weapon flies into the wall with `explosives` explosive items skewered (the weapon holds one at
    // most) or with the effect, and sticks in it, as the play state's weapon pass does.
    std::shared_ptr<entities::Pikon> strike(Breakwall& wall, int explosives, PikonEffects effect) {
        auto pikon = thrown(wall.x - 20, wall.y + 4);
        pikon->applyEffect(effect);
        for (int i = 0; i < explosives; ++i) {
            auto barrel = std::make_shared<Pikonable>(wall.x - 24, wall.y);
            barrel->explosive = true;
            pikon->skewer(barrel);
        }
        wall.hitWith(pikon);
        pikon->getStuck();
        return pikon;
    }
    static bool samePicture(const kit::BitmapData& a, const kit::BitmapData& b) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (a.getPixel32(x, y) != b.getPixel32(x, y)) return false;
        return true;
    }
};

TEST_F(BreakwallTest, TheHitCountChoosesTheGradeAndItsPicture) {
    const auto normal = kit::Assets::getBitmapData(Breakwall::IMAGE);
    const auto hard = kit::Assets::getBitmapData(Breakwall::IMAGE_HARD);
    ASSERT_FALSE(samePicture(*normal, *hard));
    const struct { std::int32_t hits, expected; } rows[] = {{1, 1}, {0, 1}, {-3, 1}, {-1, 1}, {2, 2}, {3, 3}};
    for (const auto& row : rows) {
        auto wall = std::make_shared<Breakwall>(48, 32, 32, row.hits);
        EXPECT_EQ(wall->_hits, row.expected) << "hits " << row.hits;
        const auto& picture = *wall->graphic->get_bitmap();
        EXPECT_TRUE(samePicture(picture, row.expected >= 2 ? *hard : *normal)) << "hits " << row.hits;
        EXPECT_EQ(wall->width, 16);
        EXPECT_EQ(wall->height, 32);
        EXPECT_TRUE(wall->sticky);
        EXPECT_TRUE(wall->immovable);
    }
}

TEST_F(BreakwallTest, AFourTileWallBreaksIntoSixteenFragmentsAndClearsItsCells) {
    auto wall = std::make_shared<Breakwall>(48, 32, 64, 1);
    EXPECT_EQ(wall->_tileNum, 4);
    for (int row = 2; row < 6; ++row) EXPECT_TRUE(solid(3, row)) << "row " << row;
    EXPECT_FALSE(solid(3, 6)) << "only its own cells";
    ASSERT_EQ(wall->_fragments.size(), 16u);
    // Quarters by column, then row, each repeated down the tiles.
    const struct {
        std::size_t index;
        double x, y;
    } places[] = {{0, 48, 32}, {3, 48, 80}, {4, 48, 40}, {8, 56, 32}, {15, 56, 88}};
    const auto source = kit::Assets::getBitmapData(Breakwall::IMAGE);
    for (const auto& place : places) {
        const auto& fragment = wall->_fragments[place.index];
        EXPECT_EQ(fragment->x, place.x) << place.index;
        EXPECT_EQ(fragment->y, place.y) << place.index;
        EXPECT_FALSE(fragment->visible);
        const int ox = kit::toInt32(place.x - 48);
        const int oy = kit::toInt32(place.y - 32) % 16;
        EXPECT_EQ(fragment->graphic->get_bitmap()->getPixel32(3, 5), source->getPixel32(ox + 3, oy + 5));
    }
    const auto fragments = wall->_fragments;

    auto pikon = strike(*wall, 1, PikonEffects::NONE);
    EXPECT_FALSE(wall->exists);
    EXPECT_FALSE(pikon->exists) << "the weapon goes with the wall";
    for (int row = 2; row < 6; ++row) EXPECT_FALSE(solid(3, row)) << "row " << row;
    EXPECT_TRUE(wall->_fragments.empty());
    for (const auto& fragment : fragments) {
        EXPECT_TRUE(fragment->visible);
        EXPECT_TRUE(fragment->active) << "scattered";
        EXPECT_EQ(fragment->velocity->x, fragment->_velX);
    }
}

TEST_F(BreakwallTest, OnlyEnoughExplosivesOrTheExplodePowerBreakIt) {
    const struct {
        std::int32_t hits;
        int explosives;
        PikonEffects effect;
        bool breaks;
    } rows[] = {
        {1, 1, PikonEffects::NONE, true},     // one skewered explosive breaks a normal wall
        {1, 0, PikonEffects::NONE, false},    // none: the weapon just stays stuck
        {1, 0, PikonEffects::EXPLODE, true},  //
        {2, 1, PikonEffects::NONE, false},    // a hard wall holds against one item
        {2, 0, PikonEffects::EXPLODE, true},  // and breaks with the explode power alone
        {2, 0, PikonEffects::SPRING, false},  //
    };
    std::int32_t column = 2;
    for (const auto& row : rows) {
        column += 2;
        auto wall = std::make_shared<Breakwall>(16 * column, 32, 32, row.hits);
        auto pikon = strike(*wall, row.explosives, row.effect);
        EXPECT_EQ(!wall->exists, row.breaks) << row.hits << " hits, " << row.explosives << " items";
        EXPECT_EQ(solid(column, 2), !row.breaks);
        EXPECT_EQ(solid(column, 3), !row.breaks);
        if (row.breaks) continue;
        EXPECT_TRUE(pikon->stuck) << "held like in a tile wall";
        EXPECT_TRUE(wall->inWall);

        // Gone and thrown again: the wall takes the same weapon's next strike.
        pikon->kill();
        EXPECT_TRUE(wall->_pikon.expired());
        pikon->revive();
        pikon->setPosition(wall->x - 20, wall->y + 4);
        pikon->launch(1);
        wall->hitWith(pikon);
        EXPECT_EQ(wall->_pikon.lock(), pikon);
    }
}

}  // namespace

// Teleporters: when a flying weapon is sent, where it comes out, the bursts at both ends, the lone
// teleporter, the return to idle, the carry teleporter and the level teleporter.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MechanismFixture.hpp"
#include "game/entities/CarryTeleporter.hpp"
#include "game/entities/Teleporter.hpp"
#include "game/entities/levelselect/LevelTeleporter.hpp"

namespace {

using entities::CarryTeleporter;
using entities::Pikon;
using entities::Teleporter;

// Works on teleporters directly: most tests call hitWith and teleport by hand and set the weapon's
// x between them, so the position that triggers the sending is exact.
struct TeleporterTest : gametest::MechanismTest {
    // Two teleporters of one id, paired as the play state pairs them.
    void pair(const std::shared_ptr<Teleporter>& a, const std::shared_ptr<Teleporter>& b) {
        // Partners are set one way at a time, so both calls are needed for the pair to work in
        // either direction.
        a->setPartner(b);
        b->setPartner(a);
    }
};

TEST_F(TeleporterTest, TheWeaponIsSentWhenItsTipReachesTwoPixelsShortOfTheCentre) {
    // Teleporter at x 96, centre 104. A weapon is 16 wide; its tip is x + 16 flying right, x flying left.
    const struct {
        // The tip is cut to whole pixels before the comparison, so 101.9 counts as 101 and falls
        // short, while 106.5 counts as 106 and is already enough from the other side.
        std::int32_t dir;
        double weaponX;
        bool sent;
    } rows[] = {
        {1, 85.9, false},   // tip 101.9 → 101
        {1, 86, true},      // tip 102 = centre − 2
        {1, 86.5, true},    // tip 102.5 → 102
        {-1, 106.5, true},  // tip 106.5 → 106 = centre + 2
        {-1, 107, false},   // tip 107
    };
    for (const auto& row : rows) {
        auto source = std::make_shared<Teleporter>(96, 64, "a");
        auto exit = std::make_shared<Teleporter>(256, 128, "a");
        pair(source, exit);
        auto pikon = thrown(row.dir > 0 ? 70 : 120, 69, row.dir);
        // The hit has to come first: it marks the teleporter as having the weapon, and teleport
        // does nothing without that mark.
        source->hitWith(pikon);
        pikon->set_x(row.weaponX);
        source->teleport(pikon);
        EXPECT_EQ(pikon->beingTeleported, row.sent) << row.dir << " at " << row.weaponX;
        EXPECT_EQ(pikon->x == 256, row.sent);
        EXPECT_EQ(exit->isExit, row.sent);
        // A source that has sent the weapon drops its mark and ignores the weapon from then on;
        // one that hasn't keeps both and can try again in a later frame.
        EXPECT_EQ(source->canCollideWithPikon, !row.sent);
        EXPECT_EQ(source->_hasPikon, !row.sent);
    }
}

TEST_F(TeleporterTest, TheWeaponLeavesThePartnerAtTheSameHeightWithBurstsAtBothEnds) {
    auto source = std::make_shared<Teleporter>(96, 64, "a");
    auto exit = std::make_shared<Teleporter>(256, 128, "a");
    pair(source, exit);
    auto pikon = thrown(76, 64 + 5);
    source->hitWith(pikon);
    // The height is recorded at the hit, 69 − 64 = 5, and added to the partner's top on the way
    // out: 128 + 5 = 133.
    EXPECT_EQ(source->pikonOffset->y, 5);
    pikon->set_x(90);
    source->teleport(pikon);
    EXPECT_EQ(pikon->x, 256) << "at the partner's x";
    EXPECT_EQ(pikon->y, 128 + 5) << "5 pixels below the partner's top";
    EXPECT_EQ(pikon->velocity->x, Pikon::LAUNCH_FORCE) << "same velocity and direction";
    EXPECT_EQ(pikon->dir, 1);
    // Collisions are off on arrival, and the assertions pin this for other objects and for the
    // world alike.
    EXPECT_FALSE(pikon->canCollide);
    EXPECT_FALSE(pikon->canCollideWithWorld);
    EXPECT_EQ(burst(*source->_emitter, 0xFF00E436), 6);
    EXPECT_EQ(burst(*exit->_emitter, 0xFF00E436), 6);
    // The partner is 16 px in size, so its centre is 256 + 8 and 128 + 8.
    EXPECT_EQ(exit->_emitter->x, 264) << "centred on the partner";
    EXPECT_EQ(exit->_emitter->y, 136);

    // Passing through the partner: it records the hit but never sends the weapon back.
    exit->hitWith(pikon);
    EXPECT_TRUE(exit->_hasPikon);
    pikon->set_x(300);
    // The isExit flag stops this call. Without it the pair would pass the weapon back and forth.
    exit->teleport(pikon);
    EXPECT_EQ(pikon->x, 300);

    // Gone: both ends idle again, ready for the next throw.
    pikon->kill();
    for (const auto& end : {source, exit}) {
        EXPECT_FALSE(end->isExit);
        EXPECT_FALSE(end->_hasPikon);
        EXPECT_TRUE(end->canCollideWithPikon);
    }
}

TEST_F(TeleporterTest, ATeleporterWithoutTheWeaponsHitOrAsAnExitSendsNothing) {
    auto source = std::make_shared<Teleporter>(96, 64, "a");
    auto exit = std::make_shared<Teleporter>(256, 128, "a");
    pair(source, exit);
    auto pikon = thrown(90, 69);
    source->teleport(pikon);
    EXPECT_EQ(pikon->x, 90) << "not hit";
    source->hitWith(pikon);
    // The weapon has been hit and stands past the trigger point, so only the flag set here can
    // hold it back.
    source->isExit = true;
    source->teleport(pikon);
    EXPECT_EQ(pikon->x, 90) << "an exit";
}

TEST_F(TeleporterTest, ALoneTeleporterIsItsOwnPartnerAndBurstsTwelve) {
    auto lone = std::make_shared<Teleporter>(96, 64, "solo");
    // As its own partner it plays both roles in one call, so its emitter is started as source and
    // as exit, 6 + 6 = 12 particles. The weapon comes out at x 96, where the teleporter itself
    // stands.
    lone->setPartner(lone);
    auto pikon = thrown(76, 69);
    lone->hitWith(pikon);
    pikon->set_x(90);
    lone->teleport(pikon);
    EXPECT_EQ(pikon->x, 96) << "back to its own x";
    EXPECT_TRUE(lone->isExit);
    EXPECT_EQ(burst(*lone->_emitter, 0xFF00E436), 12) << "started twice";
}

TEST_F(TeleporterTest, ACarryTeleporterKeepsItsBurstOnItAndCanBePickedUpAgain) {
    auto carry = std::make_shared<CarryTeleporter>(96, 64, "a");
    auto fixed = std::make_shared<Teleporter>(256, 128, "a");
    pair(carry, fixed);
    EXPECT_EQ(carry->width, 12);
    // The 12 px hitbox is centred in the 16 px image, (16 − 12) / 2 = 2.
    EXPECT_EQ(carry->offset->x, 2);
    EXPECT_EQ(carry->fixWidth, 12);
    EXPECT_FALSE(carry->immovable);
    EXPECT_TRUE(carry->pickupable);
    EXPECT_FALSE(carry->bonks);
    EXPECT_TRUE(carry->_canBounce);
    EXPECT_EQ(carry->acceleration->y, Reg::GRAVITY);

    carry->setPosition(40, 100);
    // The emitter follows in update, so the move shows only after this call: 40 + 6 = 46 and 100 +
    // 6 = 106. Gravity acts in the same update, hence the tolerance of 1 in y.
    carry->update(gametest::STEP);
    EXPECT_EQ(carry->_emitter->x, 46) << "centred where it is now";
    EXPECT_NEAR(carry->_emitter->y, 106, 1);

    auto pikon = thrown(20, 102);
    carry->hitWith(pikon);
    // Cleared by hand so that the check after the kill shows the weapon's end giving it back.
    carry->canBePickedUp = false;
    pikon->sigHitWall.dispatch(pikon);
    EXPECT_FALSE(carry->inWall) << "never lodged in a wall";
    pikon->kill();
    EXPECT_TRUE(carry->canBePickedUp);
    EXPECT_FALSE(carry->isExit);
}

TEST_F(TeleporterTest, TheLevelTeleporterIsAnOrangeGoal) {
    auto door = std::make_shared<entities::levelselect::LevelTeleporter>(96, 144, 3);
    EXPECT_EQ(door->_world, 3);
    // Cast to unsigned so that the colour compares with the literal, whose top bit is set.
    EXPECT_EQ(static_cast<std::uint32_t>(door->color), 0xFFFFA300u);
    EXPECT_EQ(door->height, 2) << "the goal's hitbox";
    EXPECT_TRUE(door->canCollide);
}

}  // namespace

// Flick and stick switches: toggling and flicking, following the other switches of an id through a door,
// and the colour rows that the colour number picks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MechanismFixture.hpp"
#include "game/entities/Door.hpp"
#include "game/entities/FlickSwitch.hpp"
#include "game/entities/StickSwitch.hpp"

namespace {

using entities::Door;
using entities::FlickSwitch;
using entities::StickSwitch;
using entities::virtuals::Switch;

// Hits switches with thrown weapons and follows the result through their sigFlicked signal to a
// door and on to the door's other switches. A flick switch toggles on a hit and also follows its
// door, while a stick switch is on just as long as its weapon is stuck. Switches and doors are
// linked by assignSwitch, not by carrying the same id, so the tests must call it before the first
// hit.
struct FlickSwitchTest : gametest::MechanismTest {
    // Counts the flicks a switch dispatches.
    static std::shared_ptr<int> flicks(Switch& s) {
        // Shared between the listener and the caller, so the count stays valid whichever of the
        // two goes first.
        auto count = std::make_shared<int>(0);
        s.sigFlicked.add([count](std::shared_ptr<Switch>) { ++*count; });
        return count;
    }
    // One weapon hit, then the weapon is gone (recalled), so the next throw hits again.
    static void hitOnce(Switch& s) {
        auto pikon = thrown(s.x - 20, s.y + 4);
        s.hitWith(pikon);
        pikon->kill();
    }
};

TEST_F(FlickSwitchTest, EveryHitTogglesAndFlicksOnce) {
    auto lever = std::make_shared<FlickSwitch>(64, 64, "a", 1);
    const auto count = flicks(*lever);
    EXPECT_TRUE(lever->immovable);
    EXPECT_TRUE(lever->bonks);
    EXPECT_FALSE(lever->sticky || lever->canBeSkewered || lever->killedOnImpact);
    EXPECT_EQ(lever->animation->frameIndex, 0) << "shows off";

    hitOnce(*lever);
    EXPECT_TRUE(lever->_on);
    EXPECT_EQ(anim(*lever), "on");
    EXPECT_EQ(*count, 1);

    hitOnce(*lever);
    EXPECT_FALSE(lever->_on);
    EXPECT_EQ(anim(*lever), "off");
    EXPECT_EQ(*count, 2);
    // The name "off" is set at once, but frame 0 is reached only at the end of the animation.
    finish(*lever);
    EXPECT_EQ(lever->animation->frameIndex, 0);
}

TEST_F(FlickSwitchTest, TwoFlickSwitchesOfOneIdStayInStepThroughTheirDoor) {
    auto first = std::make_shared<FlickSwitch>(32, 64, "a", 1);
    auto second = std::make_shared<FlickSwitch>(96, 64, "a", 1);
    auto door = std::make_shared<Door>(160, 128, "a", false);
    // Being given to the same door is what links the two levers; neither is handed the other.
    door->assignSwitch(first);
    door->assignSwitch(second);
    const auto firstFlicks = flicks(*first);
    const auto secondFlicks = flicks(*second);

    const struct {
        std::shared_ptr<FlickSwitch> hit;
        bool on, doorOpen;
    } rows[] = {{first, true, true}, {second, false, false}, {second, true, true}, {first, false, false}};
    // The rows run on from each other. In the second one the lever hit has not been hit before,
    // yet it goes off, because it followed the first lever to on.
    for (const auto& row : rows) {
        hitOnce(*row.hit);
        EXPECT_EQ(door->isOpen, row.doorOpen);
        for (const auto& lever : {first, second}) {
            EXPECT_EQ(lever->_on, row.on);
            EXPECT_EQ(anim(*lever), row.on ? "on" : "off");
            // Run to the end, so that the frames compared below are resting pictures and not a
            // moment of the movement.
            finish(*lever);
        }
        EXPECT_EQ(first->animation->frameIndex, second->animation->frameIndex) << "the same picture";
    }
    // Four hits, two on each lever. If following also dispatched a flick, the counts would be
    // higher.
    EXPECT_EQ(*firstFlicks, 2) << "a switch that follows does not flick";
    EXPECT_EQ(*secondFlicks, 2);
}

TEST_F(FlickSwitchTest, AStickSwitchIsOnWhileTheWeaponIsStuckInItAndFollowsNobody) {
    auto stick = std::make_shared<StickSwitch>(32, 64, "a", 1);
    auto lever = std::make_shared<FlickSwitch>(96, 64, "a", 1);
    auto door = std::make_shared<Door>(160, 128, "a", false);
    door->assignSwitch(stick);
    door->assignSwitch(lever);
    const auto stickFlicks = flicks(*stick);
    EXPECT_TRUE(stick->sticky);
    EXPECT_TRUE(stick->immovable);

    auto pikon = thrown(10, 70);
    stick->hitWith(pikon);
    EXPECT_TRUE(stick->_on);
    EXPECT_EQ(anim(*stick), "on");
    EXPECT_EQ(stick->pikonOffset->x, 0) << "the hit position is not recorded";
    EXPECT_TRUE(door->isOpen);
    EXPECT_TRUE(lever->_on) << "the flick switch follows";
    EXPECT_EQ(*stickFlicks, 1);

    pikon->kill();  // sigGone: recalled or destroyed
    EXPECT_FALSE(stick->_on);
    EXPECT_EQ(anim(*stick), "off");
    EXPECT_FALSE(door->isOpen);
    EXPECT_FALSE(lever->_on);
    EXPECT_EQ(*stickFlicks, 2);

    // The lever was left off by following the stick switch, so this hit turns it on. The door can
    // therefore be open while one of its switches is off.
    hitOnce(*lever);
    EXPECT_TRUE(lever->_on);
    EXPECT_TRUE(door->isOpen);
    EXPECT_FALSE(stick->_on) << "a stick switch never follows";
    EXPECT_EQ(anim(*stick), "off");
    EXPECT_EQ(*stickFlicks, 2);
}

TEST_F(FlickSwitchTest, TheColourNumberPicksTheRowOfSwitchesAndOfTheirDoors) {
    const struct {
        std::int32_t colour;
        const char* shown;
    } rows[] = {{1, "pink"}, {2, "green"}, {3, "orange"}};
    for (const auto& row : rows) {
        // Colour numbers start at 1 and rows at 0, so orange, number 3, is row 2.
        const std::int32_t c = row.colour - 1;
        auto lever = std::make_shared<FlickSwitch>(0, 0, "a", row.colour);
        auto stick = std::make_shared<StickSwitch>(0, 0, "b", row.colour);
        auto door = std::make_shared<Door>(0, 0, "a", false);
        // The door has the lever's id already, but its colour comes only with assignSwitch.
        EXPECT_EQ(colourShown(*door), "pink") << "an unlinked door keeps the first row";
        door->assignSwitch(lever);
        EXPECT_EQ(door->_colorOffset, c);
        // A door row has two frames, closed then open, and a switch row has four, from off to on.
        // For orange that makes door frames 4 and 5, and switch frames 8 and 11.
        EXPECT_EQ(door->animation->frameIndex, 2 * c) << "closed, in its switch's row";
        EXPECT_EQ(colourShown(*door), row.shown);
        EXPECT_EQ(lever->animation->frameIndex, 4 * c) << "off";
        EXPECT_EQ(stick->animation->frameIndex, 4 * c);

        hitOnce(*lever);
        // Not done with hitOnce, which would kill the weapon and so turn the stick switch off
        // again before its "on" frame is checked.
        stick->hitWith(thrown(-20, 4));
        // The vector names the common base class because the three pointers differ in type, which
        // a plain braced list in the loop could not take.
        for (const auto& sprite : std::vector<std::shared_ptr<pxe::PxSprite>>{lever, stick, door})
            finish(*sprite);
        EXPECT_EQ(lever->animation->frameIndex, 4 * c + 3) << "on";
        EXPECT_EQ(stick->animation->frameIndex, 4 * c + 3);
        EXPECT_EQ(door->animation->frameIndex, 2 * c + 1) << "open";
        for (const auto& sprite : std::vector<std::shared_ptr<pxe::PxSprite>>{lever, stick, door})
            EXPECT_EQ(colourShown(*sprite), row.shown) << "colour " << row.colour;
    }
}

}  // namespace

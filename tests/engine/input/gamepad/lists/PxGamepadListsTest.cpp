// The gamepad query lists: exact button states, sticks just moved or just released, and the motion and
// pointer values guarded by the layout.
#include <gtest/gtest.h>

#include "../GamepadFixture.hpp"
#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/gamepad/lists/PxGamepadAnalogList.hpp"
#include "engine/input/gamepad/lists/PxGamepadButtonList.hpp"
#include "engine/input/gamepad/lists/PxGamepadMotionValueList.hpp"
#include "engine/input/gamepad/lists/PxGamepadPointerValueList.hpp"

using gamepadtest::GamepadTest;
using pxe::input::gamepad::PxGamepadAttachment;
using pxe::input::gamepad::PxGamepadInputID;
using pxe::input::gamepad::PxGamepadModel;

namespace {

// Checks the query lists that hang on a pad (pressed, justPressed, analog, motion, pointer), which
// answer by identifier from the pad's current buttons and axes. Events set the state, an update
// makes the step, and the lists are read after it, so each answer belongs to one step. The
// single-axis and whole-stick queries follow different rules, and motion and pointer values also
// depend on the model and its attachment.
TEST_F(GamepadTest, ButtonListsCompareExactly) {
    added(0, 0);
    const auto pad = manager->_gamepads.at(0);
    EXPECT_FALSE(pad->justPressed->get_ANY()) << "no button exists yet";
    down(0, 0);
    manager->update();
    EXPECT_TRUE(pad->justPressed->get_A());
    EXPECT_FALSE(pad->pressed->get_A()) << "just pressed is not pressed";
    EXPECT_TRUE(pad->justPressed->get_ANY());
    manager->update();
    EXPECT_TRUE(pad->pressed->get_A());
    EXPECT_FALSE(pad->justPressed->get_A());
    EXPECT_FALSE(pad->pressed->get_LEFT_TRIGGER());
}

TEST_F(GamepadTest, AStickJustMovesWhenItLeavesTheDeadZoneFromRest) {
    added(0, 0);
    const auto pad = manager->_gamepads.at(0);
    const auto& moved = pad->analog->justMoved;
    // A missing button does not count as released, so this step gives the resting y axis a button
    // that can be found in that state.
    manager->update();  // every axis button exists and is released
    axes(0, xinputAxes(0.6));
    manager->update();
    EXPECT_TRUE(moved->get_LEFT_STICK_X());
    EXPECT_FALSE(moved->get_LEFT_STICK_Y());
    EXPECT_TRUE(moved->get_LEFT_STICK()) << "x left the dead zone, y at rest";
    EXPECT_TRUE(pad->justPressed->get_ANY()) << "axis buttons count";
    manager->update();
    EXPECT_FALSE(moved->get_LEFT_STICK_X());
    EXPECT_FALSE(moved->get_LEFT_STICK());
    // x stays at 0.6 while y leaves the dead zone. The y query sees a move, but the whole stick
    // was already away from rest and does not count as just moved.
    axes(0, xinputAxes(0.6, 0.6));
    manager->update();
    EXPECT_TRUE(moved->get_LEFT_STICK_Y());
    EXPECT_FALSE(moved->get_LEFT_STICK()) << "x was already held";
    // x is let go one step before y. The stick counts as just released in the step when the last
    // axis comes back, even though the other has been RELEASED since the step before.
    axes(0, xinputAxes(0, 0.6));
    manager->update();
    EXPECT_FALSE(pad->analog->justReleased->get_LEFT_STICK()) << "y still out";
    axes(0, xinputAxes());
    manager->update();
    EXPECT_TRUE(pad->analog->justReleased->get_LEFT_STICK());
    // DPAD names no analog stick, so the answer is false.
    EXPECT_FALSE(moved->checkX(PxGamepadInputID::DPAD));
    EXPECT_DOUBLE_EQ(pad->analog->value->get_LEFT_STICK_X(), 0);
}

TEST_F(GamepadTest, MotionAndPointerReadOnlyOnLayoutsThatHaveThem) {
    added(0, 0);
    added(1, 5);
    added(2, 4);
    const auto xinput = manager->_gamepads.at(0);
    const auto wii = manager->_gamepads.at(1);
    const auto mayflash = manager->_gamepads.at(2);
    // Set before the axes arrive, because the layout in force decides how a value is stored and
    // which axes belong to the pointer.
    mayflash->set_attachment(PxGamepadAttachment::WII_NUNCHUCK);
    // All three pads get the same values, so the differences below come from their layouts: 0.5 is
    // stored as it is for a tilt axis and as (0.5 + 1) / 2 = 0.75 for a pointer axis.
    for (int device : {0, 1, 2}) axes(device, {0, 0, 0.5, 0.5, 0, 0});
    EXPECT_EQ(xinput->motion->get_TILT_PITCH(), 0);
    EXPECT_EQ(xinput->pointer->get_X(), 0);
    EXPECT_EQ(wii->motion->get_TILT_PITCH(), 0.5) << "the remote's tilt axes are stored unscaled";
    EXPECT_EQ(wii->pointer->get_X(), 0);
    EXPECT_EQ(mayflash->motion->get_TILT_PITCH(), 0);
    EXPECT_EQ(mayflash->pointer->get_X(), 0.75) << "pointer axes are rescaled like triggers";
    EXPECT_EQ(wii->analog->value->get_POINTER_X(), 0) << "no raw id for the pointer, whatever the guard";
}

}  // namespace

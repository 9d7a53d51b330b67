// PxGamepadManager: pads made and removed by device events, models from the device-added event, the hat's
// d-pad buttons, axis storage, and the stage listeners going with the manager.
#include <gtest/gtest.h>

#include "GamepadFixture.hpp"
#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/gamepad/mappings/PS4Mapping.hpp"
#include "engine/input/gamepad/mappings/XInputMapping.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/input/keyboard/PxKeyboard.hpp"
#include "engine/math/PxPoint.hpp"

using gamepadtest::GamepadTest;
using pxe::input::gamepad::PxGamepadInputID;
using pxe::input::gamepad::PxGamepadManager;
using pxe::input::gamepad::PxGamepadModel;
namespace InputState = pxe::input::InputState;

namespace {

// Drives a gamepad manager with device, button, axis and hat events and checks which pads it keeps
// and what they report. Events go through the fixture's helpers (added, removed, down, axes, hat)
// to the manager, which finds or makes the pad of that device number and changes its state at
// once. A following manager->update() is the game step: a new press is still JUST_PRESSED after
// the first update and PRESSED after the second, so the number of updates between event and check
// matters. Pads are found in two ways, by device number in _gamepads and by position in the active
// list with getByID.
TEST(GamepadModel, FromTheDeviceAddedNumberRoundedHalfUp) {
    struct Case {
        double number;
        PxGamepadModel model;
    };
    // Half up means adding 0.5 and taking the floor: 2.5 becomes 3 (OUYA) and 4.5 becomes 5
    // (WII_REMOTE), where rounding halves to even would give 2 and 4. For -0.7 the result is -1,
    // which like 6 names no model and falls back to UNKNOWN.
    const Case cases[] = {
        {0.0, PxGamepadModel::XINPUT},     {0.49, PxGamepadModel::XINPUT},
        {1.0, PxGamepadModel::UNKNOWN},    {1.6, PxGamepadModel::PS4},
        {2.5, PxGamepadModel::OUYA},       {4.0, PxGamepadModel::MAYFLASH_WII_REMOTE},
        {4.5, PxGamepadModel::WII_REMOTE}, {6.0, PxGamepadModel::UNKNOWN},
        {-0.7, PxGamepadModel::UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PxGamepadManager::getModelFromJoystick(c.number), c.model) << c.number;
}

// The model stays UNKNOWN while the mapping falls back to XInput, so code that asks for the model
// can still tell the two apart. Raw 0 on the first pad and raw 1 on the second both have to read
// as A.
TEST_F(GamepadTest, DeviceAddedChoosesTheLayoutAndAnUnknownPadPlaysAsXInput) {
    added(0, 1.0);
    added(1, 1.6);
    const auto unknown = manager->_gamepads.at(0);
    const auto ps4 = manager->_gamepads.at(1);
    EXPECT_EQ(unknown->model, PxGamepadModel::UNKNOWN);
    EXPECT_NE(std::dynamic_pointer_cast<pxe::input::gamepad::mappings::XInputMapping>(unknown->mapping),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<pxe::input::gamepad::mappings::PS4Mapping>(ps4->mapping), nullptr);
    // The same physical A button arrives as each model's own raw number.
    down(0, 0);
    down(1, 1);
    manager->update();
    EXPECT_TRUE(unknown->checkStatus(PxGamepadInputID::A, InputState::JUST_PRESSED));
    EXPECT_TRUE(ps4->checkStatus(PxGamepadInputID::A, InputState::JUST_PRESSED));
    // anyPressed on the manager compares with PRESSED, so it stays false for the step of the
    // press; the second update moves both buttons on.
    EXPECT_FALSE(manager->anyPressed(PxGamepadInputID::A)) << "exact comparison: just pressed is not pressed";
    manager->update();
    EXPECT_TRUE(manager->anyPressed(PxGamepadInputID::A));
}

// An event from an unseen device 3 grows _gamepads to four slots, with null in 0 to 2, so code
// walking the vector has to expect null entries. The later device-added number 2 would mean PS4,
// but a pad that already exists is neither replaced nor given another model.
TEST_F(GamepadTest, AnEventBeforeDeviceAddedMakesAnXInputPadThatKeepsItsModel) {
    down(3, 0);
    ASSERT_EQ(manager->_gamepads.size(), 4u);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(manager->_gamepads[slot], nullptr);
    const auto pad = manager->_gamepads[3];
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->model, PxGamepadModel::XINPUT);
    EXPECT_EQ(manager->getByID(0), pad) << "first position of the active list";
    EXPECT_EQ(manager->get_numActiveGamepads(), 1);
    added(3, 2);
    EXPECT_EQ(manager->_gamepads[3], pad);
    EXPECT_EQ(pad->model, PxGamepadModel::XINPUT);
}

// Removal leaves a null hole in the active list instead of closing it up, so the other pads keep
// their positions. The list goes from pad0, pad1 to null, pad1, and then device 2 takes position
// 0. Positions outside the list, here -1 and 2, give null.
TEST_F(GamepadTest, ARemovedPadLeavesItsSlotForTheNextNewPad) {
    added(0, 0);
    added(1, 0);
    const auto pad0 = manager->_gamepads[0];
    const auto pad1 = manager->_gamepads[1];
    EXPECT_EQ(manager->firstActive, pad0);
    removed(0);
    EXPECT_EQ(manager->getByID(0), nullptr);
    EXPECT_EQ(manager->getByID(1), pad1);
    EXPECT_EQ(manager->firstActive, nullptr);
    EXPECT_EQ(manager->lastActive, pad1) << "the removed pad was not the last one named";
    EXPECT_EQ(manager->get_numActiveGamepads(), 1);
    added(2, 0);
    EXPECT_EQ(manager->getByID(0), manager->_gamepads[2]);
    EXPECT_EQ(manager->firstActive, manager->_gamepads[2]);
    EXPECT_EQ(manager->getByID(-1), nullptr);
    EXPECT_EQ(manager->getByID(2), nullptr);
}

// The game keeps the pad it plays with; unplugging it must not leave a dangling pad behind.
TEST_F(GamepadTest, ARemovedPadTheGameStillHoldsIsSafeAndIdle) {
    added(0, 0);
    const auto held = manager->_gamepads[0];
    down(0, 0);
    axes(0, xinputAxes(0.8, 0, 1));
    hat(0, 1, 0);
    manager->update();
    // Guards the checks below: without real input before the removal, an idle pad afterwards would
    // prove nothing.
    ASSERT_TRUE(held->anyInput());
    removed(0);
    EXPECT_FALSE(held->connected);
    // The game may go on stepping and resetting a pad it holds, so both calls have to work after
    // the removal and must not bring any input back.
    held->update();
    held->reset();
    EXPECT_FALSE(held->anyInput());
    EXPECT_FALSE(held->checkStatus(PxGamepadInputID::A, InputState::PRESSED));
    EXPECT_FALSE(held->justPressed->get_A());
    EXPECT_FALSE(held->justPressed->get_ANY());
    EXPECT_EQ(held->getButton(0), nullptr) << "no buttons come back to a destroyed pad";
    EXPECT_EQ(held->getAxis(PxGamepadInputID::RIGHT_TRIGGER), 0);
    EXPECT_EQ(held->analog->value->get_LEFT_STICK_X(), 0);
    EXPECT_EQ(held->get_deadZone(), 0.15);
    EXPECT_EQ(held->firstPressedRawID(), -1);
    EXPECT_EQ(held->hat, nullptr);
    // A later event of the same device makes a new pad, at the old position.
    down(0, 0);
    EXPECT_NE(manager->_gamepads[0], held);
    EXPECT_EQ(manager->getByID(0), manager->_gamepads[0]);
}

TEST_F(GamepadTest, TheHatPressesAndReleasesTheDpadButtons) {
    added(0, 0);
    const auto pad = manager->_gamepads[0];
    // Goes through the pad's own layout to the raw number and reads the button directly, so a
    // state can be seen before the next update.
    const auto state = [&](std::int32_t id) { return pad->getButton(pad->mapping->getRawID(id))->current; };
    // Negative y is up, so x 1 with y -1 presses right and up together.
    hat(0, 1, -1);
    EXPECT_EQ(state(PxGamepadInputID::DPAD_RIGHT), InputState::JUST_PRESSED);
    EXPECT_EQ(state(PxGamepadInputID::DPAD_UP), InputState::JUST_PRESSED);
    manager->update();
    // Moving from right to left releases one direction and presses the other in a single event. Up
    // keeps its state because y did not change; an event that repeats a held direction must not
    // press it again.
    hat(0, -1, -1);
    EXPECT_EQ(state(PxGamepadInputID::DPAD_RIGHT), InputState::JUST_RELEASED);
    EXPECT_EQ(state(PxGamepadInputID::DPAD_LEFT), InputState::JUST_PRESSED);
    EXPECT_EQ(state(PxGamepadInputID::DPAD_UP), InputState::JUST_PRESSED) << "untouched since the step";
    manager->update();
    EXPECT_TRUE(pad->checkStatus(PxGamepadInputID::DPAD_UP, InputState::PRESSED));
}

// Here the comparison is by size and strict: 0.1 and 0.05 become 0, while 0.15 and -0.2 are kept.
// Reading an axis differs at the edge, where exactly 0.15 already reads as 0.
TEST_F(GamepadTest, HatAndBallValuesBelowTheDeadZoneAreStoredAsZero) {
    added(0, 0);
    const auto pad = manager->_gamepads[0];
    hat(0, 0.1, 0.15);
    EXPECT_EQ(pad->hat->x, 0);
    EXPECT_EQ(pad->hat->y, 0.15) << "equal to the dead zone is kept";
    send(kit::JoystickEvent::BALL_MOVE, 0, 0, -0.2, 0.05);
    EXPECT_EQ(pad->ball->x, -0.2);
    EXPECT_EQ(pad->ball->y, 0);
}

// Triggers arrive as -1 to 1 and are stored as (value + 1) / 2, so -1 at rest becomes 0, 1 stays 1
// and 0.2 becomes 0.6. Without this a trigger at rest would count as full input. Stick axes 0 and
// 1 keep their sign and size.
TEST_F(GamepadTest, TriggerAxesAreRescaledStickAxesStoredAsTheyCame) {
    added(0, 0);
    const auto pad = manager->_gamepads[0];
    axes(0, xinputAxes(-0.3, 0.4, -1, 0, 0, 1));
    EXPECT_EQ(pad->axis, (std::vector<double>{-0.3, 0.4, 0, 0, 0, 1}));
    EXPECT_TRUE(pad->axisActive);
    axes(0, xinputAxes(0, 0, 0.2));
    EXPECT_DOUBLE_EQ(pad->axis[2], 0.6);
    // At 0.6 the trigger's axis button is just pressed in the next step.
    manager->update();
    EXPECT_TRUE(pad->checkStatusRaw(pxe::input::gamepad::mappings::XInputMapping::LEFT_TRIGGER_FAKE,
                                    InputState::JUST_PRESSED));
    // axisActive is raised by an axis event and lasts until the next update clears it.
    EXPECT_FALSE(pad->axisActive);
}

// Active here means having input, unlike firstActive, which follows the active list. Pad 1 moves
// first, yet once pad 0 has a button down the answer is 0, because the search goes by device
// number and not by time.
TEST_F(GamepadTest, FirstActiveGamepadIsTheFirstWithInputInDeviceOrder) {
    added(0, 0);
    added(1, 0);
    EXPECT_EQ(manager->getFirstActiveGamepadID(), -1);
    axes(1, xinputAxes(0, 0, -1, 0.5));
    EXPECT_EQ(manager->getFirstActiveGamepadID(), 1) << "any off-centre axis counts";
    down(0, 4);
    manager->update();
    EXPECT_EQ(manager->getFirstActiveGamepadID(), 0);
    EXPECT_EQ(manager->getActiveGamepadIDs(), (std::vector<std::int32_t>{0, 1}));
}

TEST_F(GamepadTest, DestroyedManagersNoLongerListenToTheStage) {
    added(0, 0);
    manager->destroy();
    EXPECT_TRUE(manager->_gamepads.empty());
    // A live manager would make a pad for the unseen device 5, so an empty list shows that the
    // event did not arrive.
    down(5, 0);
    EXPECT_TRUE(manager->_gamepads.empty()) << "an event after destroy must not reach the manager";

    auto keys = std::make_shared<pxe::input::keyboard::PxKeyboard>();
    keys->destroy();
    stage->keyDown(pxe::input::keyboard::PxKey::SPACE, ' ');
    EXPECT_FALSE(stage->hasEventListener(kit::KeyboardEvent::KEY_DOWN));
    EXPECT_FALSE(stage->hasEventListener(kit::JoystickEvent::BUTTON_DOWN));
}

// reset() sets a held button straight to RELEASED, so the game sees no release it could react to.
// It also clears the axes and the hat. The physical button may still be down, and the pad reads it
// as up until another down event arrives.
TEST_F(GamepadTest, ResetReleasesHeldButtonsWithoutAJustReleasedStep) {
    added(0, 0);
    const auto pad = manager->_gamepads[0];
    down(0, 2);
    axes(0, xinputAxes(0.9));
    hat(0, 1, 0);
    manager->update();
    // The second update takes button 2 from JUST_PRESSED to PRESSED, so that reset() meets a
    // button that is really held.
    manager->update();
    manager->reset();
    EXPECT_TRUE(pad->checkStatusRaw(2, InputState::RELEASED));
    manager->update();
    EXPECT_TRUE(pad->checkStatusRaw(2, InputState::RELEASED)) << "stays up until the next down event";
    EXPECT_EQ(pad->axis, std::vector<double>(6, 0.0));
    EXPECT_EQ(pad->hat->x, 0);
    down(0, 2);
    manager->update();
    EXPECT_TRUE(pad->checkStatusRaw(2, InputState::JUST_PRESSED));
}

}  // namespace

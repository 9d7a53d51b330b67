// Controller on the headless stage: bindings and their defaults, keyboard against gamepad press timing, the
// left stick's thresholds and just-moved steps, and the gamepad choice.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/gamepad/id/XInputID.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "game/helpers/Controller.hpp"
#include "kit/JoystickEvent.hpp"
#include "tests/support/engine/GameHarness.hpp"

namespace {

using helpers::Controller;
using pxe::input::keyboard::PxKey;
using XInputID = pxe::input::gamepad::id::XInputID;
using PadID = pxe::input::gamepad::PxGamepadInputID;

// Drives the controller's static queries by feeding key and joystick events to the stage and
// running whole steps. An event shows in the queries after the next step, so the usual order is
// send, run a step, ask. Gamepad input counts only once checkForGamepad has chosen a pad, which
// connectPad does for the tests that need one. Bindings and the chosen pad are static state, so
// they are reset around each test.
class ControllerTest : public harness::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Done before the game starts, so the first step already runs with default bindings and no
        // chosen pad.
        Controller::resetStatics();
        start(harness::quiet());
        runSteps(1);
    }
    void TearDown() override {
        // The statics outlive the game object, so a pad chosen here would otherwise still be
        // referenced by whatever runs next.
        Controller::resetStatics();
        GameTest::TearDown();
    }
    // The fields mean different things by event type: id is the button for a press, and x carries
    // the pad model when a device is added.
    void send(const char* type, int device, int id = 0, double x = 0, std::vector<double> axis = {}) {
        kit::JoystickEvent event(type, device, id, x, 0, std::move(axis));
        stage->joystick(event);
    }
    // An XInput pad on device 0, chosen by the controller.
    void connectPad() {
        send(kit::JoystickEvent::DEVICE_ADDED, 0, 0, kit::JoystickEvent::MODEL_XINPUT);
        Controller::checkForGamepad();
        // A fatal assertion leaves only this helper. The calling test would carry on and report
        // further failures of its own.
        ASSERT_TRUE(Controller::gamepadConnected);
    }
    // The left stick at (x, y), triggers at rest.
    void stick(double x, double y) { send(kit::JoystickEvent::AXIS_MOVE, 0, 0, 0, {x, y, -1, 0, 0, -1}); }
};

TEST_F(ControllerTest, BindingsDefaultAndFallBackToTheDefault) {
    EXPECT_EQ(Controller::ID_Jump, 67);
    EXPECT_EQ(Controller::ID_Pikon, 88);
    EXPECT_EQ(Controller::ID_Reset, 82);
    EXPECT_EQ(Controller::ID_Pad_Jump, 0);
    EXPECT_EQ(Controller::ID_Pad_Pikon, 2);
    EXPECT_EQ(Controller::ID_Pad_Reset, 3);
    EXPECT_FALSE(Controller::get_buttonsRemapped());

    // The setters return the value they stored, so each row can check a fallback directly from the
    // call.
    struct Row {
        const char* name;
        std::function<std::int32_t(std::int32_t)> set;
        std::int32_t given, stored;
    };
    const Row rows[] = {
        {"jump key", Controller::set_ID_Jump, PxKey::SPACE, PxKey::SPACE},
        {"jump key -1", Controller::set_ID_Jump, -1, 67},
        {"jump key unknown to the keyboard", Controller::set_ID_Jump, 5000, 67},
        {"pikon key", Controller::set_ID_Pikon, PxKey::Z, PxKey::Z},
        {"pikon key -7", Controller::set_ID_Pikon, -7, 88},
        {"reset key", Controller::set_ID_Reset, PxKey::ENTER, PxKey::ENTER},
        {"reset key ANY", Controller::set_ID_Reset, PxKey::ANY, 82},
        {"pad jump", Controller::set_ID_Pad_Jump, PadID::B, PadID::B},
        {"pad jump -1", Controller::set_ID_Pad_Jump, -1, 0},
        {"pad pikon unknown", Controller::set_ID_Pad_Pikon, 999, 2},
        {"pad reset", Controller::set_ID_Pad_Reset, PadID::START, PadID::START},
        {"pad reset -1", Controller::set_ID_Pad_Reset, -1, 3},
    };
    for (const auto& r : rows) {
        // Each row starts from the defaults, so the remapped flag reflects only the setter under
        // test.
        Controller::restoreDefaultMappings();
        EXPECT_EQ(r.set(r.given), r.stored) << r.name;
        // The expected flag is worked out from the stored value alone: it is true if that value is
        // none of the six defaults. A new row that stores another action's default, such as 88 as
        // the jump key, would get a wrong expectation.
        EXPECT_EQ(Controller::get_buttonsRemapped(), r.stored != 67 && r.stored != 88 && r.stored != 82 &&
                                                         r.stored != 0 && r.stored != 2 && r.stored != 3)
            << r.name;
    }

    Controller::set_ID_Jump(PxKey::A);
    Controller::set_ID_Pad_Reset(PadID::B);
    // One flag covers keyboard and pad bindings together, and restoring the defaults clears both.
    EXPECT_TRUE(Controller::get_buttonsRemapped());
    Controller::restoreDefaultMappings();
    EXPECT_FALSE(Controller::get_buttonsRemapped());
    EXPECT_EQ(Controller::ID_Jump, 67);
    EXPECT_EQ(Controller::ID_Pad_Reset, 3);
}

TEST_F(ControllerTest, AKeyIsHeldInItsFirstStepAPadButtonOnlyFromTheNext) {
    connectPad();
    stage->keyDown(PxKey::C, 'c');
    runSteps(1);
    // A key counts as just pressed and as held in the same step.
    EXPECT_TRUE(Controller::justPressedJump());
    EXPECT_TRUE(Controller::pressedJump());
    EXPECT_TRUE(Controller::justPressedConfirm()) << "the default jump key also confirms";
    stage->keyUp(PxKey::C, 'c');
    runSteps(1);
    EXPECT_TRUE(Controller::justReleasedJump());
    // Lets the key's release step pass, so the jump answers below can come only from the pad.
    runSteps(1);

    send(kit::JoystickEvent::BUTTON_DOWN, 0, XInputID::A);
    runSteps(1);
    EXPECT_TRUE(Controller::justPressedJump());
    // A pad button is not yet held in the step of its press. Code that must react from the first
    // step has to ask both queries.
    EXPECT_FALSE(Controller::pressedJump());
    runSteps(1);
    EXPECT_FALSE(Controller::justPressedJump());
    EXPECT_TRUE(Controller::pressedJump());

    // One pad X answers both queries that share it.
    send(kit::JoystickEvent::BUTTON_DOWN, 0, XInputID::X);
    runSteps(1);
    EXPECT_TRUE(Controller::justPressedCancel());
    EXPECT_TRUE(Controller::justPressedPush());
    EXPECT_TRUE(Controller::justPressedShoot());
}

// Confirm listens to C by itself, not through the jump binding, so moving jump to another key does
// not take confirm along.
TEST_F(ControllerTest, ARemappedJumpKeyLeavesCAsConfirm) {
    Controller::set_ID_Jump(PxKey::SPACE);
    stage->keyDown(PxKey::C, 'c');
    runSteps(1);
    EXPECT_FALSE(Controller::justPressedJump());
    EXPECT_TRUE(Controller::justPressedConfirm());
}

TEST_F(ControllerTest, StickThresholdsAreInclusive) {
    connectPad();
    // The value 0.3 counts as pushed and 0.29 does not, on both sides. The rows follow one another
    // without centring the stick, so moving from -0.3 to -0.29 must also end the push.
    const struct {
        double x;
        bool left, right;
    } rows[] = {
        {-0.3, true, false}, {-0.29, false, false}, {-1, true, false},
        {0.3, false, true},  {0.29, false, false},  {0, false, false},
    };
    for (const auto& r : rows) {
        stick(r.x, 0);
        runSteps(1);
        EXPECT_EQ(Controller::pressedLeft(), r.left) << r.x;
        EXPECT_EQ(Controller::stickPushedLeft(), r.left) << r.x;
        EXPECT_EQ(Controller::pressedRight(), r.right) << r.x;
        // No new event is sent for this step, so the answer has to come from the stick's
        // remembered position.
        runSteps(1);
        EXPECT_EQ(Controller::pressedLeft(), r.left) << r.x << ": held as long as the stick stays";
    }
}

TEST_F(ControllerTest, AStickHeldDownIsDownOnlyInItsJustMovedStep) {
    connectPad();
    // Positive y is down and negative y is up.
    stick(0, 0.8);
    runSteps(1);
    EXPECT_TRUE(Controller::pressedDown());
    EXPECT_TRUE(Controller::justPressedDown());
    EXPECT_TRUE(Controller::stickJustPushedDown());
    EXPECT_FALSE(Controller::pressedUp());
    runSteps(1);
    // This differs from left and right, which stay pressed while the stick is held. Down is
    // reported for one step only, although the stick has not moved back.
    EXPECT_FALSE(Controller::pressedDown());
    EXPECT_FALSE(Controller::justPressedDown());

    stick(0, 0);
    runSteps(1);
    // Returning to the centre counts as a release for a single step, and the next step must no
    // longer report it.
    EXPECT_TRUE(Controller::stickJustReleased());
    EXPECT_TRUE(Controller::justReleasedDown());
    runSteps(1);
    EXPECT_FALSE(Controller::stickJustReleased());

    stick(0, -0.8);
    runSteps(1);
    EXPECT_TRUE(Controller::pressedUp());
    EXPECT_TRUE(Controller::justPressedUp());
}

TEST_F(ControllerTest, WithoutAChosenPadOnlyTheKeyboardAnswers) {
    send(kit::JoystickEvent::DEVICE_ADDED, 0, 0, kit::JoystickEvent::MODEL_XINPUT);
    // The pad is connected but checkForGamepad was not called, so its stick and button must go
    // unheard.
    stick(-1, 1);
    send(kit::JoystickEvent::BUTTON_DOWN, 0, XInputID::A);
    runSteps(1);
    EXPECT_FALSE(Controller::pressedLeft());
    EXPECT_FALSE(Controller::stickJustPushedDown());
    EXPECT_FALSE(Controller::justPressedJump());
    // The keyboard needs no choice and still answers.
    stage->keyDown(PxKey::LEFT);
    runSteps(1);
    EXPECT_TRUE(Controller::pressedLeft());
}

TEST_F(ControllerTest, GamepadChoice) {
    Controller::checkForGamepad();
    EXPECT_FALSE(Controller::gamepadConnected) << "no pad connected";

    connectPad();
    // Kept to compare by identity, since the same pad must be chosen again at the end.
    const auto first = Controller::gamepad;
    send(kit::JoystickEvent::DEVICE_ADDED, 1, 0, kit::JoystickEvent::MODEL_XINPUT);
    send(kit::JoystickEvent::BUTTON_DOWN, 1, XInputID::A);
    runSteps(1);
    // Pad 1 has fresh input here, yet the earlier choice stands because a pad is already chosen.
    Controller::checkForGamepad();
    EXPECT_EQ(Controller::gamepad, first) << "a chosen pad is never replaced";

    Controller::set_forceDisableGamepad(true);
    // Disabling drops the chosen pad at once and does not wait for the next check.
    EXPECT_FALSE(Controller::gamepadConnected);
    EXPECT_EQ(Controller::gamepad, nullptr);
    Controller::checkForGamepad();
    EXPECT_FALSE(Controller::gamepadConnected) << "disabled";
    Controller::set_forceDisableGamepad(false);
    EXPECT_FALSE(Controller::gamepadConnected) << "only the next check chooses";
    // No step has run since pad 1's button press, so that press still counts as this step's input
    // and wins over pad 0. Running a step in between would change what this check relies on.
    Controller::checkForGamepad();
    ASSERT_TRUE(Controller::gamepadConnected);
    EXPECT_EQ(Controller::gamepad->id, 1) << "the pad with input in this step comes first";

    // The chosen pad's device goes away: it is dropped, and the next check takes the one left.
    send(kit::JoystickEvent::DEVICE_REMOVED, 1);
    // The query is made before the fields are read, so they are seen as they stand after the
    // controller has been asked once.
    EXPECT_FALSE(Controller::pressedJump());
    EXPECT_FALSE(Controller::gamepadConnected);
    EXPECT_EQ(Controller::gamepad, nullptr);
    Controller::checkForGamepad();
    ASSERT_TRUE(Controller::gamepadConnected);
    EXPECT_EQ(Controller::gamepad, first);
}

}  // namespace

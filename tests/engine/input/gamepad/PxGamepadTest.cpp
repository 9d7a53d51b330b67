// PxGamepad: the exact per-step button states, axis buttons, dead zones and their modes, stick directions
// by the stick's threshold, fake trigger axes and the first-pressed queries.
#include <gtest/gtest.h>

#include "GamepadFixture.hpp"
#include "engine/input/gamepad/PxGamepad.hpp"
#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/gamepad/id/XInputID.hpp"
#include "engine/input/gamepad/mappings/XInputMapping.hpp"

using gamepadtest::GamepadTest;
using pxe::input::gamepad::PxGamepad;
using pxe::input::gamepad::PxGamepadAttachment;
using pxe::input::gamepad::PxGamepadDeadZoneMode;
using pxe::input::gamepad::PxGamepadInputID;
using pxe::input::gamepad::PxGamepadModel;
using XInputID = pxe::input::gamepad::id::XInputID;
namespace InputState = pxe::input::InputState;

namespace {

// Checks how one XInput pad turns stored buttons and axis values into the answers the game asks
// for. Before each test the fixture connects device 0 and keeps its pad. Input then takes one of
// two ways: events through the manager, which store values and press or release buttons, or
// setAxes, which writes the stored values directly and so presses nothing. Button checks depend on
// how many updates follow the event, while axis reads apply dead zone and flipping at the moment
// of the call. Values given to setAxes are in stored form, with triggers already from 0 to 1.
struct PadTest : GamepadTest {
    std::shared_ptr<PxGamepad> pad;
    void SetUp() override {
        added(0, 0);
        pad = manager->_gamepads.at(0);
    }
    // Sets the axis values directly, as the manager stores them.
    void setAxes(std::vector<double> values) { pad->axis = std::move(values); }
};

// Walks one button through its cycle: the update after the event keeps the JUST_ state, and the
// one after that moves it on. Each step matches exactly one state, so asking for PRESSED misses
// the first step of a press.
TEST_F(PadTest, AButtonIsJustPressedThenPressedComparedExactly) {
    down(0, 0);
    manager->update();
    EXPECT_TRUE(pad->checkStatusRaw(0, InputState::JUST_PRESSED));
    EXPECT_FALSE(pad->checkStatusRaw(0, InputState::PRESSED));
    // anyPressedRaw takes in both JUST_PRESSED and PRESSED, which is why it is true here and again
    // after the next update.
    EXPECT_TRUE(pad->anyPressedRaw({0}));
    EXPECT_EQ(pad->firstJustPressedRawID(), 0);
    manager->update();
    EXPECT_FALSE(pad->checkStatusRaw(0, InputState::JUST_PRESSED));
    EXPECT_TRUE(pad->checkStatusRaw(0, InputState::PRESSED));
    EXPECT_TRUE(pad->anyPressedRaw({0}));
    EXPECT_EQ(pad->firstJustPressedRawID(), -1);
    up(0, 0);
    manager->update();
    EXPECT_TRUE(pad->checkStatusRaw(0, InputState::JUST_RELEASED));
    EXPECT_FALSE(pad->checkStatusRaw(0, InputState::RELEASED));
}

// A button that was not made yet matches no state, not even RELEASED, and asking must not add it
// to the map.
TEST_F(PadTest, QueriesNeverCreateButtons) {
    EXPECT_FALSE(pad->checkStatusRaw(5, InputState::RELEASED)) << "no button yet";
    EXPECT_FALSE(pad->checkStatusRaw(-1, InputState::RELEASED));
    EXPECT_EQ(pad->getButton(-1), nullptr);
    EXPECT_TRUE(pad->buttons.empty());
    // Called for its side effect: getButton makes a missing button, in the RELEASED state, while a
    // negative number gives null and makes nothing.
    pad->getButton(5);
    EXPECT_TRUE(pad->checkStatusRaw(5, InputState::RELEASED));
}

// Button 7 goes down first, but 2 is reported because the search runs by raw number. Raw 2 is X in
// this layout, so the identifier query has to agree with the raw one. A button that is only just
// pressed counts too.
TEST_F(PadTest, FirstPressedGoesInRawIdOrderAndNamesTheIdentifier) {
    down(0, 7);
    down(0, 2);
    manager->update();
    EXPECT_EQ(pad->firstPressedRawID(), 2);
    EXPECT_EQ(pad->firstPressedID(), PxGamepadInputID::X);
    up(0, 7);
    up(0, 2);
    manager->update();
    // The first update leaves both buttons at JUST_RELEASED; this one brings them to RELEASED.
    manager->update();
    EXPECT_EQ(pad->firstPressedRawID(), -1);
    EXPECT_EQ(pad->firstPressedID(), PxGamepadInputID::NONE);
}

TEST_F(PadTest, IndependentAxesAreCutByTheDeadZone) {
    struct Case {
        double x, y;
        double readX, readY;
    };
    // Each axis is judged alone and by size, so x 0.1 is cut while y 0.6 on the same stick stays.
    // Values past the dead zone come back unscaled: -0.16 reads -0.16, not a small number starting
    // from 0.
    const Case cases[] = {
        {0.1, 0.6, 0, 0.6},
        {0.15, -0.15, 0, 0},  // exactly the dead zone reads 0
        {-0.16, 0, -0.16, 0},
    };
    for (const auto& c : cases) {
        setAxes({c.x, c.y, 0, 0, 0, 0});
        EXPECT_EQ(pad->getXAxis(PxGamepadInputID::LEFT_ANALOG_STICK), c.readX) << c.x;
        EXPECT_EQ(pad->getYAxis(PxGamepadInputID::LEFT_ANALOG_STICK), c.readY) << c.y;
    }
    EXPECT_EQ(pad->getXAxis(PxGamepadInputID::DPAD), 0) << "not a stick";
}

TEST_F(PadTest, CircularDeadZoneCutsByTheStickLength) {
    pad->deadZoneMode = PxGamepadDeadZoneMode::CIRCULAR;
    struct Case {
        double x, y;
        double readX, readY;
    };
    // The length of x and y decides for both axes. For 0.12 and 0.12 it is about 0.170, past 0.15,
    // so both are kept although each alone would be cut; for 0.1 and 0.1 it is about 0.141 and
    // both read 0.
    const Case cases[] = {{0.12, 0.12, 0.12, 0.12}, {0.1, 0.1, 0, 0}, {0.0, 0.2, 0, 0.2}};
    for (const auto& c : cases) {
        setAxes({c.x, c.y, 0, 0, 0, 0});
        const auto stick = pad->mapping->leftStick;
        EXPECT_EQ(pad->getAnalogXAxisValue(stick), c.readX) << c.x << "," << c.y;
        EXPECT_EQ(pad->getAnalogYAxisValue(stick), c.readY) << c.x << "," << c.y;
    }
}

// The global value is optional and is looked up on every read: 0.3 is cut while it is 0.4, and
// comes back under the pad's own 0.15 once it is reset. The stored axis does not change.
TEST_F(PadTest, GlobalDeadZoneOverridesThePadsOwn) {
    setAxes({0.3, 0, 0, 0, 0, 0});
    manager->globalDeadZone = 0.4;
    EXPECT_EQ(pad->getAxisRaw(0), 0);
    manager->globalDeadZone.reset();
    EXPECT_EQ(pad->getAxisRaw(0), 0.3);
}

TEST_F(PadTest, ATriggerAxisPressesItsButtonBeyondTheDeadZone) {
    const auto trigger = [&] {
        // The trigger's button has a raw number of its own. LEFT_TRIGGER itself gives axis number
        // 2, and as a button 2 is X.
        return pad->getButton(pxe::input::gamepad::mappings::XInputMapping::LEFT_TRIGGER_FAKE)->current;
    };
    struct Step {
        double value;
        std::int32_t state;
    };
    // Kit values -1..1, stored 0..1.
    const Step steps[] = {
        {0.2, InputState::JUST_PRESSED},                                 // 0.6
        {0.2, InputState::PRESSED},        {-0.7, InputState::PRESSED},  // exactly 0.15: nothing changes
        {-0.8, InputState::JUST_RELEASED},                               // 0.1
        {-0.8, InputState::RELEASED},
    };
    for (const auto& s : steps) {
        axes(0, xinputAxes(0, 0, s.value));
        manager->update();
        EXPECT_EQ(trigger(), s.state) << s.value;
    }
    // Kit value 1 is stored as (1 + 1) / 2 = 1. The button was RELEASED after the last step, so
    // this counts as a new press.
    axes(0, xinputAxes(0, 0, 1));
    manager->update();
    EXPECT_EQ(pad->getAxis(PxGamepadInputID::LEFT_TRIGGER), 1);
    EXPECT_TRUE(pad->justPressed->get_LEFT_TRIGGER());
}

// Directions change on the axis event itself, without waiting for an update, and compare with the
// stick's threshold of 0.5, not with the dead zone: 0.4 is well outside 0.15 and still releases
// right.
TEST_F(PadTest, StickDirectionsFollowTheStickThreshold) {
    const auto right = [&] { return pad->getButton(XInputID::LEFT_ANALOG_STICK->rawRight)->current; };
    const auto left = [&] { return pad->getButton(XInputID::LEFT_ANALOG_STICK->rawLeft)->current; };
    axes(0, xinputAxes(0.6));
    EXPECT_EQ(right(), InputState::JUST_PRESSED);
    manager->update();
    axes(0, xinputAxes(0.4));
    EXPECT_EQ(right(), InputState::JUST_RELEASED);
    manager->update();
    // Right needs two updates to get from JUST_RELEASED to RELEASED; otherwise the 0.5 check could
    // not tell an untouched button from one just let go.
    manager->update();
    axes(0, xinputAxes(0.5));
    EXPECT_EQ(right(), InputState::RELEASED) << "0.5 is not past the threshold";
    axes(0, xinputAxes(-0.7));
    manager->update();
    // One event crosses from -0.7 to 0.7, so left has to be let go in the same call that presses
    // right.
    axes(0, xinputAxes(0.7));
    EXPECT_EQ(right(), InputState::JUST_PRESSED);
    EXPECT_EQ(left(), InputState::JUST_RELEASED);
}

TEST_F(PadTest, AStickWithoutDigitalModeOrButtonsPressesNothing) {
    // The bare Wii Remote's d-pad stick is digital only; its right stick does not exist.
    added(1, 5);
    const auto wii = manager->_gamepads.at(1);
    EXPECT_EQ(wii->mapping->leftStick->mode, pxe::input::gamepad::PxAnalogToDigitalMode::ONLY_DIGITAL);
    axes(1, {0.9, 0, 0, 0, 0});
    EXPECT_TRUE(wii->checkStatus(PxGamepadInputID::DPAD_RIGHT, InputState::JUST_PRESSED));
    // Only right has a button number, 40; the other directions keep their defaults. The stick is
    // used twice below, to show that the mode is checked in handleAxisMove and not in
    // handleAxisMoveSub.
    const auto analogOnly = std::make_shared<const pxe::input::gamepad::PxGamepadAnalogStick>(
        0, 1,
        pxe::input::gamepad::PxGamepadAnalogStickSettings{
            .mode = pxe::input::gamepad::PxAnalogToDigitalMode::ONLY_ANALOG, .right = 40});
    pad->buttons.clear();
    pad->handleAxisMoveSub(analogOnly, 0, 0.9, 0);  // the sub-step itself presses
    EXPECT_TRUE(pad->checkStatusRaw(40, InputState::JUST_PRESSED));
    // Button 40 from the direct call has to go, or the empty check at the end would fail for the
    // wrong reason.
    pad->buttons.clear();
    pad->mapping->leftStick = analogOnly;
    pad->handleAxisMove(0, 0.9, 0);
    EXPECT_TRUE(pad->buttons.empty()) << "ONLY_ANALOG produces no directions";
}

TEST_F(PadTest, AnyInputCountsEveryAxisAndTheHat) {
    EXPECT_FALSE(pad->anyInput());
    setAxes({0, 0, 0, 0.01, 0, 0});
    EXPECT_TRUE(pad->anyInput()) << "the right stick, even inside the dead zone";
    // Puts the axes back to 0 so that the hat alone accounts for the input.
    setAxes(std::vector<double>(6, 0.0));
    hat(0, 0, 1);
    EXPECT_TRUE(pad->anyInput());
}

TEST_F(PadTest, AttachmentAndModelReplaceTheLayout) {
    EXPECT_EQ(pad->detectedModel, PxGamepadModel::XINPUT);
    // set_model swaps the layout but leaves detectedModel at what the device reported, so the game
    // can override a model and still know the original.
    pad->set_model(PxGamepadModel::WII_REMOTE);
    EXPECT_EQ(pad->detectedModel, PxGamepadModel::XINPUT);
    EXPECT_EQ(pad->mapping->getRawID(PxGamepadInputID::A), 2);
    pad->set_attachment(PxGamepadAttachment::WII_NUNCHUCK);
    // The Nunchuk's Z button reads as a fully pulled left trigger, also in the step of the press.
    down(0, 3);
    // Under this attachment button 3 stands in for the trigger axis, and any pressed state reads
    // as 1. No update lies between the event and the read, and the release below shows at once
    // too.
    EXPECT_EQ(pad->getAxis(PxGamepadInputID::LEFT_TRIGGER), 1);
    manager->update();
    EXPECT_EQ(pad->getAxis(PxGamepadInputID::LEFT_TRIGGER), 1);
    up(0, 3);
    EXPECT_EQ(pad->getAxis(PxGamepadInputID::LEFT_TRIGGER), 0);
}

// Flipping happens on reading, the stored value stays as it was. It needs both a layout that marks
// the axis and an axis belonging to a stick, as the two halves of this test show.
TEST_F(PadTest, AFlippedStickAxisReadsInverted) {
    pad->set_model(PxGamepadModel::PSVITA);
    setAxes({0, 0.5, 0.5, 0, 0, 0});
    EXPECT_EQ(pad->getAxisValue(1), -0.5);
    EXPECT_EQ(pad->getYAxis(PxGamepadInputID::LEFT_ANALOG_STICK), -0.5);
    EXPECT_EQ(pad->getAxisValue(2), 0.5) << "not flipped";
    // The Wii Remote flips axis 4, which is no stick axis of the bare remote: read as stored.
    pad->set_model(PxGamepadModel::WII_REMOTE);
    // Five values are stored, so index 5 lies past the end and has to read 0.
    setAxes({0, 0, 0, 0, 0.5});
    EXPECT_TRUE(pad->mapping->isAxisFlipped(4));
    EXPECT_EQ(pad->getAxisValue(4), 0.5);
    EXPECT_EQ(pad->getAxisValue(5), 0) << "outside the stored values";
}

}  // namespace

// PxGamepadButtonList: one property per gamepad button, each true when that button is in the list's state.
#pragma once

#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/gamepad/lists/PxBaseGamepadList.hpp"

namespace pxe::input::gamepad::lists {

// Gives the buttons names on top of the base list: each getter passes one fixed identifier to the
// inherited check, which has the pad's layout turn it into a raw id and compares that button's
// state with status. The class stores nothing of its own, so an answer reflects the pad at the
// moment of the call. The status given to the inherited constructor decides what a getter means,
// for example pressed or just released.
class PxGamepadButtonList : public PxBaseGamepadList {
public:
    using PxBaseGamepadList::PxBaseGamepadList;

    bool get_A() const { return check(PxGamepadInputID::A); }
    bool get_B() const { return check(PxGamepadInputID::B); }
    bool get_X() const { return check(PxGamepadInputID::X); }
    bool get_Y() const { return check(PxGamepadInputID::Y); }
    bool get_LEFT_SHOULDER() const { return check(PxGamepadInputID::LEFT_SHOULDER); }
    bool get_RIGHT_SHOULDER() const { return check(PxGamepadInputID::RIGHT_SHOULDER); }
    bool get_BACK() const { return check(PxGamepadInputID::BACK); }
    bool get_START() const { return check(PxGamepadInputID::START); }
    bool get_LEFT_STICK_CLICK() const { return check(PxGamepadInputID::LEFT_STICK_CLICK); }
    bool get_RIGHT_STICK_CLICK() const { return check(PxGamepadInputID::RIGHT_STICK_CLICK); }
    bool get_GUIDE() const { return check(PxGamepadInputID::GUIDE); }
    bool get_DPAD_UP() const { return check(PxGamepadInputID::DPAD_UP); }
    bool get_DPAD_DOWN() const { return check(PxGamepadInputID::DPAD_DOWN); }
    bool get_DPAD_LEFT() const { return check(PxGamepadInputID::DPAD_LEFT); }
    bool get_DPAD_RIGHT() const { return check(PxGamepadInputID::DPAD_RIGHT); }
    // The triggers as digital buttons.
    bool get_LEFT_TRIGGER() const { return check(PxGamepadInputID::LEFT_TRIGGER_FAKE); }
    // Asks for the FAKE identifier, since RIGHT_TRIGGER is the one the analog value list reads as
    // an axis.
    bool get_RIGHT_TRIGGER() const { return check(PxGamepadInputID::RIGHT_TRIGGER_FAKE); }
    // The extras depend on the layout: the Mayflash one maps EXTRA_0 and EXTRA_1 to the Classic
    // Controller's ONE and TWO, while the Logitech and MFi tables have no entry for any of the
    // four.
    bool get_EXTRA_0() const { return check(PxGamepadInputID::EXTRA_0); }
    bool get_EXTRA_1() const { return check(PxGamepadInputID::EXTRA_1); }
    bool get_EXTRA_2() const { return check(PxGamepadInputID::EXTRA_2); }
    bool get_EXTRA_3() const { return check(PxGamepadInputID::EXTRA_3); }
};

}  // namespace pxe::input::gamepad::lists

// PxGamepadAnalogList: a pad's analog queries: values, and the sticks just moved or just released.
#pragma once

#include <memory>

#include "engine/input/PxInput.hpp"
#include "engine/input/gamepad/lists/PxGamepadAnalogStateList.hpp"
#include "engine/input/gamepad/lists/PxGamepadAnalogValueList.hpp"

namespace pxe::input::gamepad::lists {

// Groups a pad's analog queries into three child lists that read the same pad: one for values and
// two that differ just in the state they look for. The children are shared but keep a bare pad
// pointer, so one held elsewhere must not be used once the pad is gone.
class PxGamepadAnalogList {
public:
    explicit PxGamepadAnalogList(PxGamepad* gamepad)
        : value(std::make_shared<PxGamepadAnalogValueList>(gamepad)),
          justMoved(std::make_shared<PxGamepadAnalogStateList>(InputState::JUST_PRESSED, gamepad)),
          justReleased(std::make_shared<PxGamepadAnalogStateList>(InputState::JUST_RELEASED, gamepad)) {}

    const std::shared_ptr<PxGamepadAnalogValueList> value;
    const std::shared_ptr<PxGamepadAnalogStateList> justMoved;
    const std::shared_ptr<PxGamepadAnalogStateList> justReleased;
};

}  // namespace pxe::input::gamepad::lists

// PxGamepadAnalogStick: the stick descriptor's debug text.
#include "engine/input/gamepad/PxGamepadAnalogStick.hpp"

#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxStringUtil.hpp"

namespace pxe::input::gamepad {

// Builds a one-line style debug description of a stick descriptor by passing its eight fields, in
// declaration order, to the shared label and value formatter.
std::string PxGamepadAnalogStick::toString() const {
    using util::LabelValuePair;
    // The mode appears as its enumerator number (0 is BOTH, 2 is ONLY_ANALOG), and a direction
    // without a button appears as -1.
    return util::PxStringUtil::getDebugString({
        LabelValuePair::weak("x", x),
        LabelValuePair::weak("y", y),
        LabelValuePair::weak("rawUp", rawUp),
        LabelValuePair::weak("rawDown", rawDown),
        LabelValuePair::weak("rawLeft", rawLeft),
        LabelValuePair::weak("rawRight", rawRight),
        LabelValuePair::weak("digitalThreshold", digitalThreshold),
        LabelValuePair::weak("mode", static_cast<std::int32_t>(mode)),
    });
}

}  // namespace pxe::input::gamepad

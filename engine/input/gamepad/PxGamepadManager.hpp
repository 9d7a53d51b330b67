// PxGamepadManager: the gamepad manager as the input front end sees it (PxG::gamepads).
#pragma once

#include "engine/input/IPxInputManager.hpp"

namespace pxe::input::gamepad {

// Holds only what the engine loop calls. The gamepad package fills in devices, buttons and sticks.
class PxGamepadManager : public IPxInputManager {
public:
    void destroy() override {}
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
};

}  // namespace pxe::input::gamepad

// Shared set-up of the gamepad tests: a manager listening to a headless stage, and the joystick events a
// device sends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/gamepad/PxGamepadManager.hpp"
#include "kit/HeadlessStage.hpp"

namespace gamepadtest {

struct GamepadTest : ::testing::Test {
    std::shared_ptr<kit::HeadlessStage> stage = kit::HeadlessStage::create();
    std::shared_ptr<pxe::input::gamepad::PxGamepadManager> manager =
        std::make_shared<pxe::input::gamepad::PxGamepadManager>();

    void send(const char* type, int device, int id = 0, double x = 0, double y = 0,
              std::vector<double> axis = {}) {
        kit::JoystickEvent event(type, device, id, x, y, std::move(axis));
        stage->joystick(event);
    }
    void added(int device, double model) { send(kit::JoystickEvent::DEVICE_ADDED, device, 0, model); }
    void removed(int device) { send(kit::JoystickEvent::DEVICE_REMOVED, device); }
    void down(int device, int raw) { send(kit::JoystickEvent::BUTTON_DOWN, device, raw); }
    void up(int device, int raw) { send(kit::JoystickEvent::BUTTON_UP, device, raw); }
    void hat(int device, double x, double y) { send(kit::JoystickEvent::HAT_MOVE, device, 0, x, y); }
    void axes(int device, std::vector<double> values) {
        send(kit::JoystickEvent::AXIS_MOVE, device, 0, 0, 0, std::move(values));
    }
    // A pad at rest has its triggers at -1 (released) in the kit's range.
    static std::vector<double> xinputAxes(double lx = 0, double ly = 0, double lt = -1, double rx = 0,
                                          double ry = 0, double rt = -1) {
        return {lx, ly, lt, rx, ry, rt};
    }
};

}  // namespace gamepadtest

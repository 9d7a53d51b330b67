// A joystick or game-controller event sent to the stage, in the engine's pad numbering.
#pragma once
#include <vector>

#include "kit/Event.hpp"

namespace kit {

class JoystickEvent : public Event {
public:
    static constexpr const char* AXIS_MOVE = "axisMove";
    static constexpr const char* BALL_MOVE = "ballMove";
    static constexpr const char* BUTTON_DOWN = "buttonDown";
    static constexpr const char* BUTTON_UP = "buttonUp";
    static constexpr const char* HAT_MOVE = "hatMove";
    static constexpr const char* DEVICE_ADDED = "deviceAdded";
    static constexpr const char* DEVICE_REMOVED = "deviceRemoved";

    // Model numbers carried in x by DEVICE_ADDED.
    static constexpr int MODEL_XINPUT = 0;
    static constexpr int MODEL_UNKNOWN = 1;
    static constexpr int MODEL_PS4 = 2;

    JoystickEvent(std::string type, int device_, int id_ = 0, double x_ = 0, double y_ = 0,
                  std::vector<double> axis_ = {})
        : Event(std::move(type), false, false),
          device(device_),
          id(id_),
          x(x_),
          y(y_),
          axis(std::move(axis_)) {}

    int device;                // small device number, reused after a removal
    int id;                    // raw button id (button events) or the axis that moved (axis events)
    double x;                  // hat -1 left .. 1 right, ball motion, or the model number of DEVICE_ADDED
    double y;                  // hat -1 up .. 1 down, ball motion
    std::vector<double> axis;  // every axis of the device, -1..1 (axis events)
};

}  // namespace kit

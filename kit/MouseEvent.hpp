// A mouse button, move or wheel event sent to the stage, in stage coordinates.
#pragma once
#include "kit/Event.hpp"

namespace kit {

class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    // The pointer came onto / left the object under it (the event's target), sent before the move, press or
    // release that crossed over.
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    // The pointer left the window (sent as a plain Event of this type).
    static constexpr const char* MOUSE_LEAVE = "mouseLeave";

    MouseEvent(std::string type, double stageX_, double stageY_, bool buttonDown_ = false, int delta_ = 0)
        : Event(std::move(type), true, false),
          stageX(stageX_),
          stageY(stageY_),
          buttonDown(buttonDown_),
          delta(delta_) {}

    double stageX;
    double stageY;
    bool buttonDown;  // the left button is held
    int delta;        // wheel notches, positive away from the user
};

}  // namespace kit

// PxMouseButton: one mouse button's state, with where and when it was last pressed.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/input/PxInput.hpp"
#include "kit/Event.hpp"

namespace pxe::math {
class PxPoint;
}

namespace pxe::input::mouse {

class PxMouse;

class PxMouseButton : public PxInput {
public:
    static constexpr std::int32_t LEFT = -1;
    static constexpr std::int32_t MIDDLE = -2;
    static constexpr std::int32_t RIGHT = -3;

    // mouse: the owner, whose enabled flag and screen position the button reads.
    PxMouseButton(std::int32_t buttonID, PxMouse* mouse);

    // The button of PxG.mouse with that ID; null for any other value.
    static std::shared_ptr<PxMouseButton> getByID(std::int32_t ID);

    // Stage listeners; the event is not read.
    void onDown(kit::Event& event);
    void onUp(kit::Event& event);
    // The state's step; a press records its place and time, a release adds a swipe to PxG.swipes.
    void update() override;
    void destroy();

    // The main camera's screen position at the last press.
    std::shared_ptr<math::PxPoint> justPressedPosition;
    // Milliseconds since the game started at the last press; -1 before the first.
    std::int32_t justPressedTimeInTicks = -1;

private:
    PxMouse* _mouse;
};

}  // namespace pxe::input::mouse

// PxSwipe: one completed press and release of a mouse button: where it started and ended, and how long
// it took.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pxe::math {
class PxPoint;
}

namespace pxe::input {

class PxSwipe {
public:
    // Ends now, at the game's tick count.
    PxSwipe(std::int32_t buttonID, std::shared_ptr<math::PxPoint> start, std::shared_ptr<math::PxPoint> end,
            std::int32_t startTimeInTicks);

    double get_distance() const;
    // Degrees from start to end, 0 up and clockwise.
    double get_angle() const;
    // Seconds.
    double get_duration() const;
    std::string toString() const;

    const std::int32_t ID;
    // The button's own press position, not a copy.
    const std::shared_ptr<math::PxPoint> startPosition;
    const std::shared_ptr<math::PxPoint> endPosition;
    // Milliseconds since the game started.
    const std::int32_t _startTimeInTicks;
    const std::int32_t _endTimeInTicks;
};

}  // namespace pxe::input

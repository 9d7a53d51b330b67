// LinearMotion: moves an object along a straight line.
#pragma once

#include "engine/tweens/motion/Motion.hpp"

namespace pxe::tweens::motion {

class LinearMotion : public Motion {
public:
    using Motion::Motion;

    // durationOrSpeed: seconds, or pixels per second when useDuration is false. Starts the tween.
    LinearMotion& setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                            bool useDuration = true);
    void update(double elapsed) override;
    // Pixels; computed once and cached.
    double get_distance();

    double _fromX = 0;
    double _fromY = 0;
    double _moveX = 0;
    double _moveY = 0;
    // -1 until computed.
    double _distance = -1;
};

}  // namespace pxe::tweens::motion

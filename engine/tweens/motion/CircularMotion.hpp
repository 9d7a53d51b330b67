// CircularMotion: moves an object once round a circle.
#pragma once

#include "engine/tweens/motion/Motion.hpp"

namespace pxe::tweens::motion {

class CircularMotion : public Motion {
public:
    using Motion::Motion;

    // angle: degrees, positive upward on the y-down screen; durationOrSpeed: seconds, or pixels per second
    // along the circumference when useDuration is false. Starts the tween.
    CircularMotion& setMotion(double centerX, double centerY, double radius, double angle, bool clockwise,
                              double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    // Pixels.
    double get_circumference() const;

    // Radians.
    double angle = 0;
    double _centerX = 0;
    double _centerY = 0;
    double _radius = 0;
    double _angleStart = 0;
    // The signed full turn of one run: +2 pi clockwise, -2 pi otherwise.
    double _angleFinish = 0;
};

}  // namespace pxe::tweens::motion

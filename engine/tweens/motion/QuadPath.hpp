// QuadPath: moves an object along a chain of quadratic Bezier curves at an even speed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/PxPoint.hpp"
#include "engine/tweens/motion/Motion.hpp"

namespace pxe::tweens::motion {

// Points in the order start, control, end, control, end ...; taken from the point pool, given back in
// destroy.
class QuadPath : public Motion {
public:
    using Motion::Motion;

    QuadPath& addPoint(double x = 0, double y = 0);
    // The point at index modulo the number of points; throws std::logic_error while there are none.
    std::shared_ptr<math::PxPoint> getPoint(std::int32_t index = 0) const;
    // durationOrSpeed: seconds, or pixels per second when useDuration is false. Throws std::logic_error
    // unless the number of points is odd and at least 3. Starts the tween.
    QuadPath& setMotion(double durationOrSpeed, bool useDuration = true);
    PxTween& start() override;
    void update(double elapsed) override;
    void destroy() override;
    double getCurveLength(const math::PxPoint& start, const math::PxPoint& control,
                          const math::PxPoint& end) const;

    std::vector<std::shared_ptr<math::PxPoint>> _points;
    // Pixels, along all curves.
    double _distance = 0;
    // Pixels per second.
    double _speed = 0;
    std::size_t _index = 0;
    std::size_t _numSegs = 0;
    // Points were added since the lengths were last computed.
    bool _updateCurve = true;
    // Cumulative lengths as fractions of _distance, from 0 to 1, one more than there are curves.
    std::vector<double> _curveT;
    // Length of each curve, pixels.
    std::vector<double> _curveD;
    std::shared_ptr<math::PxPoint> _a;
    std::shared_ptr<math::PxPoint> _b;
    std::shared_ptr<math::PxPoint> _c;

private:
    void updatePath();
};

}  // namespace pxe::tweens::motion

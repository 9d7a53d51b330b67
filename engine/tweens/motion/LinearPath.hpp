// LinearPath: moves an object along a polyline through its points at an even speed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/PxPoint.hpp"
#include "engine/tweens/motion/Motion.hpp"

namespace pxe::tweens::motion {

// The points are the path's own, taken from the point pool and given back in destroy.
class LinearPath : public Motion {
public:
    using Motion::Motion;

    LinearPath& addPoint(double x = 0, double y = 0);
    // The point at index modulo the number of points; throws std::logic_error while there are none.
    std::shared_ptr<math::PxPoint> getPoint(std::int32_t index = 0) const;
    // durationOrSpeed: seconds, or pixels per second when useDuration is false. Throws std::logic_error
    // with fewer than 2 points. Starts the tween.
    LinearPath& setMotion(double durationOrSpeed, bool useDuration = true);
    PxTween& start() override;
    void update(double elapsed) override;
    void destroy() override;

    // Pixels, along all segments.
    double distance = 0;
    std::vector<std::shared_ptr<math::PxPoint>> points;
    // Length up to each point, and the same as a fraction of distance.
    std::vector<double> _pointD{0};
    std::vector<double> _pointT{0};
    // Pixels per second.
    double _speed = 0;
    std::size_t _index = 0;
    std::shared_ptr<math::PxPoint> _last;
    std::shared_ptr<math::PxPoint> _prevPoint;
    std::shared_ptr<math::PxPoint> _nextPoint;

private:
    void updatePath();
};

}  // namespace pxe::tweens::motion

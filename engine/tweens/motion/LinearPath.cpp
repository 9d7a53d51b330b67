// LinearPath: points, segment lengths and the position on the current segment.
#include "engine/tweens/motion/LinearPath.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pxe::tweens::motion {

LinearPath& LinearPath::addPoint(double x_, double y_) {
    if (_last) {
        distance += std::hypot(x_ - _last->x, y_ - _last->y);
        _pointD.resize(std::max(_pointD.size(), points.size() + 1));
        _pointD[points.size()] = distance;
    }
    _last = math::PxPoint::get(x_, y_);
    points.push_back(_last);
    return *this;
}

std::shared_ptr<math::PxPoint> LinearPath::getPoint(std::int32_t index) const {
    if (points.empty()) throw std::logic_error("No points have been added to the path yet.");
    const auto count = static_cast<std::int64_t>(points.size());
    // Modulo with the sign of the index, as the list lookup it stands for; a negative rest is no point.
    const std::int64_t at = index % count;
    return at < 0 ? nullptr : points[static_cast<std::size_t>(at)];
}

void LinearPath::updatePath() {
    if (points.size() < 2) throw std::logic_error("A LinearPath must have at least 2 points to operate.");
    if (_pointD.size() == _pointT.size()) return;
    _pointT.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) _pointT[i] = _pointD[i] / distance;
}

LinearPath& LinearPath::setMotion(double durationOrSpeed, bool useDuration) {
    updatePath();
    if (useDuration) {
        duration = durationOrSpeed;
        _speed = distance / durationOrSpeed;
    } else {
        duration = distance / durationOrSpeed;
        _speed = durationOrSpeed;
    }
    start();
    return *this;
}

PxTween& LinearPath::start() {
    _index = backward && !points.empty() ? points.size() - 1 : 0;
    return PxTween::start();
}

void LinearPath::update(double elapsed) {
    Motion::update(elapsed);
    const std::size_t last = points.size() - 1;
    // Only a path changed after its set-up lacks the lengths of a point: it waits for setMotion.
    if (points.size() < 2 || _pointT.size() < points.size()) return;
    double td;
    if (!backward) {
        _index = std::min(_index, last - 1);
        while (_index < last - 1 && scale > _pointT[_index + 1]) ++_index;
        td = (scale - _pointT[_index]) / (_pointT[_index + 1] - _pointT[_index]);
        _prevPoint = points[_index];
        _nextPoint = points[_index + 1];
    } else {
        _index = std::max<std::size_t>(_index, 1);
        while (_index > 1 && scale < _pointT[_index - 1]) --_index;
        td = (scale - _pointT[_index]) / (_pointT[_index - 1] - _pointT[_index]);
        _prevPoint = points[_index];
        _nextPoint = points[_index - 1];
    }
    x = _prevPoint->x + (_nextPoint->x - _prevPoint->x) * td;
    y = _prevPoint->y + (_nextPoint->y - _prevPoint->y) * td;
    postUpdate();
}

void LinearPath::destroy() {
    Motion::destroy();
    for (const auto& point : points) point->put();
    // Pooled points go on to other owners: the destroyed path holds none of them.
    points.clear();
    for (auto* held : {&_last, &_prevPoint, &_nextPoint}) {
        if (*held) (*held)->put();
        *held = nullptr;
    }
}

}  // namespace pxe::tweens::motion

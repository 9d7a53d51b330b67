// QuadPath: points, curve lengths and the position on the current curve.
#include "engine/tweens/motion/QuadPath.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/tweens/motion/QuadMotion.hpp"

namespace pxe::tweens::motion {

QuadPath& QuadPath::addPoint(double x_, double y_) {
    // Makes the next setMotion rebuild the length tables; until then update works with the old
    // ones.
    _updateCurve = true;
    _points.push_back(math::PxPoint::get(x_, y_));
    return *this;
}

std::shared_ptr<math::PxPoint> QuadPath::getPoint(std::int32_t index) const {
    if (_points.empty()) throw std::logic_error("No points have been added to the path yet.");
    // The remainder keeps the sign of index: with 5 points, 7 gives point 2 and -5 gives point 0,
    // but -1 stays negative and yields null.
    const std::int64_t at = index % static_cast<std::int64_t>(_points.size());
    return at < 0 ? nullptr : _points[static_cast<std::size_t>(at)];
}

double QuadPath::getCurveLength(const math::PxPoint& start_, const math::PxPoint& control,
                                const math::PxPoint& end) const {
    return quadCurveLength(start_.x, start_.y, control.x, control.y, end.x, end.y);
}

// Rebuilds the tables that map progress to a curve, and only when points were added. The point
// count is checked first on every call, so a bad path throws before any table changes.
void QuadPath::updatePath() {
    if (_points.size() % 2 == 0 || _points.size() < 3)
        throw std::logic_error(
            "A QuadPath must have at least 3 points to operate and number of points must be a odd.");
    if (!_updateCurve) return;
    _updateCurve = false;
    _distance = 0;
    // Neighbouring curves share an end point, so 5 points make 2 curves.
    _numSegs = (_points.size() - 1) / 2;
    _curveD.assign(_numSegs, 0);
    _curveT.assign(_numSegs, 0);
    for (std::size_t i = 0; i < _numSegs; ++i) {
        _curveD[i] = getCurveLength(*_points[2 * i], *_points[2 * i + 1], *_points[2 * i + 2]);
        _distance += _curveD[i];
    }
    double d = 0;
    for (std::size_t i = 0; i < _numSegs; ++i) {
        d += _curveD[i];
        // Curve lengths 30 and 10 give 0.75 and 1, and the 0 inserted below makes it 0, 0.75, 1;
        // curve i then spans entries i to i + 1.
        _curveT[i] = d / _distance;
    }
    _curveT[_numSegs - 1] = 1;
    _curveT.insert(_curveT.begin(), 0);
}

QuadPath& QuadPath::setMotion(double durationOrSpeed, bool useDuration) {
    updatePath();
    if (useDuration) {
        duration = durationOrSpeed;
        _speed = _distance / durationOrSpeed;
    } else {
        duration = _distance / durationOrSpeed;
        _speed = durationOrSpeed;
    }
    start();
    return *this;
}

PxTween& QuadPath::start() {
    // update moves _index in one direction only during a run, so each start must put it back at
    // the first curve to be travelled, which is the last one when backward.
    _index = backward && _numSegs > 0 ? _numSegs - 1 : 0;
    return PxTween::start();
}

void QuadPath::update(double elapsed) {
    Motion::update(elapsed);
    // Only a path changed after its set-up lacks its curves: it waits for setMotion.
    if (_numSegs == 0 || _curveT.size() != _numSegs + 1 || _points.size() < 2 * _numSegs + 1) return;
    _index = std::min(_index, _numSegs - 1);
    double td;
    if (!backward) {
        while (_index < _numSegs - 1 && scale > _curveT[_index + 1]) ++_index;
        // Progress within the curve: with bounds 0.75 and 1, a scale of 0.875 gives td = 0.5.
        td = (scale - _curveT[_index]) / (_curveT[_index + 1] - _curveT[_index]);
        _a = _points[2 * _index];
        _b = _points[2 * _index + 1];
        _c = _points[2 * _index + 2];
    } else {
        while (_index > 0 && scale < _curveT[_index]) --_index;
        // Measured from the upper bound down, so td still grows from 0 to 1 while scale falls; the
        // end points are swapped below to match.
        td = (scale - _curveT[_index + 1]) / (_curveT[_index] - _curveT[_index + 1]);
        _a = _points[2 * _index + 2];
        _b = _points[2 * _index + 1];
        _c = _points[2 * _index];
    }
    const double u = 1 - td;
    x = _a->x * u * u + 2 * u * td * _b->x + td * td * _c->x;
    y = _a->y * u * u + 2 * u * td * _b->y + td * td * _c->y;
    // A second placing on every step, because the base step used the position from before this
    // one.
    postUpdate();
}

void QuadPath::destroy() {
    Motion::destroy();
    for (const auto& point : _points) point->put();
    // Pooled points go on to other owners: the destroyed path holds none of them.
    _points.clear();
    // These are points already put back in the loop above; the repeated put relies on the pool
    // ignoring a point it already holds.
    for (auto* held : {&_a, &_b, &_c}) {
        if (*held) (*held)->put();
        *held = nullptr;
    }
}

}  // namespace pxe::tweens::motion

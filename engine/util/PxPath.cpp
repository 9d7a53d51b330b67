// PxPath: starting, stepping, advancing through the modes, velocities and the node list.
#include "engine/util/PxPath.hpp"

#include <algorithm>
#include <cmath>

namespace pxe::util {

using math::PxPoint;

// Steers an object node by node, with nodeIndex as the target and _inc as the direction of travel.
// update() measures the distance to the target; when one step could cover it, advancePath() snaps
// the object there, moves the index and applies the mode's rule at the ends, and
// calculateVelocity() aims at the node that results. The first update after a start saves the
// object's immovable flag and onEnd() restores it. _point is scratch space shared by all paths,
// valid only until the next referencePoint() call.
const PxPath::PointPtr PxPath::_point = PxPoint::get();

PxPath::PxPath(const Nodes& nodes) : _nodes(std::make_shared<Nodes>()) {
    for (const auto& node : nodes)
        if (node) _nodes->push_back(copyOf(node, false));
}

PxPath::PointPtr PxPath::copyOf(const PointPtr& point, bool asReference) const {
    // A copy is a pooled point owned by this path; a reference stays the caller's point, yet
    // destroy() will still put it in the pool.
    return asReference ? point : PxPoint::get(point->x, point->y);
}

std::int32_t PxPath::count() const {
    return _nodes ? static_cast<std::int32_t>(_nodes->size()) : 0;
}

bool PxPath::inList(std::int32_t index) const {
    return index >= 0 && index < count();
}

std::int32_t PxPath::direction() const {
    // The first match wins, so BACKWARD combined with YOYO runs as BACKWARD. Axis bits are not
    // tested here.
    for (const std::int32_t bit : {BACKWARD, LOOP_FORWARD, LOOP_BACKWARD, YOYO})
        if ((_mode & bit) != 0) return bit;
    return FORWARD;
}

// Backward modes begin at the last node; the direction bits decide, so an axis bit does not turn a backward
// path into one that runs off the end of its list.
void PxPath::startAtEnd() {
    finished = false;
    _firstUpdate = true;
    active = true;
    const std::int32_t way = direction();
    if (way == BACKWARD || way == LOOP_BACKWARD) {
        // With three nodes a backward path first heads for index 2 and then counts down. YOYO
        // starts at 0 like the forward modes.
        nodeIndex = count() - 1;
        _inc = -1;
    } else {
        nodeIndex = 0;
        _inc = 1;
    }
}

PxPath& PxPath::start(const NodeList& nodes, double speed_, std::int32_t mode, bool autoRotate,
                      bool nodesAsReference) {
    if (nodes) {
        if (nodesAsReference) {
            // Entries are not filtered here as they are when copying, so a list passed by
            // reference must hold no nulls: update() reads its nodes unchecked.
            _nodes = nodes;
        } else {
            _nodes = std::make_shared<Nodes>();
            for (const auto& node : *nodes)
                if (node) _nodes->push_back(copyOf(node, false));
        }
    }
    speed = std::abs(speed_);
    _mode = mode;
    _autoRotate = autoRotate;
    if (count() > 0) startAtEnd();
    return *this;
}

PxPath& PxPath::restart() {
    if (count() > 0) {
        startAtEnd();
    } else {
        finished = false;
        _firstUpdate = true;
        active = false;
    }
    return *this;
}

PxPath& PxPath::setProperties(double speed_, std::int32_t mode, bool autoRotate) {
    speed = std::abs(speed_);
    _mode = mode;
    _autoRotate = autoRotate;
    return *this;
}

PxPath& PxPath::reset() {
    autoCenter = true;
    return *this;
}

PxPath& PxPath::setNode(std::int32_t index) {
    // The order of min and max matters for an empty list: the upper limit is then -1, and the
    // outer max still yields 0.
    nodeIndex = std::max(0, std::min(index, count() - 1));
    advancePath(true);
    return *this;
}

void PxPath::referencePoint(const PxObject& target) const {
    _point->set(target.x, target.y);
    if (autoCenter) _point->add(target.get_width() * 0.5, target.get_height() * 0.5);
}

void PxPath::update(double elapsed) {
    const auto target = object.lock();
    if (!target) return;
    // Nodes taken out of a running path may leave the index past the end: it is brought back in.
    if (count() == 0) {
        cancel();
        return;
    }
    nodeIndex = std::clamp(nodeIndex, 0, count() - 1);
    // Runs once per start; a second pass would save the path's own true in place of the object's
    // flag.
    if (_firstUpdate) {
        _wasObjectImmovable = target->immovable;
        target->set_immovable(true);
        _firstUpdate = false;
    }

    referencePoint(*target);
    PointPtr node = (*_nodes)[static_cast<std::size_t>(nodeIndex)];
    const double dx = node->x - _point->x;
    const double dy = node->y - _point->y;
    double distance = std::sqrt(dx * dx + dy * dy);
    // Under an axis bit only that axis counts, since the path never closes the gap on the other.
    // HORIZONTAL_ONLY wins if both bits are set.
    if ((_mode & HORIZONTAL_ONLY) != 0)
        distance = std::abs(dx);
    else if ((_mode & VERTICAL_ONLY) != 0)
        distance = std::abs(dy);
    // At speed 100 and 0.016 seconds a step covers 1.6 pixels, so a node 1.5 away is reached now
    // instead of being overshot.
    if (distance < speed * elapsed) node = advancePath(true);

    // The completion callback may have detached the object.
    const auto moved = object.lock();
    if (!moved || speed == 0 || !node) return;
    // Measured again because the snap moved the object and the callback may have used the shared
    // _point.
    referencePoint(*moved);
    // Subtracting and re-adding half the size can leave a rounding remainder; without the
    // tolerance, the object would get full speed toward the node it already stands on.
    if (std::abs(_point->x - node->x) <= 1e-7 && std::abs(_point->y - node->y) <= 1e-7) {
        if (moved->velocity) moved->velocity->set(0, 0);
    } else {
        calculateVelocity(node, (_mode & HORIZONTAL_ONLY) != 0, (_mode & VERTICAL_ONLY) != 0);
    }
    if (_autoRotate) {
        moved->angularVelocity = 0;
        moved->angularAcceleration = 0;
        moved->set_angle(angle);
    }
    // Comes last so that the velocity set above is cleared on the final step. A callback that
    // restarted the path has reset finished, so the new run goes on.
    if (finished) cancel();
}

PxPath::PointPtr PxPath::advancePath(bool snap) {
    const auto target = object.lock();
    if (snap && target && inList(nodeIndex)) {
        const auto& node = (*_nodes)[static_cast<std::size_t>(nodeIndex)];
        // An axis-only path leaves the other coordinate to the object, even when snapping.
        if ((_mode & VERTICAL_ONLY) == 0)
            target->set_x(node->x - (autoCenter ? target->get_width() * 0.5 : 0));
        if ((_mode & HORIZONTAL_ONLY) == 0)
            target->set_y(node->y - (autoCenter ? target->get_height() * 0.5 : 0));
    }
    nodeIndex += _inc;

    // Each mode handles both ends, so a path whose direction does not suit its mode still stays in its list.
    const std::int32_t total = count();
    bool completed = false;
    const std::int32_t way = direction();
    if (way == YOYO) {
        if (_inc > 0 && nodeIndex >= total) {
            // With three nodes, passing index 2 gives 3, which becomes 1: the end node just
            // reached is not targeted twice.
            nodeIndex = std::max(total - 2, 0);
            _inc = -_inc;
            completed = true;
        } else if (_inc < 0 && nodeIndex < 0) {
            nodeIndex = total < 2 ? 0 : 1;
            _inc = -_inc;
            completed = true;
        }
    } else if (way == LOOP_FORWARD || way == LOOP_BACKWARD) {
        if (nodeIndex >= total) {
            nodeIndex = 0;
            completed = true;
        } else if (nodeIndex < 0) {
            nodeIndex = std::max(total - 1, 0);
            completed = true;
        }
    } else if (nodeIndex >= total || nodeIndex < 0) {
        // The index stays on the end node, so the node returned is the one the object was just
        // placed on.
        nodeIndex = nodeIndex < 0 ? 0 : total - 1;
        completed = true;
        // Ends the path before the callback runs; the other way round, a restart made in the
        // callback would be undone.
        onEnd();
    }

    if (completed && onComplete) {
        // The copy keeps the function alive if the callback replaces onComplete or calls
        // destroy().
        const Callback callback = onComplete;
        callback(*this);
    }
    return inList(nodeIndex) ? (*_nodes)[static_cast<std::size_t>(nodeIndex)] : nullptr;
}

void PxPath::calculateVelocity(const PointPtr& node, bool horizontalOnly, bool verticalOnly) {
    const auto target = object.lock();
    if (!target || !target->velocity || !node) return;
    referencePoint(*target);
    const auto& velocity = target->velocity;
    if (horizontalOnly || _point->y == node->y) {
        velocity->set_x(_point->x < node->x ? speed : -speed);
        angle = velocity->x < 0 ? -90 : 90;
        // Without an axis bit the cross component is cleared, or speed left from the previous leg
        // would carry the object off the line.
        if (!horizontalOnly) velocity->set_y(0);
    } else if (verticalOnly || _point->x == node->x) {
        velocity->set_y(_point->y < node->y ? speed : -speed);
        angle = velocity->y < 0 ? 0 : 180;
        if (!verticalOnly) velocity->set_x(0);
    } else {
        angle = _point->angleBetween(node);
        // Angle 0 points up, where y is negative, so the vector starts there and is turned: 90
        // degrees gives roughly (speed, 0).
        velocity->set(0, -speed);
        velocity->rotate(PxPoint::weak(0, 0), angle);
    }
}

PxPath& PxPath::cancel() {
    onEnd();
    if (const auto target = object.lock(); target && target->velocity) target->velocity->set(0, 0);
    return *this;
}

void PxPath::onEnd() {
    finished = true;
    active = false;
    // The saved flag is emptied after use, so the second onEnd() that cancel() makes on a finished
    // path leaves immovable alone.
    if (const auto target = object.lock(); target && _wasObjectImmovable)
        target->set_immovable(*_wasObjectImmovable);
    _wasObjectImmovable.reset();
}

PxPath& PxPath::add(double x, double y) {
    if (_nodes) _nodes->push_back(PxPoint::get(x, y));
    return *this;
}

PxPath& PxPath::addAt(double x, double y, std::int32_t index) {
    if (index >= 0) insertAt(PxPoint::get(x, y), index);
    return *this;
}

PxPath& PxPath::addPoint(const PointPtr& point, bool asReference) {
    if (_nodes && point) _nodes->push_back(copyOf(point, asReference));
    return *this;
}

PxPath& PxPath::addPointAt(const PointPtr& point, std::int32_t index, bool asReference) {
    if (index >= 0 && point) insertAt(copyOf(point, asReference), index);
    return *this;
}

void PxPath::insertAt(const PointPtr& point, std::int32_t index) {
    if (!_nodes) return;
    // Callers have already refused negative indices, which this cast would turn into huge ones. In
    // a list of three, index 9 becomes 3 and appends.
    const auto at = std::min(static_cast<std::size_t>(index), _nodes->size());
    _nodes->insert(_nodes->begin() + static_cast<std::ptrdiff_t>(at), point);
}

PxPath::PointPtr PxPath::remove(const PointPtr& point) {
    if (!_nodes) return nullptr;
    // Compares pointers, not coordinates, so a point that was added as a copy is not found through
    // the original.
    const auto found = std::find(_nodes->begin(), _nodes->end(), point);
    if (found == _nodes->end()) return nullptr;
    _nodes->erase(found);
    return point;
}

PxPath::PointPtr PxPath::removeAt(std::int32_t index) {
    const std::int32_t total = count();
    if (total == 0) return nullptr;
    if (index >= total - 1) {
        _nodes->pop_back();
        return nullptr;
    }
    // Negative indices count from the end; one reaching before the start takes the first node.
    if (index < 0) index = std::max(total + index, 0);
    const PointPtr taken = (*_nodes)[static_cast<std::size_t>(index)];
    _nodes->erase(_nodes->begin() + index);
    return taken;
}

PxPath::PointPtr PxPath::head() const {
    return count() > 0 ? _nodes->front() : nullptr;
}

PxPath::PointPtr PxPath::tail() const {
    return count() > 0 ? _nodes->back() : nullptr;
}

const PxPath::NodeList& PxPath::set_nodes(const NodeList& nodes) {
    if (nodes) _nodes = nodes;
    return _nodes;
}

void PxPath::destroy() {
    if (_nodes) {
        for (const auto& node : *_nodes)
            if (node) node->put();
        // A list taken by reference is emptied for its other holders too, so they are not left
        // with points already handed back.
        _nodes->clear();
    }
    _nodes = nullptr;
    object.reset();
    onComplete = nullptr;
}

}  // namespace pxe::util

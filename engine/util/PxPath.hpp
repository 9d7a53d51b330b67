// PxPath: steers one object along a list of nodes at a constant speed by setting its velocity each step;
// the object's own motion moves it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/PxObject.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/util/IPxDestroyable.hpp"

namespace pxe::util {

// An object runs its path from its own update (through its path property), before its motion. Nodes are
// world pixels; a node counts as reached when it could be passed within the step, and the object is then
// placed exactly on it. The path holds its object weakly, since the object owns its path.
class PxPath : public IPxPath, public IPxDestroyable {
public:
    using PointPtr = std::shared_ptr<math::PxPoint>;
    using Nodes = std::vector<PointPtr>;
    // Shared so that a list can be handed over by reference.
    using NodeList = std::shared_ptr<Nodes>;
    using Callback = std::function<void(PxPath&)>;

    // Modes: one direction value, optionally with one axis bit. The direction bits decide in the order
    // BACKWARD, LOOP_FORWARD, LOOP_BACKWARD, YOYO, else FORWARD.
    static constexpr std::int32_t FORWARD = 0x000000;
    static constexpr std::int32_t BACKWARD = 0x000001;
    static constexpr std::int32_t LOOP_FORWARD = 0x000010;
    static constexpr std::int32_t LOOP_BACKWARD = 0x000100;
    static constexpr std::int32_t YOYO = 0x001000;
    static constexpr std::int32_t HORIZONTAL_ONLY = 0x010000;
    static constexpr std::int32_t VERTICAL_ONLY = 0x100000;

    // The path keeps its own copies of the given points, so destroying it never hands a caller's points
    // (a level map's, say) back to the pool.
    explicit PxPath(const Nodes& nodes = {});

    // speed: pixels per second, taken as its magnitude. A list given replaces the nodes: by reference with
    // nodesAsReference, otherwise as copies. With nodes, the path runs from the first node (the last for a
    // backward mode), the object first travelling from wherever it is; without, nothing else changes.
    PxPath& start(const NodeList& nodes = nullptr, double speed_ = 100, std::int32_t mode = FORWARD,
                  bool autoRotate = false, bool nodesAsReference = false);
    PxPath& restart();
    // Keeps nodeIndex and the direction of travel.
    PxPath& setProperties(double speed_ = 100, std::int32_t mode = FORWARD, bool autoRotate = false);
    // autoCenter back to true, nothing else.
    PxPath& reset();
    // Places the object on that node (clamped into the list) and moves on to the next one.
    PxPath& setNode(std::int32_t index);

    // elapsed: seconds.
    void update(double elapsed) override;
    // Snaps the object onto the node it headed for (with snap), moves on by one, handles the ends; the node
    // now targeted, or null outside the list.
    PointPtr advancePath(bool snap = true);
    // Velocity toward node along one axis when the object is level with it (or an axis bit says so), else
    // diagonally through the engine's fast trigonometry; angle 0 up, 90 right.
    void calculateVelocity(const PointPtr& node, bool horizontalOnly, bool verticalOnly);
    // Ends the path and stops the object.
    PxPath& cancel();
    // Finished and inactive, the object's own immovable flag back; onComplete is not called here.
    void onEnd();

    PxPath& add(double x, double y);
    // A negative index does nothing; one past the end appends.
    PxPath& addAt(double x, double y, std::int32_t index);
    PxPath& addPoint(const PointPtr& point, bool asReference = false);
    PxPath& addPointAt(const PointPtr& point, std::int32_t index, bool asReference = false);
    // The first entry that is this very point, taken out; null when absent.
    PointPtr remove(const PointPtr& point);
    // Below the last index: that node, taken out. The last index or beyond: the last node is taken out and
    // null returned. Negative: counted from the end (-1 takes out and returns the last node).
    PointPtr removeAt(std::int32_t index);
    PointPtr head() const;
    PointPtr tail() const;
    const NodeList& get_nodes() const { return _nodes; }
    // A list replaces the nodes by reference; null keeps them.
    const NodeList& set_nodes(const NodeList& nodes);

    bool get_active() const override { return active; }
    void set_object(const PxObjectPtr& value) override { object = value; }

    // Gives every node point back to the pool (shared ones included), then lets go of the list, the object
    // and the callback.
    void destroy() override;

    NodeList _nodes;
    // Pixels per second.
    double speed = 0;
    // Degrees of the last velocity computed: 0 up, 90 right, 180 down, -90 left.
    double angle = 0;
    // The object's centre follows the nodes; otherwise its top-left corner.
    bool autoCenter = true;
    bool active = false;
    // Whenever the path reaches an end of its list.
    Callback onComplete;
    std::int32_t nodeIndex = 0;
    bool finished = false;
    std::int32_t _mode = FORWARD;
    std::int32_t _inc = 1;
    bool _autoRotate = false;
    // The object's immovable flag before the path took it over.
    std::optional<bool> _wasObjectImmovable;
    bool _firstUpdate = false;
    std::weak_ptr<PxObject> object;

    // The reference point of every path's step.
    static const PointPtr _point;

private:
    // The decisive direction bit of the mode.
    std::int32_t direction() const;
    void startAtEnd();
    // The object's position, plus half its size with autoCenter, into _point.
    void referencePoint(const PxObject& target) const;
    bool inList(std::int32_t index) const;
    std::int32_t count() const;
    PointPtr copyOf(const PointPtr& point, bool asReference) const;
    void insertAt(const PointPtr& point, std::int32_t index);
};

}  // namespace pxe::util

// PxQuadTree: the broad phase behind every overlap and collide call: objects and groups flattened into the
// lists of a pooled quad tree over the world bounds, every candidate pair run through two callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/PxBasic.hpp"
#include "engine/PxObject.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/IPxDestroyable.hpp"

namespace pxe::system {

// One node of a pooled singly linked list of objects; an empty list is a single node with no object.
class PxLinkedList : public util::IPxDestroyable, public std::enable_shared_from_this<PxLinkedList> {
public:
    PxLinkedList() = default;
    // Unlinks the rest of the chain in a loop, so that a long cache never recurses on release.
    ~PxLinkedList() override;

    // A cached node, or a new one.
    static std::shared_ptr<PxLinkedList> recycle();
    // Forgets every cached node.
    static void clearCache();
    // Sends this node and every existing node after it to the cache, in list order; nothing on a node
    // that is already there.
    void destroy() override;

    PxObjectPtr object;
    std::shared_ptr<PxLinkedList> next;
    // False while the node sits in the cache.
    bool exists = true;

    static inline std::shared_ptr<PxLinkedList> _cachedListsHead;
    static inline std::int32_t _NUM_CACHED_FLX_LIST = 0;
};

// The pooled tree: one is in use at a time, its run state class-level. The driver (overlap) files the same
// lists in the same order in flat buffers of its own, kept between runs (no allocation once they have grown);
// a callback that starts another overlap gets buffers of its own, and the outer run then goes on without its
// callbacks (each overlapping pair counts as processed, none is notified), as the game's world collision
// relies on.
class PxQuadTree : public math::PxRect {
public:
    using NotifyCallback = std::function<void(const PxObjectPtr&, const PxObjectPtr&)>;
    using ProcessCallback = std::function<bool(const PxObjectPtr&, const PxObjectPtr&)>;

    static constexpr std::int32_t A_LIST = 0;
    static constexpr std::int32_t B_LIST = 1;

    // The driver behind PxG::overlap (and PxG::collide, with PxObject::separate as processCallback), over
    // PxG.worldBounds with PxG.worldDivisions: the first argument defaults to the current state, the same
    // group twice counts once. The first object of each callback pair comes from objectOrGroup1. True when
    // at least one pair was processed.
    static bool overlap(const std::shared_ptr<PxBasic>& objectOrGroup1 = nullptr,
                        const std::shared_ptr<PxBasic>& objectOrGroup2 = nullptr,
                        const NotifyCallback& notifyCallback = nullptr,
                        const ProcessCallback& processCallback = nullptr);

    // Nodes the driver's last finished run built: the root and each quadrant an object was filed into.
    static std::size_t lastNodeCount();

    PxQuadTree(double x, double y, double width, double height, PxQuadTree* parent = nullptr);

    // A cached node, or a new one, reset to the bounds; a child starts with its parent's lists.
    static std::shared_ptr<PxQuadTree> recycle(double x, double y, double width, double height,
                                               PxQuadTree* parent = nullptr);
    // Also frees the driver's buffers (the next run makes them again, in the heap then in use).
    static void clearCache();

    void load(const std::shared_ptr<PxBasic>& objectOrGroup1,
              const std::shared_ptr<PxBasic>& objectOrGroup2 = nullptr,
              const NotifyCallback& notifyCallback = nullptr,
              const ProcessCallback& processCallback = nullptr);
    // Members that are neither groups nor PxObjects are skipped.
    void add(const std::shared_ptr<PxBasic>& objectOrGroup, std::int32_t list);
    // True when any pair in this node or below was processed.
    bool execute();
    // Sends the node, its children and all their list nodes to the caches.
    void destroy() override;

    bool exists = true;

    // Smallest size that is still subdivided, in pixels; (width + height) / (2 * divisions) of the root.
    static inline std::int32_t divisions = 6;
    static inline std::int32_t _min = 0;
    static inline std::shared_ptr<PxQuadTree> _cachedTreesHead;
    static inline std::int32_t _NUM_CACHED_QUAD_TREES = 0;

private:
    void reset(double x, double y, double width, double height, PxQuadTree* parent);
    void insert(const std::shared_ptr<PxBasic>& basic);
    void addObject();
    void addToList();
    bool overlapNode();
    std::shared_ptr<PxQuadTree>& child(std::shared_ptr<PxQuadTree>& slot, double x, double y);
    static void append(PxLinkedList*& tail, const PxObjectPtr& object);

    bool _canSubdivide = false;
    // The heads own their chains; the tails point into them.
    std::shared_ptr<PxLinkedList> _headA, _headB;
    PxLinkedList* _tailA = nullptr;
    PxLinkedList* _tailB = nullptr;
    std::shared_ptr<PxQuadTree> _northWestTree, _northEastTree, _southEastTree, _southWestTree;
    double _leftEdge = 0, _rightEdge = 0, _topEdge = 0, _bottomEdge = 0;
    double _halfWidth = 0, _halfHeight = 0;
    double _midpointX = 0, _midpointY = 0;
    std::shared_ptr<PxQuadTree> next;

    static inline std::int32_t _list = A_LIST;
    static inline bool _useBothLists = false;
    // The object being added or tested: the caller's or its list node's own reference, which outlives
    // the use.
    static inline const PxObjectPtr* _object = nullptr;
    static inline double _objectLeftEdge = 0, _objectTopEdge = 0, _objectRightEdge = 0, _objectBottomEdge = 0;
    static inline double _objectHullX = 0, _objectHullY = 0, _objectHullWidth = 0, _objectHullHeight = 0;
    static inline PxLinkedList* _iterator = nullptr;
    static inline NotifyCallback _notifyCallback;
    static inline ProcessCallback _processingCallback;
};

}  // namespace pxe::system

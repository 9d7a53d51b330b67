// PxQuadTree: the overlap driver's tree in flat buffers reused from run to run, and the pooled tree with its
// list nodes.
#include "engine/system/PxQuadTree.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/group/PxBaseTypedGroup.hpp"
#include "kit/Int32.hpp"

namespace pxe::system {

// Filing, shared by both trees ---------------------------------------------------------------------------

namespace {

struct Hull {
    double left, top, right, bottom;
};

// The box an object is filed by: its swept hull, not its end box, so that an object that passed through
// another during the step shares a node with it and is tested against it.
Hull sweptHull(const PxObject& object) {
    return {std::min(object.x, object.last->x), std::min(object.y, object.last->y),
            std::max(object.x, object.last->x) + object.get_width(),
            std::max(object.y, object.last->y) + object.get_height()};
}

// Whether another object's swept box (its box from its last position to this one) meets the box from left to
// right and top to bottom; an object with no last position meets nothing.
bool sweptMeets(const PxObject& check, double left, double top, double right, double bottom) {
    const math::PxPoint* checkLast = check.last.get();
    if (!checkLast) return false;
    const double checkX = std::min(check.x, checkLast->x);
    const double checkY = std::min(check.y, checkLast->y);
    return right > checkX && left < checkX + check.get_width() + std::fabs(check.x - checkLast->x) &&
           bottom > checkY && top < checkY + check.get_height() + std::fabs(check.y - checkLast->y);
}

// The children a hull goes on into below a node it does not cover (0 north-west, 1 north-east, 2 south-east,
// 3 south-west, in that order): the one quadrant it lies strictly inside, else every quadrant it overlaps.
struct ChildSlots {
    std::array<std::size_t, 4> slots{};
    std::size_t count = 0;
};
ChildSlots childSlots(const Hull& o, const Hull& node, double midX, double midY) {
    if (node.left < o.left && o.right < midX) {
        if (node.top < o.top && o.bottom < midY) return {{0}, 1};
        if (o.top > midY && o.bottom < node.bottom) return {{3}, 1};
    }
    if (o.left > midX && o.right < node.right) {
        if (node.top < o.top && o.bottom < midY) return {{1}, 1};
        if (o.top > midY && o.bottom < node.bottom) return {{2}, 1};
    }
    ChildSlots across;
    if (o.right > node.left && o.left < midX && o.bottom > node.top && o.top < midY)
        across.slots[across.count++] = 0;
    if (o.right > midX && o.left < node.right && o.bottom > node.top && o.top < midY)
        across.slots[across.count++] = 1;
    if (o.right > midX && o.left < node.right && o.bottom > midY && o.top < node.bottom)
        across.slots[across.count++] = 2;
    if (o.right > node.left && o.left < midX && o.bottom > midY && o.top < node.bottom)
        across.slots[across.count++] = 3;
    return across;
}

bool covers(const Hull& o, const Hull& node) {
    return o.left <= node.left && o.right >= node.right && o.top <= node.top && o.bottom >= node.bottom;
}

// Calls file with objectOrGroup, or, for a group, with each existing member, through groups within groups.
template <class File>
void eachFiled(const std::shared_ptr<PxBasic>& objectOrGroup, const File& file) {
    const auto group = group::PxBaseTypedGroup::resolveGroup(objectOrGroup);
    if (!group) {
        file(objectOrGroup);
        return;
    }
    const std::size_t count = group->slotCount();
    for (std::size_t i = 0; i < count; ++i) {
        const auto member = group->basicMember(i);
        if (member && member->exists) eachFiled(member, file);
    }
}

}  // namespace

// List nodes --------------------------------------------------------------------------------------------

PxLinkedList::~PxLinkedList() {
    auto rest = std::move(next);
    while (rest && rest.use_count() == 1) rest = std::move(rest->next);
}

std::shared_ptr<PxLinkedList> PxLinkedList::recycle() {
    if (!_cachedListsHead) return std::make_shared<PxLinkedList>();
    auto node = std::move(_cachedListsHead);
    _cachedListsHead = std::move(node->next);
    node->exists = true;
    --_NUM_CACHED_FLX_LIST;
    return node;
}

void PxLinkedList::clearCache() {
    auto node = std::move(_cachedListsHead);
    while (node) {
        node->object = nullptr;
        node = std::move(node->next);
    }
    _NUM_CACHED_FLX_LIST = 0;
}

void PxLinkedList::destroy() {
    if (!exists) return;
    // The released run keeps its order and goes in front of the cache: its first node is cached first.
    PxLinkedList* tail = this;
    std::int32_t released = 0;
    for (PxLinkedList* node = this; node && node->exists; node = node->next.get()) {
        node->object = nullptr;
        node->exists = false;
        ++released;
        tail = node;
    }
    tail->next = std::move(_cachedListsHead);
    _cachedListsHead = weak_from_this().lock();
    _NUM_CACHED_FLX_LIST += released;
}

// The driver's flat tree ------------------------------------------------------------------------------

namespace {

constexpr std::int32_t NONE = -1;
constexpr std::size_t A_LIST = 0;
constexpr std::size_t B_LIST = 1;

// One filing of an object in a node's list; indices into the run's buffers.
struct Entry {
    std::int32_t object;
    std::int32_t next;
};

struct List {
    std::int32_t head = NONE, tail = NONE;
};

struct Node {
    double left, top, right, bottom;
    double halfWidth, halfHeight, midX, midY;
    bool canSubdivide;
    std::array<List, 2> lists;
    // North-west, north-east, south-east, south-west: the order the tree is filed and run in.
    std::array<std::int32_t, 4> children;
};

// What the tree filed for a single first object depends on these alone: the same values give the same nodes
// and lists.
struct FirstKey {
    const PxObject* object = nullptr;
    double x = 0, y = 0, lastX = 0, lastY = 0, width = 0, height = 0;
    bool exists = false, hasLast = false;
    std::int32_t allowCollisions = 0, divisions = 0;
    double boundsX = 0, boundsY = 0, boundsWidth = 0, boundsHeight = 0;

    bool operator==(const FirstKey&) const = default;
};

// The buffers of one run; a nested run uses the next one.
struct Buffers {
    std::vector<Node> nodes;
    std::vector<Entry> entries;
    // The objects filed, each once; holding them keeps every object alive while the callbacks run.
    std::vector<PxObjectPtr> objects;
    // The tree as the last single first object left it, before the second side was filed: a wall or the
    // level's tile map, tested against one object after another, is filed once.
    FirstKey firstKey;
    bool firstKept = false;
    std::vector<Node> firstNodes;
    std::vector<Entry> firstEntries;
    std::size_t firstObjects = 0;
};

// The object when basic is one: the kind code spares a dynamic cast for plain objects and tile maps.
PxObject* asObject(const std::shared_ptr<PxBasic>& basic) {
    if (!basic) return nullptr;
    if (basic->pxeType == 1 || basic->pxeType == 3) return static_cast<PxObject*>(basic.get());
    return dynamic_cast<PxObject*>(basic.get());
}

std::vector<std::unique_ptr<Buffers>>& buffersByDepth() {
    static std::vector<std::unique_ptr<Buffers>> buffers;
    return buffers;
}

using NotifyCallback = PxQuadTree::NotifyCallback;
using ProcessCallback = PxQuadTree::ProcessCallback;

// The run state: class-level, read afresh wherever a callback may have started a nested run.
const NotifyCallback* notifyCallback_ = nullptr;
const ProcessCallback* processingCallback_ = nullptr;
bool useBothLists = false;
std::size_t depth = 0;
std::size_t lastNodes = 0;

struct Run {
    Buffers& b;
    std::size_t list = A_LIST;
    // The bounds of the object being filed.
    Hull hull{};
    std::int32_t object = NONE;

    std::int32_t addNode(double x, double y, double width, double height, std::int32_t parent) {
        Node node{};
        node.left = x;
        node.top = y;
        node.right = x + width;
        node.bottom = y + height;
        node.halfWidth = width * 0.5;
        node.halfHeight = height * 0.5;
        node.midX = x + node.halfWidth;
        node.midY = y + node.halfHeight;
        node.children.fill(NONE);
        if (parent == NONE)
            PxQuadTree::_min = kit::toInt32(std::floor((width + height) / (2.0 * PxQuadTree::divisions)));
        node.canSubdivide = width > PxQuadTree::_min || height > PxQuadTree::_min;
        const auto index = static_cast<std::int32_t>(b.nodes.size());
        b.nodes.push_back(node);
        if (parent != NONE) {
            // Objects that cover the parent are candidates inside each of its children too.
            for (std::size_t l : {A_LIST, B_LIST})
                for (auto e = b.nodes[static_cast<std::size_t>(parent)].lists[l].head; e != NONE;
                     e = b.entries[static_cast<std::size_t>(e)].next)
                    append(index, l, b.entries[static_cast<std::size_t>(e)].object);
        }
        return index;
    }

    Node& at(std::int32_t index) { return b.nodes[static_cast<std::size_t>(index)]; }

    void append(std::int32_t node, std::size_t l, std::int32_t filed) {
        const auto index = static_cast<std::int32_t>(b.entries.size());
        b.entries.push_back({filed, NONE});
        List& into = at(node).lists[l];
        if (into.tail == NONE)
            into.head = index;
        else
            b.entries[static_cast<std::size_t>(into.tail)].next = index;
        into.tail = index;
    }

    void add(const std::shared_ptr<PxBasic>& objectOrGroup, std::size_t into) {
        list = into;
        eachFiled(objectOrGroup, [this](const std::shared_ptr<PxBasic>& basic) { insert(basic); });
    }

    void insert(const std::shared_ptr<PxBasic>& basic) {
        // A plain PxBasic (a timer, a sound) has no box: it takes no part in collision.
        auto* found = asObject(basic);
        if (!found || !found->exists || found->allowCollisions == 0 || !found->last) return;
        object = static_cast<std::int32_t>(b.objects.size());
        b.objects.emplace_back(basic, found);
        hull = sweptHull(*found);
        addObject(0);
    }

    std::int32_t child(std::int32_t node, std::size_t slot, double x, double y) {
        if (at(node).children[slot] == NONE) {
            const auto made = addNode(x, y, at(node).halfWidth, at(node).halfHeight, node);
            at(node).children[slot] = made;
        }
        return at(node).children[slot];
    }

    void addObject(std::int32_t node) {
        const Node n = at(node);
        const Hull bounds{n.left, n.top, n.right, n.bottom};
        if (!n.canSubdivide || covers(hull, bounds)) {
            addToList(node);
            return;
        }
        const auto below = childSlots(hull, bounds, n.midX, n.midY);
        for (std::size_t i = 0; i < below.count; ++i) {
            const auto slot = below.slots[i];
            addObject(
                child(node, slot, slot == 1 || slot == 2 ? n.midX : n.left, slot >= 2 ? n.midY : n.top));
        }
    }

    void addToList(std::int32_t node) {
        append(node, list, object);
        if (!at(node).canSubdivide) return;
        for (std::size_t slot = 0; slot < 4; ++slot)
            if (const auto c = at(node).children[slot]; c != NONE) addToList(c);
    }

    const PxObjectPtr& objectOf(std::int32_t entry) const {
        return b.objects[static_cast<std::size_t>(b.entries[static_cast<std::size_t>(entry)].object)];
    }

    // True when any pair in this node or below was processed.
    bool execute(std::int32_t node) {
        bool processed = false;
        for (auto e = at(node).lists[A_LIST].head; e != NONE;
             e = b.entries[static_cast<std::size_t>(e)].next) {
            const auto from =
                useBothLists ? at(node).lists[B_LIST].head : b.entries[static_cast<std::size_t>(e)].next;
            const PxObject& o = *objectOf(e);
            if (o.exists && o.allowCollisions > 0 && from != NONE && overlapNode(e, from)) processed = true;
        }
        for (std::size_t slot = 0; slot < 4; ++slot)
            if (const auto c = at(node).children[slot]; c != NONE && execute(c)) processed = true;
        return processed;
    }

    bool overlapNode(std::int32_t entry, std::int32_t from) {
        const PxObjectPtr& shared = objectOf(entry);
        const PxObject& o = *shared;
        const math::PxPoint* last = o.last.get();
        if (!last) return false;
        // Swept hulls: an object that passed through another within the step still meets it.
        const double left = std::min(o.x, last->x), top = std::min(o.y, last->y);
        const double right = left + o.get_width() + std::fabs(o.x - last->x);
        const double bottom = top + o.get_height() + std::fabs(o.y - last->y);

        bool processed = false;
        for (auto e = from; e != NONE; e = b.entries[static_cast<std::size_t>(e)].next) {
            const PxObjectPtr& other = objectOf(e);
            const PxObject* check = other.get();
            if (check == &o || !check->exists || check->allowCollisions <= 0) continue;
            if (sweptMeets(*check, left, top, right, bottom)) {
                // Read each time: a nested run clears them.
                const ProcessCallback* process = processingCallback_;
                if (!process || !*process || (*process)(shared, other)) {
                    processed = true;
                    const NotifyCallback* notify = notifyCallback_;
                    if (notify && *notify) (*notify)(shared, other);
                }
            }
        }
        return processed;
    }
};

// The root and the first side, from the kept tree when the first side is the same single object as before.
void fileFirst(Run& run, const std::shared_ptr<PxBasic>& first, const math::PxRect& bounds) {
    Buffers& b = run.b;
    const auto keep = first && !group::PxBaseTypedGroup::resolveGroup(first);
    PxObject* object = keep ? asObject(first) : nullptr;
    if (!object) {
        run.addNode(bounds.x, bounds.y, bounds.width, bounds.height, NONE);
        run.add(first, A_LIST);
        return;
    }
    const math::PxPoint* last = object->last.get();
    const FirstKey key{object,
                       object->x,
                       object->y,
                       last ? last->x : 0,
                       last ? last->y : 0,
                       object->get_width(),
                       object->get_height(),
                       object->exists,
                       last != nullptr,
                       object->allowCollisions,
                       PxQuadTree::divisions,
                       bounds.x,
                       bounds.y,
                       bounds.width,
                       bounds.height};
    if (b.firstKept && b.firstKey == key) {
        PxQuadTree::_min =
            kit::toInt32(std::floor((bounds.width + bounds.height) / (2.0 * PxQuadTree::divisions)));
        b.nodes.assign(b.firstNodes.begin(), b.firstNodes.end());
        b.entries.assign(b.firstEntries.begin(), b.firstEntries.end());
        if (b.firstObjects > 0) b.objects.emplace_back(first, object);
        return;
    }
    run.addNode(bounds.x, bounds.y, bounds.width, bounds.height, NONE);
    run.add(first, A_LIST);
    b.firstKey = key;
    b.firstKept = true;
    b.firstNodes.assign(b.nodes.begin(), b.nodes.end());
    b.firstEntries.assign(b.entries.begin(), b.entries.end());
    b.firstObjects = b.objects.size();
}

}  // namespace

bool PxQuadTree::overlap(const std::shared_ptr<PxBasic>& objectOrGroup1,
                         const std::shared_ptr<PxBasic>& objectOrGroup2, const NotifyCallback& notifyCallback,
                         const ProcessCallback& processCallback) {
    const std::shared_ptr<PxBasic> first = objectOrGroup1 ? objectOrGroup1 : PxG::get_state();
    const std::shared_ptr<PxBasic> second = objectOrGroup2 == first ? nullptr : objectOrGroup2;
    divisions = PxG::worldDivisions;
    const auto bounds = PxG::worldBounds;
    if (!bounds) return false;

    auto& byDepth = buffersByDepth();
    if (byDepth.size() == depth) byDepth.push_back(std::make_unique<Buffers>());
    Buffers& buffers = *byDepth[depth++];
    // Empties the buffers (keeping their memory) and leaves no callbacks behind, also on a throw.
    struct Finish {
        Buffers& b;
        ~Finish() {
            lastNodes = b.nodes.size();
            b.nodes.clear();
            b.entries.clear();
            b.objects.clear();
            --depth;
            notifyCallback_ = nullptr;
            processingCallback_ = nullptr;
        }
    } finish{buffers};

    Run run{buffers};
    fileFirst(run, first, *bounds);
    useBothLists = second != nullptr;
    if (second) run.add(second, B_LIST);
    notifyCallback_ = &notifyCallback;
    processingCallback_ = &processCallback;
    return run.execute(0);
}

std::size_t PxQuadTree::lastNodeCount() {
    return lastNodes;
}

// Tree nodes --------------------------------------------------------------------------------------------

PxQuadTree::PxQuadTree(double x_, double y_, double width_, double height_, PxQuadTree* parent)
    : PxRect(x_, y_, width_, height_) {
    reset(x_, y_, width_, height_, parent);
}

std::shared_ptr<PxQuadTree> PxQuadTree::recycle(double x, double y, double width, double height,
                                                PxQuadTree* parent) {
    if (!_cachedTreesHead) return std::make_shared<PxQuadTree>(x, y, width, height, parent);
    auto node = std::move(_cachedTreesHead);
    _cachedTreesHead = std::move(node->next);
    --_NUM_CACHED_QUAD_TREES;
    node->reset(x, y, width, height, parent);
    return node;
}

void PxQuadTree::clearCache() {
    auto node = std::move(_cachedTreesHead);
    while (node) node = std::move(node->next);
    _NUM_CACHED_QUAD_TREES = 0;
    std::vector<std::unique_ptr<Buffers>>().swap(buffersByDepth());
    depth = 0;
}

void PxQuadTree::reset(double newX, double newY, double newWidth, double newHeight, PxQuadTree* parent) {
    exists = true;
    set(newX, newY, newWidth, newHeight);
    _headA = PxLinkedList::recycle();
    _tailA = _headA.get();
    _headB = PxLinkedList::recycle();
    _tailB = _headB.get();
    if (parent) {
        // Objects that cover the parent are candidates inside each of its children too.
        for (PxLinkedList* node = parent->_headA.get(); node; node = node->next.get())
            if (node->object) append(_tailA, node->object);
        for (PxLinkedList* node = parent->_headB.get(); node; node = node->next.get())
            if (node->object) append(_tailB, node->object);
    } else {
        _min = kit::toInt32(std::floor((newWidth + newHeight) / (2.0 * divisions)));
    }
    _canSubdivide = newWidth > _min || newHeight > _min;
    _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
    _leftEdge = newX;
    _rightEdge = newX + newWidth;
    _halfWidth = newWidth * 0.5;
    _midpointX = _leftEdge + _halfWidth;
    _topEdge = newY;
    _bottomEdge = newY + newHeight;
    _halfHeight = newHeight * 0.5;
    _midpointY = _topEdge + _halfHeight;
}

void PxQuadTree::append(PxLinkedList*& tail, const PxObjectPtr& object) {
    if (!tail->object) {
        tail->object = object;
        return;
    }
    tail->next = PxLinkedList::recycle();
    tail = tail->next.get();
    tail->object = object;
}

void PxQuadTree::load(const std::shared_ptr<PxBasic>& objectOrGroup1,
                      const std::shared_ptr<PxBasic>& objectOrGroup2, const NotifyCallback& notifyCallback,
                      const ProcessCallback& processCallback) {
    add(objectOrGroup1, A_LIST);
    if (objectOrGroup2) {
        add(objectOrGroup2, B_LIST);
        _useBothLists = true;
    } else {
        _useBothLists = false;
    }
    _notifyCallback = notifyCallback;
    _processingCallback = processCallback;
}

void PxQuadTree::add(const std::shared_ptr<PxBasic>& objectOrGroup, std::int32_t list) {
    _list = list;
    eachFiled(objectOrGroup, [this](const std::shared_ptr<PxBasic>& basic) { insert(basic); });
}

void PxQuadTree::insert(const std::shared_ptr<PxBasic>& basic) {
    // A plain PxBasic (a timer, a sound) has no box: it takes no part in collision.
    auto* object = dynamic_cast<PxObject*>(basic.get());
    if (!object || !object->exists || object->allowCollisions == 0 || !object->last) return;
    const PxObjectPtr shared(basic, object);
    _object = &shared;
    const auto hull = sweptHull(*object);
    _objectLeftEdge = hull.left;
    _objectTopEdge = hull.top;
    _objectRightEdge = hull.right;
    _objectBottomEdge = hull.bottom;
    addObject();
}

std::shared_ptr<PxQuadTree>& PxQuadTree::child(std::shared_ptr<PxQuadTree>& slot, double childX,
                                               double childY) {
    if (!slot) slot = recycle(childX, childY, _halfWidth, _halfHeight, this);
    return slot;
}

void PxQuadTree::addObject() {
    const Hull hull{_objectLeftEdge, _objectTopEdge, _objectRightEdge, _objectBottomEdge};
    const Hull bounds{_leftEdge, _topEdge, _rightEdge, _bottomEdge};
    if (!_canSubdivide || covers(hull, bounds)) {
        addToList();
        return;
    }
    const std::array<std::shared_ptr<PxQuadTree>*, 4> trees{&_northWestTree, &_northEastTree, &_southEastTree,
                                                            &_southWestTree};
    const auto below = childSlots(hull, bounds, _midpointX, _midpointY);
    for (std::size_t i = 0; i < below.count; ++i) {
        const auto slot = below.slots[i];
        child(*trees[slot], slot == 1 || slot == 2 ? _midpointX : _leftEdge,
              slot >= 2 ? _midpointY : _topEdge)
            ->addObject();
    }
}

void PxQuadTree::addToList() {
    append(_list == A_LIST ? _tailA : _tailB, *_object);
    if (!_canSubdivide) return;
    for (auto* slot : {&_northWestTree, &_northEastTree, &_southEastTree, &_southWestTree})
        if (*slot) (*slot)->addToList();
}

bool PxQuadTree::execute() {
    bool processed = false;
    for (PxLinkedList* node = _headA.get(); node; node = node->next.get()) {
        if (!node->object) continue;
        _object = &node->object;
        _iterator = _useBothLists ? _headB.get() : node->next.get();
        if (node->object->exists && node->object->allowCollisions > 0 && _iterator && _iterator->object &&
            overlapNode())
            processed = true;
    }
    for (auto* slot : {&_northWestTree, &_northEastTree, &_southEastTree, &_southWestTree})
        if (*slot && (*slot)->execute()) processed = true;
    return processed;
}

bool PxQuadTree::overlapNode() {
    const PxObjectPtr& shared = *_object;
    const PxObject& object = *shared;
    const math::PxPoint* last = object.last.get();
    if (!last) return false;
    // Swept hulls: an object that passed through another within the step still meets it.
    _objectHullX = std::min(object.x, last->x);
    _objectHullY = std::min(object.y, last->y);
    _objectHullWidth = object.get_width() + std::fabs(object.x - last->x);
    _objectHullHeight = object.get_height() + std::fabs(object.y - last->y);
    // Kept in locals: the callbacks below may write any static, so the compiler cannot cache those.
    const double left = _objectHullX, top = _objectHullY;
    const double right = left + _objectHullWidth, bottom = top + _objectHullHeight;

    bool processed = false;
    for (PxLinkedList* node = _iterator; node; node = node->next.get()) {
        const PxObject* check = node->object.get();
        if (!check || check == &object || !check->exists || check->allowCollisions <= 0) continue;
        if (sweptMeets(*check, left, top, right, bottom)) {
            if (!_processingCallback || _processingCallback(shared, node->object)) {
                processed = true;
                if (_notifyCallback) _notifyCallback(shared, node->object);
            }
        }
    }
    return processed;
}

void PxQuadTree::destroy() {
    if (!exists) return;
    for (auto* list : {&_headA, &_headB}) {
        if (*list) (*list)->destroy();
        *list = nullptr;
    }
    _tailA = _tailB = nullptr;
    for (auto* slot : {&_northWestTree, &_northEastTree, &_southWestTree, &_southEastTree}) {
        if (*slot) (*slot)->destroy();
        *slot = nullptr;
    }
    exists = false;
    if (auto self = std::static_pointer_cast<PxQuadTree>(weak_from_this().lock())) {
        next = std::move(_cachedTreesHead);
        _cachedTreesHead = std::move(self);
        ++_NUM_CACHED_QUAD_TREES;
    }
    _object = nullptr;
    _processingCallback = nullptr;
    _notifyCallback = nullptr;
    PxRect::destroy();
}

}  // namespace pxe::system

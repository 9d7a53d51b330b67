// PxQuadTree: building, running and releasing the pooled collision tree, and its list nodes.
#include "engine/system/PxQuadTree.hpp"

#include <algorithm>
#include <cmath>

#include "engine/PxG.hpp"
#include "engine/group/PxBaseTypedGroup.hpp"
#include "kit/Int32.hpp"

namespace pxe::system {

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

// Tree nodes --------------------------------------------------------------------------------------------

bool PxQuadTree::overlap(const std::shared_ptr<PxBasic>& objectOrGroup1,
                         const std::shared_ptr<PxBasic>& objectOrGroup2, const NotifyCallback& notifyCallback,
                         const ProcessCallback& processCallback) {
    const std::shared_ptr<PxBasic> first = objectOrGroup1 ? objectOrGroup1 : PxG::get_state();
    const std::shared_ptr<PxBasic> second = objectOrGroup2 == first ? nullptr : objectOrGroup2;
    divisions = PxG::worldDivisions;
    const auto bounds = PxG::worldBounds;
    if (!bounds) return false;

    const auto root = recycle(bounds->x, bounds->y, bounds->width, bounds->height);
    root->load(first, second, notifyCallback, processCallback);
    const bool result = root->execute();
    root->destroy();
    return result;
}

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
    const auto group = group::PxBaseTypedGroup::resolveGroup(objectOrGroup);
    if (!group) {
        insert(objectOrGroup);
        return;
    }
    const std::size_t count = group->slotCount();
    for (std::size_t i = 0; i < count; ++i) {
        const auto member = group->basicMember(i);
        if (member && member->exists) add(member, list);
    }
}

void PxQuadTree::insert(const std::shared_ptr<PxBasic>& basic) {
    // A plain PxBasic (a timer, a sound) has no box: it takes no part in collision.
    auto* object = dynamic_cast<PxObject*>(basic.get());
    if (!object || !object->exists || object->allowCollisions == 0 || !object->last) return;
    const PxObjectPtr shared(basic, object);
    _object = &shared;
    // Filed by its swept hull, not its end box: an object that passed through another during the step
    // must share a node with it to be tested against it.
    _objectLeftEdge = std::min(object->x, object->last->x);
    _objectTopEdge = std::min(object->y, object->last->y);
    _objectRightEdge = std::max(object->x, object->last->x) + object->get_width();
    _objectBottomEdge = std::max(object->y, object->last->y) + object->get_height();
    addObject();
}

std::shared_ptr<PxQuadTree>& PxQuadTree::child(std::shared_ptr<PxQuadTree>& slot, double childX,
                                               double childY) {
    if (!slot) slot = recycle(childX, childY, _halfWidth, _halfHeight, this);
    return slot;
}

void PxQuadTree::addObject() {
    const double oL = _objectLeftEdge, oT = _objectTopEdge, oR = _objectRightEdge, oB = _objectBottomEdge;
    if (!_canSubdivide || (oL <= _leftEdge && oR >= _rightEdge && oT <= _topEdge && oB >= _bottomEdge)) {
        addToList();
        return;
    }

    // Strictly inside one quadrant: that child only.
    if (_leftEdge < oL && oR < _midpointX) {
        if (_topEdge < oT && oB < _midpointY) {
            child(_northWestTree, _leftEdge, _topEdge)->addObject();
            return;
        }
        if (oT > _midpointY && oB < _bottomEdge) {
            child(_southWestTree, _leftEdge, _midpointY)->addObject();
            return;
        }
    }
    if (oL > _midpointX && oR < _rightEdge) {
        if (_topEdge < oT && oB < _midpointY) {
            child(_northEastTree, _midpointX, _topEdge)->addObject();
            return;
        }
        if (oT > _midpointY && oB < _bottomEdge) {
            child(_southEastTree, _midpointX, _midpointY)->addObject();
            return;
        }
    }

    // Across a border: every child it overlaps.
    if (oR > _leftEdge && oL < _midpointX && oB > _topEdge && oT < _midpointY)
        child(_northWestTree, _leftEdge, _topEdge)->addObject();
    if (oR > _midpointX && oL < _rightEdge && oB > _topEdge && oT < _midpointY)
        child(_northEastTree, _midpointX, _topEdge)->addObject();
    if (oR > _midpointX && oL < _rightEdge && oB > _midpointY && oT < _bottomEdge)
        child(_southEastTree, _midpointX, _midpointY)->addObject();
    if (oR > _leftEdge && oL < _midpointX && oB > _midpointY && oT < _bottomEdge)
        child(_southWestTree, _leftEdge, _midpointY)->addObject();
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
        const math::PxPoint* checkLast = check->last.get();
        if (!checkLast) continue;
        const double checkX = std::min(check->x, checkLast->x);
        const double checkY = std::min(check->y, checkLast->y);
        if (right > checkX && left < checkX + check->get_width() + std::fabs(check->x - checkLast->x) &&
            bottom > checkY && top < checkY + check->get_height() + std::fabs(check->y - checkLast->y)) {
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

// Child lists of display objects and the added/removed events.
#include "kit/DisplayObjectContainer.hpp"

#include <algorithm>

namespace kit {

// Keeps an ordered child list that owns the children, paired with each child's weak link back to
// its container. Adding and removing end in addChildAt and removeChildAt, which change both sides
// of that pair. The child is linked before "added" is sent and unlinked after "removed", so both
// events can bubble through this container. Listeners run in the middle of these calls and may
// change the lists, so positions are checked or looked up again afterwards.
DisplayObjectContainer::DisplayObjectContainer() = default;
DisplayObjectContainer::~DisplayObjectContainer() = default;

// Goes depth first, an object before its children. The event does not bubble, so each descendant
// has to be sent its own.
void DisplayObjectContainer::sendStageEvent(DisplayObject& object, const char* type) {
    object.dispatchEvent(Event(type));
    if (auto container = dynamic_cast<DisplayObjectContainer*>(&object)) {
        auto kids = container->_children;  // a listener may change the list
        for (const auto& child : kids) sendStageEvent(*child, type);
    }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    if (!child) return nullptr;
    int index = numChildren();
    // A child already here only moves, so the last valid index is one lower: with three children
    // it goes to 2, not 3.
    if (child->_parent.lock().get() == this) --index;
    return addChildAt(std::move(child), index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child || child.get() == this) return nullptr;
    // No cycles: the child must not be this container or one of its ancestors.
    if (auto asContainer = dynamic_cast<DisplayObjectContainer*>(child.get()); asContainer && asContainer->contains(this))
        return nullptr;
    auto oldParent = child->_parent.lock();
    if (oldParent.get() == this) {
        if (index < 0 || index >= numChildren()) return nullptr;
        // A move within the same container sends no events.
        setChildIndex(child, index);
        return child;
    }
    // An index equal to the count appends. The check comes before the child leaves its old parent,
    // so a refused request changes nothing there.
    if (index < 0 || index > numChildren()) return nullptr;
    if (oldParent) {
        oldParent->removeChild(child);
        // Listeners of the removal may have shortened this list, and inserting past its end would
        // be undefined.
        index = std::min(index, numChildren());
    }
    _children.insert(_children.begin() + index, child);
    // The link needs this container to be owned by a shared_ptr; otherwise it stays empty and
    // events of the child do not reach the container.
    child->_parent = std::static_pointer_cast<DisplayObjectContainer>(weak_from_this().lock());
    child->dispatchEvent(Event(Event::ADDED, true));
    if (onStage()) sendStageEvent(*child, Event::ADDED_TO_STAGE);
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child) {
    int index = getChildIndex(child);
    if (index < 0) return nullptr;
    return removeChildAt(index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // This copy keeps the child alive after the list lets go of it, and is what the caller gets
    // back.
    std::shared_ptr<DisplayObject> child = _children[static_cast<std::size_t>(index)];
    child->dispatchEvent(Event(Event::REMOVED, true));
    if (onStage()) sendStageEvent(*child, Event::REMOVED_FROM_STAGE);
    // A listener may have moved the child meanwhile.
    auto it = std::find(_children.begin(), _children.end(), child);
    // When a listener has already taken the child out, its parent link may name a new container
    // and is left alone.
    if (it != _children.end()) {
        _children.erase(it);
        child->_parent.reset();
    }
    return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    begin = std::max(begin, 0);
    // Runs from the top down so that a removal does not shift the indexes still to come: for 1 to
    // 2 of A B C D, C goes first, then B. An empty list gives end = -1 and no pass.
    for (int i = end; i >= begin; --i)
        if (i < numChildren()) removeChildAt(i);
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) return static_cast<int>(i);
    return -1;
}

int DisplayObjectContainer::getChildIndex(const std::shared_ptr<DisplayObject>& child) const {
    return child ? getChildIndex(child.get()) : -1;
}

// The index is the child's final position: moving A to 2 in A B C leaves B C after the erase, then
// B C A. No event is sent.
void DisplayObjectContainer::setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
    int from = getChildIndex(child);
    if (from < 0 || index < 0 || index >= numChildren() || from == index) return;
    // Copied because the caller's reference may be the list's own element, which the erase
    // overwrites.
    auto node = _children[static_cast<std::size_t>(from)];
    _children.erase(_children.begin() + from);
    _children.insert(_children.begin() + index, node);
}

void DisplayObjectContainer::swapChildren(const std::shared_ptr<DisplayObject>& a,
                                          const std::shared_ptr<DisplayObject>& b) {
    int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) return;
    // Only the two places change; parent links stay and no events are sent.
    std::swap(_children[static_cast<std::size_t>(ia)], _children[static_cast<std::size_t>(ib)]);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

// Looks at direct children only; among equal names the lowest in the list wins.
std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (const auto& c : _children)
        if (c->name() == name) return c;
    return nullptr;
}

// Climbs from the object towards the root, so the cost follows its depth and not the number of
// descendants. addChildAt relies on it to refuse cycles.
bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    if (!object) return false;
    if (object == this) return true;
    std::shared_ptr<DisplayObjectContainer> p = object->parent();
    while (p) {
        if (p.get() == this) return true;
        p = p->parent();
    }
    return false;
}

bool DisplayObjectContainer::contains(const std::shared_ptr<DisplayObject>& object) const {
    return contains(object.get());
}

}  // namespace kit

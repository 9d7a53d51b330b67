// A display object with an ordered list of children, drawn bottom (index 0) to top.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "kit/DisplayObject.hpp"

namespace kit {

// Invalid requests (a null child, an index out of range, adding an object to itself or to one of its own
// descendants, removing an object that is not a child) are ignored and give null or -1.
// Adding sends "added" to the child (bubbling) and, when the container is on the stage, "addedToStage" to
// the child and each of its descendants; removing sends "removed" and "removedFromStage" the same way,
// before the child leaves.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer();
    ~DisplayObjectContainer() override;

    // A child with another parent is taken from it first; a child of this container moves to the top.
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    // index 0..numChildren(); with a child of this container, 0..numChildren() - 1.
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    // Removes the children from begin to end inclusive (end < 0: to the last).
    void removeChildren(int begin = 0, int end = -1);
    int getChildIndex(const std::shared_ptr<DisplayObject>& child) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index);
    void swapChildren(const std::shared_ptr<DisplayObject>& a, const std::shared_ptr<DisplayObject>& b);
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    int numChildren() const { return static_cast<int>(_children.size()); }
    // True for the object itself and for every descendant.
    bool contains(const std::shared_ptr<DisplayObject>& object) const;
    bool contains(const DisplayObject* object) const;

    bool mouseChildren() const { return _mouseChildren; }
    void setMouseChildren(bool v) { _mouseChildren = v; }

    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return _children; }

private:
    void sendStageEvent(DisplayObject& object, const char* type);

    std::vector<std::shared_ptr<DisplayObject>> _children;
    bool _mouseChildren = true;
};

}  // namespace kit

// Pointer: the rubber band, click selection and Control toggling.
#include "engine/system/debug/interaction/tools/Pointer.hpp"

#include <algorithm>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/system/debug/DebuggerIcons.hpp"
#include "engine/system/debug/interaction/Interaction.hpp"

namespace pxe::system::debug::interaction::tools {

// Selects sprites with a rectangle stretched from the press to the release, a plain click being a
// rectangle of no size. update follows the pointer while the button is down and searches the state
// on release; the hits then replace the selection, or toggle in it while Control is held. Mover
// can cancel the band midway, which leaves the selection as it was.
Tool& Pointer::init(Interaction& brain) {
    Tool::init(brain);
    _name = "Pointer";
    setButton(GraphicCursorCross());
    setCursor(GraphicCursorCross()->create(0, 0));
    return *this;
}

void Pointer::update() {
    if (!isActive()) return;
    if (_brain->pointerJustPressed && !_selectionHappening) startSelection();
    if (_selectionHappening) {
        _selectionEndPoint->set(_brain->pxePointer->x, _brain->pxePointer->y);
        calculateSelectionArea();
        if (!_brain->pointerJustReleased) return;
        stopSelection(true);
    } else if (!_brain->pointerJustReleased) {
        return;
    }
    // Releasing over empty space drops the selection, except with Control held or after a
    // cancelled band. Without the second exception a Shift-drag would lose its objects as soon as
    // the button came up.
    if (!_itemsInSelectionArea.empty()) {
        handleItemAddition(_itemsInSelectionArea);
    } else if (!_brain->keyPressed(Interaction::KEY_CONTROL) && !_selectionCancelled) {
        _brain->clearSelection();
    }
}

void Pointer::startSelection() {
    _selectionHappening = true;
    _selectionCancelled = false;
    _selectionStartPoint->set(_brain->pxePointer->x, _brain->pxePointer->y);
    // Drops the hits of the previous band, so a cancelled one ends with an empty list.
    _itemsInSelectionArea.clear();
}

void Pointer::stopSelection(bool findItems) {
    if (!_selectionHappening) return;
    _selectionEndPoint->set(_brain->pxePointer->x, _brain->pxePointer->y);
    // The area must be final before the search, and is reset only after it.
    calculateSelectionArea();
    if (findItems)
        Interaction::findItemsWithinState(_itemsInSelectionArea, PxG::get_state(), *_selectionArea);
    _selectionHappening = false;
    _selectionArea->set(0, 0, 0, 0);
}

void Pointer::cancelSelection() {
    if (!_selectionHappening) return;
    // Stays set until the next band starts, so that update still sees it at the release.
    _selectionCancelled = true;
    stopSelection(false);
}

void Pointer::calculateSelectionArea() {
    double x = _selectionStartPoint->x;
    double y = _selectionStartPoint->y;
    double width = _selectionEndPoint->x - x;
    double height = _selectionEndPoint->y - y;
    // A drag to the left or upwards gives a negative size, so the far corner becomes the origin.
    // From (50, 40) to (20, 70) the width -30 turns into 30 with x 20, while y stays 40 with
    // height 30.
    if (width < 0) {
        width = -width;
        x = _selectionEndPoint->x;
    }
    if (height < 0) {
        height = -height;
        y = _selectionEndPoint->y;
    }
    _selectionArea->set(x, y, width, height);
}

void Pointer::handleItemAddition(const std::vector<std::shared_ptr<PxObject>>& items) {
    const bool additive = _brain->keyPressed(Interaction::KEY_CONTROL);
    if (items.empty()) return;
    auto& selection = *_brain->selectedItems;
    if (!additive) _brain->clearSelection();
    for (const auto& item : items) {
        const auto& members = selection.members();
        const bool selected = std::find(members.begin(), members.end(), item) != members.end();
        // With A and B selected, a Control band over B and C leaves A and C. Without Control the
        // selection was emptied above, so the hits are simply added.
        if (additive && selected) {
            selection.remove(item);
        } else {
            selection.add(item);
        }
    }
}

void Pointer::draw() {
    auto* graphics = _brain->getDebugGraphics();
    if (!graphics || !_selectionHappening || !PxG::camera) return;
    graphics->lineStyle(0.9, 0xBB0000);
    graphics->drawRect(_selectionArea->x - PxG::camera->scroll->x, _selectionArea->y - PxG::camera->scroll->y,
                       _selectionArea->width, _selectionArea->height);
}

}  // namespace pxe::system::debug::interaction::tools

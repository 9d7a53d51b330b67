// Mover: dragging the selection by the pointer's travel.
#include "engine/system/debug/interaction/tools/Mover.hpp"

#include "engine/system/debug/DebuggerIcons.hpp"
#include "engine/system/debug/interaction/Interaction.hpp"
#include "engine/system/debug/interaction/tools/Pointer.hpp"

namespace pxe::system::debug::interaction::tools {

// Shifts the selected objects by the difference between the pointer's current and last recorded
// positions. A held button starts a drag in one step and moves the objects in the following ones,
// and the release ends it.
Tool& Mover::init(Interaction& brain) {
    Tool::init(brain);
    _lastCursorPosition = std::make_shared<math::PxPoint>();
    _name = "Mover";
    _shortcut = "Shift";
    setButton(GraphicMoverTool());
    setCursor(GraphicMoverTool()->create(0, 0));
    return *this;
}

void Mover::update() {
    if (!isActive() && !_brain->keyPressed(Interaction::KEY_SHIFT)) return;
    if (_brain->pointerPressed) {
        // The first step only marks the start, since no position is recorded while the tool is
        // idle and the old one may be far away.
        if (!_dragging) {
            startDragging();
        } else {
            doDragging();
        }
    } else if (_brain->pointerJustReleased) {
        stopDragging();
    }
    // Recorded after the move, or the difference would be zero. Pointer x values of 100, 103 and
    // 101 move the objects by 3 and then by -2.
    _lastCursorPosition->x = _brain->pxePointer->x;
    _lastCursorPosition->y = _brain->pxePointer->y;
}

void Mover::startDragging() {
    if (_dragging) return;
    _dragging = true;
    if (_brain->activeTool.get() == this) return;
    if (const auto pointer = std::dynamic_pointer_cast<Pointer>(_brain->activeTool))
        pointer->cancelSelection();
}

void Mover::doDragging() {
    const double dx = _brain->pxePointer->x - _lastCursorPosition->x;
    const double dy = _brain->pxePointer->y - _lastCursorPosition->y;
    for (const auto& member : _brain->selectedItems->members()) {
        if (!member) continue;
        member->set_x(member->x + dx);
        member->set_y(member->y + dy);
    }
}

}  // namespace pxe::system::debug::interaction::tools

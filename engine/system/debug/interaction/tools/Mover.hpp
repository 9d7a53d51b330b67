// Mover: drags the selection with the pointer, while active or while Shift is held.
#pragma once

#include <memory>

#include "engine/math/PxPoint.hpp"
#include "engine/system/debug/interaction/tools/Tool.hpp"

namespace pxe::system::debug::interaction::tools {

class Mover : public Tool {
public:
    Tool& init(Interaction& brain) override;
    void update() override;

    // A Shift-drag under the Pointer abandons the rubber band.
    void startDragging();
    void stopDragging() { _dragging = false; }
    // Moves every selected object by the pointer's travel since the last step.
    void doDragging();

    bool dragging() const { return _dragging; }

private:
    bool _dragging = false;
    std::shared_ptr<math::PxPoint> _lastCursorPosition;
};

}  // namespace pxe::system::debug::interaction::tools

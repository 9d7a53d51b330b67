// PxState: sub-state requests, the update of the chain, drawing and destruction.
#include "engine/PxState.hpp"

#include "engine/PxG.hpp"
#include "engine/PxSubState.hpp"
#include "engine/system/frontEnds/CameraFrontEnd.hpp"
#include "engine/system/frontEnds/InputFrontEnd.hpp"

namespace pxe {

// Runs a state together with the sub-state it may hold. Open and close calls only record a
// request, which tryUpdate hands to resetSubState, so a sub-state that closes itself finishes its
// own update first. Updating and drawing both pass down the chain, since a sub-state can hold
// another.
util::PxColor PxState::get_bgColor() const {
    return PxG::cameras->get_bgColor();
}

util::PxColor PxState::set_bgColor(util::PxColor color) {
    return PxG::cameras->set_bgColor(color);
}

void PxState::openSubState(const std::shared_ptr<PxSubState>& requested) {
    _requestedSubState = requested;
    _requestSubStateReset = true;
}

// Leaves _requestedSubState alone, so a close that follows an open in the same step still ends
// with the requested sub-state open.
void PxState::closeSubState() {
    _requestSubStateReset = true;
}

void PxState::resetSubState() {
    const std::shared_ptr<PxSubState> closing = subState;
    const std::shared_ptr<PxSubState> opening = _requestedSubState;
    if (closing) {
        // Has to run before destroy, which clears the sub-state's callbacks.
        if (closing->closeCallback) closing->closeCallback();
        // Asking again for the sub-state that is open reopens it instead of leaving it open destroyed.
        if (destroySubStates && closing != opening) closing->destroy();
    }
    subState = opening;
    _requestedSubState = nullptr;
    if (!subState) return;
    if (!persistentUpdate) PxG::inputs->onStateSwitch();
    subState->_parentState = std::static_pointer_cast<PxState>(shared_from_this());
    // A sub-state kept alive by destroySubStates = false skips create when reopened, but
    // openCallback runs again.
    if (!subState->_created) {
        subState->_created = true;
        subState->create();
    }
    if (subState->openCallback) subState->openCallback();
}

void PxState::tryUpdate(double elapsed) {
    // A request made inside this update is applied just below; the new sub-state gets its first
    // update in the next step.
    if (persistentUpdate || !subState) update(elapsed);
    if (_requestSubStateReset) {
        _requestSubStateReset = false;
        resetSubState();
    } else if (const auto open = subState) {
        open->tryUpdate(elapsed);
    }
}

void PxState::draw() {
    if (persistentDraw || !subState) PxTypedGroup::draw();
    if (const auto open = subState) open->draw();
}

void PxState::destroy() {
    if (const auto open = subState) {
        open->destroy();
        subState = nullptr;
    }
    PxTypedGroup::destroy();
}

}  // namespace pxe

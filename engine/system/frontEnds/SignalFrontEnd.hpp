// SignalFrontEnd: the twelve signals through which the engine announces its life cycle (PxG::signals).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/util/signal/PxSignal.hpp"

namespace pxe {
class PxState;
}

namespace pxe::system::frontEnds {

class SignalFrontEnd {
public:
    using Signal = util::signal::PxSignal0;

    // In a state switch, after cameras, inputs and sounds are reset and before the old state is destroyed.
    Signal stateSwitched;
    // With the new state, after it became current and before its create.
    util::signal::PxSignal1<std::shared_ptr<PxState>> preStateCreate;
    // With the new window width and height, after the scale mode, the state and the cameras took them.
    util::signal::PxSignal2<std::int32_t, std::int32_t> gameResized;
    Signal preGameReset;
    Signal postGameReset;
    // After the create of the first state of a (re)started game.
    Signal gameStarted;
    Signal preUpdate;
    Signal postUpdate;
    Signal preDraw;
    Signal postDraw;
    // Whatever PxG::autoPause says; never for the run's first "focusIn".
    Signal focusGained;
    Signal focusLost;
};

}  // namespace pxe::system::frontEnds

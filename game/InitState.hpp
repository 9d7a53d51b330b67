// InitState: the game's first state: starts the registry, installs the per-state display settings and
// hands over to the studio splash.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/PxState.hpp"

namespace helpers {
class LevelManager;
}

class InitState : public pxe::PxState {
public:
    explicit InitState(std::int32_t maxSize = 0) : PxState(maxSize) {}

    // Reg::init, the game's screens into the catalogue, the two listeners (kept for the whole run), then
    // the splash is requested.
    void create() override;

    // Listener of gameResized: the backdrop covers the window, and at least the game area; the arguments
    // are not read.
    static void resizeBackground(std::int32_t width, std::int32_t height);
    // Listener of preStateCreate: the stage colour, the backdrop and a new ratio scale mode for the exact
    // class of the state to come (a subclass falls under "any other").
    static void preState(std::shared_ptr<pxe::PxState> state);
    // Every screen factory of the catalogue that is still empty gets the game's own screen.
    static void provideScreens(helpers::LevelManager& levels);
};

// PxSoundTray: the volume overlay's hooks in the root game object.
#pragma once

#include "kit/Sprite.hpp"

namespace pxe::system::ui {

// Holds only what the root game object calls. The sound package fills in the overlay itself; until then
// it is an empty, inactive sprite.
class PxSoundTray : public kit::Sprite {
public:
    // Real elapsed milliseconds, also while the game is paused for lost focus.
    virtual void update(double) {}
    // Centres the overlay in the window after a resize.
    virtual void screenCenter() {}

    bool active = false;
};

}  // namespace pxe::system::ui

// PxFocusLostScreen: the overlay shown while the window has lost focus: the window dimmed, a white "play"
// triangle in its centre and a faint engine logo in the corner.
#pragma once

#include "kit/Sprite.hpp"

namespace pxe::system::ui {

class PxFocusLostScreen : public kit::Sprite {
public:
    // Drawn for the current window and hidden.
    PxFocusLostScreen();

    // Redraws for the current window size; the overlay covers the window from its top-left corner.
    void draw();
};

}  // namespace pxe::system::ui

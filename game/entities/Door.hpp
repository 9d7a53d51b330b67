// Door: a switch-driven solid cell that the weapon sticks in; every flick of a linked switch opens or
// closes it, and its cell in the play state's solid-cell grid follows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/effects/PxTypedEmitter.hpp"
#include "game/entities/virtual/Switchable.hpp"

namespace entities {

class Door : public virtuals::Switchable {
public:
    static inline const std::string IMAGE = "assets/images/door.png";

    Door(double x = 0, double y = 0, const std::string& switchID = "", bool open = false);

    // The sheet, "open" and "close" for the colour row, and the row's frame for the current state.
    void loadGraphics();
    // Takes the colour of a linked switch.
    void setColorOffset(std::int32_t colorOffset) override;
    // Toggles, then re-broadcasts, so that the play state's solid checks see the new cell.
    void handleFlick(std::shared_ptr<virtuals::Switch> flicked) override;
    // Bursts the white particles, shakes the camera and frees the cell.
    void open();
    // Shakes the camera and makes the cell solid; objects inside are left to their own checks.
    void close();
    void destroy() override;

    bool isOpen = false;
    // Five white particles; the level builder puts it on a draw layer.
    std::shared_ptr<pxe::effects::PxTypedEmitter> _emitter;

private:
    void markCell(bool solid);
};

}  // namespace entities

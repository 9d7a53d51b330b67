// Fragment: a piece of a broken object that waits in place until scattered, then falls off the screen.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/PxSprite.hpp"
#include "kit/BitmapData.hpp"

namespace entities {

class Fragment : public pxe::PxSprite {
public:
    // Inactive (neither moving nor animating) until scatter.
    Fragment(double x, double y, const std::shared_ptr<kit::BitmapData>& graphic);

    void scatter();
    // Destroys itself (releasing what it holds) once its top edge is below the game area.
    void update(double elapsed) override;

    // px/s sideways once scattered, drawn from −60..60.
    std::int32_t _velX = 0;
    std::int32_t _velY = 0;
};

}  // namespace entities

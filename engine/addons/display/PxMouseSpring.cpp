// PxMouseSpring: one spring step toward the mouse.
#include "engine/addons/display/PxMouseSpring.hpp"

#include "engine/PxG.hpp"
#include "engine/addons/display/PxExtendedSprite.hpp"
#include "engine/input/mouse/PxMouse.hpp"

namespace pxe::addons::display {

// Pulls the owning sprite toward the mouse by keeping a velocity between steps, which update
// changes and then adds to the sprite's position, until reset clears it.
PxMouseSpring::PxMouseSpring(PxExtendedSprite* sprite_, bool retainVelocity, double tension_,
                             double friction_, double gravity_)
    : sprite(sprite_),
      tension(tension_),
      friction(friction_),
      gravity(gravity_),
      _retainVelocity(retainVelocity) {}

void PxMouseSpring::update(double) {
    const auto mouse = PxG::mouse;
    if (!mouse || !sprite) return;
    _dx = mouse->x - sprite->get_springX();
    _dy = mouse->y - sprite->get_springY();
    _ax = _dx * tension;
    _ay = _dy * tension;
    // From rest, with the mouse 100 pixels to the right, tension 0.1 and friction 0.95, this gives
    // (0 + 10) * 0.95 = 9.5 pixels.
    _vx = (_vx + _ax) * friction;
    _vy = (_vy + _ay + gravity) * friction;
    sprite->set_x(sprite->x + _vx);
    sprite->set_y(sprite->y + _vy);
}

void PxMouseSpring::reset() {
    _vx = _vy = _dx = _dy = _ax = _ay = 0;
}

}  // namespace pxe::addons::display

// PxMouseSpring: a spring that pulls an extended sprite toward the mouse.
#pragma once

namespace pxe::addons::display {

class PxExtendedSprite;

// Moves the sprite directly by a fixed amount per step, whatever the step's length.
class PxMouseSpring {
public:
    // sprite: the owner of this spring, which outlives it.
    PxMouseSpring(PxExtendedSprite* sprite, bool retainVelocity = false, double tension = 0.1,
                  double friction = 0.95, double gravity = 0);

    void update(double elapsed);
    void reset();

    PxExtendedSprite* sprite;
    // Share of the distance to the mouse added to the velocity per step.
    double tension = 0.1;
    // Share of the velocity kept per step.
    double friction = 0.95;
    // Pixels per step added downward.
    double gravity = 0;
    bool _retainVelocity = false;
    double _vx = 0;
    double _vy = 0;
    double _dx = 0;
    double _dy = 0;
    double _ax = 0;
    double _ay = 0;
};

}  // namespace pxe::addons::display

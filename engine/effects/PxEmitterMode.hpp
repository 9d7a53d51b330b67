// PxEmitterMode: how a particle emitter draws the launch velocity.
#pragma once

namespace pxe::effects {

enum class PxEmitterMode {
    // x and y drawn independently from the velocity ranges.
    SQUARE,
    // A random length from speed in a random direction from launchAngle.
    CIRCLE,
};

}  // namespace pxe::effects

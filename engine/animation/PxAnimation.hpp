// PxAnimation: one named sequence of frame indices that the animation controller plays on its sprite.
#pragma once

#include <cstdint>
#include <string>

namespace pxe::animation {

// Only the state a sprite reads of its current animation is here so far; playback (frame rate, looping,
// pausing, advancing) belongs to the animation package.
class PxAnimation {
public:
    std::string name;
    // Position in the animation's own frame list.
    std::int32_t curFrame = 0;
    bool reversed = false;
    // Flips added to the sprite's own while this animation is current.
    bool flipX = false;
    bool flipY = false;
};

}  // namespace pxe::animation

// The frames that flick and stick switches share: one row of four 16 x 16 frames per colour.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/PxSprite.hpp"
#include "engine/animation/PxAnimationController.hpp"

namespace entities::SwitchFrames {

inline constexpr std::int32_t SIZE = 16;
inline constexpr std::int32_t PER_ROW = 4;
inline constexpr std::int32_t FPS = 30;

// "on" runs along the colour's row, "off" back; the sprite shows the row's first (off) frame.
inline void addOnOff(pxe::PxSprite& sprite, std::int32_t colorOffset) {
    const std::int32_t first = PER_ROW * colorOffset;
    sprite.animation->add("on", std::vector<std::int32_t>{first, first + 1, first + 2, first + 3}, FPS,
                          false);
    sprite.animation->add("off", std::vector<std::int32_t>{first + 3, first + 2, first + 1, first}, FPS,
                          false);
    sprite.animation->set_frameIndex(first);
}

}  // namespace entities::SwitchFrames

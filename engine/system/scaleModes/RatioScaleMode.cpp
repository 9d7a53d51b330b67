// RatioScaleMode: fitting the window's width or height at the game's aspect ratio.
#include "engine/system/scaleModes/RatioScaleMode.hpp"

#include <cmath>

#include "engine/PxG.hpp"

namespace pxe::system::scaleModes {

void RatioScaleMode::updateGameSize(std::int32_t width, std::int32_t height) {
    const double ratio = static_cast<double>(PxG::width) / PxG::height;
    const double windowRatio = static_cast<double>(width) / height;
    const bool fitWidth = (ratio > windowRatio) == !fillScreen;
    if (fitWidth) {
        gameSize->x = width;
        gameSize->y = std::floor(gameSize->x / ratio);
    } else {
        gameSize->y = height;
        gameSize->x = std::floor(gameSize->y * ratio);
    }
}

}  // namespace pxe::system::scaleModes

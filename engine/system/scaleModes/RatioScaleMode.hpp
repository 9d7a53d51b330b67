// RatioScaleMode: the scale mode that keeps the game's aspect ratio, letterboxed or filling the window.
#pragma once

#include "engine/system/scaleModes/BaseScaleMode.hpp"

namespace pxe::system::scaleModes {

// The engine's initial mode (letterboxed). The game size is a whole number of window pixels.
class RatioScaleMode : public BaseScaleMode {
public:
    // fillScreen: cover the whole window and overflow it, instead of leaving bars.
    explicit RatioScaleMode(bool fillScreen_ = false) : fillScreen(fillScreen_) {}

    // Fits the width or the height of the window and derives the other from the game's ratio. Equal ratios
    // fit the height letterboxed and the width when filling; a window height of 0 fits that height.
    void updateGameSize(std::int32_t width, std::int32_t height) override;

    bool fillScreen;
};

}  // namespace pxe::system::scaleModes

// IPxDrawTarget: what a draw batch needs of the camera it renders on.
#pragma once

#include "kit/Graphics.hpp"

namespace pxe::graphics::tile {

// The camera implements this: batches draw into its canvas sprite's vector graphics.
class IPxDrawTarget {
public:
    virtual ~IPxDrawTarget() = default;
    // The graphics of the camera's canvas, which receives the kit's tile drawing calls.
    virtual kit::Graphics& get_canvasGraphics() = 0;
    // The camera's own smoothing; a batch smooths when either the camera or the batch asks for it.
    virtual bool get_antialiasing() const = 0;
};

}  // namespace pxe::graphics::tile

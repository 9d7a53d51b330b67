// BaseScaleMode: how the game area sits in the window: its scale and its offset in window pixels.
#pragma once

#include <cstdint>

#include "kit/geom/Point.hpp"

namespace pxe::system::scaleModes {

// Holds only what the frame loop and the overlays read. The scale-mode package fills in the measuring
// (and the ratio mode that PxG starts with); until then the game area is unscaled at the window's corner.
class BaseScaleMode {
public:
    virtual ~BaseScaleMode() = default;

    // The window is width x height pixels.
    virtual void onMeasure(std::int32_t, std::int32_t) {}

    kit::Point scale{1, 1};
    // Window pixels from the window's corner to the game area's.
    kit::Point offset{0, 0};
};

}  // namespace pxe::system::scaleModes

// PxTilesheet: the kit's tile sheet, and the home of the per-frame count of batch drawing calls.
#pragma once

#include <cstdint>

#include "kit/Tilesheet.hpp"

namespace pxe::graphics::tile {

// Graphics make plain kit tile sheets; this class only adds the counter.
class PxTilesheet : public kit::Tilesheet {
public:
    using kit::Tilesheet::Tilesheet;

    // Kit drawing calls made by batches in the current frame; the game's draw sets it to 0 before the cameras
    // render, and every batch that draws adds one. Read for statistics only.
    static inline std::int32_t _DRAWCALLS = 0;
};

}  // namespace pxe::graphics::tile

// PxRenderMethod: how the engine draws: batched tiles (always, here) or pixel copies into camera bitmaps.
#pragma once

namespace pxe {

enum class PxRenderMethod { DRAW_TILES = 0, BLITTING = 1 };

}  // namespace pxe

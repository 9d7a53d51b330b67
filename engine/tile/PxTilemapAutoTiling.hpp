// PxTilemapAutoTiling: how a tile map rewrites its cells from their neighbours when it loads.
#pragma once

namespace pxe::tile {

// AUTO: every non-zero cell becomes 1 + a 4-bit mask of its solid neighbours (1 above, 2 right, 4 below,
// 8 left); ALT also marks the inner corners of fully surrounded cells.
enum class PxTilemapAutoTiling { OFF = 0, AUTO = 1, ALT = 2 };

}  // namespace pxe::tile

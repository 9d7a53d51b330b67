// PxGraphicsHost: the services of the engine's access point (PxG) that graphics, frames and batches read.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace pxe::graphics {

class IPxBitmapCache;

// PxG installs the hooks at start-up; the graphics package never reaches PxG itself.
struct PxGraphicsHost {
    // PxG.bitmap, the graphic cache. While unset, the caching factories of PxGraphic throw.
    static inline std::function<IPxBitmapCache*()> bitmap;
    // PxG.renderTile. Unset means tile rendering, the only method this game uses.
    static inline std::function<bool()> renderTile;
    // PxG.width and PxG.height, the game area in game pixels. Unset means (0, 0).
    static inline std::function<std::pair<std::int32_t, std::int32_t>()> gameArea;

    static IPxBitmapCache* cache() { return bitmap ? bitmap() : nullptr; }
    static bool isRenderTile() { return !renderTile || renderTile(); }
    static std::pair<std::int32_t, std::int32_t> gameSize() {
        return gameArea ? gameArea() : std::pair<std::int32_t, std::int32_t>{0, 0};
    }
};

}  // namespace pxe::graphics

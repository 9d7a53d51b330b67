// PxGraphicsHost: the two services of the engine's access point (PxG) that graphics, frames and batches read.
#pragma once

#include <functional>

namespace pxe::graphics {

class IPxBitmapCache;

// PxG installs both hooks at start-up; the graphics package never reaches PxG itself.
struct PxGraphicsHost {
    // PxG.bitmap, the graphic cache. While unset, the caching factories of PxGraphic throw.
    static inline std::function<IPxBitmapCache*()> bitmap;
    // PxG.renderTile. Unset means tile rendering, the only method this game uses.
    static inline std::function<bool()> renderTile;

    static IPxBitmapCache* cache() { return bitmap ? bitmap() : nullptr; }
    static bool isRenderTile() { return !renderTile || renderTile(); }
};

}  // namespace pxe::graphics

// TiledLayerType: the three kinds of TMX layer.
#pragma once

namespace pxe::addons::editors::tiled {

enum class TiledLayerType { TILE, OBJECT, IMAGE };

}  // namespace pxe::addons::editors::tiled

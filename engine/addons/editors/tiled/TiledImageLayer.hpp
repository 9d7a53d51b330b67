// TiledImageLayer: a TMX image layer: one image placed in pixels.
#pragma once
#include <cstdint>
#include <string>

#include "engine/addons/editors/tiled/TiledLayer.hpp"

namespace pxe::addons::editors::tiled {

class TiledImageLayer : public TiledLayer {
public:
    // The image child and its "source" are required.
    TiledImageLayer(const pugi::xml_node& element, TiledMap* owner);

    std::string imagePath;  // as written in the file
    std::int32_t x = 0;     // pixels
    std::int32_t y = 0;
};

}  // namespace pxe::addons::editors::tiled

// TiledLayer: what every TMX layer has (name, opacity, visibility, offsets, properties); the base of the
// tile, object and image layers.
#pragma once
#include <memory>
#include <string>

#include "engine/addons/editors/tiled/TiledLayerType.hpp"
#include "engine/addons/editors/tiled/TiledPropertySet.hpp"

namespace pugi {
class xml_node;
}

namespace pxe::addons::editors::tiled {

class TiledMap;

class TiledLayer {
public:
    virtual ~TiledLayer() = default;
    TiledLayer(const TiledLayer&) = delete;
    TiledLayer& operator=(const TiledLayer&) = delete;

    // Merges every properties child of the layer element into properties.
    void loadProperties(const pugi::xml_node& element);

    TiledLayerType type = TiledLayerType::TILE;
    // The map that read the layer; it owns the layer and outlives it while the level is built.
    TiledMap* map = nullptr;
    std::string name;
    double opacity = 1;
    // False only for visible="0".
    bool visible = true;
    std::shared_ptr<TiledPropertySet> properties;
    double offsetX = 0;  // pixels
    double offsetY = 0;

protected:
    // Reads the shared attributes; the subclass sets type after it.
    TiledLayer(const pugi::xml_node& element, TiledMap* owner);
};

}  // namespace pxe::addons::editors::tiled

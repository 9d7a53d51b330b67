// TiledObjectLayer: a TMX object group: a layer of free-standing objects placed in pixels.
#pragma once
#include <memory>
#include <vector>

#include "engine/addons/editors/tiled/TiledLayer.hpp"
#include "engine/util/PxColor.hpp"

namespace pxe::addons::editors::tiled {

class TiledObject;

class TiledObjectLayer : public TiledLayer {
public:
    TiledObjectLayer(const pugi::xml_node& element, TiledMap* owner);

    // Appends an object for every object child, in document order (the map's no-load names do not apply).
    void loadObjects(const pugi::xml_node& element);

    std::vector<std::shared_ptr<TiledObject>> objects;
    pxe::util::PxColor color = 0;  // 0 when absent or not a colour
};

}  // namespace pxe::addons::editors::tiled

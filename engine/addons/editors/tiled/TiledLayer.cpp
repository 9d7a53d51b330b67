// TiledLayer: the attributes and properties shared by the three layer kinds.
#include "engine/addons/editors/tiled/TiledLayer.hpp"

#include "engine/addons/editors/tiled/detail/TiledXml.hpp"

namespace pxe::addons::editors::tiled {

// Reads the attributes common to the layer kinds, then merges their properties; a missing name
// fails, the others have defaults.
TiledLayer::TiledLayer(const pugi::xml_node& element, TiledMap* owner)
    : map(owner), properties(std::make_shared<TiledPropertySet>()) {
    name = detail::requireAttribute(element, "name");
    // A missing attribute compares unequal to "0", so the layer is visible.
    visible = detail::optionalAttribute(element, "visible") != "0";
    opacity = detail::floatAttribute(element, "opacity", 1);
    offsetX = detail::floatAttribute(element, "offsetx", 0);
    offsetY = detail::floatAttribute(element, "offsety", 0);
    loadProperties(element);
}

// Adds to the existing set without clearing it, so repeated calls accumulate.
void TiledLayer::loadProperties(const pugi::xml_node& element) {
    for (const pugi::xml_node& set : detail::children(element, "properties")) properties->extend(set);
}

}  // namespace pxe::addons::editors::tiled

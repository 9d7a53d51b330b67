// TiledObjectLayer: the colour and the objects of an object group.
#include "engine/addons/editors/tiled/TiledObjectLayer.hpp"

#include "engine/addons/editors/tiled/TiledObject.hpp"
#include "engine/addons/editors/tiled/detail/TiledXml.hpp"

namespace pxe::addons::editors::tiled {

// Builds an object group on top of the common layer data. The base constructor runs first and the
// objects are loaded last, because each TiledObject reads this layer's map and properties while it
// is being constructed.
TiledObjectLayer::TiledObjectLayer(const pugi::xml_node& element, TiledMap* owner)
    : TiledLayer(element, owner) {
    type = TiledLayerType::OBJECT;
    const std::optional<std::string> colour = detail::optionalAttribute(element, "color");
    color = colour ? util::PxColor::fromString(*colour).value_or(0) : util::PxColor(0);
    loadObjects(element);
}

void TiledObjectLayer::loadObjects(const pugi::xml_node& element) {
    // Objects keep a raw pointer to this layer. A repeated call appends again rather than
    // replacing.
    for (const pugi::xml_node& object : detail::children(element, "object"))
        objects.push_back(std::make_shared<TiledObject>(object, this));
}

}  // namespace pxe::addons::editors::tiled

// TiledImageLayer: the image path and position of an image layer.
#include "engine/addons/editors/tiled/TiledImageLayer.hpp"

#include "engine/addons/editors/tiled/detail/TiledXml.hpp"

namespace pxe::addons::editors::tiled {

TiledImageLayer::TiledImageLayer(const pugi::xml_node& element, TiledMap* owner)
    : TiledLayer(element, owner) {
    type = TiledLayerType::IMAGE;
    imagePath = detail::requireAttribute(detail::requireChild(element, "image"), "source");
    x = detail::intAttribute(element, "x", 0);
    y = detail::intAttribute(element, "y", 0);
}

}  // namespace pxe::addons::editors::tiled

// TiledImageTile: width, height and source of a single tile's image.
#include "engine/addons/editors/tiled/TiledImageTile.hpp"

#include "engine/addons/editors/tiled/detail/TiledXml.hpp"

namespace pxe::addons::editors::tiled {

TiledImageTile::TiledImageTile(const pugi::xml_node& tile) {
    for (const pugi::xml_node& image : detail::children(tile, "image")) {
        width = detail::parseFloat(detail::requireAttribute(image, "width"));
        height = detail::parseFloat(detail::requireAttribute(image, "height"));
        source = detail::requireAttribute(image, "source");
    }
}

}  // namespace pxe::addons::editors::tiled

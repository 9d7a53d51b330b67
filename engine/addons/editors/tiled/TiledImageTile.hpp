// TiledImageTile: the own image of one tile in a collection of single-image tiles.
#pragma once
#include <string>

namespace pugi {
class xml_node;
}

namespace pxe::addons::editors::tiled {

class TiledImageTile {
public:
    // Reads every image child of the tile element; the last one wins, none leaves the fields empty.
    explicit TiledImageTile(const pugi::xml_node& tile);

    std::string id;  // left empty: the tile's id is its index in the tileset's list
    double width = 0;
    double height = 0;
    std::string source;  // the image path as written
};

}  // namespace pxe::addons::editors::tiled

// TiledTileSet: a TMX tileset: the global tile ids it owns, its tile size, its image or single-image tiles,
// its properties and the properties and animations of single tiles; inline or in a separate tileset file.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/addons/editors/tiled/TiledImageTile.hpp"
#include "engine/addons/editors/tiled/TiledPropertySet.hpp"
#include "engine/addons/editors/tiled/TiledTilePropertySet.hpp"
#include "kit/geom/Rectangle.hpp"

namespace pugi {
class xml_node;
}

namespace pxe::addons::editors::tiled {

class TiledTileSet {
public:
    // Highest local tile id a tile element may carry: 4096 x 4096 pixels of 16 x 16 tiles. Higher ids
    // would only make the per-tile lists absurdly long.
    static constexpr std::int32_t MAX_TILE_ID = 65535;

    // From a tileset element of a map; a "source" attribute names a separate tileset file, looked up as an
    // embedded asset under rootPath + source. A file the lookup does not know is an error.
    explicit TiledTileSet(const pugi::xml_node& data, const std::string& rootPath = "");
    // From the text of a tileset document: its first tileset element.
    explicit TiledTileSet(std::string_view documentText, const std::string& rootPath = "");

    // firstGID <= gid < firstGID + numTiles.
    bool hasGid(std::int32_t gid) const;
    // gid - firstGID + 1: one-based, not the local id.
    std::int32_t fromGid(std::int32_t gid) const;
    // localId + firstGID.
    std::int32_t toGid(std::int32_t localId) const;
    // Null when no tile of that id has properties.
    std::shared_ptr<TiledTilePropertySet> getPropertiesByGid(std::int32_t gid) const;
    std::shared_ptr<TiledTilePropertySet> getProperties(std::int64_t localId) const;
    // Null for a tileset with one image, or a tile without its own image.
    std::shared_ptr<TiledImageTile> getImageSourceByGid(std::int32_t gid) const;
    std::shared_ptr<TiledImageTile> getImageSource(std::int64_t localId) const;
    // Where the tile sits in the image, tiles numbered row by row (rows numRows tiles long); size 0 x 0.
    kit::Rectangle getRect(std::int32_t localId) const;

    std::int32_t firstGID = 1;
    std::string name;
    std::int32_t tileWidth = 0;  // pixels
    std::int32_t tileHeight = 0;
    std::int32_t spacing = 0;  // stored, not used
    std::int32_t margin = 0;
    std::string imageSource;  // "" for a collection of single-image tiles
    // Ids owned from firstGID on; 0xFFFFFF when the tile size is unknown.
    std::int32_t numTiles = 0xFFFFFF;
    std::int32_t numRows = 1;  // tiles across the image, whatever the name says
    std::int32_t numCols = 1;  // tiles down the image
    std::shared_ptr<TiledPropertySet> properties;
    // Indexed by local id, with empty gaps.
    std::vector<std::shared_ptr<TiledTilePropertySet>> tileProps;
    // Only for a collection of single-image tiles; indexed by local id.
    std::optional<std::vector<std::shared_ptr<TiledImageTile>>> tileImagesSources;

private:
    void read(const pugi::xml_node& data, const std::string& rootPath);
    void readContent(const pugi::xml_node& element);
    void readTiles(const pugi::xml_node& element);
};

}  // namespace pxe::addons::editors::tiled

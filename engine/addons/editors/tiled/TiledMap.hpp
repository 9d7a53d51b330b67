// TiledMap: a TMX map read into memory: its attributes and properties, its tilesets and its tile, object
// and image layers in document order. It builds no tile grid and no game object.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/addons/editors/tiled/TiledLayer.hpp"
#include "engine/addons/editors/tiled/TiledPropertySet.hpp"
#include "engine/addons/editors/tiled/TiledTileSet.hpp"
#include "engine/util/PxColor.hpp"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace pxe::addons::editors::tiled {

class TiledMap {
public:
    // From the asset id of an embedded TMX file ("assets/data/s1-1.tmx"); separate tileset files are
    // looked up under rootPath + their name. Malformed input throws a TiledError naming the file.
    explicit TiledMap(std::string_view assetId, std::string rootPath = "");
    // From a document already parsed; the map shares it with its layers and objects.
    explicit TiledMap(std::shared_ptr<const pugi::xml_document> document, std::string rootPath = "");
    virtual ~TiledMap() = default;
    // Layers point back at their map, so a map stays where it was built.
    TiledMap(const TiledMap&) = delete;
    TiledMap& operator=(const TiledMap&) = delete;

    void loadAttributes(const pugi::xml_node& source);
    void loadProperties(const pugi::xml_node& source);
    void loadTilesets(const pugi::xml_node& source);
    void loadLayers(const pugi::xml_node& source);

    std::shared_ptr<TiledTileSet> getTileSet(const std::string& tileSetName) const;
    std::shared_ptr<TiledLayer> getLayer(const std::string& layerName) const;
    // The tileset whose range holds the id, or null. Ranges are tried from the highest firstGID down, so
    // where ranges overlap the tileset that starts nearest below the id wins.
    std::shared_ptr<TiledTileSet> getGidOwner(std::int32_t gid) const;
    // The tilesets of the tilesets map in the order getGidOwner tries them.
    std::vector<std::shared_ptr<TiledTileSet>> gidOwnerOrder() const;

    // The asset ids (rootPath + "source") of the separate tileset files the map text names, in document
    // order: what a reader of the map will look up besides the map. None when the text is no map.
    static std::vector<std::string> tilesetFiles(std::string_view text, const std::string& rootPath = "");

    // The asset id the map was read from; "" for a document given already parsed.
    const std::string& sourceId() const { return _sourceId; }
    // The parsed document, shared with the layers and objects that keep its elements.
    const std::shared_ptr<const pugi::xml_document>& document() const { return _document; }

    std::string version = "unknown";
    std::string orientation = "orthogonal";  // stored, not interpreted
    pxe::util::PxColor backgroundColor = 0;
    std::int32_t width = 0;  // tiles
    std::int32_t height = 0;
    std::int32_t tileWidth = 0;  // pixels
    std::int32_t tileHeight = 0;
    std::int32_t fullWidth = 0;  // width x tileWidth, pixels
    std::int32_t fullHeight = 0;
    std::shared_ptr<TiledPropertySet> properties;
    std::map<std::string, std::shared_ptr<TiledTileSet>> tilesets;
    std::vector<std::shared_ptr<TiledTileSet>> tilesetArray;
    std::vector<std::shared_ptr<TiledLayer>> layers;

private:
    void read();

    std::set<std::string> noLoadHash;
    std::map<std::string, std::shared_ptr<TiledLayer>> layerMap;
    std::string rootPath;
    std::string _sourceId;
    std::shared_ptr<const pugi::xml_document> _document;
};

}  // namespace pxe::addons::editors::tiled

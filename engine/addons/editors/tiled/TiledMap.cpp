// TiledMap: the four reading passes over the map element, and the lookups by name and by global tile id.
#include "engine/addons/editors/tiled/TiledMap.hpp"

#include <algorithm>
#include <limits>

#include "engine/addons/editors/tiled/TiledError.hpp"
#include "engine/addons/editors/tiled/TiledImageLayer.hpp"
#include "engine/addons/editors/tiled/TiledObjectLayer.hpp"
#include "engine/addons/editors/tiled/TiledTileLayer.hpp"
#include "engine/addons/editors/tiled/detail/TiledXml.hpp"
#include "kit/Assets.hpp"

namespace pxe::addons::editors::tiled {
namespace {

// Turns a parsed map document into attributes, properties, tilesets and layers, then answers
// lookups by name and by global tile id. Both constructors end in the same reading routine, whose
// passes run in a fixed order because the properties decide which tilesets and layers are skipped.
// Tilesets and layers are each kept twice, in a list in file order and in a table by name. Errors
// from nested readers gain the map's id and the element's place on their way out.
std::int32_t pixels(std::int32_t tiles, std::int32_t tileSize, const char* what) {
    const std::int64_t product = std::int64_t{tiles} * tileSize;
    if (product > std::numeric_limits<std::int32_t>::max() ||
        product < std::numeric_limits<std::int32_t>::min())
        throw TiledError(std::string("map ") + what + " overflows 32 bits");
    return static_cast<std::int32_t>(product);
}

std::string lowerCase(std::string text) {
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF, which bytes above 127 could become.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Gives layer "Main" for a named element and plain layer for one without a name attribute.
std::string describe(const char* kind, const pugi::xml_node& element) {
    const pugi::xml_attribute name = element.attribute("name");
    return name ? std::string(kind) + " \"" + name.value() + "\"" : std::string(kind);
}

}  // namespace

TiledMap::TiledMap(std::string_view assetId, std::string rootPath_)
    : rootPath(std::move(rootPath_)), _sourceId(assetId) {
    const std::optional<std::string> text = kit::Assets::getText(assetId);
    if (!text) throw TiledError("no map asset of that id", _sourceId);
    _document = detail::parse(*text, _sourceId);
    read();
}

// _sourceId stays empty here, so errors carry no file. The null test must look at the member,
// since the parameter has been moved from.
TiledMap::TiledMap(std::shared_ptr<const pugi::xml_document> document, std::string rootPath_)
    : rootPath(std::move(rootPath_)), _document(std::move(document)) {
    if (!_document) throw TiledError("no document to read");
    read();
}

void TiledMap::read() {
    try {
        const pugi::xml_node source = detail::requireChild(*_document, "map");
        loadAttributes(source);
        loadProperties(source);
        loadTilesets(source);
        loadLayers(source);
    } catch (const TiledError& error) {
        // Only empty parts are filled in, so an error that already names its file and layer passes
        // through unchanged.
        throw error.in(_sourceId);
    }
}

void TiledMap::loadAttributes(const pugi::xml_node& source) {
    version = detail::optionalAttribute(source, "version").value_or("unknown");
    orientation = detail::optionalAttribute(source, "orientation").value_or("orthogonal");
    const std::optional<std::string> colour = detail::optionalAttribute(source, "backgroundcolor");
    // A missing colour and one that cannot be read both end as 0, so a bad colour does not stop
    // the map from loading.
    backgroundColor = colour ? util::PxColor::fromString(*colour).value_or(0) : util::PxColor(0);
    width = detail::parseInt(detail::requireAttribute(source, "width"));
    height = detail::parseInt(detail::requireAttribute(source, "height"));
    tileWidth = detail::parseInt(detail::requireAttribute(source, "tilewidth"));
    tileHeight = detail::parseInt(detail::requireAttribute(source, "tileheight"));
    // The full size is checked in 64 bits: 65536 tiles of 32768 pixels make 2147483648, one more
    // than a 32-bit integer holds, and the map is refused.
    fullWidth = pixels(width, tileWidth, "width x tilewidth");
    fullHeight = pixels(height, tileHeight, "height x tileheight");
}

void TiledMap::loadProperties(const pugi::xml_node& source) {
    properties = std::make_shared<TiledPropertySet>();
    for (const pugi::xml_node& set : detail::children(source, "properties")) properties->extend(set);
    const std::optional<std::string> noLoad = properties->get("noload");
    if (!noLoad) return;
    // This is a view into noLoad, which must therefore live until the loop ends.
    std::string_view rest = *noLoad;
    while (true) {
        // Any of the three separators ends a name, so "a, b;c" adds a, b and c after trimming.
        // Without a separator the cut is npos, substr takes the whole rest and the loop stops.
        const std::size_t cut = rest.find_first_of(",;|");
        noLoadHash.insert(std::string(detail::trim(rest.substr(0, cut))));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
}

void TiledMap::loadTilesets(const pugi::xml_node& source) {
    for (const pugi::xml_node& element : detail::children(source, "tileset")) {
        // Compares the name written on the map's own element, before the tileset is built, so a
        // skipped tileset cannot raise an error.
        if (noLoadHash.count(detail::optionalAttribute(element, "name").value_or(""))) continue;
        std::shared_ptr<TiledTileSet> tileset;
        try {
            tileset = std::make_shared<TiledTileSet>(element, rootPath);
        } catch (const TiledError& error) {
            throw error.in(_sourceId, describe("tileset", element));
        }
        // With two tilesets of the same name the later one replaces the earlier in the table,
        // while the array keeps both. The global id lookups go through the table.
        tilesets[tileset->name] = tileset;
        tilesetArray.push_back(tileset);
    }
}

void TiledMap::loadLayers(const pugi::xml_node& source) {
    // Walks all children in one pass instead of once per kind, so layers keeps the file's order
    // across tile, object and image layers.
    for (const pugi::xml_node& element : source.children()) {
        if (element.type() != pugi::node_element) continue;
        const pugi::xml_attribute name = element.attribute("name");
        if (name && noLoadHash.count(name.value())) continue;
        const std::string kind = lowerCase(element.name());
        std::shared_ptr<TiledLayer> layer;
        try {
            if (kind == "layer")
                layer = std::make_shared<TiledTileLayer>(element, this);
            else if (kind == "objectgroup")
                layer = std::make_shared<TiledObjectLayer>(element, this);
            else if (kind == "imagelayer")
                layer = std::make_shared<TiledImageLayer>(element, this);
            else
                continue;
        } catch (const TiledError& error) {
            throw error.in(_sourceId, describe("layer", element));
        }
        layers.push_back(layer);
        // For a repeated name getLayer finds the last layer, while layers holds each of them.
        layerMap[layer->name] = layer;
    }
}

// Lists the external tileset files without building a map. The root is joined to the source as
// plain text, so it must end in its own separator: "maps/" and "tiles.tsx" give "maps/tiles.tsx".
// The noload property is not consulted, so skipped tilesets are listed too.
std::vector<std::string> TiledMap::tilesetFiles(std::string_view text, const std::string& rootPath) {
    std::vector<std::string> files;
    std::shared_ptr<pugi::xml_document> document;
    try {
        document = detail::parse(text, "");
    } catch (const TiledError&) {
        return files;  // the map's own reading names the fault
    }
    for (const pugi::xml_node& element : detail::children(document->child("map"), "tileset"))
        if (const auto source = detail::optionalAttribute(element, "source"))
            files.push_back(rootPath + *source);
    return files;
}

// An unknown name gives null, not an error, so callers must test the result.
std::shared_ptr<TiledTileSet> TiledMap::getTileSet(const std::string& tileSetName) const {
    const auto it = tilesets.find(tileSetName);
    return it == tilesets.end() ? nullptr : it->second;
}

std::shared_ptr<TiledLayer> TiledMap::getLayer(const std::string& layerName) const {
    const auto it = layerMap.find(layerName);
    return it == layerMap.end() ? nullptr : it->second;
}

// Sorts by highest first id, so ids 1, 101 and 201 come out as 201, 101, 1. The stable sort leaves
// equal first ids in table order.
std::vector<std::shared_ptr<TiledTileSet>> TiledMap::gidOwnerOrder() const {
    std::vector<std::shared_ptr<TiledTileSet>> order;
    for (const auto& entry : tilesets)
        if (entry.second) order.push_back(entry.second);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a->firstGID > b->firstGID; });
    return order;
}

std::shared_ptr<TiledTileSet> TiledMap::getGidOwner(std::int32_t gid) const {
    // The same choice as the first hit in gidOwnerOrder, without building the list for every id.
    std::shared_ptr<TiledTileSet> owner;
    // The strict comparison keeps the earlier entry when first ids are equal, which matches the
    // stable sort; changing it to >= would make the two methods disagree. The result is null when
    // no tileset has the id.
    for (const auto& entry : tilesets)
        if (entry.second && entry.second->hasGid(gid) && (!owner || entry.second->firstGID > owner->firstGID))
            owner = entry.second;
    return owner;
}

}  // namespace pxe::addons::editors::tiled

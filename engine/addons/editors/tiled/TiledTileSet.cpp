// TiledTileSet: reading a tileset element (following a separate tileset file) and the id lookups.
#include "engine/addons/editors/tiled/TiledTileSet.hpp"

#include <cmath>
#include <limits>

#include "engine/addons/editors/tiled/TiledError.hpp"
#include "engine/addons/editors/tiled/detail/TiledXml.hpp"
#include "kit/Assets.hpp"

namespace pxe::addons::editors::tiled {
namespace {

// Reads a tileset element and answers lookups by tile id. The constructors lead to read, which
// takes firstGID from the given element and then passes that element, or the tileset found in a
// separate file, to readContent. readContent fills the sizes, image, properties and tile count,
// and has readTiles build the per-tile sets. The per-tile lists are indexed by local id through
// storeAt and entryAt; lookups by global id subtract firstGID first.
template <class T>
void storeAt(std::vector<std::shared_ptr<T>>& list, std::int32_t id, std::shared_ptr<T> entry) {
    if (id < 0) return;  // built and dropped
    // Checked before the resize, since the list grows to the id itself: 65535 is accepted, 65536
    // throws.
    if (id > TiledTileSet::MAX_TILE_ID)
        throw TiledError("tile id " + std::to_string(id) + " is beyond the highest tile id " +
                         std::to_string(TiledTileSet::MAX_TILE_ID));
    // Gaps are filled with null: id 5 put into an empty list gives six slots, the first five null.
    // A repeated id replaces the earlier entry.
    if (static_cast<std::size_t>(id) >= list.size()) list.resize(static_cast<std::size_t>(id) + 1);
    list[static_cast<std::size_t>(id)] = std::move(entry);
}

// Takes a 64-bit id so that a difference of two 32-bit ids arrives unwrapped. Ids outside the list
// and gaps inside it both give null.
template <class T>
std::shared_ptr<T> entryAt(const std::vector<std::shared_ptr<T>>& list, std::int64_t id) {
    if (id < 0 || id >= static_cast<std::int64_t>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(id)];
}

pugi::xml_node firstTileset(const pugi::xml_document& document) {
    return detail::requireChild(document, "tileset");
}

}  // namespace

TiledTileSet::TiledTileSet(const pugi::xml_node& data, const std::string& rootPath) {
    read(data, rootPath);
}

TiledTileSet::TiledTileSet(std::string_view documentText, const std::string& rootPath) {
    // The nodes are only handles into the document, so it has to stay alive until read returns.
    const auto document = detail::parse(documentText, "");
    read(firstTileset(*document), rootPath);
}

void TiledTileSet::read(const pugi::xml_node& data, const std::string& rootPath) {
    // Taken from the referencing element; readContent never sets it, so a firstgid inside a
    // separate tileset file has no effect.
    firstGID = detail::intAttribute(data, "firstgid", 1);
    const std::optional<std::string> source = detail::optionalAttribute(data, "source");
    if (!source) return readContent(data);
    // A tileset that names a file it cannot find would own every id from firstGID up: refuse it instead.
    const std::string path = rootPath + *source;
    // The path is rootPath and source joined as they are, so rootPath must bring its own trailing
    // separator.
    const std::string where = "tileset file \"" + path + "\"";
    const std::optional<std::string> text = kit::Assets::getText(path);
    if (!text) throw TiledError("tileset file not found", "", where);
    try {
        const auto document = detail::parse(*text, "");
        const pugi::xml_node element = firstTileset(*document);
        // Following one level only means tileset files cannot refer to each other in a loop.
        if (element.attribute("source")) throw TiledError("a tileset file may not name another tileset file");
        readContent(element);
    } catch (const TiledError& error) {
        throw error.in("", where);
    }
}

void TiledTileSet::readContent(const pugi::xml_node& element) {
    pugi::xml_node sizeNode = element.child("image");
    if (sizeNode) {
        imageSource = detail::requireAttribute(sizeNode, "source");
    } else {
        // A tileset with neither an image nor a tile element is refused here.
        sizeNode = detail::requireChild(element, "tile");
        imageSource = "";
        // Engaging the optional marks this as a collection of single-image tiles; getImageSource
        // returns null while it is empty.
        tileImagesSources.emplace();
        for (const pugi::xml_node& tile : detail::children(element, "tile"))
            if (tile.attribute("id"))
                storeAt(*tileImagesSources, detail::intAttribute(tile, "id", 0),
                        std::make_shared<TiledImageTile>(tile));
    }
    name = detail::requireAttribute(element, "name");
    const std::int32_t imageWidth = detail::intAttribute(sizeNode, "width", 0);
    const std::int32_t imageHeight = detail::intAttribute(sizeNode, "height", 0);
    tileWidth = detail::intAttribute(element, "tilewidth", 0);
    tileHeight = detail::intAttribute(element, "tileheight", 0);
    spacing = detail::intAttribute(element, "spacing", 0);
    margin = detail::intAttribute(element, "margin", 0);
    properties = std::make_shared<TiledPropertySet>();
    // Several properties elements are merged into one set.
    for (const pugi::xml_node& set : detail::children(element, "properties")) properties->extend(set);
    readTiles(element);
    // Guards the divisions; without a tile size the defaults of the counts stay. An image of 256 x
    // 128 with 16 x 16 tiles gives numRows 16, numCols 8 and numTiles 128. A partial tile at the
    // edge is dropped, so a width of 260 still gives 16.
    if (tileWidth > 0 && tileHeight > 0) {
        numRows = imageWidth / tileWidth;
        numCols = imageHeight / tileHeight;
        // Multiplied in 64 bits, because 65536 x 65536 tiles would already overflow a 32-bit
        // product.
        const std::int64_t count = std::int64_t{numRows} * numCols;
        if (count > std::numeric_limits<std::int32_t>::max() ||
            count < std::numeric_limits<std::int32_t>::min())
            throw TiledError("tileset image holds more tiles than a 32-bit count");
        numTiles = static_cast<std::int32_t>(count);
    }
}

void TiledTileSet::readTiles(const pugi::xml_node& element) {
    for (const pugi::xml_node& tile : detail::children(element, "tile")) {
        if (!tile.attribute("id")) continue;
        const std::int32_t id = detail::intAttribute(tile, "id", 0);
        auto set = std::make_shared<TiledTilePropertySet>(id);
        set->keys["id"] = std::to_string(id);
        for (const pugi::xml_node& props : detail::children(tile, "properties")) set->extend(props);
        // Only the first animation element counts, and a frame lacking tileid or duration stops
        // the reading with an error.
        if (const pugi::xml_node animation = tile.child("animation"))
            for (const pugi::xml_node& frame : detail::children(animation, "frame"))
                set->addAnimationFrame(detail::parseInt(detail::requireAttribute(frame, "tileid")),
                                       detail::parseFloat(detail::requireAttribute(frame, "duration")));
        storeAt(tileProps, id, std::move(set));
    }
}

bool TiledTileSet::hasGid(std::int32_t gid) const {
    // The sum is 64-bit so that a firstGID near the 32-bit maximum cannot wrap. With firstGID 101
    // and 128 tiles, 101 to 228 are owned and 229 is not.
    return gid >= firstGID && std::int64_t{gid} < std::int64_t{firstGID} + numTiles;
}

// Not undone by toGid: with firstGID 101, fromGid(105) is 5, while toGid(5) is 106.
std::int32_t TiledTileSet::fromGid(std::int32_t gid) const {
    return static_cast<std::int32_t>(std::int64_t{gid} - firstGID + 1);
}

std::int32_t TiledTileSet::toGid(std::int32_t localId) const {
    return static_cast<std::int32_t>(std::int64_t{localId} + firstGID);
}

std::shared_ptr<TiledTilePropertySet> TiledTileSet::getPropertiesByGid(std::int32_t gid) const {
    // A gid below firstGID becomes a negative local id, for which entryAt returns null.
    return getProperties(std::int64_t{gid} - firstGID);
}

std::shared_ptr<TiledTilePropertySet> TiledTileSet::getProperties(std::int64_t localId) const {
    return entryAt(tileProps, localId);
}

std::shared_ptr<TiledImageTile> TiledTileSet::getImageSourceByGid(std::int32_t gid) const {
    return getImageSource(std::int64_t{gid} - firstGID);
}

std::shared_ptr<TiledImageTile> TiledTileSet::getImageSource(std::int64_t localId) const {
    return tileImagesSources ? entryAt(*tileImagesSources, localId) : nullptr;
}

kit::Rectangle TiledTileSet::getRect(std::int32_t localId) const {
    // numRows is 0 when the image is narrower than one tile, and the modulo and division below
    // would then divide by zero.
    if (numRows <= 0) return {};  // no tile grid to place the tile in
    const std::int64_t across = numRows;
    // With numRows 10 and 16 x 16 tiles, local id 23 lies in column 3 of row 2, so x is 48 and y
    // is 32.
    return {static_cast<double>(localId % across * tileWidth),
            std::floor(static_cast<double>(localId) / static_cast<double>(across)) * tileHeight, 0, 0};
}

}  // namespace pxe::addons::editors::tiled

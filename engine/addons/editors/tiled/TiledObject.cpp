// TiledObject: position, type, tile id with flips, properties and shape of one object.
#include "engine/addons/editors/tiled/TiledObject.hpp"

#include <limits>

#include "engine/addons/editors/tiled/TiledError.hpp"
#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "engine/addons/editors/tiled/TiledObjectLayer.hpp"
#include "engine/addons/editors/tiled/detail/TiledXml.hpp"

namespace pxe::addons::editors::tiled {

// Reads one object element in a single pass: attributes first, then the tile id, the properties
// and the shape. The layer must already hold its map and properties, because the type falls back
// to the layer's defaultType and readGid asks the map's tilesets for shared tile properties. The
// element itself stays reachable afterwards, so xmlData and writtenNumber can read it again as
// written.
TiledObject::TiledObject(const pugi::xml_node& element, TiledObjectLayer* objectLayer)
    : properties(std::make_shared<TiledPropertySet>()),
      layer(objectLayer),
      _element(element.internal_object()) {
    // Holding the document keeps the raw element pointer valid. Without a layer or map nothing is
    // held, and the caller must keep the document alive.
    if (layer && layer->map) _document = layer->map->document();
    name = detail::optionalAttribute(element, "name").value_or("");
    if (const auto written = detail::optionalAttribute(element, "type"))
        type = *written;
    else if (layer && layer->properties->contains("defaultType"))
        type = *layer->properties->get("defaultType");
    x = detail::parseInt(detail::requireAttribute(element, "x"));
    y = detail::parseInt(detail::requireAttribute(element, "y"));
    width = detail::intAttribute(element, "width", 0);
    height = detail::intAttribute(element, "height", 0);
    angle = detail::floatAttribute(element, "rotation", 0);
    const std::optional<std::string> gidText = detail::optionalAttribute(element, "gid");
    if (gidText && !gidText->empty()) readGid(*gidText);
    for (const pugi::xml_node& set : detail::children(element, "properties")) properties->extend(set);
    // The shape is read after the gid, so an element with both ends up with the shape's objectType
    // while keeping its gid and flips.
    if (element.child("ellipse")) {
        objectType = ELLIPSE;
    } else if (const pugi::xml_node polygon = element.child("polygon")) {
        objectType = POLYGON;
        getPoints(polygon);
    } else if (const pugi::xml_node polyline = element.child("polyline")) {
        objectType = POLYLINE;
        getPoints(polyline);
    }
}

void TiledObject::readGid(const std::string& text) {
    const std::int64_t value = parseString(text);
    // A tile id with its flags fills 32 unsigned bits; more is no tile reference.
    if (value < 0 || value > 0xFFFFFFFFll)
        throw TiledError("TiledObject - gid " + text + " is outside the 32-bit range");
    // Example: 2147483653 is 0x80000005, which gives a horizontal flip, no vertical flip and gid
    // 5.
    flippedHorizontally = (value & FLIPPED_HORIZONTALLY_FLAG) != 0;
    flippedVertically = (value & FLIPPED_VERTICALLY_FLAG) != 0;
    gid = static_cast<std::int32_t>(value & 0x3FFFFFFF);
    // The first tileset that returns properties wins; one that returns null for this gid is passed
    // over.
    if (layer && layer->map)
        for (const auto& tileset : layer->map->gidOwnerOrder())
            if (auto tileProperties = tileset->getPropertiesByGid(gid)) {
                shared = std::move(tileProperties);
                break;
            }
    objectType = TILE;
}

void TiledObject::getPoints(const pugi::xml_node& shape) {
    // Starts a fresh list, so a second call replaces the earlier vertices instead of adding to
    // them.
    points.emplace();
    const std::string text = detail::requireAttribute(shape, "points");
    std::string_view rest = text;
    while (true) {
        const std::size_t space = rest.find(' ');
        // When no space is left, find gives npos and substr takes the whole rest, so the last
        // vertex needs no separator after it.
        const std::string_view vertex = rest.substr(0, space);
        const std::size_t comma = vertex.find(',');
        const double px = detail::parseFloat(vertex.substr(0, comma));
        double py = std::numeric_limits<double>::quiet_NaN();
        if (comma != std::string_view::npos) {
            const std::string_view second = vertex.substr(comma + 1);
            // Cuts at a second comma, so "1,2,3" is read as the point 1,2.
            py = detail::parseFloat(second.substr(0, second.find(',')));
        }
        points->push_back(math::PxPoint::get(px, py));
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
}

std::int64_t TiledObject::parseString(std::string_view text) {
    text = detail::trim(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    for (const char c : text)
        if (c < '0' || c > '9') throw TiledError("NumberFormatError");
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (const char c : text) {
        // The limit is tested before multiplying, so the signed arithmetic cannot overflow. With
        // value 922337203685477580, a next digit of 7 just fits the maximum and 8 throws. A lone
        // "-" has no digits and yields 0.
        const int digit = c - '0';
        // Negative values accumulate below zero, so -9223372036854775808 still fits.
        if (negative ? value < (std::numeric_limits<std::int64_t>::min() + digit) / 10
                     : value > (MAX - digit) / 10)
            throw TiledError(negative ? "NumberFormatError: Underflow" : "NumberFormatError: Overflow");
        value = value * 10 + (negative ? -digit : digit);
    }
    return value;
}

pugi::xml_node TiledObject::xmlData() const {
    return pugi::xml_node(_element);
}

double TiledObject::writtenNumber(const char* attribute) const {
    return detail::floatAttribute(xmlData(), attribute, std::numeric_limits<double>::quiet_NaN());
}

}  // namespace pxe::addons::editors::tiled

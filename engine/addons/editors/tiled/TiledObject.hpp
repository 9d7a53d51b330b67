// TiledObject: one object of a TMX object group: a named, typed rectangle, ellipse, polygon, polyline or
// tile placed in pixels, with its own properties.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/addons/editors/tiled/TiledPropertySet.hpp"
#include "engine/math/PxPoint.hpp"

namespace pugi {
class xml_document;
class xml_node;
struct xml_node_struct;
}  // namespace pugi

namespace pxe::addons::editors::tiled {

class TiledObjectLayer;

class TiledObject {
public:
    static constexpr std::uint32_t FLIPPED_HORIZONTALLY_FLAG = 0x80000000u;
    static constexpr std::uint32_t FLIPPED_VERTICALLY_FLAG = 0x40000000u;
    static constexpr std::int32_t RECTANGLE = 0;
    static constexpr std::int32_t ELLIPSE = 1;
    static constexpr std::int32_t POLYGON = 2;
    static constexpr std::int32_t POLYLINE = 3;
    static constexpr std::int32_t TILE = 4;

    TiledObject(const pugi::xml_node& element, TiledObjectLayer* objectLayer);

    // Fills points from the "points" attribute of a polygon or polyline ("x,y x,y ..."); a coordinate that
    // is missing or no number is NaN.
    void getPoints(const pugi::xml_node& shape);
    // A decimal text (an optional "-", digits only, blanks around) as a signed 64-bit value; "" is 0.
    static std::int64_t parseString(std::string_view text);
    // The object element, for callers that read more of it.
    pugi::xml_node xmlData() const;
    // An attribute of the object element read as a number the way it is written ("1e9" is 1e9, where x
    // reads 1); NaN when it is absent or no number starts it. For checks of the map's own values.
    double writtenNumber(const char* attribute) const;

    std::int32_t x = 0;  // pixels
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string name;
    // "type", else the layer's property "defaultType", else "".
    std::string type;
    double angle = 0;  // degrees, from "rotation"
    // The tile shown, bits 31 and 30 cleared (bit 29 stays); -1 when the object shows no tile.
    std::int32_t gid = -1;
    std::shared_ptr<TiledPropertySet> properties;
    // The properties of the shown tile in its tileset, or null.
    std::shared_ptr<TiledPropertySet> shared;
    // The layer that holds the object and outlives it.
    TiledObjectLayer* layer = nullptr;
    std::int32_t objectType = RECTANGLE;
    bool flippedHorizontally = false;
    bool flippedVertically = false;
    // Vertices as written, not offset by the object's position; only for polygons and polylines.
    std::optional<std::vector<std::shared_ptr<math::PxPoint>>> points;

private:
    void readGid(const std::string& text);

    std::shared_ptr<const pugi::xml_document> _document;  // keeps _element alive
    pugi::xml_node_struct* _element = nullptr;
};

}  // namespace pxe::addons::editors::tiled

// TiledPropertySet: the named text properties of a TMX map, layer, tileset or object.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace pxe::addons::editors::tiled {

class TiledPropertySet {
public:
    TiledPropertySet() = default;
    virtual ~TiledPropertySet() = default;

    // Stores every property child of a properties element, in document order; a later name replaces an
    // earlier one. Each property needs "name" and "value" (its "type" is not read: values stay text).
    void extend(const pugi::xml_node& properties);

    std::optional<std::string> get(const std::string& key) const;
    // The value as an integer (0 when it holds no number); absent: the default, -1 when none is given.
    std::int32_t getInt(const std::string& key, std::optional<std::int32_t> otherwise = std::nullopt) const;
    // The value as a floating-point number (NaN when it holds no number); absent: the default, 0 when none.
    double getFloat(const std::string& key, std::optional<double> otherwise = std::nullopt) const;
    bool contains(const std::string& key) const;
    // A property read by name as if it were a field: the same as get.
    std::optional<std::string> resolve(const std::string& name) const { return get(name); }
    // The property names, in the map's own (sorted) order.
    std::vector<std::string> keysIterator() const;

    std::map<std::string, std::string> keys;
};

}  // namespace pxe::addons::editors::tiled

// TiledPropertySet: property children merged into one name-to-text map.
#include "engine/addons/editors/tiled/TiledPropertySet.hpp"

#include "engine/addons/editors/tiled/detail/TiledXml.hpp"

namespace pxe::addons::editors::tiled {

// Keeps properties as plain text in one sorted map and converts them to numbers only when a getter
// asks. Calling extend several times merges the sets, with later values winning.
void TiledPropertySet::extend(const pugi::xml_node& properties) {
    for (const pugi::xml_node& property : detail::children(properties, "property")) {
        std::string name = detail::requireAttribute(property, "name");
        std::string value = detail::requireAttribute(property, "value");
        // Assignment through the subscript overwrites an existing name, where an insert would keep
        // the old value.
        keys[std::move(name)] = std::move(value);
    }
}

std::optional<std::string> TiledPropertySet::get(const std::string& key) const {
    const auto it = keys.find(key);
    if (it == keys.end()) return std::nullopt;
    return it->second;
}

std::int32_t TiledPropertySet::getInt(const std::string& key, std::optional<std::int32_t> otherwise) const {
    const auto it = keys.find(key);
    // The default covers only an absent name. A property that is present but holds "abc" goes
    // through parseInt and gives 0, not the default.
    return it == keys.end() ? otherwise.value_or(-1) : detail::parseInt(it->second);
}

double TiledPropertySet::getFloat(const std::string& key, std::optional<double> otherwise) const {
    const auto it = keys.find(key);
    return it == keys.end() ? otherwise.value_or(0.0) : detail::parseFloat(it->second);
}

bool TiledPropertySet::contains(const std::string& key) const {
    return keys.count(key) != 0;
}

std::vector<std::string> TiledPropertySet::keysIterator() const {
    std::vector<std::string> names;
    for (const auto& entry : keys) names.push_back(entry.first);
    return names;
}

}  // namespace pxe::addons::editors::tiled

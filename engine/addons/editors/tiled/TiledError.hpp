// TiledError: why a TMX map could not be read, with the map file and the layer or tileset it concerns.
#pragma once
#include <stdexcept>
#include <string>

namespace pxe::addons::editors::tiled {

class TiledError : public std::runtime_error {
public:
    // what() is "file: where: reason", leaving out the parts that are empty.
    explicit TiledError(std::string reason, std::string file = "", std::string where = "");

    // The bare message ("map is missing attribute width").
    const std::string& reason() const { return _reason; }
    // The asset id of the map ("" for a document given already parsed).
    const std::string& file() const { return _file; }
    // The part of the map: layer "Main", tileset file "tiles.tsx"; "" for the map itself.
    const std::string& where() const { return _where; }

    // The same error, with the file and the place filled in where they are still unknown.
    TiledError in(const std::string& file, const std::string& where = "") const;

private:
    std::string _reason;
    std::string _file;
    std::string _where;
};

}  // namespace pxe::addons::editors::tiled

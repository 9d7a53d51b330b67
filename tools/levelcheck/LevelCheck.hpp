// The checks a TMX map must pass before the level builder can turn it into a level.
#pragma once
#include <string>
#include <vector>

namespace levelcheck {

// What keeps the map of that asset id from being built, one text per fault; empty when nothing does.
// The map must read cleanly (every tile layer decoded), hold at least one tile layer, each tile layer of the
// map's size naming one of the map's tilesets in its property "tileset", and the object layers "entities"
// and "enemies".
std::vector<std::string> checkLevel(const std::string& assetId);

}  // namespace levelcheck

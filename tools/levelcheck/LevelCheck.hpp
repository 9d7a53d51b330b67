// The checks a TMX map must pass before the level builder can turn it into a level.
#pragma once
#include <string>
#include <vector>

namespace levelcheck {

// What keeps the map of that asset id from being built, one text per fault; empty when nothing does.
// The map must read cleanly (every tile layer decoded), hold the tile layers "Main" and "Blocks", each tile
// layer of the map's size naming one of the map's tilesets in its property "tileset", and the object layers
// "entities" and "enemies". Main's bottom row is all wall, and no Blocks marker (17, 33) lies over an empty
// Main cell. The objects: exactly one "player_start", at least one "goal", at most 3 switch ids and no
// unnamed switch, teleporters in pairs by name, a polyline of its name for every spark ball and every named
// balloon, gems named after a colour, barriers, conveyor walls and breakable walls a whole number of tiles
// long, an empty cell above every bubble spawner and a numeric "interval" on every turret.
std::vector<std::string> checkLevel(const std::string& assetId);

}  // namespace levelcheck

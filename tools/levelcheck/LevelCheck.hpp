// The checks a TMX map must pass before the level builder can turn it into a level.
#pragma once
#include <string>
#include <vector>

namespace levelcheck {

// What keeps the map of that asset id from being built, one text per fault; empty when nothing does.
// The map must read cleanly (every tile layer decoded), hold the tile layers "Main" and "Blocks", each tile
// layer of the map's size naming one of the map's tilesets in its property "tileset" that the builder can
// use (TiledLevel::tilesetFault), with no cell past that tileset's last tile outside Main and Blocks, and
// the object layers
// "entities" and "enemies". Main's bottom row is all wall, Blocks holds only 0 and the markers 17 and 33, and
// no marker lies over an empty Main cell. The objects: at most TiledLevel::MAX_OBJECTS, each with a position
// and size that are numbers and a rectangle within the map; exactly one "player_start", at least one "goal",
// at most 3 switch ids and no unnamed switch, every switch driving a door, barrier, conveyor wall or bubble
// spawner of its name and every door and barrier driven by a switch of its name, teleporters in pairs by
// name, a polyline of its name for every spark ball and every named balloon and two or more points that are
// numbers on every polyline, gems named after a colour, barriers, conveyor walls and breakable walls a whole
// number of tiles long, an empty cell above every bubble spawner and an "interval" above 0 on every turret.
std::vector<std::string> checkLevel(const std::string& assetId);

}  // namespace levelcheck

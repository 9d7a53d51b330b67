// The level checker: the valid level fixtures pass, and each fixture that misses something the level builder
// needs (or that the reader refuses) fails with that fault named.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/Assets.hpp"
#include "test_assets.hpp"
#include "tools/levelcheck/LevelCheck.hpp"

namespace {

TEST(LevelCheck, TheValidLevelsPass) {
    kit::Assets::registerLibrary(test_assets_files());
    for (const char* id : {"tiled/level/csv.tmx", "tiled/level/base64.tmx", "tiled/level/zlib.tmx"})
        EXPECT_EQ(levelcheck::checkLevel(id), std::vector<std::string>{}) << id;
}

TEST(LevelCheck, EachMissingPieceIsNamed) {
    kit::Assets::registerLibrary(test_assets_files());
    const struct {
        const char* id;
        const char* problem;
    } rows[] = {
        {"tiled/levelcheck/no-tile-layer/map.tmx", "the map has no tile layer"},
        {"tiled/levelcheck/layer-size-differs/map.tmx", "layer \"Blocks\": is 3 x 4 cells, the map 4 x 3"},
        {"tiled/levelcheck/no-tileset-property/map.tmx", "layer \"Blocks\": has no property \"tileset\""},
        {"tiled/levelcheck/unknown-tileset/map.tmx",
         "layer \"Main\": names the tileset \"tilesheet\", which the map does not have"},
        {"tiled/levelcheck/no-entities-layer/map.tmx", "the map has no object layer \"entities\""},
        {"tiled/levelcheck/no-enemies-layer/map.tmx", "the map has no object layer \"enemies\""},
        {"tiled/malformed/cell-count/map.tmx",
         "layer \"Main\": TiledLayer - data holds 3 cells, not width x height = 4"},
        {"tiled/malformed/missing-map-width/map.tmx", "map is missing attribute width"},
        {"assets/data/none.tmx", "no map asset of that id"},
    };
    for (const auto& row : rows) {
        const std::vector<std::string> problems = levelcheck::checkLevel(row.id);
        EXPECT_NE(std::find(problems.begin(), problems.end(), row.problem), problems.end())
            << row.id << " gave " << ::testing::PrintToString(problems);
    }
}

}  // namespace

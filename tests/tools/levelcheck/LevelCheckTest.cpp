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
        {"tiled/levelcheck/no-tile-layer/map.tmx", "the map has no tile layer \"Main\""},
        {"tiled/levelcheck/no-tile-layer/map.tmx", "the map has no tile layer \"Blocks\""},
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

// One map breaks every rule the level builder relies on, beside objects that keep them (a pair of
// teleporters, a spark ball with its path, an unnamed balloon, a red gem, walls of whole tiles, a spawner
// under an empty cell, a turret with an interval): exactly the broken ones are reported.
TEST(LevelCheck, EveryBrokenBuilderRuleIsNamedAndNoOther) {
    kit::Assets::registerLibrary(test_assets_files());
    const std::vector<std::string> expected = {
        "the bottom edge is open in column 3",
        "Blocks marker 33 over an empty Main cell at (2, 2)",
        "2 objects of type \"player_start\", not exactly one",
        "bigcoin \"coin\" at (48, 64): shows tile 99, which no tileset of the map holds",
        "stickswitch \"\" at (48, 32): a switch needs a name",
        "sparkball \"s1\" at (16, 16): no polyline named \"s1\" for its path",
        "balloon \"b1\" at (16, 16): no polyline named \"b1\" for its path",
        "gem \"purple\" at (16, 32): no gem colour of that name (red, yellow, blue or green)",
        "barrierplayer \"a\" at (64, 16): length 40 is not a multiple of 16",
        "conwall \"a\" at (48, 16): length 24 is not a multiple of 16",
        "breakwall \"\" at (96, 16): length 20 is not a multiple of 16",
        "bubblespawner \"\" at (16, 16): the cell above it is a wall, where its bubbles appear",
        "turret \"\" at (64, 48): no numeric property \"interval\"",
        "turret \"\" at (80, 48): no numeric property \"interval\"",
        // A tile object stands by its top edge: this spawner at TMX y 32 is in row 1, under a wall.
        "bubblespawner \"\" at (16, 16): the cell above it is a wall, where its bubbles appear",
        "no object of type \"goal\"",
        "4 switch ids, at most 3",
        "1 teleporters named \"t1\", not a pair",
        "3 teleporters named \"t3\", not a pair",
    };
    EXPECT_EQ(levelcheck::checkLevel("tiled/levelcheck/rules-broken/map.tmx"), expected);
}

}  // namespace

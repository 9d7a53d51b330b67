// The level checker: the valid level fixtures pass, and each fixture that misses something the level builder
// needs (or that the reader refuses) fails with that fault named.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/Assets.hpp"
#include "kit/EmbeddedFile.hpp"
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
        // What the level builder refuses (its own test builds the same maps).
        {"tiled/badtileset/firstgid-max/map.tmx",
         "layer \"Main\": tileset \"tileset\" starts at tile id 2147483647, past the 48 tiles that the map's "
         "tilesets hold"},
        {"tiled/badtileset/firstgid-huge/map.tmx",
         "layer \"Blocks\": tileset \"tileset\" starts at tile id 1000000, past the 48 tiles that the map's "
         "tilesets hold"},
        {"tiled/badtileset/firstgid-negative/map.tmx",
         "layer \"Main\": tileset \"tileset\" starts at tile id -5; the first tile id of a map is 1"},
        {"tiled/badtileset/firstgid-zero/map.tmx",
         "layer \"Blocks\": tileset \"tileset\" starts at tile id 0; the first tile id of a map is 1"},
        {"tiled/badtileset/zero-tile-size/map.tmx",
         "layer \"Blocks\": tileset \"tileset\" has tiles of 0 x 0 px"},
        {"tiled/badtileset/cell-past-tileset/map.tmx",
         "layer \"Deco\": cell (2, 1) holds tile 49, past 48, the last of tileset \"tileset\""},
        {"tiled/levelcheck/enemy-unknown-tile/map.tmx",
         "bouncer \"\" at (16, 32): shows tile 99, which no tileset of the map holds"},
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
        "flickswitch \"b\" at (16, 16): no door, barrierplayer, conwall or bubblespawner is named \"b\", so "
        "the "
        "switch changes nothing",
        "stickswitch \"c\" at (16, 16): no door, barrierplayer, conwall or bubblespawner is named \"c\", so "
        "the "
        "switch changes nothing",
        "no object of type \"goal\"",
        "4 switch ids, at most 3",
        "1 teleporters named \"t1\", not a pair",
        "3 teleporters named \"t3\", not a pair",
    };
    EXPECT_EQ(levelcheck::checkLevel("tiled/levelcheck/rules-broken/map.tmx"), expected);
}

// Values the game mishandles, each reported: Blocks cells that are no marker, polylines without a path,
// positions and sizes that are no number, larger than the map or outside it, switches and doors that no link
// joins, and turrets that would fire every step.
TEST(LevelCheck, ValuesTheGameCannotUseAreNamed) {
    kit::Assets::registerLibrary(test_assets_files());
    const std::string only = "; only 0, 17 (rebounding wall) and 33 (ice wall) mean something";
    const std::vector<std::string> expected = {
        "Blocks cell (0, 4) holds 1" + only,
        "Blocks cell (7, 4) holds 18" + only,
        "bouncer \"\" at (16, 1000000000), 16 x 16 px: outside the map (128 x 80 px)",
        "polyline \"empty\" has 1 point; a path needs two or more",
        "polyline \"empty\": point 1 is not a number",
        "polyline \"half\": point 2 is not a number",
        "polyline \"short\" has 1 point; a path needs two or more",
        "barrel \"\": its position or size is not a number",
        "spikes \"\" at (80, 48), 1000000000 x 1000000000 px: larger than the map (128 x 80 px)",
        "spikes \"\" at (32, 16), 1000000000 x 16 px: larger than the map (128 x 80 px)",
        "barrel \"\" at (120, 16), 16 x 16 px: outside the map (128 x 80 px)",
        "barrel \"\" at (-16, 16), 16 x 16 px: outside the map (128 x 80 px)",
        "turret \"\" at (80, 16): interval 0 is not a positive number of seconds",
        "turret \"\" at (80, 32): interval -2.5 is not a positive number of seconds",
        "flickswitch \"lonely\" at (32, 32): no door, barrierplayer, conwall or bubblespawner is named "
        "\"lonely\", so the switch changes nothing",
        "door \"stuck\" at (48, 32): no switch is named \"stuck\", so it never changes",
        "barrierplayer \"wall\" at (64, 16): no switch is named \"wall\", so it never changes",
    };
    EXPECT_EQ(levelcheck::checkLevel("tiled/levelcheck/bad-values/map.tmx"), expected);
}

// The level builder refuses a map of more objects than it takes; the checker says so first.
TEST(LevelCheck, AMapOfMoreObjectsThanALevelHoldsIsNamed) {
    std::string objects;
    for (int i = 0; i < 600; ++i)
        objects += "<object id=\"" + std::to_string(i + 3) + "\" type=\"barrel\" x=\"32\" y=\"16\"/>";
    // Registered by address: both stay for the rest of the run.
    static const std::string map =
        "<map version=\"1.0\" orientation=\"orthogonal\" width=\"4\" height=\"3\" tilewidth=\"16\" "
        "tileheight=\"16\"><tileset firstgid=\"1\" name=\"tileset\" tilewidth=\"16\" tileheight=\"16\" "
        "tilecount=\"48\" columns=\"16\"><image source=\"tiles.png\" width=\"256\" height=\"48\"/></tileset>"
        "<layer name=\"Main\" width=\"4\" height=\"3\"><properties><property name=\"tileset\" "
        "value=\"tileset\"/></properties><data encoding=\"csv\">1,1,1,1,1,0,0,1,1,1,1,1</data></layer>"
        "<layer name=\"Blocks\" width=\"4\" height=\"3\"><properties><property name=\"tileset\" "
        "value=\"tileset\"/></properties><data encoding=\"csv\">0,0,0,0,0,0,0,0,0,0,0,0</data></layer>"
        "<objectgroup name=\"entities\"><object id=\"1\" type=\"player_start\" x=\"16\" y=\"16\"/>"
        "<object id=\"2\" type=\"goal\" x=\"32\" y=\"16\"/>" +
        objects + "</objectgroup><objectgroup name=\"enemies\"/></map>";
    static const std::vector<kit::EmbeddedFile> files = {
        {"levelcheck/crowded.tmx", reinterpret_cast<const unsigned char*>(map.data()), map.size()}};
    kit::Assets::registerLibrary(files);
    EXPECT_EQ(levelcheck::checkLevel("levelcheck/crowded.tmx"),
              std::vector<std::string>{"602 objects in \"entities\" and \"enemies\", at most 500"});
}

}  // namespace

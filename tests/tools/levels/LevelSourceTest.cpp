// The level compiler: a source compiles to a map the engine's reader and the checker accept with every cell,
// marker, object and path in place; each broken source is refused with its file and line; a build with a
// broken source writes nothing, and the check finds maps that differ from, or lack, their source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "engine/addons/editors/tiled/TiledObject.hpp"
#include "engine/addons/editors/tiled/TiledObjectLayer.hpp"
#include "engine/addons/editors/tiled/TiledTileLayer.hpp"
#include "kit/Assets.hpp"
#include "kit/EmbeddedFile.hpp"
#include "tools/levelcheck/LevelCheck.hpp"
#include "tools/levels/Build.hpp"
#include "tools/levels/LevelSource.hpp"

namespace {

using namespace pxe::addons::editors::tiled;

// Both rows are 26 cells wide, the only width the parser takes, and carry their own newline. FLOOR
// closes the bottom edge, which may not be open.
const std::string FLOOR = "##########################\n";
const std::string EMPTY = "#........................#\n";

// A source with the given rows replacing the top of an empty room, and the given object lines.
std::string source(const std::vector<std::string>& topRows, const std::string& objects,
                   const std::string& name = "name: Test Room\n") {
    // Up to 14 given rows the grid comes out at 15: with two top rows the loop adds twelve empty
    // ones, and the floor is the fifteenth. The given rows come without a newline, which is added
    // here.
    std::string grid;
    for (const std::string& row : topRows) grid += row + "\n";
    for (std::size_t i = topRows.size(); i < 14; ++i) grid += EMPTY;
    // The name argument is the whole text before the grid, newline included, so a case can slip in
    // a further line there.
    return name + "grid:\n" + grid + FLOOR + "objects:\n" + objects;
}

// Row 13 is the last open row, directly above the floor in row 14: the goal is refused unless it
// stands on a wall.
const std::string ENDS = "player_start - 1,13\ngoal - 24,13\n";

TEST(LevelSource, CompilesToAMapTheReaderAndTheCheckerAccept) {
    const std::string text = source({FLOOR.substr(0, 26), "#RI......................#"},
                                    ENDS +
                                        "spikes - 5,13 3x1\n"
                                        "door gate 8,13 open=true\n"
                                        "flickswitch gate 10,13\n"
                                        "sparkball spark 4,4 speedFactor=1.5\n"
                                        "path spark 4,4 8.5,4 8.5,6\n");
    const std::string map = levels::compileLevel(levels::parseLevel(text, "room.lvl"));
    // The entry is built from a pointer into map's own buffer, so map must stay alive and
    // unchanged until the assets are cleared at the end.
    const kit::EmbeddedFile file{"assets/data/room.tmx", reinterpret_cast<const unsigned char*>(map.c_str()),
                                 map.size()};
    kit::Assets::registerLibrary(std::span(&file, 1));
    EXPECT_EQ(levelcheck::checkLevel("assets/data/room.tmx"), std::vector<std::string>{});

    TiledMap tiled("assets/data/room.tmx");
    // The five are Main, Blocks, Ice, entities and enemies. The casts below check nothing at run
    // time, so each name must belong to a layer of the type written there.
    ASSERT_EQ(tiled.layers.size(), 5u);
    auto& main = static_cast<TiledTileLayer&>(*tiled.getLayer("Main"));
    auto& blocks = static_cast<TiledTileLayer&>(*tiled.getLayer("Blocks"));
    auto& ice = static_cast<TiledTileLayer&>(*tiled.getLayer("Ice"));
    EXPECT_EQ(main.properties->get("name"), "Test Room");
    EXPECT_EQ(blocks.properties->get("nocollide"), "true");
    EXPECT_EQ(ice.properties->get("tileset"), "tileset");
    EXPECT_EQ(tiled.getTileSet("tileset")->firstGID, 1);
    const struct {
        int cell, main, blocks, ice;
    } cells[] = {{0, 1, 0, 0},    {26, 1, 0, 0}, {27, 1, 17, 0},
                 {28, 1, 33, 33}, {29, 0, 0, 0}, {14 * 26 + 5, 1, 0, 0}};
    for (const auto& row : cells) {
        EXPECT_EQ(main.get_tileArray()[row.cell], row.main) << row.cell;
        EXPECT_EQ(blocks.get_tileArray()[row.cell], row.blocks) << row.cell;
        EXPECT_EQ(ice.get_tileArray()[row.cell], row.ice) << row.cell;
    }
    const auto& entities = static_cast<TiledObjectLayer&>(*tiled.getLayer("entities")).objects;
    EXPECT_TRUE(static_cast<TiledObjectLayer&>(*tiled.getLayer("enemies")).objects.empty());
    // Two ends, four further objects and the path, in the order of their source lines. A shorter
    // list must stop the test here, because the indexes up to 6 below are not checked.
    ASSERT_EQ(entities.size(), 7u);
    // A cell is 16 pixels: the goal at 24,13 lands at 384,208, and the spikes' 3x1 becomes 48x16.
    // A name given as "-" comes out empty. The path, last in the layer, is left for its own
    // checks.
    const struct {
        const char *type, *name;
        int x, y, width, height;
    } objects[] = {{"player_start", "", 16, 208, 16, 16},     {"goal", "", 384, 208, 16, 16},
                   {"spikes", "", 80, 208, 48, 16},           {"door", "gate", 128, 208, 16, 16},
                   {"flickswitch", "gate", 160, 208, 16, 16}, {"sparkball", "spark", 64, 64, 16, 16}};
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        const TiledObject& object = *entities[i];
        EXPECT_EQ(object.type, objects[i].type);
        EXPECT_EQ(object.name, objects[i].name);
        EXPECT_EQ(std::vector({object.x, object.y, object.width, object.height}),
                  std::vector({objects[i].x, objects[i].y, objects[i].width, objects[i].height}))
            << objects[i].type;
    }
    EXPECT_EQ(entities[3]->properties->get("open"), "true");
    EXPECT_EQ(entities[5]->properties->get("speedFactor"), "1.5");
    const TiledObject& path = *entities[6];
    EXPECT_EQ(path.type, "");
    EXPECT_EQ(path.objectType, TiledObject::POLYLINE);
    EXPECT_EQ(std::vector({path.x, path.y}), std::vector({64, 64}));
    // The path's first point becomes the object's position, and the points are pixel offsets from
    // it. From 4,4 the point 8.5,4 is (8.5 - 4) * 16 = 72 across, and 8.5,6 is also (6 - 4) * 16 =
    // 32 down.
    std::vector<std::pair<double, double>> points;
    for (const auto& point : *path.points) points.emplace_back(point->x, point->y);
    EXPECT_EQ(points, (std::vector<std::pair<double, double>>{{0, 0}, {72, 0}, {72, 32}}));
    // The build test below compares a written map with a fresh compile byte for byte, which holds
    // only if the same source gives the same text each time.
    EXPECT_EQ(levels::compileLevel(levels::parseLevel(text, "room.lvl")), map)
        << "the compile is deterministic";
    // The registry is shared by the whole program, so the entry has to go before map and file are
    // destroyed.
    kit::Assets::clear();
}

// Switchables are linked to their switch by name; only a bubble spawner may go without one, and then it
// has no switch and runs from the start.
TEST(LevelSource, OnlyABubbleSpawnerMayGoUnnamed) {
    // In the door's row a switch stands by, unnamed as well: two objects without a name must not
    // count as a linked pair.
    const struct {
        std::string object;
        bool accepted;
    } rows[] = {{"bubblespawner - 5,13\n", true},
                {"door - 5,13\nflickswitch - 7,13\n", false},
                {"conwall - 5,13\n", false},
                {"barrierplayer - 5,13\n", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.object);
        // A refused source throws in parseLevel, so the lines after it run only for an accepted
        // one, and the row's flag is checked on whichever way it went.
        try {
            const auto level = levels::parseLevel(source({}, ENDS + row.object), "room.lvl");
            EXPECT_TRUE(row.accepted);
            const std::string map = levels::compileLevel(level);
            const auto at = map.find("type=\"bubblespawner\"");
            ASSERT_NE(at, std::string::npos) << map;
            // Searching back from the type finds the start of the same object, so the slice cannot
            // pick up the name of a neighbour.
            const std::string tag = map.substr(map.rfind("<object", at), at - map.rfind("<object", at));
            EXPECT_EQ(tag.find("name="), std::string::npos) << "a spawner without a name: " << tag;
        } catch (const levels::SourceError& error) {
            EXPECT_FALSE(row.accepted) << error.what();
            EXPECT_NE(std::string(error.what()).find("is linked by its name"), std::string::npos)
                << error.what();
        }
    }
}

TEST(LevelSource, EachBrokenSourceIsRefusedWithItsLine) {
    std::string openBottom = "name: X\ngrid:\n";
    for (int i = 0; i < 14; ++i) openBottom += EMPTY;
    openBottom += "#.......................##\nobjects:\n" + ENDS;
    // Lines: 1 name, 2 "grid:", 3 to 17 the rows, 18 "objects:", 19 and 20 the entrance and goal, 21 on.
    const struct {
        std::string text, error;
    } rows[] = {
        {"grid:\n", "room.lvl:0: the level has no \"name:\""},
        {"name: X\ngrid:\n" + EMPTY, "room.lvl:0: the grid has 1 of its 15 rows"},
        {source({"#...x....................#"}, ENDS), "room.lvl:3: unknown cell 'x' in column 4"},
        {source({"#..#"}, ENDS), "room.lvl:3: a grid row has 26 cells, this one 4"},
        {source({}, ENDS, "name: X\nwho: me\n"), "room.lvl:2: expected \"name:\", \"grid:\" or \"objects:\""},
        {openBottom, "room.lvl:17: the bottom edge is open in column 1"},
        {source({}, ENDS + "coin - 3,3\n"), "room.lvl:21: unknown object type \"coin\""},
        {source({}, ENDS + "spikes - 3\n"), "room.lvl:21: the cell is \"COL,ROW\""},
        {source({}, ENDS + "spikes - 3,3 2x0\n"), "room.lvl:21: the size is \"WxH\""},
        {source({}, ENDS + "breakwall - 3,3 hits=two\n"), "room.lvl:21: the value \"two\" of hits"},
        {source({}, ENDS + "door a 3,3 open=yes\nflickswitch a 5,5\n"),
         "room.lvl:21: the value \"yes\" of open"},
        {source({}, ENDS + "spikeblock - 3,3 interval=0\n"),
         "room.lvl:21: interval=0 is out of range: a spikeblock takes more than 0 up to 3600"},
        {source({}, ENDS + "turret - 2,2 interval=1e300\n"), "room.lvl:21: interval=1e300 is out of range"},
        {source({}, ENDS + "turret - 2,2 interval=1 dir=5\n"),
         "room.lvl:21: dir=5 is out of range: a turret takes from -1 to 1"},
        {source({}, ENDS + "breakwall - 3,3 hits=2147483647\n"),
         "room.lvl:21: hits=2147483647 is out of range: a breakwall takes from 1 to 100"},
        {source({}, ENDS + "breakwall - 3,3 hits=99999999999\n"),
         "room.lvl:21: the value \"99999999999\" of hits"},
        {source({}, ENDS + "conwall c 3,3 speed=1e20\n"), "room.lvl:21: speed=1e20 is out of range"},
        {source({}, ENDS + "sparkball s 2,2 speedFactor=-1e9\npath s 2,2 4,2\n"),
         "room.lvl:21: speedFactor=-1e9 is out of range"},
        {source({}, ENDS + "platformer p 2,2 speedFactor=-2147483648\npath p 2,2 4,2\n"),
         "room.lvl:21: speedFactor=-2147483648 is out of range"},
        {source({}, ENDS + "spikes - 5,13 2147483647x1\n"),
         "room.lvl:21: the size 2147483647x1 is larger than the 26x15 grid"},
        {source({}, ENDS + "spikes - 5,3 1x16\n"),
         "room.lvl:21: the size 1x16 is larger than the 26x15 grid"},
        {source({}, ENDS + "spikes - 3,3 99999999999x1\n"), "room.lvl:21: the size is \"WxH\""},
        {source({}, ENDS + "spikes - 2147483647,3\n"),
         "room.lvl:21: the cell 2147483647,3 is outside the grid (columns 0 to 25, rows 0 to 14)"},
        {source({}, ENDS + "spikes - -1,3\n"), "room.lvl:21: the cell -1,3 is outside the grid"},
        {source({}, ENDS + "spikes - 3,15\n"), "room.lvl:21: the cell 3,15 is outside the grid"},
        {source({}, ENDS + "levelteleporter 6 2,2\n"),
         "room.lvl:21: a levelteleporter is named by the number of the world it leads to, 1 to 5"},
        {source({}, ENDS + "bigcoin - 3,3 speed=1\n"), "room.lvl:21: a bigcoin reads no property speed"},
        {source({}, ENDS + "path p 3,3 4.25,3\n"), "room.lvl:21: a path point is \"COL,ROW\""},
        {source({}, ENDS + "bigcoin - 3,3 2x1\n"), "room.lvl:21: a bigcoin takes one cell"},
        {source({}, ENDS + "spikes - 24,3 3x1\n"), "room.lvl:21: the object reaches outside the grid"},
        {source({"#..#.....................#"}, ENDS + "bigcoin - 3,0\n"),
         "room.lvl:21: the object lies on a wall at 3,0"},
        {source({}, "player_start - 1,13\ngoal - 24,12\n"), "room.lvl:20: a goal stands on a wall"},
        {source({}, ENDS + "bouncepad - 5,5\n"), "room.lvl:21: a bouncepad stands on a wall"},
        {source({"#..#.....................#"}, ENDS + "bubblespawner b 3,1\nflickswitch b 5,5\n"),
         "room.lvl:21: the cell above a bubblespawner must be empty"},
        {source({}, ENDS + "goal - 20,13\n"), "room.lvl:0: a level has exactly one goal, this one 2"},
        {source({}, "goal - 24,13\n"), "room.lvl:0: a level has exactly one player_start, this one 0"},
        {source({}, ENDS + "bigcoin - 3,3\nbigcoin - 4,3\n"), "room.lvl:0: a level has at most one bigcoin"},
        {source({}, ENDS + "flickswitch a 2,2\nflickswitch b 3,2\nstickswitch c 4,2\nstickswitch d 5,2\n"
                           "door a 6,2\ndoor b 7,2\ndoor c 8,2\ndoor d 9,2\n"),
         "room.lvl:24: a level has at most 3 switch names"},
        {source({}, ENDS + "flickswitch a 2,2\n"), "room.lvl:21: the switch a controls nothing of its name"},
        {source({}, ENDS + "door a 2,2\n"), "room.lvl:21: no switch is named a, so this door never changes"},
        {source({}, ENDS + "flickswitch - 2,2\n"), "room.lvl:21: a flickswitch is linked by its name"},
        {source({}, ENDS + "teleporter t 2,2\nteleporter t 4,2\ncarryteleporter t 6,2\n"),
         "room.lvl:21: teleporters come in pairs: 3 are named t"},
        {source({}, ENDS + "sparkball s 2,2\n"), "room.lvl:21: a sparkball needs a path named after it"},
        {source({}, ENDS + "sparkball s 2,2\nplatformer s 4,2\npath s 2,2 4,2\n"),
         "room.lvl:22: one path per moving object: the path s is taken"},
        {source({}, ENDS + "path p 2,2 4,2\n"),
         "room.lvl:21: no balloon, platformer or sparkball follows the path p"},
        {source({}, ENDS + "path - 2,2 4,2\n"), "room.lvl:21: a path needs the name"},
        {source({}, ENDS + "gem pink 2,2\n"), "room.lvl:21: a gem is named by its colour"},
        {source({}, ENDS + "levelteleporter two 2,2\n"),
         "room.lvl:21: a levelteleporter is named by the number"},
        {source({}, ENDS + "turret - 2,2 dir=1\n"), "room.lvl:21: a turret needs its interval"},
    };
    for (const auto& row : rows) {
        // An accepted source is recorded as a failure and the loop goes on, so one run reports
        // every wrong row. Only SourceError is caught: any other exception fails the test.
        try {
            levels::parseLevel(row.text, "room.lvl");
            ADD_FAILURE() << "accepted, expected: " << row.error;
        } catch (const levels::SourceError& error) {
            // The message is cut to the expected length, so a row may give just its beginning. A
            // message shorter than that still fails.
            EXPECT_EQ(std::string(error.what()).substr(0, row.error.size()), row.error);
        }
    }
}

// Holds the sources and maps of one running test and deletes them when it goes out of scope. A
// copy would delete the same folder at its own end, so hand it on by reference.
struct TempFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("pikon-levels-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() {
        // The folder's name can come up again in a later run, so leftovers are cleared first: a
        // stray map would show up as a fault in the check. Removing a folder that does not exist
        // is no error.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "sources");
        std::filesystem::create_directories(path / "maps");
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    // The temporary stream closes at the end of the statement, so the next call sees the whole
    // text. Writing a name again replaces the file.
    void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
    // A file that cannot be opened reads as an empty string, which then fails the comparison with
    // a map.
    std::string read(const std::string& name) const {
        std::ifstream in(path / name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// The steps build on one another: the maps of the first build are what the later ones find
// unchanged, stale or missing, so their order matters.
TEST(LevelBuild, ABrokenSourceWritesNothingAndTheCheckFindsEveryStaleMap) {
    TempFolder folder;
    folder.write("sources/a.lvl", source({}, ENDS));
    folder.write("sources/b.lvl", source({}, ENDS));
    std::vector<std::string> log;
    // The flag chooses the mode: false writes the maps, true only compares them with their
    // sources. The result lists the faults and is empty on success.
    ASSERT_EQ(levels::buildLevels(folder.path / "sources", folder.path / "maps", false, log),
              std::vector<std::string>{});
    const std::string mapA = folder.read("maps/a.tmx");
    EXPECT_EQ(mapA, levels::compileLevel(levels::parseLevel(source({}, ENDS), "a.lvl")));
    EXPECT_EQ(levels::buildLevels(folder.path / "sources", folder.path / "maps", true, log),
              std::vector<std::string>{});

    // The source of a stays valid, but its start moves from column 1 to 2, so its map would no
    // longer equal mapA. That is what makes a write beside the broken b visible.
    folder.write("sources/a.lvl", source({}, "player_start - 2,13\ngoal - 24,13\n"));
    folder.write("sources/b.lvl", source({}, ENDS + "coin - 3,3\n"));
    const auto faults = levels::buildLevels(folder.path / "sources", folder.path / "maps", false, log);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("b.lvl:21: unknown object type"), std::string::npos) << faults[0];
    EXPECT_EQ(folder.read("maps/a.tmx"), mapA) << "a good source beside a broken one is not written";

    // Every source is good again, and each map now has a fault of its own: a.tmx still has the
    // start in column 1, b.tmx is removed, and old.tmx has no old.lvl.
    folder.write("sources/b.lvl", source({}, ENDS));
    folder.write("maps/old.tmx", mapA);
    std::filesystem::remove(folder.path / "maps/b.tmx");
    const auto stale = levels::buildLevels(folder.path / "sources", folder.path / "maps", true, log);
    const std::string maps = (folder.path / "maps").string();
    EXPECT_EQ(stale,
              (std::vector<std::string>{maps + "/a.tmx: differs from its source", maps + "/b.tmx: missing",
                                        maps + "/old.tmx: has no level source"}));
    EXPECT_EQ(folder.read("maps/a.tmx"), mapA) << "the check writes nothing";
}

}  // namespace

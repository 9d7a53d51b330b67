// The level builder: tile layers and the special walls of the Blocks layer, the errors of a map it cannot
// build (each naming the map, and the object when one is at fault), paths, object placement, the puzzle
// style, the player's start and the collision with the level's tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LevelMapFixture.hpp"
#include "engine/PxObject.hpp"
#include "game/entities/Balloon.hpp"
#include "game/entities/Barrel.hpp"
#include "game/entities/BarrierPlayer.hpp"
#include "game/entities/BigCoin.hpp"
#include "game/entities/Block.hpp"
#include "game/entities/Bouncepad.hpp"
#include "game/entities/Breakwall.hpp"
#include "game/entities/Bubble.hpp"
#include "game/entities/BubbleSpawner.hpp"
#include "game/entities/CarryTeleporter.hpp"
#include "game/entities/ChargeBlock.hpp"
#include "game/entities/ConWall.hpp"
#include "game/entities/Door.hpp"
#include "game/entities/DoubleSpikes.hpp"
#include "game/entities/Entrance.hpp"
#include "game/entities/FlickSwitch.hpp"
#include "game/entities/Gem.hpp"
#include "game/entities/Goal.hpp"
#include "game/entities/Player.hpp"
#include "game/entities/SpikeBlock.hpp"
#include "game/entities/Spikes.hpp"
#include "game/entities/Sponge.hpp"
#include "game/entities/StickSwitch.hpp"
#include "game/entities/Teleporter.hpp"
#include "game/entities/enemies/Bouncer.hpp"
#include "game/entities/enemies/Bullet.hpp"
#include "game/entities/enemies/Platformer.hpp"
#include "game/entities/enemies/Sparkball.hpp"
#include "game/entities/enemies/Turret.hpp"
#include "game/entities/levelselect/LevelTeleporter.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/states/PlayState.hpp"

namespace {

using leveltest::levelOf;
using leveltest::mapOf;
using leveltest::property;
using leveltest::tileLayer;

// Six by four cells; at 16 px a tile that is the 96 x 64 px the range errors below quote. The
// walls leave columns 1 to 4 and rows 1 to 2 free, so an object placed inside has x from 16 to
// below 80 and y from 16 to below 48, where the floor row starts. Changing the size changes those
// messages and many positions in the tests.
const std::vector<std::string> BOX = {
    "######",
    "#....#",
    "#....#",
    "######",
};
// A Blocks layer without markers. It has the size of BOX and is still needed by maps that test
// something else, because a map without a 'Blocks' layer is refused.
const std::vector<std::string> NO_MARKS = {
    "......",
    "......",
    "......",
    "......",
};

// Compares pointers, not contents: true only when the group holds this very object, so an equal
// twin in the group does not count.
bool holds(const helpers::TiledLevel::Group& group, const std::shared_ptr<pxe::PxBasic>& object) {
    const auto& members = group.members();
    return std::find(members.begin(), members.end(), object) != members.end();
}

// Gives false for a null pointer as well as for another type. A subclass of T also matches, since
// the check is a dynamic cast. As a plain function template it can stand in a table of predicates,
// as the draw layer test uses it.
template <class T>
bool isA(const std::shared_ptr<pxe::PxBasic>& object) {
    return std::dynamic_pointer_cast<T>(object) != nullptr;
}

struct TiledLevelTest : leveltest::LevelMapTest {
    // Picks the members of type T and keeps the group's order. Tests index the result by the order
    // of the objects in the map, so sorting or removing duplicates here would break them.
    template <class T>
    std::vector<std::shared_ptr<T>> membersOf(const helpers::TiledLevel::Group& group) const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& member : group.members())
            if (auto typed = std::dynamic_pointer_cast<T>(member)) found.push_back(typed);
        return found;
    }
};

// Builds the same box with and without markers and compares the two cell by cell. The expected
// value is thus the plain wall tile plus a raise, and the test need not know which wall tile the
// builder picks for a corner or an edge.
TEST_F(TiledLevelTest, BlocksMarkersRaiseTheWallBelowToItsReboundingOrIceTwin) {
    const auto plain = build(levelOf(BOX, NO_MARKS, ""));
    const auto marked = build(levelOf(BOX, {"R#I###", "#RI..#", "#....#", "######"}, ""));
    const auto& before = *plain->mainTileMap;
    const auto& after = *marked->mainTileMap;
    // The raise is the marker's tile less one: 17 gives 16 and 33 gives 32. Cells with '#' in the
    // Blocks layer keep their wall tile, both in the top row and at the left edge.
    const struct {
        int column, row, raise;
    } rows[] = {
        {0, 0, 16},  // 17 over a wall: rebounding
        {2, 0, 32},  // 33 over a wall: ice
        {1, 0, 0},   // '#' in Blocks is no marker
        {0, 1, 0},
    };
    for (const auto& row : rows) {
        // The cell must be a wall before marking. An empty one, tile 0, would also satisfy the sum
        // below (0 + 16 = 16) and the row would no longer show that a wall was raised.
        ASSERT_GE(before.getTile(row.column, row.row), 1);
        EXPECT_EQ(after.getTile(row.column, row.row), before.getTile(row.column, row.row) + row.raise)
            << "cell " << row.column << "," << row.row;
    }
    EXPECT_EQ(after.getTile(1, 1), 16) << "a 17 over an empty cell makes tile 16";
    EXPECT_EQ(after.getTile(2, 1), 32) << "a 33 over an empty cell makes tile 32";
}

// Four layers differ in their properties only: Main has neither "nocollide" nor "overlay" and
// becomes the collidable foreground, Blocks and Ice both carry "nocollide" and go to the
// background, and Clouds goes to the overlay although its property is empty.
TEST_F(TiledLevelTest, TileLayersGoWhereTheirPropertiesSay) {
    const std::string tileset = property("tileset", "tileset");
    const auto level =
        build(mapOf(6, 4,
                    tileLayer("Main", BOX, tileset + property("name", "Box Room")) +
                        tileLayer("Blocks", NO_MARKS, tileset + property("nocollide", "false")) +
                        tileLayer("Ice", NO_MARKS, tileset + property("nocollide", "true")) +
                        tileLayer("Clouds", NO_MARKS, tileset + property("overlay", "")) +
                        "<objectgroup name=\"entities\"/><objectgroup name=\"enemies\"/>"));
    // An assertion rather than an expectation, since the next lines look into the optional; a
    // failed ASSERT leaves the test before an empty one is dereferenced. The same goes for the
    // size check before front().
    ASSERT_TRUE(level->collidableTileLayers.has_value());
    ASSERT_EQ(level->collidableTileLayers->size(), 1u);
    EXPECT_EQ(level->collidableTileLayers->front(), level->mainTileMap);
    EXPECT_EQ(level->foregroundTiles->length(), 1);
    EXPECT_EQ(level->backgroundTiles->length(), 2) << "only the presence of \"nocollide\" counts";
    EXPECT_EQ(level->overlayTiles->length(), 1);
    ASSERT_TRUE(level->iceTileMap);
    EXPECT_EQ(Reg::levelManager->currentLevel->name, "Box Room") << "the catalogue learns the level's name";
    EXPECT_EQ(level->mainTileMap->useScaleHack, false);
}

TEST_F(TiledLevelTest, AMapItCannotBuildStopsWithAMessageNamingTheMap) {
    const std::string tileset = property("tileset", "tileset");
    // Both object layers are present but empty, so a map built from them fails only for the fault
    // its row puts in.
    const std::string objectLayers = "<objectgroup name=\"entities\"/><objectgroup name=\"enemies\"/>";
    const std::string blocks = tileLayer("Blocks", NO_MARKS, tileset + property("nocollide", ""));
    const std::string main = tileLayer("Main", BOX, tileset);
    std::string manyBarrels;
    // One object more than the limit: with a limit of 500 the loop writes ids 1 to 501. The limit
    // comes from the builder's constant, but the expected message spells out both numbers, so
    // changing the constant means changing that text too.
    for (std::size_t i = 1; i <= helpers::TiledLevel::MAX_OBJECTS + 1; ++i)
        manyBarrels += "<object id=\"" + std::to_string(i) + "\" type=\"barrel\" x=\"16\" y=\"16\"/>";
    // Messages are compared whole, punctuation included. Layer names are case-sensitive, so
    // "Entities" does not count as "entities". Sizes may be written as 1e9 and are reported in
    // full. Spikes at x 88 and 16 px wide end at 104, past 96. The goal with a gid has its y at
    // the bottom edge, so y 8 is reported as 8 - 16 = -8, above the map.
    const struct {
        std::string map;
        std::string message;
    } rows[] = {
        {mapOf(6, 4, main + tileLayer("Blocks", NO_MARKS, property("nocollide", "")) + objectLayers),
         "'tileset' property not defined for the 'Blocks' layer. Please add the property to the layer."},
        {mapOf(6, 4, tileLayer("Main", BOX, property("tileset", "tilesheet")) + blocks + objectLayers),
         "Tileset 'tilesheet not found. Did you misspell the 'tilesheet' property in Main' layer?"},
        {mapOf(6, 4, main + blocks + "<objectgroup name=\"enemies\"/><objectgroup name=\"Entities\"/>"),
         "Entities layer not found"},
        {mapOf(6, 4, main + blocks + "<objectgroup name=\"entities\"/>"), "Enemy layer not found"},
        {mapOf(6, 4, blocks + objectLayers), "'Main' tile layer not found"},
        {mapOf(6, 4, main + objectLayers), "'Blocks' tile layer not found"},
        {levelOf(BOX, NO_MARKS, "<object id=\"1\" type=\"goal\" gid=\"99\" x=\"16\" y=\"48\"/>"),
         "object '' shows tile 99, which no tileset of the map holds"},
        {levelOf(BOX, NO_MARKS, "<object id=\"1\" name=\"s1\" type=\"sparkball\" x=\"16\" y=\"16\"/>"),
         "No path found for s1"},
        {levelOf(BOX, NO_MARKS, "<object id=\"1\" name=\"purple\" type=\"gem\" x=\"16\" y=\"32\"/>"),
         "gem at (16, 32): Gems has no member \"purple\""},
        {levelOf(BOX, NO_MARKS,
                 "<object id=\"1\" name=\"p\" x=\"0\" y=\"0\"><polyline points=\"0,0 8,x\"/></object>"
                 "<object id=\"2\" name=\"p\" type=\"balloon\" x=\"16\" y=\"16\"/>"),
         "path 'p' has a point that is not a number"},
        {levelOf(BOX, NO_MARKS,
                 "<object id=\"1\" type=\"spikes\" x=\"16\" y=\"16\" width=\"1000000000\" "
                 "height=\"1000000000\"/>"),
         "object '' of type 'spikes' at (16, 16), 1000000000 x 1000000000 px is larger than the map (96 x 64 "
         "px)"},
        {levelOf(BOX, NO_MARKS,
                 "<object id=\"1\" type=\"spikes\" x=\"16\" y=\"16\" width=\"1e9\" height=\"16\"/>"),
         "object '' of type 'spikes' at (16, 16), 1000000000 x 16 px is larger than the map (96 x 64 px)"},
        {levelOf(BOX, NO_MARKS, "<object id=\"1\" name=\"b\" type=\"barrel\" x=\"NaN\" y=\"16\"/>"),
         "object 'b' of type 'barrel': its position or size is not a number"},
        {levelOf(BOX, NO_MARKS,
                 "<object id=\"1\" type=\"spikes\" x=\"88\" y=\"16\" width=\"16\" height=\"16\"/>"),
         "object '' of type 'spikes' at (88, 16), 16 x 16 px lies outside the map (96 x 64 px)"},
        {levelOf(BOX, NO_MARKS, "<object id=\"1\" type=\"goal\" gid=\"1\" x=\"16\" y=\"8\"/>"),
         "object '' of type 'goal' at (16, -8), 0 x 0 px lies outside the map (96 x 64 px)"},
        {levelOf(BOX, NO_MARKS, "<object id=\"1\" type=\"barrel\" x=\"-2147483648\" y=\"16\"/>"),
         "object '' of type 'barrel' at (-2147483648, 16), 0 x 0 px lies outside the map (96 x 64 px)"},
        {levelOf(BOX, NO_MARKS, manyBarrels),
         "501 objects in 'entities' and 'enemies'; a level holds at most 500"},
    };
    for (const auto& row : rows) {
        // The fixture numbers the maps it builds, so the count before the call is the number the
        // next map gets. This must be worked out before errorOf runs, because that call registers
        // the map and would shift the count by one.
        const std::string id = "levels/built/" + std::to_string(ids.size()) + ".tmx";
        EXPECT_EQ(errorOf(row.map), row.message.empty() ? "" : id + ": " + row.message);
    }
}

// The builder makes a tile object for every id up to a layer's tileset's last, so a first id past the tiles
// the map holds (the largest one overflowed, a million cost seconds and gigabytes), one below Tiled's first
// id 1 (a negative one built) and tiles without a size are refused, each naming the map and the layer; so
// are a cell and an enemy showing a tile no tileset holds. The map checker reports each of these maps too.
TEST_F(TiledLevelTest, ATilesetItCannotUseOrATileNoTilesetHoldsIsRefused) {
    // These maps are assets with ids of their own, so the expected text starts with the id in the
    // row instead of a numbered one. The tile sheet is 256 x 48 px in tiles of 16 px, which makes
    // 16 x 3 = 48 tiles; hence tile 49 is the first that a cell may not hold.
    const struct {
        std::string id;
        std::string message;
    } rows[] = {
        {"tiled/badtileset/firstgid-max/map.tmx",
         "layer 'Main': tileset \"tileset\" starts at tile id 2147483647, past the 48 tiles that the map's "
         "tilesets hold"},
        {"tiled/badtileset/firstgid-huge/map.tmx",
         "layer 'Main': tileset \"tileset\" starts at tile id 1000000, past the 48 tiles that the map's "
         "tilesets hold"},
        {"tiled/badtileset/firstgid-negative/map.tmx",
         "layer 'Main': tileset \"tileset\" starts at tile id -5; the first tile id of a map is 1"},
        {"tiled/badtileset/firstgid-zero/map.tmx",
         "layer 'Main': tileset \"tileset\" starts at tile id 0; the first tile id of a map is 1"},
        {"tiled/badtileset/zero-tile-size/map.tmx",
         "layer 'Main': tileset \"tileset\" has tiles of 0 x 0 px"},
        {"tiled/badtileset/cell-past-tileset/map.tmx",
         "layer 'Deco': PxTilemap: cell 6 holds tile 49, but the tile sheet gives tiles 0 to 48"},
        {"tiled/levelcheck/enemy-unknown-tile/map.tmx",
         "object '' shows tile 99, which no tileset of the map holds"},
    };
    for (const auto& row : rows) {
        try {
            // The refusal has to come from the constructor itself, before any of the load methods
            // is called.
            helpers::TiledLevel level(row.id, *Reg::playState);
            // Reached only if nothing was thrown. ADD_FAILURE records the failure without
            // throwing, so the handler below does not swallow it and the remaining rows still run.
            ADD_FAILURE() << row.id << " built";
        } catch (const std::exception& error) {
            EXPECT_EQ(error.what(), row.id + ": " + row.message);
        }
    }
    // A second tileset starts where the first one's tiles end, as Tiled numbers them.
    const std::string second =
        "<tileset firstgid=\"49\" name=\"second\" tilewidth=\"16\" tileheight=\"16\">"
        "<image source=\"tiles.png\" width=\"256\" height=\"48\"/></tileset>\n";
    // Main uses the first tileset and Blocks the second, so each layer has to find its own first
    // id by the tileset's name. The first tileset holds ids 1 to 48, which puts the second at 49.
    std::string twoTilesets = mapOf(6, 4,
                                    tileLayer("Main", BOX, property("tileset", "tileset")) +
                                        tileLayer("Blocks", NO_MARKS, property("tileset", "second")) +
                                        "<objectgroup name=\"entities\"/><objectgroup name=\"enemies\"/>");
    // Puts the second tileset before the first layer, which leaves it after the fixture's own
    // tileset. If the map text had no "<layer" the insert would throw and the test would fail
    // here.
    twoTilesets.insert(twoTilesets.find("<layer"), second);
    // Checked through errorOf first, so a refusal shows up as a readable message instead of an
    // exception from the build on the next line.
    EXPECT_EQ(errorOf(twoTilesets), "");
    EXPECT_EQ(build(twoTilesets)->blockTileMap->_startingIndex, 49);
}

TEST_F(TiledLevelTest, APathIsMadeOfNewPointsSnappedToHalfTiles) {
    const auto level = build(levelOf(BOX, NO_MARKS,
                                     "<object id=\"1\" name=\"route\" x=\"0\" y=\"0\">"
                                     "<polyline points=\"13,4 11,3\"/></object>"
                                     "<object id=\"2\" name=\"shifted\" x=\"20\" y=\"36\">"
                                     "<polyline points=\"0,0 -5,-13\"/></object>"
                                     "<object id=\"3\" name=\"nowhere\" type=\"goal\" x=\"16\" y=\"32\"/>"));
    const auto& objects = level->entityLayer->objects;
    // The first field is the index in the entity layer, which follows the order of the objects in
    // the map.
    const struct {
        std::size_t object;
        std::string name;
        std::vector<std::pair<double, double>> nodes;
    } rows[] = {
        {0, "route", {{16, 8}, {8, 0}}},
        {1, "shifted", {{24, 40}, {16, 24}}},  // (20, 36) and (15, 23) snapped, halves going up
    };
    for (const auto& row : rows) {
        const auto path = level->getPathData(*objects[row.object]);
        ASSERT_TRUE(path) << row.name;
        // Has to stop the test on a mismatch: the loop below indexes the nodes by the expected
        // count and would read past the end of a shorter path.
        ASSERT_EQ(path->get_nodes()->size(), row.nodes.size()) << row.name;
        for (std::size_t i = 0; i < row.nodes.size(); ++i) {
            EXPECT_EQ((*path->get_nodes())[i]->x, row.nodes[i].first) << row.name << " node " << i;
            EXPECT_EQ((*path->get_nodes())[i]->y, row.nodes[i].second) << row.name << " node " << i;
        }
    }
    // Asking twice gives the same path: the map's own points stay as written.
    EXPECT_EQ((*level->getPathData(*objects[1])->get_nodes())[1]->y, 24);
    // The stored point is still relative to its object and unsnapped. Had the first call written
    // its result back, a second call would add the object's position again and move the path.
    EXPECT_EQ(objects[1]->points->at(1)->x, -5);
    EXPECT_FALSE(level->getPathData(*objects[2])) << "no polyline of that name";
}

// The y of an object with a gid is its bottom edge, while that of a plain object is its top edge.
// The 16 px are taken off although the first object writes no height: 64 - 16 = 48, the y of the
// second.
TEST_F(TiledLevelTest, ATileObjectIsPlacedByItsTopEdge) {
    const auto level =
        build(levelOf(BOX, NO_MARKS,
                      "<object id=\"1\" type=\"Goal\" gid=\"1\" x=\"16\" y=\"64\"/>"
                      "<object id=\"2\" type=\"goal\" x=\"48\" y=\"48\" width=\"16\" height=\"16\"/>"));
    level->loadEntities();
    const auto goals = membersOf<entities::Goal>(*Reg::playState->grpPlayerColliders);
    ASSERT_EQ(goals.size(), 2u) << "types compare in lower case";
    EXPECT_EQ(goals[0]->y, goals[1]->y) << "a tile object at y 64 stands where a plain one at y 48 does";
    EXPECT_EQ(Reg::playState->_layerEntities->length(), 2);
}

// The same two goals are loaded in both styles. The "actionOnly" property has an empty value, so
// its presence alone keeps the second goal out of the puzzle style, leaving one collider instead
// of two.
TEST_F(TiledLevelTest, ThePuzzleStyleLeavesOutActionOnlyObjects) {
    const std::string objects =
        "<object id=\"1\" type=\"goal\" x=\"16\" y=\"32\"/>"
        "<object id=\"2\" type=\"goal\" x=\"48\" y=\"32\"><properties>" +
        property("actionOnly", "") + "</properties></object>";
    for (const auto style : {enums::GameStyle::action, enums::GameStyle::puzzle}) {
        Reg::gameStyle = style;
        // The groups looked at belong to the play state, so each round needs a new one; otherwise
        // the goals of the first style would be counted again in the second. It must be in place
        // before the build, which fills the current play state.
        Reg::playState = std::make_shared<states::PlayState>();
        build(levelOf(BOX, NO_MARKS, objects))->loadEntities();
        EXPECT_EQ(Reg::playState->grpPlayerColliders->length(), style == enums::GameStyle::puzzle ? 1 : 2);
    }
}

TEST_F(TiledLevelTest, SwitchesAreNumberedByNameInOrderOfFirstAppearance) {
    build(levelOf(BOX, NO_MARKS,
                  "<object id=\"1\" name=\"a\" type=\"flickswitch\" x=\"16\" y=\"32\"/>"
                  "<object id=\"2\" name=\"b\" type=\"FlickSwitch\" x=\"32\" y=\"32\"/>"
                  "<object id=\"3\" name=\"a\" type=\"stickswitch\" x=\"48\" y=\"32\"/>"))
        ->loadEntities();
    const auto& switches = Reg::playState->grpSwitches->members();
    ASSERT_EQ(switches.size(), 3u);
    // The third switch repeats the name "a" and so gets number 1 again, not 3. The switch number
    // is a separate count that goes up for flick switches only, whatever their name or the case of
    // their type; the stick switch keeps 0.
    const struct {
        int nameNumber, switchNum;
    } rows[] = {{1, 1}, {2, 2}, {1, 0}};  // a stick switch leaves the flick count alone
    for (std::size_t i = 0; i < 3; ++i) {
        // The cast is unchecked and relies on this group holding nothing but switches, which is
        // the case for the three objects above.
        const auto& item = static_cast<const entities::virtuals::Switch&>(*switches[i]);
        // The colour offset counts from zero, so the first name has offset 0 and number 1.
        EXPECT_EQ(item._colorOffset + 1, rows[i].nameNumber) << "switch " << i;
        EXPECT_EQ(item.switchNum, rows[i].switchNum) << "switch " << i;
    }
}

TEST_F(TiledLevelTest, EachObjectTypeJoinsItsDrawLayerAndGroups) {
    using Basic = std::shared_ptr<pxe::PxBasic>;
    // The object's draw layer, then the play state's groups that hold it.
    const auto where = [](const Basic& object) {
        // Reads the play state on each call, not when the lambda is made, because the loop below
        // replaces it for each row.
        const auto& play = *Reg::playState;
        const std::pair<const char*, std::shared_ptr<helpers::TiledLevel::Group>> layers[] = {
            {"background", play._layerBackground},
            {"behindTiles", play._layerBehindTiles},
            {"entities", play._layerEntities},
            {"spikes", play._layerSpikes},
        };
        const std::pair<const char*, std::shared_ptr<helpers::TiledLevel::Group>> groups[] = {
            {"W", play.grpWorldColliders}, {"P", play.grpPlayerColliders}, {"K", play.grpPikonColliders},
            {"S", play.grpSolids},         {"SW", play.grpSwitches},       {"SA", play.grpSwitchables},
            {"T", play.grpTeleporters},    {"B", play.grpBalloons},        {"U", play.grpBubbles},
            {"C", play.grpCollectibles},   {"E", play.grpEnemies},
        };
        // Layers come first and then the groups, in the order of the tables above, so an expected
        // string must list its groups in that same order: "entities W K B", not "entities B W K".
        // An object in two layers would give both names run together and fail the comparison.
        std::string found;
        for (const auto& [name, group] : layers)
            if (holds(*group, object)) found += name;
        for (const auto& [name, group] : groups)
            if (holds(*group, object)) found += std::string(" ") + name;
        return found;
    };
    // The platformer and the sparkball are named "m" and look up their path by that name; a
    // sparkball without one stops the build. The path runs from (16, 16) to (48, 16), and its
    // object has no type.
    const std::string path =
        "<object id=\"9\" name=\"m\" x=\"16\" y=\"16\"><polyline points=\"0,0 32,0\"/></object>";
    const struct {
        // The text continues an open type=" attribute, so it has to close the quote itself:
        // barrel" ends up as type="barrel"/>. Further attributes follow the quote, and their last
        // one closes normally.
        std::string object;  // attributes after the type
        std::function<bool(const Basic&)> is;
        std::string expected;
    } rows[] = {
        {"balloon\"", isA<entities::Balloon>, "entities W K B"},
        {"barrel\"", isA<entities::Barrel>, "entities W P K"},
        {"barrierplayer\" name=\"a\" width=\"16\" height=\"32\"", isA<entities::BarrierPlayer>,
         "entities P K SA"},
        {"bigcoin\"", isA<entities::BigCoin>, "entities P C"},
        {"block\"", isA<entities::Block>, "entities W P K S"},
        {"bouncepad\"", isA<entities::Bouncepad>, "entities P S"},
        {"bouncer\"", isA<entities::enemies::Bouncer>, "entities W P K E"},
        {"breakwall\" height=\"32\"", isA<entities::Breakwall>, "background P K S"},
        {"bubblespawner\"", isA<entities::BubbleSpawner>, "background SA"},
        {"carryteleporter\" name=\"t\"", isA<entities::CarryTeleporter>, "entities W P K T"},
        {"chargeblock\"", isA<entities::ChargeBlock>, "entities P K"},
        {"conwall\" height=\"32\"", isA<entities::ConWall>, "background P K S SA"},
        {"door\" name=\"a\"", isA<entities::Door>, "background P K S SA"},
        {"doublespikes\"", isA<entities::DoubleSpikes>, "behindTiles W P"},
        {"flickswitch\" name=\"a\"", isA<entities::FlickSwitch>, "entities K SW"},
        {"gem\" name=\"green\"", isA<entities::Gem>, "entities W P K"},
        {"goal\"", isA<entities::Goal>, "entities P"},
        {"levelteleporter\" name=\"2\"", isA<entities::levelselect::LevelTeleporter>, "entities P"},
        {"platformer\" name=\"m\"", isA<entities::enemies::Platformer>, "entities W P K S E"},
        {"sparkball\" name=\"m\"", isA<entities::Sparkball>, "entities P K"},
        {"spikeblock\"", isA<entities::SpikeBlock>, "entities P S"},
        {"spikes\" width=\"32\" height=\"16\"", isA<entities::Spikes>, "spikes P"},
        {"sponge\"", isA<entities::Sponge>, "entities W P K S"},
        {"stickswitch\" name=\"a\"", isA<entities::StickSwitch>, "entities P K SW"},
        {"teleporter\" name=\"t\"", isA<entities::Teleporter>, "behindTiles P K S T"},
        {"turret\"", isA<entities::Turret>, "behindTiles S"},
    };
    for (const auto& row : rows) {
        // A new play state for each row keeps the objects of earlier rows out of the layers
        // searched below.
        Reg::playState = std::make_shared<states::PlayState>();
        build(levelOf(BOX, NO_MARKS, path + "<object id=\"1\" x=\"32\" y=\"32\" type=\"" + row.object + "/>"))
            ->loadEntities();
        // Searches the four draw layers by type, since an object may bring parts with it, such as
        // the spikes of a spike block or the bullet of a turret. The count of one also catches an
        // object that is added to two layers, or twice to one.
        std::vector<Basic> made;
        for (const auto& layer : {Reg::playState->_layerBackground, Reg::playState->_layerBehindTiles,
                                  Reg::playState->_layerEntities, Reg::playState->_layerSpikes})
            for (const auto& member : layer->members())
                if (row.is(member)) made.push_back(member);
        ASSERT_EQ(made.size(), 1u) << row.object;
        EXPECT_EQ(where(made[0]), row.expected) << row.object;
    }
}

// Parts are reached through their owner, and the owner through a group. The objects join in map
// order: the spawner is not among the solids, so the spike block is solid 0 and the turret solid
// 1. Reordering the objects in the map would swap these indices.
TEST_F(TiledLevelTest, PartsOfObjectsJoinTheirOwnLayersAndGroups) {
    build(levelOf(BOX, NO_MARKS,
                  "<object id=\"1\" type=\"bubblespawner\" x=\"16\" y=\"32\"/>"
                  "<object id=\"2\" type=\"spikeblock\" x=\"48\" y=\"32\"/>"
                  "<object id=\"3\" type=\"turret\" x=\"64\" y=\"32\"/>"))
        ->loadEntities();
    const auto& play = *Reg::playState;
    const auto spawner =
        std::dynamic_pointer_cast<entities::BubbleSpawner>(play.grpSwitchables->members().at(0));
    ASSERT_TRUE(spawner);
    // Without this the loop below would pass on a spawner that has no bubbles.
    ASSERT_GT(spawner->_bubbles->length(), 0);
    for (const auto& bubble : spawner->_bubbles->members()) {
        EXPECT_TRUE(holds(*play._layerEntities, bubble));
        for (const auto& group :
             {play.grpPlayerColliders, play.grpPikonColliders, play.grpWorldColliders, play.grpBubbles})
            EXPECT_TRUE(holds(*group, bubble));
    }
    const auto block = std::dynamic_pointer_cast<entities::SpikeBlock>(play.grpSolids->members().at(0));
    ASSERT_TRUE(block);
    EXPECT_TRUE(holds(*play._layerBehindTiles, block->_spikes));
    EXPECT_TRUE(holds(*play.grpPlayerColliders, block->_spikes));
    const auto turret = std::dynamic_pointer_cast<entities::Turret>(play.grpSolids->members().at(1));
    ASSERT_TRUE(turret);
    EXPECT_TRUE(holds(*play._layerBehindTiles, turret->_bullet));
    EXPECT_TRUE(holds(*play.grpWorldColliders, turret->_bullet));
    EXPECT_TRUE(holds(*play.grpPlayerColliders, turret->_bullet));
}

// Whether the coin was taken is kept in the level's catalogue entry, not in the play state, so it
// outlives the new play state of each round. It has to be set before the entities are loaded,
// which is when the coin is made or left out.
TEST_F(TiledLevelTest, ACollectedBigCoinStaysAway) {
    for (const bool got : {false, true}) {
        Reg::playState = std::make_shared<states::PlayState>();
        Reg::levelManager->currentLevel->gotCoin = got;
        build(levelOf(BOX, NO_MARKS, "<object id=\"1\" type=\"bigcoin\" x=\"32\" y=\"32\"/>"))
            ->loadEntities();
        EXPECT_EQ(Reg::playState->grpCollectibles->length(), got ? 0 : 1);
    }
}

TEST_F(TiledLevelTest, ThePuzzleStyleSlowsPlatformersAndSpikeBlocks) {
    const std::string objects =
        "<object id=\"9\" name=\"m\" x=\"16\" y=\"16\"><polyline points=\"0,0 32,0\"/></object>"
        "<object id=\"1\" name=\"m\" type=\"platformer\" x=\"16\" y=\"16\"><properties>" +
        property("speedFactor", "3") +
        "</properties></object>"
        "<object id=\"2\" type=\"spikeblock\" x=\"48\" y=\"32\"><properties>" +
        property("interval", "1.5") + "</properties></object>";
    // From the action to the puzzle style the platformer's speed falls from 30 to 10 and the
    // block's interval doubles from 1.5 to 3. A longer interval means slower spikes, so the two
    // numbers move in opposite directions.
    const struct {
        enums::GameStyle style;
        double platformerSpeed, spikeInterval;
    } rows[] = {{enums::GameStyle::action, 30, 1.5}, {enums::GameStyle::puzzle, 10, 3}};
    for (const auto& row : rows) {
        Reg::gameStyle = row.style;
        Reg::playState = std::make_shared<states::PlayState>();
        build(levelOf(BOX, NO_MARKS, objects))->loadEntities();
        const auto platformer = std::dynamic_pointer_cast<entities::enemies::Platformer>(
            Reg::playState->grpEnemies->members().at(0));
        ASSERT_TRUE(platformer);
        EXPECT_EQ(platformer->_speed, row.platformerSpeed);
        std::shared_ptr<entities::SpikeBlock> block;
        // The platformer is among the solids too, so the spike block is found by its type and not
        // by index.
        for (const auto& member : Reg::playState->grpSolids->members())
            if (auto found = std::dynamic_pointer_cast<entities::SpikeBlock>(member)) block = found;
        ASSERT_TRUE(block);
        EXPECT_EQ(block->_interval, row.spikeInterval);
    }
}

// With two starts the pairs can be told apart: the entrance and the player made from the same
// start have the same index in the two lists.
TEST_F(TiledLevelTest, EachStartGivesAnEntranceAndAPlayerCentredOnIt) {
    const auto level = build(levelOf(BOX, NO_MARKS,
                                     "<object id=\"1\" type=\"player_start\" x=\"16\" y=\"32\"/>"
                                     "<object id=\"2\" type=\"player_start\" x=\"64\" y=\"32\"/>"));
    level->loadPlayer();
    const auto entrances = membersOf<entities::Entrance>(*level->objectsGroup);
    const auto players = membersOf<entities::Player>(*level->objectsGroup);
    ASSERT_EQ(entrances.size(), 2u);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(Reg::playState->player, players[1]) << "the last start gives the play state's player";
    // The two are compared at their centres, position plus half-width offset, since their left
    // edges need not agree when their widths differ.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(players[i]->x + players[i]->fixCenterH, entrances[i]->x + entrances[i]->fixCenterH);
    EXPECT_EQ(Reg::playState->_layerEntities->length(), 2) << "the entrances; the play state adds the player";

    // The start of play opens the entrances, and an open entrance lets its player out.
    EXPECT_FALSE(entrances[1]->exists);
    // The order matters: an entrance does not exist until the start signal, and its spawned signal
    // then shows the player. Only the second entrance is told that it has spawned, so the first
    // player must stay hidden; that shows each entrance is tied to its own player.
    Reg::playState->sigStartGameplay.dispatch();
    EXPECT_TRUE(entrances[1]->exists);
    entrances[1]->sigSpawned.dispatch();
    EXPECT_TRUE(players[1]->visible);
    EXPECT_FALSE(players[0]->visible);
}

TEST_F(TiledLevelTest, AnObjectCollidesWithTheFirstTileMapItOverlaps) {
    const auto level = build(levelOf(BOX, NO_MARKS, ""));
    // The box spans y 42 to 50 and x 20 to 28, so it overlaps the floor below column 1 and touches
    // no side wall.
    auto box = std::make_shared<pxe::PxObject>(20, 42, 8, 8);  // sinks 2 px into the floor row at y 48
    // The earlier position, 12 px higher, makes this a fall, so the box is pushed back up: its
    // bottom goes from 50 to 48, which puts y at 40.
    box->last->set(20, 30);
    std::vector<std::string> notified;
    // The callback gets the tile map as its first argument. Recording the calls in a list shows
    // that it ran exactly once, and not merely that it ran.
    EXPECT_TRUE(level->collideWithLevel(box, [&](const auto& a, const auto&) {
        notified.push_back(a == level->mainTileMap ? "main" : "other");
    }));
    EXPECT_EQ(box->y, 40);
    EXPECT_EQ(notified, std::vector<std::string>{"main"});

    // Spans 24 to 32 both ways, inside the empty cell at column 1, row 1, so no tile is hit. The
    // call also shows that the callback may be left out.
    auto floating = std::make_shared<pxe::PxObject>(24, 24, 8, 8);
    EXPECT_FALSE(level->collideWithLevel(floating));
}

// Every map the game embeds builds, with one player and a goal.
TEST_F(TiledLevelTest, EveryEmbeddedLevelBuilds) {
    std::vector<std::string> maps;
    for (const std::string& id : kit::Assets::list(kit::AssetType::Text))
        if (id.starts_with("assets/data/") && id.ends_with(".tmx")) maps.push_back(id);
    // Guards against an empty list, for instance after the assets move, with which the loop would
    // pass without building anything.
    ASSERT_FALSE(maps.empty());
    for (const std::string& id : maps) {
        Reg::playState = std::make_shared<states::PlayState>();
        // Catching here lets the remaining maps be tried after one fails; an exception that left
        // the loop would end the test at the first bad map. The map's id is not added to the
        // failure, because the builder's messages already start with it.
        try {
            helpers::TiledLevel level(id, *Reg::playState);
            level.loadEntities();
            level.loadPlayer();
            level.loadEnemies();
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
            // After a failure the play state may be only partly filled, so the checks below would
            // just add noise.
            continue;
        }
        // The level has gone out of scope by now, so the player and the goals have to be kept
        // alive by the play state. As that is new for each map, a player left from the map before
        // cannot satisfy this check.
        EXPECT_TRUE(Reg::playState->player) << id;
        EXPECT_FALSE(membersOf<entities::Goal>(*Reg::playState->grpPlayerColliders).empty()) << id;
    }
}

}  // namespace

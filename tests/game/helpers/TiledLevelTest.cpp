// The level builder: tile layers and the special walls of the Blocks layer, the errors of a map it cannot
// build (each naming the map), paths, object placement, the puzzle style, the player's start and the
// collision with the level's tiles.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LevelMapFixture.hpp"
#include "engine/PxObject.hpp"
#include "game/entities/Entrance.hpp"
#include "game/entities/Goal.hpp"
#include "game/entities/Player.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/states/PlayState.hpp"

namespace {

using leveltest::levelOf;
using leveltest::mapOf;
using leveltest::property;
using leveltest::tileLayer;

const std::vector<std::string> BOX = {
    "######",
    "#....#",
    "#....#",
    "######",
};
const std::vector<std::string> NO_MARKS = {
    "......",
    "......",
    "......",
    "......",
};

struct TiledLevelTest : leveltest::LevelMapTest {
    template <class T>
    std::vector<std::shared_ptr<T>> membersOf(const helpers::TiledLevel::Group& group) const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& member : group.members())
            if (auto typed = std::dynamic_pointer_cast<T>(member)) found.push_back(typed);
        return found;
    }
};

TEST_F(TiledLevelTest, BlocksMarkersRaiseTheWallBelowToItsReboundingOrIceTwin) {
    const auto plain = build(levelOf(BOX, NO_MARKS, ""));
    const auto marked = build(levelOf(BOX, {"R#I###", "#RI..#", "#....#", "######"}, ""));
    const auto& before = *plain->mainTileMap;
    const auto& after = *marked->mainTileMap;
    const struct {
        int column, row, raise;
    } rows[] = {
        {0, 0, 16},  // 17 over a wall: rebounding
        {2, 0, 32},  // 33 over a wall: ice
        {1, 0, 0},   // '#' in Blocks is no marker
        {0, 1, 0},
    };
    for (const auto& row : rows) {
        ASSERT_GE(before.getTile(row.column, row.row), 1);
        EXPECT_EQ(after.getTile(row.column, row.row), before.getTile(row.column, row.row) + row.raise)
            << "cell " << row.column << "," << row.row;
    }
    EXPECT_EQ(after.getTile(1, 1), 16) << "a 17 over an empty cell makes tile 16";
    EXPECT_EQ(after.getTile(2, 1), 32) << "a 33 over an empty cell makes tile 32";
}

TEST_F(TiledLevelTest, TileLayersGoWhereTheirPropertiesSay) {
    const std::string tileset = property("tileset", "tileset");
    const auto level =
        build(mapOf(6, 4,
                    tileLayer("Main", BOX, tileset + property("name", "Box Room")) +
                        tileLayer("Blocks", NO_MARKS, tileset + property("nocollide", "false")) +
                        tileLayer("Ice", NO_MARKS, tileset + property("nocollide", "true")) +
                        tileLayer("Clouds", NO_MARKS, tileset + property("overlay", "")) +
                        "<objectgroup name=\"entities\"/><objectgroup name=\"enemies\"/>"));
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
    const std::string objectLayers = "<objectgroup name=\"entities\"/><objectgroup name=\"enemies\"/>";
    const std::string blocks = tileLayer("Blocks", NO_MARKS, tileset + property("nocollide", ""));
    const std::string main = tileLayer("Main", BOX, tileset);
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
    };
    for (const auto& row : rows) {
        const std::string id = "levels/built/" + std::to_string(ids.size()) + ".tmx";
        EXPECT_EQ(errorOf(row.map), row.message.empty() ? "" : id + ": " + row.message);
    }
}

TEST_F(TiledLevelTest, APathIsMadeOfNewPointsSnappedToHalfTiles) {
    const auto level = build(levelOf(BOX, NO_MARKS,
                                     "<object id=\"1\" name=\"route\" x=\"0\" y=\"0\">"
                                     "<polyline points=\"13,4 11,3\"/></object>"
                                     "<object id=\"2\" name=\"shifted\" x=\"20\" y=\"36\">"
                                     "<polyline points=\"0,0 -5,-13\"/></object>"
                                     "<object id=\"3\" name=\"nowhere\" type=\"goal\" x=\"16\" y=\"32\"/>"));
    const auto& objects = level->entityLayer->objects;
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
        ASSERT_EQ(path->get_nodes()->size(), row.nodes.size()) << row.name;
        for (std::size_t i = 0; i < row.nodes.size(); ++i) {
            EXPECT_EQ((*path->get_nodes())[i]->x, row.nodes[i].first) << row.name << " node " << i;
            EXPECT_EQ((*path->get_nodes())[i]->y, row.nodes[i].second) << row.name << " node " << i;
        }
    }
    // Asking twice gives the same path: the map's own points stay as written.
    EXPECT_EQ((*level->getPathData(*objects[1])->get_nodes())[1]->y, 24);
    EXPECT_EQ(objects[1]->points->at(1)->x, -5);
    EXPECT_FALSE(level->getPathData(*objects[2])) << "no polyline of that name";
}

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

TEST_F(TiledLevelTest, ThePuzzleStyleLeavesOutActionOnlyObjects) {
    const std::string objects =
        "<object id=\"1\" type=\"goal\" x=\"16\" y=\"32\"/>"
        "<object id=\"2\" type=\"goal\" x=\"48\" y=\"32\"><properties>" +
        property("actionOnly", "") + "</properties></object>";
    for (const auto style : {enums::GameStyle::action, enums::GameStyle::puzzle}) {
        Reg::gameStyle = style;
        Reg::playState = std::make_shared<states::PlayState>();
        build(levelOf(BOX, NO_MARKS, objects))->loadEntities();
        EXPECT_EQ(Reg::playState->grpPlayerColliders->length(), style == enums::GameStyle::puzzle ? 1 : 2);
    }
}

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
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(players[i]->x + players[i]->fixCenterH, entrances[i]->x + entrances[i]->fixCenterH);
    EXPECT_EQ(Reg::playState->_layerEntities->length(), 2) << "the entrances; the play state adds the player";

    // The start of play opens the entrances, and an open entrance lets its player out.
    EXPECT_FALSE(entrances[1]->exists);
    Reg::playState->sigStartGameplay.dispatch();
    EXPECT_TRUE(entrances[1]->exists);
    entrances[1]->sigSpawned.dispatch();
    EXPECT_TRUE(players[1]->visible);
    EXPECT_FALSE(players[0]->visible);
}

TEST_F(TiledLevelTest, AnObjectCollidesWithTheFirstTileMapItOverlaps) {
    const auto level = build(levelOf(BOX, NO_MARKS, ""));
    auto box = std::make_shared<pxe::PxObject>(20, 42, 8, 8);  // sinks 2 px into the floor row at y 48
    box->last->set(20, 30);
    std::vector<std::string> notified;
    EXPECT_TRUE(level->collideWithLevel(box, [&](const auto& a, const auto&) {
        notified.push_back(a == level->mainTileMap ? "main" : "other");
    }));
    EXPECT_EQ(box->y, 40);
    EXPECT_EQ(notified, std::vector<std::string>{"main"});

    auto floating = std::make_shared<pxe::PxObject>(24, 24, 8, 8);
    EXPECT_FALSE(level->collideWithLevel(floating));
}

}  // namespace

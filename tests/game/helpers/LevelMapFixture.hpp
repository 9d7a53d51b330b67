// Shared set-up of the level-builder tests: small TMX maps written in the test (a grid of walls, a grid of
// Blocks markers and object lines), registered as assets, and a catalogue whose current level is 1-1.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/LevelMapSource.hpp"
#include "game/helpers/TiledLevel.hpp"
#include "kit/Assets.hpp"
#include "kit/EmbeddedFile.hpp"
#include "test_assets.hpp"
#include "tests/support/game/LevelRows.hpp"

namespace leveltest {

// Rows of '#' (a wall) and '.' as CSV cells of tile 1 and 0; in a Blocks grid 'R' is marker 17 (rebounding)
// and 'I' marker 33 (ice).
using testsupport::csvOf;

inline std::string tileLayer(const std::string& name, const std::vector<std::string>& rows,
                             const std::string& properties) {
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(rows.front().size()) + "\" height=\"" +
           std::to_string(rows.size()) + "\"><properties>" + properties +
           "</properties><data encoding=\"csv\">" + csvOf(rows) + "</data></layer>\n";
}

inline std::string property(const std::string& name, const std::string& value) {
    return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
}

// A map of the grid's size with one 48-tile tileset "tileset" and the given layers.
inline std::string mapOf(std::size_t width, std::size_t height, const std::string& layers) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
           "width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" tilewidth=\"16\" tileheight=\"16\">\n<tileset firstgid=\"1\" name=\"tileset\" "
           "tilewidth=\"16\" "
           "tileheight=\"16\" tilecount=\"48\" columns=\"16\"><image source=\"tiles.png\" width=\"256\" "
           "height=\"48\"/></tileset>\n" +
           layers + "</map>\n";
}

// The usual level: Main (named "Fixture"), Blocks, the objects in "entities" and an empty "enemies".
inline std::string levelOf(const std::vector<std::string>& main, const std::vector<std::string>& blocks,
                           const std::string& objects) {
    const std::string tileset = property("tileset", "tileset");
    return mapOf(main.front().size(), main.size(),
                 tileLayer("Main", main, tileset + property("name", "Fixture")) +
                     tileLayer("Blocks", blocks, tileset + property("nocollide", "true")) +
                     "<objectgroup name=\"entities\">" + objects +
                     "</objectgroup><objectgroup name=\"enemies\"/>\n");
}

// A catalogue whose every map is the unnamed fixture.
struct UnnamedMaps : helpers::LevelMapSource {
    std::unique_ptr<pxe::addons::editors::tiled::TiledMap> load(const std::string&) const override {
        return std::make_unique<pxe::addons::editors::tiled::TiledMap>("levels/unnamed.tmx");
    }
};

struct LevelMapTest : gametest::LevelTest {
    void SetUp() override {
        LevelTest::SetUp();
        kit::Assets::registerLibrary(test_assets_files());
        Reg::levelManager = std::make_shared<helpers::LevelManager>(UnnamedMaps{});
        Reg::levelManager->loadFirstLevel();
    }

    // Registers the text under a new asset id and returns the id.
    std::string add(const std::string& text) {
        ids.push_back("levels/built/" + std::to_string(ids.size()) + ".tmx");
        texts.push_back(text);
        const std::string& bytes = texts.back();
        std::vector<kit::EmbeddedFile>& table = tables.emplace_back();
        table.push_back(
            {ids.back().c_str(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
        kit::Assets::registerLibrary(table);
        return ids.back();
    }

    std::shared_ptr<helpers::TiledLevel> build(const std::string& text) {
        return std::make_shared<helpers::TiledLevel>(add(text), *Reg::playState);
    }

    // The message the build of that map stops with, "" when it builds.
    std::string errorOf(const std::string& text) {
        try {
            auto level = build(text);
            level->loadEntities();
            level->loadPlayer();
            level->loadEnemies();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    std::deque<std::string> ids, texts;
    std::deque<std::vector<kit::EmbeddedFile>> tables;
};

}  // namespace leveltest

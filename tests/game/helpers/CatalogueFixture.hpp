// Shared set-up of the catalogue tests: a level catalogue whose maps are small fixtures, and lookups of its
// records by label.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/LevelMapSource.hpp"
#include "kit/Assets.hpp"
#include "test_assets.hpp"

namespace catalogue {

// Level asset ids to fixture ids; every other level reads the fallback.
struct FixtureMaps : helpers::LevelMapSource {
    std::map<std::string, std::string> fixtureOf;
    std::string fallback = "levels/unnamed.tmx";

    std::unique_ptr<pxe::addons::editors::tiled::TiledMap> load(const std::string& assetId) const override {
        const auto it = fixtureOf.find(assetId);
        return std::make_unique<pxe::addons::editors::tiled::TiledMap>(it != fixtureOf.end() ? it->second
                                                                                             : fallback);
    }
};

// "1-1" is named by its map; every other level's map carries no name on a tile layer.
inline FixtureMaps usualMaps() {
    FixtureMaps maps;
    maps.fixtureOf["assets/data/s1-1.tmx"] = "levels/named.tmx";
    return maps;
}

struct CatalogueTest : ::testing::Test {
    void SetUp() override {
        kit::Assets::clear();
        kit::Assets::registerLibrary(test_assets_files());
        levels = std::make_unique<helpers::LevelManager>(usualMaps());
    }
    void TearDown() override {
        levels = nullptr;
        kit::Assets::clear();
    }

    // The catalogue's record with that label ("2-3"), as the world lists hold it now.
    std::shared_ptr<helpers::LevelRecord> level(const std::string& label) const {
        for (const auto& record : levels->get__flatArray())
            if (helpers::LevelManager::getWorldLevelStringOf(*record) == label) return record;
        throw std::out_of_range("no level " + label);
    }
    void beat(const std::string& from, const std::string& to) const {
        bool inside = false;
        for (const auto& record : levels->get__flatArray()) {
            inside = inside || helpers::LevelManager::getWorldLevelStringOf(*record) == from;
            if (inside) record->beat = true;
            if (helpers::LevelManager::getWorldLevelStringOf(*record) == to) return;
        }
    }

    std::unique_ptr<helpers::LevelManager> levels;
};

}  // namespace catalogue

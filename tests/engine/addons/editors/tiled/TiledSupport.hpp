// Shared by the TMX reader tests: maps from inline text (registered as in-memory assets) and from the
// fixture files under tests/fixtures/assets/tiled/.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "engine/addons/editors/tiled/TiledTileLayer.hpp"
#include "kit/Assets.hpp"
#include "kit/EmbeddedFile.hpp"
#include "test_assets.hpp"

namespace tiledtest {

using namespace pxe::addons::editors::tiled;

// Makes the text an asset under the id; texts and table entries live for the whole test run.
inline void addAsset(const std::string& id, const std::string& text) {
    static std::deque<std::string> texts;
    static std::deque<kit::EmbeddedFile> entries;
    texts.push_back(id);
    const std::string& storedId = texts.back();
    texts.push_back(text);
    const std::string& storedText = texts.back();
    entries.push_back(
        {storedId.c_str(), reinterpret_cast<const unsigned char*>(storedText.data()), storedText.size()});
    kit::Assets::registerLibrary({&entries.back(), 1});
}

// A map read from the given TMX text, with an optional separate tileset file "mem/<tsxName>".
inline std::unique_ptr<TiledMap> readMap(const std::string& tmx, const std::string& tsxName = "",
                                         const std::string& tsx = "") {
    if (!tsxName.empty()) addAsset("mem/" + tsxName, tsx);
    addAsset("mem/map.tmx", tmx);
    return std::make_unique<TiledMap>("mem/map.tmx", "mem/");
}

// A map element of 16 x 16 tiles around the body.
inline std::string mapText(const std::string& body, const std::string& size = "width=\"2\" height=\"1\"") {
    return "<map " + size + " tilewidth=\"16\" tileheight=\"16\">\n" + body + "</map>\n";
}

// The tileset the levels use: 48 tiles of 16 x 16 in a 256 x 48 image, from GID 1.
inline const std::string TILES48 =
    "<tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"16\" tileheight=\"16\">"
    "<image source=\"tiles.png\" width=\"256\" height=\"48\"/></tileset>\n";

inline TiledTileLayer& tileLayer(const TiledMap& map, std::size_t index = 0) {
    return dynamic_cast<TiledTileLayer&>(*map.layers.at(index));
}

// Registers the fixture files once per test.
class TiledTest : public ::testing::Test {
protected:
    void SetUp() override { kit::Assets::registerLibrary(test_assets_files()); }
};

}  // namespace tiledtest

// Fuzzes the TMX reader: any bytes must be read or refused with a TiledError, never crash, hang or read out
// of range. The text up to the first NUL byte is the map; what follows is a separate tileset file "t.tsx".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/addons/editors/tiled/TiledError.hpp"
#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "engine/addons/editors/tiled/TiledObject.hpp"
#include "engine/addons/editors/tiled/TiledObjectLayer.hpp"
#include "engine/addons/editors/tiled/TiledTileLayer.hpp"
#include "kit/Assets.hpp"
#include "kit/EmbeddedFile.hpp"

using namespace pxe::addons::editors::tiled;

namespace {

// Asks everything a level builder asks of a map that was read.
void useMap(TiledMap& map) {
    for (const auto& layer : map.layers) {
        if (layer->type == TiledLayerType::TILE) {
            auto& tiles = static_cast<TiledTileLayer&>(*layer);
            try {
                for (std::int32_t gid : tiles.get_tileArray()) map.getGidOwner(gid);
            } catch (const TiledError&) {
                // a malformed layer
            }
        } else if (layer->type == TiledLayerType::OBJECT) {
            for (const auto& object : static_cast<TiledObjectLayer&>(*layer).objects)
                if (object->gid >= 0) map.getGidOwner(object->gid);
        }
        layer->properties->getInt("speedFactor", 1);
        layer->properties->getFloat("interval", 1);
    }
    for (const auto& tileset : map.tilesetArray) {
        for (std::int32_t id : {-1, 0, 1, 5, 65535, 2147483647}) {
            tileset->getRect(id);
            tileset->getProperties(id);
            tileset->getImageSource(id);
            tileset->getPropertiesByGid(tileset->toGid(id));
            tileset->fromGid(id);
            tileset->hasGid(id);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::string mapText, tilesetText;
    static kit::EmbeddedFile files[2];
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    mapText = input.substr(0, cut);
    tilesetText = cut == std::string_view::npos ? "" : input.substr(cut + 1);
    files[0] = {"f/map.tmx", reinterpret_cast<const unsigned char*>(mapText.data()), mapText.size()};
    files[1] = {"f/t.tsx", reinterpret_cast<const unsigned char*>(tilesetText.data()), tilesetText.size()};
    kit::Assets::registerLibrary(files);
    try {
        TiledMap map("f/map.tmx", "f/");
        useMap(map);
    } catch (const TiledError&) {
        // refused with a clear error: what the reader must do with a malformed map
    }
    return 0;
}

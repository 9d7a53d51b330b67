// TiledLevel: one level map made playable: a tile map per tile layer with the world's tiles, the special
// walls marked by the "Blocks" layer, and the player, the entrance, the level objects and the enemies
// placed in the play state's draw layers and collision groups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "engine/addons/editors/tiled/TiledObject.hpp"
#include "engine/addons/editors/tiled/TiledObjectLayer.hpp"
#include "engine/addons/editors/tiled/TiledTileSet.hpp"
#include "engine/group/PxTypedGroup.hpp"
#include "engine/system/PxQuadTree.hpp"
#include "engine/tile/PxTilemap.hpp"
#include "engine/util/PxPath.hpp"

namespace states {
class PlayState;
}

namespace helpers {

class TiledLevel : public pxe::addons::editors::tiled::TiledMap {
public:
    using Group = pxe::group::PxTypedGroup<pxe::PxBasic>;
    using TiledObject = pxe::addons::editors::tiled::TiledObject;
    using TiledObjectLayer = pxe::addons::editors::tiled::TiledObjectLayer;

    static inline const std::string c_PATH_LEVEL_TILESHEETS = "assets/images/tilesets/";
    // Objects of "entities" and "enemies" together: more than one per cell of a 26 x 15 screen and a bit is
    // no level, and each one costs every step.
    static constexpr std::size_t MAX_OBJECTS = 500;

    // Reads the map of that asset id and builds its tile maps; the play state owns the level and outlives
    // it. Every error names the map. A map with more than MAX_OBJECTS objects, or an object whose position
    // or size is not a number or that does not lie within the map, is refused naming the object.
    TiledLevel(const std::string& tiledLevel, states::PlayState& state_);

    // Why a tile layer cannot take its tiles from the tileset, or nothing: tiles without a width or a
    // height, or a first tile id below 1 or past the count of tiles the map's tilesets hold together (up to
    // PxBaseTilemap::MAX_STARTING_INDEX). The builder refuses such a layer and the map checker reports it,
    // both with this text.
    static std::optional<std::string> tilesetFault(const pxe::addons::editors::tiled::TiledMap& map,
                                                   const pxe::addons::editors::tiled::TiledTileSet& tileset);

    // The play state calls these three in this order right after construction.
    void loadEntities();
    void loadPlayer();
    void loadEnemies();
    // Nothing: the levels keep no collectibles layer and no tutorial objects.
    void loadCollectibles() {}
    void loadTutorial() {}
    void loadImages();

    // The path of the first polyline of "entities" named like the object, made of new points (the map's own
    // stay untouched): polyline position + point, each snapped to the half-tile grid. Null when none.
    std::shared_ptr<pxe::util::PxPath> getPathData(const TiledObject& object) const;

    // The last object layer of exactly that name; none is an error.
    std::shared_ptr<TiledObjectLayer> getEnemyLayer() const;
    std::shared_ptr<TiledObjectLayer> getEntityLayer() const;
    std::shared_ptr<TiledObjectLayer> getCollectibleLayer() const;
    // The first object of the layer with that name; none is an error.
    std::shared_ptr<TiledObject> getObjectByName(const std::string& name,
                                                 const TiledObjectLayer& layer) const;

    // The object against each collidable tile map in turn, until one overlaps (then true); without a
    // process callback the pair is separated.
    bool collideWithLevel(const std::shared_ptr<pxe::PxObject>& object,
                          const pxe::system::PxQuadTree::NotifyCallback& notify = nullptr,
                          const pxe::system::PxQuadTree::ProcessCallback& process = nullptr);

    std::shared_ptr<pxe::tile::PxTilemap> mainTileMap;
    std::shared_ptr<pxe::tile::PxTilemap> blockTileMap;
    // The collidable tile maps; the play state draws this group.
    std::shared_ptr<Group> foregroundTiles;
    // Tile maps of layers with the property "overlay"; not drawn.
    std::shared_ptr<Group> overlayTiles;
    // Entrances and players, for bookkeeping only.
    std::shared_ptr<Group> objectsGroup;
    // Tile maps of layers with the property "nocollide"; not drawn.
    std::shared_ptr<Group> backgroundTiles;
    // The tile maps objects collide with, in layer order; absent until the first collidable layer.
    std::optional<std::vector<std::shared_ptr<pxe::tile::PxTilemap>>> collidableTileLayers;
    // Sprites of image layers; not drawn.
    std::shared_ptr<Group> imagesLayer;
    states::PlayState* state = nullptr;
    std::shared_ptr<TiledObjectLayer> enemyLayer;
    std::shared_ptr<TiledObjectLayer> entityLayer;

    // ---- Unused: kept as the design has them; nothing in the game reads them ----
    // Built from the ice layer.
    std::shared_ptr<pxe::tile::PxTilemap> iceTileMap;
    // Never set.
    std::shared_ptr<TiledObjectLayer> collectibleLayer;
    std::int32_t up = -1;
    std::int32_t right = -1;
    std::int32_t down = -1;
    std::int32_t left = -1;

private:
    // Where an object stands: a tile object's y is its bottom edge in the map, so its tile height comes off.
    struct Placement {
        double x = 0;
        double y = 0;
    };
    // Switch names met so far and the count of flick switches.
    struct SwitchNames {
        std::vector<std::string> names;
        std::int32_t counter = 0;
        // 1-based position of the name, appended when new.
        std::int32_t numberOf(const std::string& name);
    };

    [[noreturn]] void fail(const std::string& message) const;
    void checkObjects() const;
    void checkPlacement(const TiledObject& object) const;
    std::shared_ptr<TiledObjectLayer> lastObjectLayer(const std::string& name, const char* missing) const;
    void loadTileLayers();
    void markSpecialWalls();
    Placement placementOf(const TiledObject& object) const;
    void loadEntity(const TiledObject& object, SwitchNames& switches);
};

}  // namespace helpers

// TiledLevel: the tile maps, the special walls, the object layers and the table that turns each object type
// into level objects.
#include "game/helpers/TiledLevel.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string_view>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/PxSprite.hpp"
#include "engine/addons/editors/tiled/TiledError.hpp"
#include "engine/addons/editors/tiled/TiledImageLayer.hpp"
#include "engine/addons/editors/tiled/TiledTileLayer.hpp"
#include "engine/addons/editors/tiled/TiledTileSet.hpp"
#include "engine/effects/PxTypedEmitter.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "game/Reg.hpp"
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
#include "game/entities/Powersphere.hpp"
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
#include "game/enums/Gems.hpp"
#include "game/enums/Layers.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/states/PlayState.hpp"

namespace helpers {

namespace {

using namespace pxe::addons::editors::tiled;
using enums::Layers;

// Turns a Tiled map into a level in two stages. The constructor finds the enemy and entity layers,
// checks the placement of their objects, builds the image sprites and tilemaps, and then raises
// the wall tiles that lie under markers of the Blocks layer. The load methods are separate calls:
// they walk the object layers, correct positions through placementOf and hand what they create to
// the play state's draw layers and collision groups. Faults in the map end in fail, which throws
// with the map's id in front.
constexpr std::int32_t REBOUND_MARKER = 17;          // Blocks value: the wall below rebounds the weapon
constexpr std::int32_t ICE_MARKER = 33;              // Blocks value: the wall below is ice
constexpr std::int32_t REBOUND_RAISE = 16;           // a plain wall's index to its rebounding twin
constexpr std::int32_t ICE_RAISE = 32;               // a plain wall's index to its ice twin
constexpr double PATH_STEP = Reg::TILE_WIDTH / 2.0;  // path points snap to half tiles, 8 px

std::string lowerCase(std::string text) {
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for letters outside ASCII.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The level being played, or none outside the game (a bare builder in a tool).
std::shared_ptr<LevelRecord> currentLevel() {
    return Reg::levelManager ? Reg::levelManager->currentLevel : nullptr;
}

// The picture follows the level manager's palette, not the tileset named in the map:
// loadTileLayers takes the tile size and first id from the tileset, but the graphic from here.
// Without a level manager palette 1 is used, which gives "tiles1.png".
std::string tileGraphicId() {
    const std::int32_t palette = Reg::levelManager ? Reg::levelManager->currentPaletteIndex : 1;
    return TiledLevel::c_PATH_LEVEL_TILESHEETS + "tiles" + std::to_string(palette) + ".png";
}

// Rounds to the nearest multiple of 8, halves upwards: 11 gives 8, 12 gives 16 and -4 gives 0. The
// floor makes negative values follow the same rule as positive ones.
double snapToPathGrid(double value) {
    return PATH_STEP * std::floor(value / PATH_STEP + 0.5);
}

}  // namespace

// Numbers names from 1 in the order they are first asked for, and gives a known name its old
// number: asking for "a", "b", "a" in a new SwitchNames gives 1, 2, 1.
std::int32_t TiledLevel::SwitchNames::numberOf(const std::string& name) {
    auto it = std::find(names.begin(), names.end(), name);
    // The iterator is taken from insert because the insertion can move the list's storage; the old
    // one could not be used for the subtraction below.
    if (it == names.end()) it = names.insert(names.end(), name);
    return static_cast<std::int32_t>(it - names.begin()) + 1;
}

// The order of the steps matters: checkObjects reads the two layers found just before it, and
// markSpecialWalls needs the main and blocks tilemaps that loadTileLayers makes. The play state is
// kept as a plain pointer, so it must outlive the level's use of it. An exception from a step
// leaves no level behind.
TiledLevel::TiledLevel(const std::string& tiledLevel, states::PlayState& state_)
    : TiledMap(tiledLevel),
      foregroundTiles(std::make_shared<Group>()),
      overlayTiles(std::make_shared<Group>()),
      objectsGroup(std::make_shared<Group>()),
      backgroundTiles(std::make_shared<Group>()),
      imagesLayer(std::make_shared<Group>()),
      state(&state_) {
    enemyLayer = getEnemyLayer();
    entityLayer = getEntityLayer();
    checkObjects();
    if (pxe::PxG::camera) pxe::PxG::camera->setScrollBoundsRect(0, 0, fullWidth, fullHeight, true);
    loadImages();
    loadTileLayers();
    markSpecialWalls();
}

// Does not return. getObjectByName ends with this call and no return value, and other callers use
// pointers right after a failed null check, so it must go on throwing.
void TiledLevel::fail(const std::string& message) const {
    throw std::runtime_error(sourceId() + ": " + message);
}

void TiledLevel::checkObjects() const {
    // The total is checked before the single objects, so an overfull map is refused without
    // walking its objects.
    const std::size_t count = entityLayer->objects.size() + enemyLayer->objects.size();
    if (count > MAX_OBJECTS)
        fail(std::to_string(count) + " objects in 'entities' and 'enemies'; a level holds at most " +
             std::to_string(MAX_OBJECTS));
    for (const auto& layer : {entityLayer, enemyLayer})
        for (const auto& object : layer->objects) checkPlacement(*object);
}

// The position and size as the map writes them: an int of the reader could hide "NaN" (read 0) or "1e9"
// (read 1), and an object far outside, or larger than, the map only costs memory and time.
void TiledLevel::checkPlacement(const TiledObject& object) const {
    const std::string what = "object '" + object.name + "' of type '" + object.type + "'";
    const double x = object.writtenNumber("x"), y = object.writtenNumber("y");
    // A width or height that reads as NaN counts as 0, while an infinite one is kept and refused
    // by the finite check below. For x and y, NaN is refused as well.
    const auto size = [&object](const char* attribute) {
        const double value = object.writtenNumber(attribute);
        return std::isnan(value) ? 0.0 : value;
    };
    const double wide = size("width"), high = size("height");
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(wide) || !std::isfinite(high))
        fail(what + ": its position or size is not a number");
    // A polyline has passed the finite check by now but skips the bounds: its shape lies in its
    // points, which getPathData reads and tests for NaN itself.
    if (object.objectType == TiledObject::POLYLINE) return;
    // The bracket is the shift that placementOf applies: the tile's height for an object that
    // shows a tile, else 0. Taking it from the written y keeps the fraction: with y written as
    // 160.5, read as 160, and a 16 px tile, the top is 160.5 - (160 - 144) = 144.5. An object
    // showing an unknown tile already fails in placementOf here.
    const double top = y - (object.y - placementOf(object).y);
    const std::string at =
        " at (" + pxe::util::PxStringUtil::toText(x) + ", " + pxe::util::PxStringUtil::toText(top) + "), " +
        pxe::util::PxStringUtil::toText(wide) + " x " + pxe::util::PxStringUtil::toText(high) + " px";
    const std::string map =
        " the map (" + std::to_string(fullWidth) + " x " + std::to_string(fullHeight) + " px)";
    // Negative sizes go first, since a negative width would make the sums of the bounds check
    // below smaller and could let an object pass.
    if (wide < 0 || high < 0) fail(what + at + ": a size is negative");
    if (wide > fullWidth || high > fullHeight) fail(what + at + " is larger than" + map);
    // Touching the edge is allowed: on a map 320 px wide, an object 16 px wide fits at x 304 (304
    // + 16 = 320) and is refused at 305.
    if (x < 0 || top < 0 || x + wide > fullWidth || top + high > fullHeight)
        fail(what + at + " lies outside" + map);
}

// Gives the fault as text, or nothing when the tileset can be used, and leaves the throwing to the
// caller, which puts the layer's name in front.
std::optional<std::string> TiledLevel::tilesetFault(const TiledMap& map, const TiledTileSet& tileset) {
    const std::string what = "tileset \"" + tileset.name + "\"";
    if (tileset.tileWidth <= 0 || tileset.tileHeight <= 0)
        return what + " has tiles of " + std::to_string(tileset.tileWidth) + " x " +
               std::to_string(tileset.tileHeight) + " px";
    // Tiled numbers the tilesets' tiles one after another from 1 (0 is an empty cell); the builder makes a
    // tile object for every id up to a tileset's last, so a first id past them all would cost memory and
    // time for nothing.
    if (tileset.firstGID < 1)
        return what + " starts at tile id " + std::to_string(tileset.firstGID) +
               "; the first tile id of a map is 1";
    // Summed in 64 bits, so that several huge tile counts cannot overflow; a negative count adds
    // 0. With tilesets of 100 and 50 tiles the sum is 150: a first id of 101 passes and one of 151
    // is refused.
    std::int64_t held = 0;
    for (const auto& each : map.tilesetArray) held += std::max(each->numTiles, 0);
    // The cap holds the first id to the tilemap's own limit, however many tiles the tilesets claim
    // to have.
    held = std::min<std::int64_t>(held, pxe::tile::PxBaseTilemap::MAX_STARTING_INDEX);
    if (tileset.firstGID > held)
        return what + " starts at tile id " + std::to_string(tileset.firstGID) + ", past the " +
               std::to_string(held) + " tiles that the map's tilesets hold";
    return std::nullopt;
}

// Makes one tilemap per tile layer, in map order. The layer's name, in any letter case, decides
// whether it becomes the main, blocks or ice map; its properties decide, independently of that,
// which group it joins.
void TiledLevel::loadTileLayers() {
    const std::string graphic = tileGraphicId();
    for (const auto& layer : layers) {
        if (layer->type != TiledLayerType::TILE) continue;
        auto& tileLayer = static_cast<TiledTileLayer&>(*layer);
        const TiledPropertySet& layerProperties = *tileLayer.properties;
        // The level's name comes from a property of a tile layer; when several layers carry one,
        // the last in map order stays.
        if (const auto name = layerProperties.get("name"); name && currentLevel())
            currentLevel()->name = *name;
        const auto tilesetName = layerProperties.get("tileset");
        if (!tilesetName)
            fail("'tileset' property not defined for the '" + tileLayer.name +
                 "' layer. Please add the property to the layer.");
        const auto tileset = getTileSet(*tilesetName);
        if (!tileset)
            fail("Tileset '" + *tilesetName + " not found. Did you misspell the 'tilesheet' property in " +
                 tileLayer.name + "' layer?");
        if (const auto fault = tilesetFault(*this, *tileset))
            fail("layer '" + tileLayer.name + "': " + *fault);

        const std::string kind = lowerCase(tileLayer.name);
        auto tilemap = std::make_shared<pxe::tile::PxTilemap>();
        // The tile array is fetched inside the try too, so an error of the map reader passes
        // through unchanged, while one of the tilemap gains the layer's name on its way to fail.
        try {
            tilemap->loadMapFromArray(
                tileLayer.get_tileArray(), width, height, graphic, tileset->tileWidth, tileset->tileHeight,
                kind == "main" ? pxe::tile::PxTilemapAutoTiling::AUTO : pxe::tile::PxTilemapAutoTiling::OFF,
                tileset->firstGID, 1, 1);
        } catch (const TiledError&) {
            throw;  // the reader's errors name the map already
        } catch (const std::runtime_error& error) {
            fail("layer '" + tileLayer.name + "': " + error.what());
        }
        tilemap->useScaleHack = false;
        tilemap->pixelPerfectPosition = true;
        tilemap->set_pixelPerfectRender(true);

        // These pointers share the tilemap that goes into a group below, so what markSpecialWalls
        // later changes in mainTileMap is also changed in the group's map. A second layer of the
        // same kind replaces the pointer, but both maps stay in their groups.
        if (kind == "main") mainTileMap = tilemap;
        if (kind == "blocks") blockTileMap = tilemap;
        if (kind == "ice") iceTileMap = tilemap;

        // The presence of the property counts, not its value: "nocollide" set to "false" still
        // puts the layer in the background. A layer with both properties goes to the overlay,
        // which is tested first.
        if (layerProperties.contains("overlay")) {
            overlayTiles->add(tilemap);
        } else if (layerProperties.contains("nocollide")) {
            backgroundTiles->add(tilemap);
        } else {
            foregroundTiles->add(tilemap);
            // The list comes into being with the first colliding layer; until then
            // collideWithLevel answers false at once.
            if (!collidableTileLayers) collidableTileLayers.emplace();
            collidableTileLayers->push_back(tilemap);
        }
    }
    // Both maps are required because markSpecialWalls uses them without a check. The ice layer may
    // be missing, which leaves iceTileMap unset.
    if (!mainTileMap) fail("'Main' tile layer not found");
    if (!blockTileMap) fail("'Blocks' tile layer not found");
}

// Changes a plain wall to its special twin by adding a fixed step to its index: wall 5 becomes 21
// under a rebound marker and 37 under an ice marker. Auto-tiling was needed at loading and is
// switched off first, so that the raised indices are stored as they are given.
void TiledLevel::markSpecialWalls() {
    mainTileMap->autoTiling = pxe::tile::PxTilemapAutoTiling::OFF;
    const auto raiseUnder = [this](std::int32_t marker, std::int32_t raise) {
        // One index means the same cell in both maps, since loadTileLayers gives them the same
        // width and height. The loop can therefore run over the blocks map and write to the main
        // map.
        const auto cells = static_cast<std::int32_t>(blockTileMap->getData().size());
        for (std::int32_t i = 0; i < cells; ++i)
            if (blockTileMap->getTileByIndex(i) == marker)
                mainTileMap->setTileByIndex(i, mainTileMap->getTileByIndex(i) + raise, true);
    };
    // The two passes cannot both raise a cell: the markers are read from the blocks map, which is
    // not changed here and holds one value per cell.
    raiseUnder(REBOUND_MARKER, REBOUND_RAISE);
    raiseUnder(ICE_MARKER, ICE_RAISE);
}

void TiledLevel::loadImages() {
    for (const auto& layer : layers) {
        if (layer->type != TiledLayerType::IMAGE) continue;
        const auto& imageLayer = static_cast<const TiledImageLayer&>(*layer);
        auto sprite = std::make_shared<pxe::PxSprite>(imageLayer.x, imageLayer.y);
        // The image path is taken relative to the tile sheet folder, the one the level's tile
        // graphics come from.
        sprite->loadGraphic(c_PATH_LEVEL_TILESHEETS + imageLayer.imagePath);
        imagesLayer->add(sprite);
    }
}

// The search runs on to the end, so the last of several layers with the name wins. Names must
// match in letter case here, unlike those of tile layers. The result is never null: without a
// match, fail throws with the text passed as missing.
std::shared_ptr<TiledObjectLayer> TiledLevel::lastObjectLayer(const std::string& name,
                                                              const char* missing) const {
    std::shared_ptr<TiledObjectLayer> found;
    for (const auto& layer : layers)
        if (layer->type == TiledLayerType::OBJECT && layer->name == name)
            found = std::static_pointer_cast<TiledObjectLayer>(layer);
    if (!found) fail(missing);
    return found;
}

std::shared_ptr<TiledObjectLayer> TiledLevel::getEnemyLayer() const {
    return lastObjectLayer("enemies", "Enemy layer not found");
}

std::shared_ptr<TiledObjectLayer> TiledLevel::getEntityLayer() const {
    return lastObjectLayer("entities", "Entities layer not found");
}

// The constructor does not ask for this layer, so a map without one still loads; the failure comes
// when this method is called.
std::shared_ptr<TiledObjectLayer> TiledLevel::getCollectibleLayer() const {
    return lastObjectLayer("collectibles", "Collectible layer not found");
}

// Gives the first object with exactly this name. A missing one is an error, not a null result.
std::shared_ptr<TiledObject> TiledLevel::getObjectByName(const std::string& name,
                                                         const TiledObjectLayer& layer) const {
    for (const auto& object : layer.objects)
        if (object->name == name) return object;
    fail("Object " + name + " not found in layer " + layer.name);
}

// An object and its path are tied by name: the path is the first polyline of the entity layer
// named like the object, whichever layer the object itself is in. Null means that there is no such
// polyline; balloons and platformers are built with that null, while a sparkball fails.
std::shared_ptr<pxe::util::PxPath> TiledLevel::getPathData(const TiledObject& object) const {
    for (const auto& candidate : entityLayer->objects) {
        if (candidate->objectType != TiledObject::POLYLINE || candidate->name != object.name) continue;
        pxe::util::PxPath::Nodes nodes;
        // A polyline without points gives an empty path, not a null one.
        for (const auto& point : candidate->points.value_or(pxe::util::PxPath::Nodes{})) {
            // Tested before the snapping, which would pass NaN on into the path.
            if (std::isnan(point->x) || std::isnan(point->y))
                fail("path '" + candidate->name + "' has a point that is not a number");
            // Points are relative to the polyline's own position. The sum is snapped, not its
            // parts: a start at 100 and a point at 13 make 113, which becomes 112.
            nodes.push_back(std::make_shared<pxe::math::PxPoint>(snapToPathGrid(candidate->x + point->x),
                                                                 snapToPathGrid(candidate->y + point->y)));
        }
        return std::make_shared<pxe::util::PxPath>(nodes);
    }
    return nullptr;
}

// Gives the top left corner of an object. Tiled places an object that shows a tile by its bottom
// left corner, so the height of a tile in the owning tileset is taken off: y 160 with 16 px tiles
// gives 144. A gid of -1 marks an object without a tile, whose y is the top already.
TiledLevel::Placement TiledLevel::placementOf(const TiledObject& object) const {
    Placement at{static_cast<double>(object.x), static_cast<double>(object.y)};
    if (object.gid == -1) return at;
    const auto owner = getGidOwner(object.gid);
    if (!owner)
        fail("object '" + object.name + "' shows tile " + std::to_string(object.gid) +
             ", which no tileset of the map holds");
    at.y -= owner->tileHeight;
    return at;
}

void TiledLevel::loadPlayer() {
    for (const auto& layer : layers) {
        if (layer->type != TiledLayerType::OBJECT || layer->name != "entities") continue;
        for (const auto& object : static_cast<const TiledObjectLayer&>(*layer).objects) {
            // The type is compared in lower case, as loadEntity does. That method has no row for
            // this type and passes over the object, so the player is made here alone.
            if (lowerCase(object->type) != "player_start") continue;
            const Placement at = placementOf(*object);
            auto entrance = std::make_shared<entities::Entrance>(at.x, at.y);
            objectsGroup->add(entrance);
            state->addToLayer(entrance, Layers::entities);

            auto player = std::make_shared<entities::Player>(at.x, at.y - 4);
            // Both sprites were placed at the same x, so adding the difference of their centres
            // lines them up: with the entrance's centre 3 px further right than the player's, the
            // player moves 3 px right.
            player->set_x(player->x + (entrance->fixCenterH - player->fixCenterH));
            state->player = player;
            objectsGroup->add(player);

            // Start of play runs through two signals: the state's sigStartGameplay spawns the
            // entrance, and the entrance's sigSpawned then spawns the player. Without either link
            // the player's spawn is not called from here.
            entrance->sigSpawned.add({player, &entities::Player::spawn});
            state->sigStartGameplay.add({entrance, &entities::Entrance::spawn});
        }
    }
}

// Makes a Bouncer of every object in the enemy layer, whatever its type says; other enemies come
// from the entity layer through the table in loadEntity.
void TiledLevel::loadEnemies() {
    auto& play = *state;
    for (const auto& object : enemyLayer->objects) {
        const Placement at = placementOf(*object);
        auto bouncer = std::make_shared<entities::enemies::Bouncer>(at.x, at.y);
        for (const auto& part : bouncer->_subsprites) {
            play.addToLayer(part, Layers::entities);
            // Of the bouncer's parts, just the spikes are tested against the player separately;
            // the others get a draw layer and no group here.
            if (std::dynamic_pointer_cast<entities::Spikes>(part)) play.grpPlayerColliders->add(part);
        }
        play.addToLayer(bouncer, Layers::entities);
        play.addEnemy(bouncer);
    }
}

void TiledLevel::loadEntities() {
    // One set of names serves the whole pass, so that switches of the same name share a number
    // wherever they stand in the layer. A new call starts numbering again.
    SwitchNames switches;
    for (const auto& object : entityLayer->objects) {
        // In the puzzle style an object carrying "actionOnly" is left out, whatever value the
        // property has.
        if (Reg::gameStyle == enums::GameStyle::puzzle && object->properties->contains("actionOnly"))
            continue;
        loadEntity(*object, switches);
    }
}

// Creates the level objects for one map object by looking up its type in a table of functions. A
// new type needs a row with a lower-case key that puts the created object, and parts of it that
// are drawn or collide on their own, into their layers and groups.
void TiledLevel::loadEntity(const TiledObject& object, SwitchNames& switches) {
    // What one object type creates: the object, its draw layers and the play state's groups it joins.
    struct Made {
        // The references point to loadEntity's own arguments and to the level, so a Made is good
        // for the length of one call and must not be stored.
        TiledLevel& level;
        const TiledObject& object;
        Placement at;
        SwitchNames& switches;
        states::PlayState& play;

        double x() const { return at.x; }
        double y() const { return at.y; }
        const std::string& name() const { return object.name; }
        const TiledPropertySet& properties() const { return *object.properties; }
        void layer(const std::shared_ptr<pxe::PxBasic>& member, Layers layer_) const {
            play.addToLayer(member, layer_);
        }
        void join(const std::shared_ptr<pxe::PxBasic>& member,
                  std::initializer_list<std::shared_ptr<Group>> groups) const {
            for (const auto& group : groups) group->add(member);
        }
    };
    using Make = void (*)(const Made&);
    // Built at the first call and shared by all levels. The functions capture nothing and get the
    // level through Made, so no row can hold on to a level that is gone.
    static const std::map<std::string, Make, std::less<>> table = {
        {"balloon",
         [](const Made& m) {
             auto balloon = std::make_shared<entities::Balloon>(m.x(), m.y(), m.level.getPathData(m.object));
             m.layer(balloon, Layers::entities);
             m.join(balloon, {m.play.grpBalloons, m.play.grpPikonColliders, m.play.grpWorldColliders});
         }},
        {"barrel",
         [](const Made& m) {
             auto barrel = std::make_shared<entities::Barrel>(m.x(), m.y());
             m.layer(barrel, Layers::entities);
             m.join(barrel, {m.play.grpPlayerColliders, m.play.grpPikonColliders, m.play.grpWorldColliders});
             m.play.addPikonable(barrel);
             m.play.sigDoorChange.add({barrel, &entities::Barrel::checkIfInSolid});
         }},
        {"barrierplayer",
         [](const Made& m) {
             auto barrier = std::make_shared<entities::BarrierPlayer>(m.x(), m.y(), m.name(), m.object.width,
                                                                      m.object.height);
             m.layer(barrier, Layers::entities);
             m.layer(barrier->_emitter, Layers::entities);
             m.join(barrier, {m.play.grpPlayerColliders, m.play.grpPikonColliders, m.play.grpSwitchables});
         }},
        {"bigcoin",
         [](const Made& m) {
             // A coin already taken is not created again. With no current level there is no record
             // to ask, and the coin is made.
             if (currentLevel() && currentLevel()->gotCoin) return;
             auto coin = std::make_shared<entities::BigCoin>(m.x(), m.y());
             m.layer(coin, Layers::entities);
             m.join(coin, {m.play.grpCollectibles, m.play.grpPlayerColliders});
         }},
        {"block",
         [](const Made& m) {
             auto block = std::make_shared<entities::Block>(m.x(), m.y());
             m.layer(block, Layers::entities);
             m.layer(block->_emitter, Layers::entities);
             m.join(block, {m.play.grpPlayerColliders, m.play.grpSolids, m.play.grpPikonColliders,
                            m.play.grpWorldColliders});
         }},
        {"bouncepad",
         [](const Made& m) {
             auto pad = std::make_shared<entities::Bouncepad>(m.x(), m.y());
             m.layer(pad, Layers::entities);
             m.join(pad, {m.play.grpPlayerColliders, m.play.grpSolids});
         }},
        {"bouncer",
         [](const Made& m) {
             auto bouncer = std::make_shared<entities::enemies::Bouncer>(m.x(), m.y());
             m.layer(bouncer->_emitter, Layers::background);
             m.layer(bouncer, Layers::entities);
             m.play.addEnemy(bouncer);
         }},
        {"breakwall",
         [](const Made& m) {
             // Without a "hits" property the wall is given -1.
             auto wall = std::make_shared<entities::Breakwall>(m.x(), m.y(), m.object.height,
                                                               m.properties().getInt("hits", -1));
             m.layer(wall, Layers::background);
             for (const auto& fragment : wall->_fragments) m.layer(fragment, Layers::background);
             m.join(wall, {m.play.grpPlayerColliders, m.play.grpPikonColliders, m.play.grpSolids});
         }},
        {"bubblespawner",
         [](const Made& m) {
             auto spawner = std::make_shared<entities::BubbleSpawner>(m.x(), m.y(), m.name());
             m.layer(spawner, Layers::background);
             m.join(spawner, {m.play.grpSwitchables});
             // The spawner's bubbles are put into layers and groups once, here. A bubble added to
             // the spawner later would be neither drawn nor collided through them.
             for (const auto& bubble : spawner->_bubbles->members()) {
                 m.layer(bubble, Layers::entities);
                 m.join(bubble, {m.play.grpPlayerColliders, m.play.grpPikonColliders,
                                 m.play.grpWorldColliders, m.play.grpBubbles});
             }
         }},
        {"carryteleporter",
         [](const Made& m) {
             auto teleporter = std::make_shared<entities::CarryTeleporter>(m.x(), m.y(), m.name());
             m.layer(teleporter, Layers::entities);
             m.layer(teleporter->_emitter, Layers::entities);
             m.join(teleporter, {m.play.grpTeleporters, m.play.grpPlayerColliders, m.play.grpPikonColliders,
                                 m.play.grpWorldColliders});
         }},
        {"chargeblock",
         [](const Made& m) {
             auto block = std::make_shared<entities::ChargeBlock>(m.x(), m.y());
             m.layer(block, Layers::entities);
             m.join(block, {m.play.grpPlayerColliders, m.play.grpPikonColliders});
         }},
        {"conwall",
         [](const Made& m) {
             auto wall = std::make_shared<entities::ConWall>(
                 m.x(), m.y(), m.name(), m.properties().getFloat("speed", 0), m.object.height);
             m.layer(wall, Layers::background);
             m.join(wall, {m.play.grpPlayerColliders, m.play.grpPikonColliders, m.play.grpSolids,
                           m.play.grpSwitchables});
         }},
        {"door",
         [](const Made& m) {
             // Just the exact text "true" builds an open door; a missing property, "True" or "1"
             // gives a closed one.
             auto door = std::make_shared<entities::Door>(m.x(), m.y(), m.name(),
                                                          m.properties().get("open") == "true");
             m.layer(door, Layers::background);
             m.layer(door->_emitter, Layers::entities);
             m.join(door, {m.play.grpSwitchables, m.play.grpPikonColliders, m.play.grpPlayerColliders,
                           m.play.grpSolids});
         }},
        {"doublespikes",
         [](const Made& m) {
             auto spikes = std::make_shared<entities::DoubleSpikes>(m.x(), m.y());
             m.layer(spikes, Layers::behindTiles);
             m.join(spikes, {m.play.grpPlayerColliders, m.play.grpWorldColliders});
         }},
        {"flickswitch",
         [](const Made& m) {
             auto flick = std::make_shared<entities::FlickSwitch>(m.x(), m.y(), m.name(),
                                                                  m.switches.numberOf(m.name()));
             // Unlike the number passed to the constructor, which switches of one name share, this
             // one rises by one with each flick switch in map order. Stick switches take part in
             // the shared names but leave this counter alone.
             flick->switchNum = ++m.switches.counter;
             m.layer(flick, Layers::entities);
             m.join(flick, {m.play.grpPikonColliders, m.play.grpSwitches});
         }},
        {"gem",
         [](const Made& m) {
             // The starting value is not used for a bad name: fail throws before the gem is made.
             enums::Gems colour = enums::Gems::red;
             try {
                 colour = enums::fromName<enums::Gems>(m.name());
             } catch (const std::invalid_argument& error) {
                 // The message gives the position as the map has it, before placementOf moves it,
                 // so that the gem can be found in the editor by these numbers.
                 m.level.fail("gem at (" + std::to_string(m.object.x) + ", " + std::to_string(m.object.y) +
                              "): " + error.what());
             }
             auto gem = std::make_shared<entities::Gem>(m.x(), m.y(), colour);
             m.layer(gem, Layers::entities);
             m.layer(gem->_frags, Layers::entities);
             for (const auto& sphere : gem->_spheres) m.layer(sphere, Layers::entities);
             m.join(gem, {m.play.grpPikonColliders, m.play.grpWorldColliders, m.play.grpPlayerColliders});
             m.play.addPikonable(gem);
         }},
        {"goal",
         [](const Made& m) {
             auto goal = std::make_shared<entities::Goal>(m.x(), m.y());
             m.layer(goal, Layers::entities);
             m.join(goal, {m.play.grpPlayerColliders});
         }},
        {"levelteleporter",
         [](const Made& m) {
             // The object's name is read as the world's number; a name that does not parse gives
             // world 0.
             const std::int32_t world = pxe::util::PxStringUtil::parseInt(m.name()).value_or(0);
             auto teleporter = std::make_shared<entities::levelselect::LevelTeleporter>(m.x(), m.y(), world);
             m.layer(teleporter, Layers::entities);
             m.join(teleporter, {m.play.grpPlayerColliders});
         }},
        {"platformer",
         [](const Made& m) {
             // The puzzle style ignores the map's "speedFactor" and uses 1; the other styles also
             // get 1 when the property is missing.
             const std::int32_t speedFactor =
                 Reg::gameStyle == enums::GameStyle::puzzle ? 1 : m.properties().getInt("speedFactor", 1);
             auto platformer = std::make_shared<entities::enemies::Platformer>(
                 m.x(), m.y(), m.level.getPathData(m.object), speedFactor);
             m.layer(platformer->_spikes, Layers::entities);
             m.layer(platformer, Layers::entities);
             // Spikes and body act apart: the spikes are tested against the player, while the body
             // counts as a solid.
             m.join(platformer->_spikes, {m.play.grpPlayerColliders});
             m.join(platformer, {m.play.grpSolids});
             m.play.addEnemy(platformer);
         }},
        {"sparkball",
         [](const Made& m) {
             const auto path = m.level.getPathData(m.object);
             // The path is checked before the ball is made, since a sparkball needs one.
             if (!path) m.level.fail("No path found for " + m.name());
             auto ball = std::make_shared<entities::Sparkball>(m.x(), m.y(), path,
                                                               m.properties().getFloat("speedFactor", 1));
             m.layer(ball->_emitter, Layers::background);
             m.layer(ball, Layers::entities);
             m.join(ball, {m.play.grpPikonColliders, m.play.grpPlayerColliders});
         }},
        {"spikeblock",
         [](const Made& m) {
             // The puzzle style doubles the interval, including the default: a missing property
             // gives 1, or 2 in a puzzle.
             const double interval = m.properties().getFloat("interval", 1);
             auto block = std::make_shared<entities::SpikeBlock>(
                 m.x(), m.y(), Reg::gameStyle == enums::GameStyle::puzzle ? interval * 2 : interval);
             m.layer(block, Layers::entities);
             m.layer(block->_spikes, Layers::behindTiles);
             m.join(block, {m.play.grpPlayerColliders});
             m.join(block->_spikes, {m.play.grpPlayerColliders});
             m.join(block, {m.play.grpSolids});
         }},
        {"spikes",
         [](const Made& m) {
             auto spikes = std::make_shared<entities::Spikes>(m.x(), m.y(), m.object.width, m.object.height);
             m.layer(spikes, Layers::spikes);
             m.join(spikes, {m.play.grpPlayerColliders});
         }},
        {"sponge",
         [](const Made& m) {
             auto sponge = std::make_shared<entities::Sponge>(m.x(), m.y());
             m.layer(sponge, Layers::entities);
             m.join(sponge, {m.play.grpPlayerColliders, m.play.grpPikonColliders, m.play.grpSolids,
                             m.play.grpWorldColliders});
         }},
        {"stickswitch",
         [](const Made& m) {
             // The names are shared with the flick switches, so a stick and a flick switch of the
             // same name get the same number.
             auto stick = std::make_shared<entities::StickSwitch>(m.x(), m.y(), m.name(),
                                                                  m.switches.numberOf(m.name()));
             m.layer(stick, Layers::entities);
             m.join(stick, {m.play.grpPikonColliders, m.play.grpPlayerColliders, m.play.grpSwitches});
         }},
        {"teleporter",
         [](const Made& m) {
             auto teleporter = std::make_shared<entities::Teleporter>(m.x(), m.y(), m.name());
             m.layer(teleporter, Layers::behindTiles);
             m.layer(teleporter->_emitter, Layers::entities);
             m.join(teleporter, {m.play.grpTeleporters, m.play.grpPlayerColliders, m.play.grpPikonColliders,
                                 m.play.grpSolids});
         }},
        {"turret",
         [](const Made& m) {
             // A missing interval is passed on as NaN, which differs from every number a map could
             // set, so the turret can tell that none was given.
             auto turret = std::make_shared<entities::Turret>(
                 m.x(), m.y(), m.properties().getFloat("interval", std::numeric_limits<double>::quiet_NaN()),
                 m.properties().getInt("dir", 0));
             // The bullet is a part of the turret and is registered with it, with groups of its
             // own: it meets the player and the world, while the turret itself is a solid.
             m.layer(turret->_bullet, Layers::behindTiles);
             m.layer(turret, Layers::behindTiles);
             m.join(turret->_bullet, {m.play.grpPlayerColliders, m.play.grpWorldColliders});
             m.join(turret, {m.play.grpSolids});
         }},
    };
    const auto row = table.find(lowerCase(object.type));
    // An unknown type is passed over without an error. Path polylines and the player's start can
    // thus lie in the same layer, to be read by getPathData and loadPlayer.
    if (row == table.end()) return;
    row->second(Made{*this, object, placementOf(object), switches, *state});
}

// Tests the object against the colliding tilemaps in the order they were loaded and says whether
// one was hit. Overlay and background layers are not in that list and take no part.
bool TiledLevel::collideWithLevel(const std::shared_ptr<pxe::PxObject>& object,
                                  const pxe::system::PxQuadTree::NotifyCallback& notify,
                                  const pxe::system::PxQuadTree::ProcessCallback& process) {
    if (!collidableTileLayers) return false;
    // Without a process of the caller's, overlapping objects are pushed apart. A given process
    // takes the place of that step, so separating is then up to it.
    const pxe::system::PxQuadTree::ProcessCallback separate =
        process ? process : pxe::system::PxQuadTree::ProcessCallback(&pxe::PxObject::separate);
    for (const auto& tilemap : *collidableTileLayers)
        if (pxe::PxG::overlap(tilemap, object, notify, separate)) return true;
    return false;
}

}  // namespace helpers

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
#include "engine/math/PxPoint.hpp"
#include "game/Reg.hpp"
#include "game/entities/Door.hpp"
#include "game/entities/Player.hpp"
#include "game/enums/Layers.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/states/PlayState.hpp"

namespace helpers {

namespace {

using namespace pxe::addons::editors::tiled;
using enums::Layers;

constexpr std::int32_t REBOUND_MARKER = 17;          // Blocks value: the wall below rebounds the weapon
constexpr std::int32_t ICE_MARKER = 33;              // Blocks value: the wall below is ice
constexpr std::int32_t REBOUND_RAISE = 16;           // a plain wall's index to its rebounding twin
constexpr std::int32_t ICE_RAISE = 32;               // a plain wall's index to its ice twin
constexpr double PATH_STEP = Reg::TILE_WIDTH / 2.0;  // path points snap to half tiles, 8 px

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The level being played, or none outside the game (a bare builder in a tool).
std::shared_ptr<LevelRecord> currentLevel() {
    return Reg::levelManager ? Reg::levelManager->currentLevel : nullptr;
}

std::string tileGraphicId() {
    const std::int32_t palette = Reg::levelManager ? Reg::levelManager->currentPaletteIndex : 1;
    return TiledLevel::c_PATH_LEVEL_TILESHEETS + "tiles" + std::to_string(palette) + ".png";
}

double snapToPathGrid(double value) {
    return PATH_STEP * std::floor(value / PATH_STEP + 0.5);
}

}  // namespace

std::int32_t TiledLevel::SwitchNames::numberOf(const std::string& name) {
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) it = names.insert(names.end(), name);
    return static_cast<std::int32_t>(it - names.begin()) + 1;
}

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
    if (pxe::PxG::camera) pxe::PxG::camera->setScrollBoundsRect(0, 0, fullWidth, fullHeight, true);
    loadImages();
    loadTileLayers();
    markSpecialWalls();
}

void TiledLevel::fail(const std::string& message) const {
    throw std::runtime_error(sourceId() + ": " + message);
}

void TiledLevel::loadTileLayers() {
    const std::string graphic = tileGraphicId();
    for (const auto& layer : layers) {
        if (layer->type != TiledLayerType::TILE) continue;
        auto& tileLayer = static_cast<TiledTileLayer&>(*layer);
        const TiledPropertySet& layerProperties = *tileLayer.properties;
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

        const std::string kind = lowerCase(tileLayer.name);
        auto tilemap = std::make_shared<pxe::tile::PxTilemap>();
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

        if (kind == "main") mainTileMap = tilemap;
        if (kind == "blocks") blockTileMap = tilemap;
        if (kind == "ice") iceTileMap = tilemap;

        if (layerProperties.contains("overlay")) {
            overlayTiles->add(tilemap);
        } else if (layerProperties.contains("nocollide")) {
            backgroundTiles->add(tilemap);
        } else {
            foregroundTiles->add(tilemap);
            if (!collidableTileLayers) collidableTileLayers.emplace();
            collidableTileLayers->push_back(tilemap);
        }
    }
    if (!mainTileMap) fail("'Main' tile layer not found");
    if (!blockTileMap) fail("'Blocks' tile layer not found");
}

void TiledLevel::markSpecialWalls() {
    mainTileMap->autoTiling = pxe::tile::PxTilemapAutoTiling::OFF;
    const auto raiseUnder = [this](std::int32_t marker, std::int32_t raise) {
        const auto cells = static_cast<std::int32_t>(blockTileMap->getData().size());
        for (std::int32_t i = 0; i < cells; ++i)
            if (blockTileMap->getTileByIndex(i) == marker)
                mainTileMap->setTileByIndex(i, mainTileMap->getTileByIndex(i) + raise, true);
    };
    raiseUnder(REBOUND_MARKER, REBOUND_RAISE);
    raiseUnder(ICE_MARKER, ICE_RAISE);
}

void TiledLevel::loadImages() {
    for (const auto& layer : layers) {
        if (layer->type != TiledLayerType::IMAGE) continue;
        const auto& imageLayer = static_cast<const TiledImageLayer&>(*layer);
        auto sprite = std::make_shared<pxe::PxSprite>(imageLayer.x, imageLayer.y);
        sprite->loadGraphic(c_PATH_LEVEL_TILESHEETS + imageLayer.imagePath);
        imagesLayer->add(sprite);
    }
}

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

std::shared_ptr<TiledObjectLayer> TiledLevel::getCollectibleLayer() const {
    return lastObjectLayer("collectibles", "Collectible layer not found");
}

std::shared_ptr<TiledObject> TiledLevel::getObjectByName(const std::string& name,
                                                         const TiledObjectLayer& layer) const {
    for (const auto& object : layer.objects)
        if (object->name == name) return object;
    fail("Object " + name + " not found in layer " + layer.name);
}

std::shared_ptr<pxe::util::PxPath> TiledLevel::getPathData(const TiledObject& object) const {
    for (const auto& candidate : entityLayer->objects) {
        if (candidate->objectType != TiledObject::POLYLINE || candidate->name != object.name) continue;
        pxe::util::PxPath::Nodes nodes;
        for (const auto& point : candidate->points.value_or(pxe::util::PxPath::Nodes{})) {
            if (std::isnan(point->x) || std::isnan(point->y))
                fail("path '" + candidate->name + "' has a point that is not a number");
            nodes.push_back(std::make_shared<pxe::math::PxPoint>(snapToPathGrid(candidate->x + point->x),
                                                                 snapToPathGrid(candidate->y + point->y)));
        }
        return std::make_shared<pxe::util::PxPath>(nodes);
    }
    return nullptr;
}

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
            if (lowerCase(object->type) != "player_start") continue;
            const Placement at = placementOf(*object);
            auto entrance = std::make_shared<entities::Entrance>(at.x, at.y);
            objectsGroup->add(entrance);
            state->addToLayer(entrance, Layers::entities);

            auto player = std::make_shared<entities::Player>(at.x, at.y - 4);
            player->set_x(player->x + (entrance->fixCenterH - player->fixCenterH));
            state->player = player;
            objectsGroup->add(player);

            entrance->sigSpawned.add({player, &entities::Player::spawn});
            state->sigStartGameplay.add({entrance, &entities::Entrance::spawn});
        }
    }
}

void TiledLevel::loadEnemies() {}

void TiledLevel::loadEntities() {
    SwitchNames switches;
    for (const auto& object : entityLayer->objects) {
        if (Reg::gameStyle == enums::GameStyle::puzzle && object->properties->contains("actionOnly"))
            continue;
        loadEntity(*object, switches);
    }
}

void TiledLevel::loadEntity(const TiledObject& object, SwitchNames& switches) {
    static_cast<void>(switches);
    const std::string type = lowerCase(object.type);
    const Placement at = placementOf(object);
    auto& play = *state;
    if (type == "goal") {
        auto goal = std::make_shared<entities::Goal>(at.x, at.y);
        play.addToLayer(goal, Layers::entities);
        play.grpPlayerColliders->add(goal);
    }
}

bool TiledLevel::collideWithLevel(const std::shared_ptr<pxe::PxObject>& object,
                                  const pxe::system::PxQuadTree::NotifyCallback& notify,
                                  const pxe::system::PxQuadTree::ProcessCallback& process) {
    if (!collidableTileLayers) return false;
    const pxe::system::PxQuadTree::ProcessCallback separate =
        process ? process : pxe::system::PxQuadTree::ProcessCallback(&pxe::PxObject::separate);
    for (const auto& tilemap : *collidableTileLayers)
        if (pxe::PxG::overlap(tilemap, object, notify, separate)) return true;
    return false;
}

}  // namespace helpers

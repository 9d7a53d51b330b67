// PlayState: the state in which one level is played; here the part that level objects reach through
// Reg::playState: the player, the main tile map, the solid-cell grid, the groups, the door signal and the
// shared explosions and weapon platforms.
#pragma once

#include <memory>

#include "engine/PxState.hpp"
#include "engine/group/PxTypedGroup.hpp"
#include "engine/tile/PxTilemap.hpp"
#include "engine/util/PxTimer.hpp"
#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/Explosion.hpp"
#include "game/entities/virtual/QelSprite.hpp"
#include "game/enums/Layers.hpp"
#include "game/helpers/CollisionArray.hpp"

namespace entities::virtuals {
class Enemy;
class Pikonable;
}  // namespace entities::virtuals

namespace states {

class PlayState : public pxe::PxState {
public:
    using Group = pxe::group::PxTypedGroup<pxe::PxBasic>;

    // One explosion at (x, y), from a dead member of the pool or a new one.
    void explode(double x, double y);
    // numExplosions 1: one blast at the sprite's centre. More: one at once at a random point of its box,
    // then numExplosions − 1 more at a second random point, 0.08 s apart (a later call restarts the chain).
    void explodeSprite(const std::shared_ptr<entities::virtuals::QelSprite>& sprite);
    // Resets the first dead platform of the pool to (x, y), or, with all in use, the first existing one.
    void spawnPikonPlatform(double x, double y);

    std::shared_ptr<entities::virtuals::QelSprite> player;
    std::shared_ptr<pxe::tile::PxTilemap> mainTileMapLayer;
    // Solid cells of the main tile map, copied when the level is built.
    std::shared_ptr<helpers::CollisionArray> collisionArray;

    // Draw layers (see enums::Layers).
    std::shared_ptr<Group> _layerBackground = std::make_shared<Group>();
    std::shared_ptr<Group> _layerEntities = std::make_shared<Group>();
    std::shared_ptr<Group> _layerBehindTiles = std::make_shared<Group>();
    std::shared_ptr<Group> _layerSpikes = std::make_shared<Group>();

    // Collision groups: references only, never drawn.
    std::shared_ptr<Group> grpWorldColliders = std::make_shared<Group>();
    std::shared_ptr<Group> grpPlayerColliders = std::make_shared<Group>();
    std::shared_ptr<Group> grpCollectibles = std::make_shared<Group>();
    std::shared_ptr<Group> grpPikonColliders = std::make_shared<Group>();
    std::shared_ptr<Group> grpSwitches = std::make_shared<Group>();
    std::shared_ptr<Group> grpSwitchables = std::make_shared<Group>();
    std::shared_ptr<Group> grpTeleporters = std::make_shared<Group>();
    std::shared_ptr<Group> grpEnemies = std::make_shared<Group>();
    std::shared_ptr<Group> grpBalloons = std::make_shared<Group>();
    std::shared_ptr<Group> grpBubbles = std::make_shared<Group>();
    std::shared_ptr<Group> grpSolids = std::make_shared<Group>();

    std::shared_ptr<pxe::group::PxTypedGroup<entities::Explosion>> _poolExplosions =
        std::make_shared<pxe::group::PxTypedGroup<entities::Explosion>>();
    std::shared_ptr<pxe::group::PxTypedGroup<entities::virtuals::QelSprite>> _poolPikonPlats =
        std::make_shared<pxe::group::PxTypedGroup<entities::virtuals::QelSprite>>();
    // Paces the follow-up blasts of explodeSprite.
    std::shared_ptr<pxe::util::PxTimer> _explosionDelay = std::make_shared<pxe::util::PxTimer>();

    // Whenever a door that a switch controls reports a change.
    pxe::util::signal::PxSignal0 sigDoorChange;

    // What the level builder calls while it places the level's objects.
    // The draw layer that value names; any other value adds nothing.
    void addToLayer(const std::shared_ptr<pxe::PxBasic>& object, enums::Layers layer);
    // An explosive enemy blows up when killed; every enemy joins the enemy, weapon, player and world groups.
    void addEnemy(const std::shared_ptr<entities::virtuals::Enemy>& enemy);
    // An explosive object blows up when killed.
    void addPikonable(const std::shared_ptr<entities::virtuals::Pikonable>& object);
    // Dispatched once when play begins: the entrance opens.
    pxe::util::signal::PxSignal0 sigStartGameplay;
};

}  // namespace states

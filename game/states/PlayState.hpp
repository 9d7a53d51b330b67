// PlayState: the state in which one level is played; here the part that level objects reach through
// Reg::playState: the player, the main tile map, the solid-cell grid, the groups and the door signal.
#pragma once

#include <memory>

#include "engine/PxState.hpp"
#include "engine/group/PxTypedGroup.hpp"
#include "engine/tile/PxTilemap.hpp"
#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/virtual/QelSprite.hpp"
#include "game/helpers/CollisionArray.hpp"

namespace states {

class PlayState : public pxe::PxState {
public:
    using Group = pxe::group::PxTypedGroup<pxe::PxBasic>;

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

    // Whenever a door that a switch controls reports a change.
    pxe::util::signal::PxSignal0 sigDoorChange;
};

}  // namespace states

// PlayState: the state in which one attempt at one level is played: it builds the level, runs its objects
// and the seven collision passes every step, and handles death, restart, the reset hold and the goal. Level
// objects reach it through IPlayWorld (states::playWorld()); states, the level builder and the tools through
// Reg::playState. Its members are defined in four files: PlayState.cpp (set-up), PlayStateUpdate.cpp (frame
// update and collision passes), PlayStateEnd.cpp (death, restart and level end) and PlayStateEffects.cpp
// (music, backdrops and effects).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxObject.hpp"
#include "engine/PxSprite.hpp"
#include "engine/PxState.hpp"
#include "engine/addons/display/PxBackdrop.hpp"
#include "engine/effects/PxTypedEmitter.hpp"
#include "engine/group/PxTypedGroup.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/system/PxQuadTree.hpp"
#include "engine/text/PxText.hpp"
#include "engine/tile/PxTilemap.hpp"
#include "engine/util/PxTimer.hpp"
#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/Dustcloud.hpp"
#include "game/entities/Explosion.hpp"
#include "game/entities/Pikon.hpp"
#include "game/entities/PikonPlat.hpp"
#include "game/entities/Player.hpp"
#include "game/entities/virtual/ControlButton.hpp"
#include "game/entities/virtual/Pikonable.hpp"
#include "game/entities/virtual/QelSprite.hpp"
#include "game/enums/Layers.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/states/IPlayLevel.hpp"
#include "game/states/IPlayWorld.hpp"

namespace entities {
class Goal;
}
namespace entities::virtuals {
class Enemy;
}
namespace helpers {
class HUD;
class Prompt;
class TiledLevel;
}  // namespace helpers

namespace states {

class PauseSubState;
class LevelStartSubState;
class LevelEndSubState;
class WorldEndSubState;
class AssistSubState;

class PlayState : public pxe::PxState, public IPlayLevel, public IPlayWorld {
public:
    using Group = pxe::group::PxTypedGroup<pxe::PxBasic>;
    using ObjectPtr = pxe::PxObjectPtr;

    // maxSize: the state's member limit; the game passes none.
    explicit PlayState(std::int32_t maxSize = 0);

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    void set_hasBeenReset(bool value) override { hasBeenReset = value; }

    // What level objects ask of it (IPlayWorld).
    std::shared_ptr<entities::Player> levelPlayer() const override { return player; }
    helpers::CollisionArray* solidCells() const override { return collisionArray.get(); }
    std::int32_t mainTileAt(std::int32_t column, std::int32_t row) const override;

    // Set-up (in create's order).
    void prepareCurrentStage();
    void setupLayers();
    void initGroups();
    void initPools();
    void addToLayer(const std::shared_ptr<pxe::PxBasic>& object, enums::Layers layer);
    void addEnemy(const std::shared_ptr<entities::virtuals::Enemy>& enemy);
    void addPikonable(const std::shared_ptr<entities::virtuals::Pikonable>& object);
    void hookUpSwitches();
    void hookUpTeleporters();
    void hookUpBalloons();
    void createHUD();
    void startGameplay();

    // Collision passes and their callbacks (the two objects in the order of the overlap call).
    // How a handler pushes the player out of an object (docs/design.md, "Collision rules the game adds"):
    // plain PxObject::separate where both may move and trade speeds or the other is immovable anyway (a
    // door, a charged block, any object without a case of its own); QEL::separateFirst where only the first
    // may move, whatever the other's own flag (the player on a block, a creature or a loose weapon; an object
    // on a solid); separateUnlessIntoWall where the other can push the player farther in one step than the
    // walls take back (a thrown barrel, a stuck weapon under a low ceiling). A new object picks by the same
    // cases.
    void performWorldCollision(const std::shared_ptr<entities::virtuals::QelSprite>& sprite);
    void handlePlayerWorldCollision(const ObjectPtr&, const ObjectPtr&) {}
    void handlePikonWorldCollision(const ObjectPtr& tilemap, const ObjectPtr& weapon);
    void handleWorldCollision(const ObjectPtr& tilemap, const ObjectPtr& object);
    void handlePlayerPikonCollision(const ObjectPtr& player_, const ObjectPtr& weapon);
    void handlePlayerCollision(const ObjectPtr& player_, const ObjectPtr& object);
    void handlePikonCollision(const ObjectPtr& weapon, const ObjectPtr& object);
    void handleSolidCollision(const ObjectPtr& object, const ObjectPtr& solid);
    // Separates the player from an object that shoves or lifts it, unless that would put the player into a
    // solid cell: then neither object keeps a trace of it, not even a touching flag.
    void separateUnlessIntoWall(const std::shared_ptr<entities::Player>& hero, const ObjectPtr& object);

    // Death, restart and the goal.
    void onPlayerKilled(const std::shared_ptr<entities::virtuals::QelSprite>& killed);
    // hasBeenReset set, then a fresh play state of this level at the next step.
    void restart();
    void endCurrentStage();
    void goToNext();
    void showResetPrompt(std::int32_t x, std::int32_t y);
    void hideResetPrompt();

    // Music, backdrops and effects.
    void loadMusic(std::int32_t world);
    void loadBackdrop(std::int32_t world);
    void prepareEffects();
    // One explosion at (x, y), from a dead member of the pool or a new one.
    void explode(double x, double y);
    // numExplosions 1: one blast at the sprite's centre. More: one at once at a random point of its box,
    // then numExplosions − 1 more at a second random point, 0.08 s apart (a later call restarts the chain).
    void explodeSprite(const std::shared_ptr<entities::virtuals::QelSprite>& sprite) override;
    void spawnDustCloud(const std::shared_ptr<entities::virtuals::QelSprite>& sprite);
    void spawnLandDustCloud(const std::shared_ptr<entities::virtuals::QelSprite>& sprite);
    void spawnTurnDustCloud(const std::shared_ptr<entities::virtuals::QelSprite>& sprite);
    // Resets the first dead platform of the pool to (x, y), or, with all in use, the first existing one.
    void spawnPikonPlatform(double x, double y);
    void onDoorChange(const std::shared_ptr<pxe::PxBasic>& door);
    void showSpongeTutorial();
    void updateCurrentSongString();
    void hideCurrentSong(double ignored = 0);
    void showCurrentSong() {}
    void nextSong();

    // Skips the level-start overlay of the next play state (a restart).
    static inline bool hasBeenReset = false;

    bool isInLevelSelect = false;
    std::shared_ptr<entities::Player> player;
    std::shared_ptr<entities::Pikon> pikon;
    std::shared_ptr<helpers::TiledLevel> _stage;
    std::shared_ptr<pxe::tile::PxTilemap> mainTileMapLayer;
    // Solid cells of the main tile map, copied when the level is built.
    std::shared_ptr<helpers::CollisionArray> collisionArray;
    std::shared_ptr<pxe::addons::display::PxBackdrop> _backdrop;
    std::shared_ptr<pxe::addons::display::PxBackdrop> _backdrop2;

    // Draw layers (see enums::Layers).
    std::shared_ptr<Group> _layerBackground;
    std::shared_ptr<Group> _layerEntities;
    std::shared_ptr<Group> _layerBehindTiles;
    std::shared_ptr<Group> _layerSpikes;

    std::shared_ptr<Group> poolPikons;
    std::shared_ptr<pxe::group::PxTypedGroup<entities::Explosion>> _poolExplosions =
        std::make_shared<pxe::group::PxTypedGroup<entities::Explosion>>();
    std::shared_ptr<pxe::group::PxTypedGroup<entities::PikonPlat>> _poolPikonPlats;

    // Collision groups: references only, never drawn.
    std::shared_ptr<Group> grpWorldColliders;
    std::shared_ptr<Group> grpPlayerColliders;
    std::shared_ptr<Group> grpCollectibles;
    std::shared_ptr<Group> grpPikonColliders;
    std::shared_ptr<Group> grpSwitches;
    std::shared_ptr<Group> grpSwitchables;
    std::shared_ptr<Group> grpTeleporters;
    std::shared_ptr<Group> grpEnemies;
    std::shared_ptr<Group> grpBalloons;
    std::shared_ptr<Group> grpBubbles;
    std::shared_ptr<Group> grpSolids;

    std::shared_ptr<Group> _grpHUD;
    std::shared_ptr<helpers::HUD> _HUD;
    // Seconds of play in this attempt.
    double _levelTime = 0;
    bool _trackingTime = false;
    bool _gotBigCoin = false;
    std::shared_ptr<pxe::effects::PxTypedEmitter> _pikonEmitter;
    // Paces the follow-up blasts of explodeSprite.
    std::shared_ptr<pxe::util::PxTimer> _explosionDelay = std::make_shared<pxe::util::PxTimer>();
    std::shared_ptr<pxe::effects::PxTypedEmitter> _dust;
    std::shared_ptr<entities::Dustcloud> _dustCloud;
    std::shared_ptr<pxe::group::PxTypedGroup<entities::Dustcloud>> _dustClouds;

    // Whenever a door that a switch controls reports a change.
    pxe::util::signal::PxSignal0 sigDoorChange;
    // Once, when play begins.
    pxe::util::signal::PxSignal0 sigStartGameplay;

    std::shared_ptr<entities::virtuals::ControlButton> _pickupPrompt;
    // Seconds of reset hold still needed.
    double _resetCounter = 0;
    std::shared_ptr<pxe::PxSprite> _resetOverlay;
    std::shared_ptr<PauseSubState> _subPause;
    std::shared_ptr<LevelStartSubState> _subStart;
    std::shared_ptr<LevelEndSubState> _subEnd;
    std::shared_ptr<WorldEndSubState> _subWorldEndSubState;
    std::shared_ptr<AssistSubState> _subHelp;
    bool _canPause = false;
    std::shared_ptr<entities::Goal> _theGoal;
    std::shared_ptr<entities::virtuals::ControlButton> _resetPrompt;
    std::shared_ptr<pxe::text::PxText> _resetMsg;
    std::vector<std::shared_ptr<helpers::Prompt>> _tutorialPrompts;
    std::vector<std::shared_ptr<helpers::Prompt>> _spongePrompts;
    std::vector<std::string> _musicArray;
    std::int32_t _currentSongIndex = 0;
    std::int32_t _songNum = -1;

    // ---- Unused: kept as the design has them; nothing in the game reads them ----
    // The goal's x and its y − 24.
    std::shared_ptr<pxe::math::PxPoint> _goalCoords;
    // The current song's name; never added to the state, so never shown.
    std::shared_ptr<pxe::text::PxText> _songHUD;
    // The first live member of grpSolids when the level was built.
    std::shared_ptr<pxe::PxBasic> dablock;

private:
    std::shared_ptr<PlayState> self();
    // A collision callback calling the handler on this state while it lives (held weakly).
    using PairHandler = void (PlayState::*)(const ObjectPtr&, const ObjectPtr&);
    pxe::system::PxQuadTree::NotifyCallback pairCallback(PairHandler method);
    // The tile index at (column, row) of the first collidable tile map; 0 outside it.
    std::int32_t collidableTileAt(std::int32_t column, std::int32_t row) const;
    void placeTutorialPrompts();
    void buildOverlays();
    void collisionPasses();
    void updateResetHold(double elapsed);
    void spawnCloud(const entities::virtuals::QelSprite& sprite, std::int32_t kind);
};

}  // namespace states

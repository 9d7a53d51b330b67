// PlayState, set-up: building the level, its layers, groups and pools, wiring its objects together, the HUD,
// the prompts and the overlays; and taking it all down again.
#include "game/states/PlayState.hpp"

#include <stdexcept>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/system/frontEnds/DebuggerFrontEnd.hpp"
#include "game/Reg.hpp"
#include "game/entities/Balloon.hpp"
#include "game/entities/Door.hpp"
#include "game/entities/Goal.hpp"
#include "game/entities/Teleporter.hpp"
#include "game/entities/virtual/Enemy.hpp"
#include "game/entities/virtual/Switch.hpp"
#include "game/entities/virtual/Switchable.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/HUD.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/Prompt.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/helpers/TiledLevel.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "game/states/AssistSubState.hpp"
#include "game/states/LevelEndSubState.hpp"
#include "game/states/LevelStartSubState.hpp"
#include "game/states/PauseSubState.hpp"
#include "game/states/WorldEndSubState.hpp"
#include "game/states/detail/PlayShared.hpp"

namespace states {

namespace {

using detail::as;
using detail::canBePickedUp;
using entities::Pikon;
using entities::Player;
using entities::virtuals::Pikonable;
using pxe::PxG;
using pxe::PxObject;

// Puts a level together and takes it down again. create() runs in a fixed order: groups and pools,
// tile map, loaded objects, the links between those objects, then the HUD, prompts and overlays.
// The groups are the shared state: loading fills them, and the hook-up methods search them in
// pairs by id or tile cell. Play begins either at once after a reset or through startGameplay(),
// which the start overlay's signal calls. The overlays outlive their closing, so destroy() takes
// them down.
constexpr double GOAL_LABEL_RISE = 24;  // px above the goal's y kept in _goalCoords
constexpr std::int32_t PLATFORMS = 3;

// Creates the group just when the pointer is null, so the set-up methods can run again, as they do
// from the constructor and then from prepareCurrentStage(), without losing members.
template <class G>
std::shared_ptr<G> ensure(std::shared_ptr<G>& group) {
    if (!group) group = std::make_shared<G>();
    return group;
}

}  // namespace

// Layers and groups exist from construction on, so objects can be added before create() runs. No
// signal is connected here, because self() is null until a shared_ptr owns the state.
PlayState::PlayState(std::int32_t maxSize) : PxState(maxSize) {
    setupLayers();
    initGroups();
    poolPikons = std::make_shared<Group>();
    _poolPikonPlats = std::make_shared<pxe::group::PxTypedGroup<entities::PikonPlat>>();
}

// The pointer does not own the state and is null while no play state is registered; create() sets
// Reg::playState and destroy() clears it.
IPlayWorld* playWorld() {
    return Reg::playState.get();
}

std::int32_t PlayState::mainTileAt(std::int32_t column, std::int32_t row) const {
    return mainTileMapLayer ? mainTileMapLayer->getTile(column, row) : 0;
}

std::shared_ptr<PlayState> PlayState::self() {
    return std::static_pointer_cast<PlayState>(weak_from_this().lock());
}

// ---- Set-up ----

void PlayState::create() {
    PxState::create();
    if (PxG::debugger) PxG::debugger->toggleKeys = {68};
    // Registered before anything is loaded, so playWorld() already finds this state while the
    // stage builds its objects.
    Reg::playState = self();
    prepareCurrentStage();
    _stage->loadEntities();
    _stage->loadPlayer();
    _stage->loadEnemies();
    // Without a start object there is no player to wire up: a clear error instead of a null access.
    if (!player)
        throw std::runtime_error("'player_start' object not found in " +
                                 Reg::levelManager->currentLevel->path);
    player->sigKilled.add({self(), &PlayState::onPlayerKilled});
    sigDoorChange.add({player, &Player::checkIfInSolid});
    dablock = grpSolids->getFirstAlive();
    // Doors first, carryable objects last: the player's overlap callbacks meet them in this order.
    grpPlayerColliders->sort([](std::int32_t order, const auto& a, const auto& b) {
        const auto key = [](const std::shared_ptr<pxe::PxBasic>& m) {
            if (as<entities::Door>(m)) return -1;
            return canBePickedUp(m) ? 1 : 0;
        };
        const auto ka = key(a), kb = key(b);
        // With order −1, a door (−1) against a plain object (0) gives −1 and comes first; the
        // other way round gives 1. Equal keys give 0.
        return ka < kb ? order : (ka > kb ? -order : 0);
    });

    pikon = std::make_shared<Pikon>();
    pikon->kill();
    player->givePikon(pikon);
    addToLayer(pikon, enums::Layers::entities);
    addToLayer(pikon->_slimeEmitter, enums::Layers::entities);
    // The three searches read the groups that the load calls filled, so they have to come after
    // them.
    hookUpSwitches();
    hookUpTeleporters();
    hookUpBalloons();
    prepareEffects();
    addToLayer(player, enums::Layers::entities);

    for (const std::shared_ptr<pxe::PxBasic>& member :
         {std::shared_ptr<pxe::PxBasic>(_layerBehindTiles),
          std::shared_ptr<pxe::PxBasic>(_stage->foregroundTiles),
          std::shared_ptr<pxe::PxBasic>(_layerBackground), std::shared_ptr<pxe::PxBasic>(_poolPikonPlats),
          std::shared_ptr<pxe::PxBasic>(_layerSpikes), std::shared_ptr<pxe::PxBasic>(_layerEntities),
          std::shared_ptr<pxe::PxBasic>(_pikonEmitter), std::shared_ptr<pxe::PxBasic>(_dust),
          std::shared_ptr<pxe::PxBasic>(_dustCloud), std::shared_ptr<pxe::PxBasic>(_dustClouds),
          std::shared_ptr<pxe::PxBasic>(_poolExplosions)})
        add(member);

    player->sigJumped.add({self(), &PlayState::spawnDustCloud});
    player->sigLanded.add({self(), &PlayState::spawnLandDustCloud});
    player->sigTurned.add({self(), &PlayState::spawnTurnDustCloud});
    if (Reg::statBox) player->sigKilled.add({Reg::statBox, &helpers::StatBox::countDeath});
    // addOnce() drops the connection after its first call, so later grabs don't show the tutorial
    // again.
    player->sigGrabbedItem.addOnce({self(), &PlayState::showSpongeTutorial});

    createHUD();
    _pickupPrompt = std::make_shared<entities::virtuals::ControlButton>(0, 0, enums::Actions::PIKON);
    add(_pickupPrompt);
    if (Reg::soundBank) Reg::soundBank->loadSounds();
    placeTutorialPrompts();

    _resetPrompt = std::make_shared<entities::virtuals::ControlButton>(0, 0, enums::Actions::RESET);
    _resetPrompt->setPressDuration("long");
    _resetPrompt->set_visible(false);
    _resetMsg = std::make_shared<pxe::text::PxText>(0, 0, 0, helpers::detail::localised("$CMD_RESET"));
    _resetMsg->set_visible(false);
    add(_resetPrompt);
    add(_resetMsg);

    _trackingTime = false;
    _resetCounter = Reg::RESET_DELAY;
    _resetOverlay = std::make_shared<pxe::PxSprite>();
    _resetOverlay->makeGraphic(PxG::width, PxG::height, Reg::COL_PINK);
    _resetOverlay->set_alpha(0);
    add(_resetOverlay);

    buildOverlays();
    if (PxG::camera) PxG::camera->follow(player, pxe::PxCameraFollowStyle::PLATFORMER);

    // After a reset the start overlay is skipped. Its signal and close callback would otherwise
    // start the clock and allow pausing, so both flags are set here.
    if (hasBeenReset) {
        sigStartGameplay.dispatch();
        hasBeenReset = false;
        _trackingTime = true;
        _canPause = true;
    } else {
        persistentUpdate = true;
        openSubState(_subStart);
    }

    _songHUD = std::make_shared<pxe::text::PxText>(0, PxG::height - 16, 0, std::string("SONG"));
    _musicArray = {"assets/music/TrialOfSpikes.ogg", "assets/music/ArcadeJam.ogg",
                   "assets/music/DontFallOffTheClouds.ogg", "assets/music/EightBitNinjas.ogg",
                   "assets/music/RadioKid.ogg"};
    _songNum = static_cast<std::int32_t>(_musicArray.size());
    loadMusic(Reg::levelManager->currentPaletteIndex);

    // With several goals the last one in the group wins; one at y = 200 stores 176. Without a goal
    // both fields stay as they were.
    for (const auto& member : grpPlayerColliders->members()) {
        if (auto goal = as<entities::Goal>(member)) {
            _theGoal = goal;
            _goalCoords = std::make_shared<pxe::math::PxPoint>(goal->x, goal->y - GOAL_LABEL_RISE);
        }
    }
}

// initGroups() comes before initPools(), which adds its platforms to grpPlayerColliders, and both
// come before the level, which receives this state.
void PlayState::prepareCurrentStage() {
    setupLayers();
    initGroups();
    initPools();
    if (!Reg::levelManager || !Reg::levelManager->currentLevel)
        throw std::runtime_error("PlayState: no current level to play");
    _stage = std::make_shared<helpers::TiledLevel>(Reg::levelManager->currentLevel->path, *this);
    mainTileMapLayer = _stage->mainTileMap;
    collisionArray = std::make_shared<helpers::CollisionArray>(*mainTileMapLayer);
    loadBackdrop(Reg::levelManager->currentPaletteIndex);
}

void PlayState::setupLayers() {
    ensure(_layerEntities);
    ensure(_layerBackground);
    ensure(_layerBehindTiles);
    ensure(_layerSpikes);
}

void PlayState::initGroups() {
    // Takes the address of each member, since ensure() has to fill the member itself; a copied
    // pointer would leave it null.
    for (auto* group :
         {&grpWorldColliders, &grpPlayerColliders, &grpPikonColliders, &grpCollectibles, &grpSwitches,
          &grpSwitchables, &grpTeleporters, &grpEnemies, &grpBalloons, &grpBubbles, &grpSolids})
        ensure(*group);
}

void PlayState::initPools() {
    ensure(poolPikons);
    ensure(_poolPikonPlats);
    // The platforms are created dead and wait in the pool, already registered as player colliders.
    // Each call adds three more, so one call per state is enough.
    for (std::int32_t i = 0; i < PLATFORMS; ++i) {
        auto platform = std::make_shared<entities::PikonPlat>();
        platform->kill();
        _poolPikonPlats->add(platform);
        grpPlayerColliders->add(platform);
    }
}

void PlayState::addToLayer(const std::shared_ptr<pxe::PxBasic>& object, enums::Layers layer) {
    switch (layer) {
        case enums::Layers::background:
            _layerBackground->add(object);
            break;
        case enums::Layers::behindTiles:
            _layerBehindTiles->add(object);
            break;
        case enums::Layers::entities:
            _layerEntities->add(object);
            break;
        case enums::Layers::spikes:
            _layerSpikes->add(object);
            break;
    }
}

// explosive is read here once, so it has to be set before the enemy is added; a later change
// connects nothing.
void PlayState::addEnemy(const std::shared_ptr<entities::virtuals::Enemy>& enemy) {
    if (!enemy) return;
    if (enemy->explosive) enemy->sigKilled.add({self(), &PlayState::explodeSprite});
    for (const auto& group : {grpEnemies, grpPikonColliders, grpPlayerColliders, grpWorldColliders})
        group->add(enemy);
}

void PlayState::addPikonable(const std::shared_ptr<Pikonable>& object) {
    if (object && object->explosive) object->sigKilled.add({self(), &PlayState::explodeSprite});
}

// Compares every switch with every switchable, so one switch can drive several targets: id 3
// reaches all targets of id 3 and none of id 4. Doors also report their changes to onDoorChange().
void PlayState::hookUpSwitches() {
    for (const auto& s : grpSwitches->members()) {
        const auto flick = as<entities::virtuals::Switch>(s);
        if (!flick) continue;
        for (const auto& t : grpSwitchables->members()) {
            const auto target = as<entities::virtuals::Switchable>(t);
            if (!target || target->_switchID != flick->_switchID) continue;
            target->assignSwitch(flick);
            if (as<entities::Door>(target)) target->sigChanged.add({self(), &PlayState::onDoorChange});
        }
    }
}

// A teleporter without a partner returns itself. For A and B of one id, A first meets itself,
// which changes nothing, then B, and both are set. The test fails from then on, so the rest of A's
// round and all of B's are skipped.
void PlayState::hookUpTeleporters() {
    for (const auto& a : grpTeleporters->members()) {
        const auto first = as<entities::Teleporter>(a);
        if (!first) continue;
        for (const auto& b : grpTeleporters->members()) {
            const auto second = as<entities::Teleporter>(b);
            // Its own partner counts as none, so a later teleporter of the id pairs with it both ways.
            if (!second || first->get_partner() != first || second->_ID != first->_ID) continue;
            first->setPartner(second);
            second->setPartner(first);
        }
    }
}

void PlayState::hookUpBalloons() {
    for (const auto& b : grpBalloons->members()) {
        const auto balloon = as<entities::Balloon>(b);
        if (!balloon) continue;
        const auto cell = balloon->get_tileCoords();
        for (const auto& o : grpPikonColliders->members()) {
            const auto item = as<Pikonable>(o);
            if (!item) continue;
            const auto below = item->get_tileCoords();
            // Rows count downwards: a balloon in cell (5, 3) takes the item in (5, 4), since 4 − 1
            // = 3.
            if (below.x == cell.x && below.y - 1 == cell.y) balloon->assignItem(item);
        }
    }
}

void PlayState::createHUD() {
    ensure(_grpHUD);
    if (!_HUD) _HUD = std::make_shared<helpers::HUD>(_grpHUD);
    _HUD->createLevelDisplay();
    if (Reg::get_timeAttackOn()) {
        _HUD->createTimer();
        _HUD->createBestTime();
    }
    // Runs after the timers are made so that they too are pinned to the screen and don't scroll
    // with the level.
    for (const auto& member : _grpHUD->members())
        if (auto object = as<PxObject>(member)) object->scrollFactor->set(0, 0);
    if (!isInLevelSelect) add(_grpHUD);
}

void PlayState::placeTutorialPrompts() {
    const auto& levels = *Reg::levelManager;
    if (helpers::Controller::get_buttonsRemapped() || Reg::get_timeAttackOn() ||
        levels.currentWorldIndex != 0 || levels.currentLevelIndex != 0)
        return;
    using helpers::detail::localised;
    _tutorialPrompts = {
        std::make_shared<helpers::Prompt>(enums::Actions::JUMP, localised("$CMD_JUMP")),
        std::make_shared<helpers::Prompt>(enums::Actions::PIKON, localised("$CMD_PIKON")),
        std::make_shared<helpers::Prompt>(enums::Actions::RESET, localised("$CMD_RESET"), "long")};
    const auto& first = *_tutorialPrompts.front();
    // The column's left edge comes from the first prompt and serves all three: 416 − 40 − 60 gives
    // x = 316. With prompts 16 px high, y runs 4, 22, 40.
    const double x = PxG::width - first.get_width() - first._text->get_width();
    double y = 4;
    for (const auto& prompt : _tutorialPrompts) {
        prompt->set_x(x);
        prompt->set_y(y);
        y += prompt->get_height() + 2;
        add(prompt);
    }
}

void PlayState::buildOverlays() {
    // A closed overlay is kept, so the pause menu can be opened again without being rebuilt.
    destroySubStates = false;
    _subPause = std::make_shared<PauseSubState>();
    _subPause->closeCallback = [] {
        if (Reg::soundBank) Reg::soundBank->resumeMusic();
    };
    const std::weak_ptr<PlayState> weak = self();
    // Quitting still counts the time spent in this level: a total of 100 with a level time of 20
    // is registered as 120.
    _subPause->sigPickedExit.add([weak] {
        const auto play = weak.lock();
        if (!play || !Reg::statBox) return;
        Reg::statBox->totalStagePlayTime += play->_levelTime;
        Reg::statBox->registerStats(Reg::statBox->totalStagePlayTime, false);
    });
    _subHelp = AssistSubState::make();
    _subStart = std::make_shared<LevelStartSubState>();
    // Pausing stays blocked until the start overlay has closed. The overlay is not needed again,
    // and with destroySubStates off it has to be destroyed by hand.
    _subStart->closeCallback = [weak] {
        const auto play = weak.lock();
        if (!play) return;
        play->_canPause = true;
        if (play->_subStart) play->_subStart->destroy();
    };
    _subStart->sigAlmostDone.add({self(), &PlayState::startGameplay});
    _subEnd = std::make_shared<LevelEndSubState>();
    _subEnd->closeCallback = [weak] {
        if (const auto play = weak.lock()) play->goToNext();
    };
    _subWorldEndSubState = std::make_shared<WorldEndSubState>();
}

void PlayState::startGameplay() {
    sigStartGameplay.dispatch();
    hasBeenReset = false;
    _trackingTime = true;
}

void PlayState::destroy() {
    // A following play state may already have registered itself, and its entry must stay.
    if (Reg::playState.get() == this) Reg::playState = nullptr;
    sigDoorChange.destroy();
    sigStartGameplay.destroy();
    // A pending explosion delay must not fire into a state that is being taken down.
    if (_explosionDelay) _explosionDelay->cancel();
    // These overlays were kept after closing, so they are destroyed here, except one still open in
    // subState, which is left to the base class.
    for (const auto& overlay : std::vector<std::shared_ptr<pxe::PxSubState>>{_subPause, _subStart, _subEnd,
                                                                             _subWorldEndSubState, _subHelp})
        if (overlay && overlay != subState) overlay->destroy();
    PxState::destroy();
}

}  // namespace states

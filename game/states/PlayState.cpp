// PlayState: level set-up, the frame update with its collision passes, death, restart, the goal, and the
// music, backdrops and effects of a level.
#include "game/states/PlayState.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/system/frontEnds/DebuggerFrontEnd.hpp"
#include "engine/tweens/PxEase.hpp"
#include "engine/tweens/PxTween.hpp"
#include "game/Reg.hpp"
#include "game/entities/Balloon.hpp"
#include "game/entities/Barrel.hpp"
#include "game/entities/BarrierPlayer.hpp"
#include "game/entities/BigCoin.hpp"
#include "game/entities/Block.hpp"
#include "game/entities/Bouncepad.hpp"
#include "game/entities/Bubble.hpp"
#include "game/entities/ChargeBlock.hpp"
#include "game/entities/Door.hpp"
#include "game/entities/DoubleSpikes.hpp"
#include "game/entities/Goal.hpp"
#include "game/entities/Spikes.hpp"
#include "game/entities/Sponge.hpp"
#include "game/entities/Teleporter.hpp"
#include "game/entities/enemies/Bullet.hpp"
#include "game/entities/enemies/Platformer.hpp"
#include "game/entities/enemies/Sparkball.hpp"
#include "game/entities/virtual/Collectible.hpp"
#include "game/entities/virtual/Enemy.hpp"
#include "game/entities/virtual/Switch.hpp"
#include "game/entities/virtual/Switchable.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/HUD.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/Prompt.hpp"
#include "game/helpers/QEL.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/helpers/TiledLevel.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "game/states/AssistSubState.hpp"
#include "game/states/LevelEndSubState.hpp"
#include "game/states/LevelStartSubState.hpp"
#include "game/states/PauseSubState.hpp"
#include "game/states/WorldEndSubState.hpp"
#include "kit/Int32.hpp"
#include "kit/Stage.hpp"

namespace states {

namespace {

using entities::Pikon;
using entities::Player;
using entities::virtuals::Pikonable;
using entities::virtuals::QelSprite;
using enums::PikonEffects;
using helpers::QEL;
using pxe::PxG;
using pxe::PxObject;

constexpr double EXPLOSION_INTERVAL = 0.08;  // seconds between the blasts of one object
constexpr double FIRST_RESET_SECOND = 1;     // seconds of level time before the reset hold counts
constexpr double GOAL_MARGIN = 4;            // px the player's centre must be inside each side of the goal
constexpr double GOAL_RISE = 16;             // px the player rises into the goal
constexpr double GOAL_RISE_SECONDS = 0.6;
constexpr double GOAL_LABEL_RISE = 24;  // px above the goal's y kept in _goalCoords
constexpr std::int32_t SPARKS = 3;
constexpr double SPARK_SPEED = 100;  // px/s against the flight
constexpr double SPARK_SPREAD = 160;
constexpr std::int32_t DUST_CLOUDS = 3;
constexpr std::int32_t EXPLOSIONS = 5;
constexpr std::int32_t PLATFORMS = 3;
constexpr std::int32_t DEATHS_PER_HELP = 5;
constexpr const char* MUSIC_DIR = "assets/music/";
constexpr pxe::util::PxColor WHITE = static_cast<std::int32_t>(0xFFFFFFFFu);

template <class T>
std::shared_ptr<T> as(const std::shared_ptr<pxe::PxBasic>& object) {
    return std::dynamic_pointer_cast<T>(object);
}

// Whether the player may take the object now; objects that cannot be carried at all count as false.
bool canBePickedUp(const std::shared_ptr<pxe::PxBasic>& object) {
    const auto item = as<Pikonable>(object);
    return item && item->get_canBePickedUp();
}

std::int32_t signOf(double value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

template <class G>
std::shared_ptr<G> ensure(std::shared_ptr<G>& group) {
    if (!group) group = std::make_shared<G>();
    return group;
}

}  // namespace

PlayState::PlayState(std::int32_t maxSize) : PxState(maxSize) {
    setupLayers();
    initGroups();
    poolPikons = std::make_shared<Group>();
    _poolPikonPlats = std::make_shared<pxe::group::PxTypedGroup<entities::PikonPlat>>();
}

std::shared_ptr<PlayState> PlayState::self() {
    return std::static_pointer_cast<PlayState>(weak_from_this().lock());
}

// ---- Set-up ----

void PlayState::create() {
    PxState::create();
    if (PxG::debugger) PxG::debugger->toggleKeys = {68};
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
        return ka < kb ? order : (ka > kb ? -order : 0);
    });

    pikon = std::make_shared<Pikon>();
    pikon->kill();
    player->givePikon(pikon);
    addToLayer(pikon, enums::Layers::entities);
    addToLayer(pikon->_slimeEmitter, enums::Layers::entities);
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

    for (const auto& member : grpPlayerColliders->members()) {
        if (auto goal = as<entities::Goal>(member)) {
            _theGoal = goal;
            _goalCoords = std::make_shared<pxe::math::PxPoint>(goal->x, goal->y - GOAL_LABEL_RISE);
        }
    }
}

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
    for (auto* group :
         {&grpWorldColliders, &grpPlayerColliders, &grpPikonColliders, &grpCollectibles, &grpSwitches,
          &grpSwitchables, &grpTeleporters, &grpEnemies, &grpBalloons, &grpBubbles, &grpSolids})
        ensure(*group);
}

void PlayState::initPools() {
    ensure(poolPikons);
    ensure(_poolPikonPlats);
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

void PlayState::addEnemy(const std::shared_ptr<entities::virtuals::Enemy>& enemy) {
    if (!enemy) return;
    if (enemy->explosive) enemy->sigKilled.add({self(), &PlayState::explodeSprite});
    for (const auto& group : {grpEnemies, grpPikonColliders, grpPlayerColliders, grpWorldColliders})
        group->add(enemy);
}

void PlayState::addPikonable(const std::shared_ptr<Pikonable>& object) {
    if (object && object->explosive) object->sigKilled.add({self(), &PlayState::explodeSprite});
}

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
    destroySubStates = false;
    _subPause = std::make_shared<PauseSubState>();
    _subPause->closeCallback = [] {
        if (Reg::soundBank) Reg::soundBank->resumeMusic();
    };
    const std::weak_ptr<PlayState> weak = self();
    _subPause->sigPickedExit.add([weak] {
        const auto play = weak.lock();
        if (!play || !Reg::statBox) return;
        Reg::statBox->totalStagePlayTime += play->_levelTime;
        Reg::statBox->registerStats(Reg::statBox->totalStagePlayTime, false);
    });
    _subHelp = AssistSubState::make();
    _subStart = std::make_shared<LevelStartSubState>();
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
    if (Reg::playState.get() == this) Reg::playState = nullptr;
    sigDoorChange.destroy();
    sigStartGameplay.destroy();
    if (_explosionDelay) _explosionDelay->cancel();
    for (const auto& overlay : std::vector<std::shared_ptr<pxe::PxSubState>>{_subPause, _subStart, _subEnd,
                                                                             _subWorldEndSubState, _subHelp})
        if (overlay && overlay != subState) overlay->destroy();
    PxState::destroy();
}

// ---- Frame update ----

void PlayState::update(double elapsed) {
    PxState::update(elapsed);
    if (helpers::Controller::justPressedPause() && _canPause) {
        persistentUpdate = false;
        if (Reg::soundBank) Reg::soundBank->pauseMusic();
        openSubState(_subPause);
    }
    updateResetHold(elapsed);
    if (_trackingTime) {
        _levelTime += elapsed;
        if (_HUD) _HUD->updateTimer(_levelTime);
    }
    collisionPasses();
    if (_dust && player) {
        _dust->setPosition(player->x + 6, player->y + player->height);
        if (!player->isWalking)
            _dust->emitting = false;
        else if (!_dust->emitting)
            _dust->launchAngle.set(-90, -90);
    }
    if (_pickupPrompt && player) {
        _pickupPrompt->set_x(player->x);
        _pickupPrompt->set_y(player->y - 20);
        _pickupPrompt->set_visible(!player->get__carryingItem() && player->get_isInGrabRange());
    }
}

void PlayState::updateResetHold(double elapsed) {
    // A player already in the goal has finished the level: restarting it would throw the win away.
    if (player && player->inGoal) return;
    if (helpers::Controller::pressedReset() && _levelTime >= FIRST_RESET_SECOND) {
        _resetCounter -= elapsed;
        if (_resetOverlay) _resetOverlay->set_alpha(1 - _resetCounter / Reg::RESET_DELAY);
        if (_resetCounter <= 0) restart();
    } else if (helpers::Controller::justReleasedReset()) {
        _resetCounter = Reg::RESET_DELAY;
        if (_resetOverlay) _resetOverlay->set_alpha(0);
    }
}

void PlayState::collisionPasses() {
    if (_stage) {
        if (player) _stage->collideWithLevel(player, pairCallback(&PlayState::handlePlayerWorldCollision));
        if (pikon) _stage->collideWithLevel(pikon, pairCallback(&PlayState::handlePikonWorldCollision));
        grpWorldColliders->forEach([this](const std::shared_ptr<pxe::PxBasic>& member) {
            if (auto sprite = as<QelSprite>(member)) performWorldCollision(sprite);
        });
    }
    PxG::overlap(player, pikon, pairCallback(&PlayState::handlePlayerPikonCollision), &QEL::tryCol);
    PxG::overlap(player, grpPlayerColliders, pairCallback(&PlayState::handlePlayerCollision), &QEL::tryCol);
    PxG::overlap(pikon, grpPikonColliders, pairCallback(&PlayState::handlePikonCollision), &QEL::tryCol);
    PxG::overlap(grpPikonColliders, grpSolids, pairCallback(&PlayState::handleSolidCollision), &QEL::tryCol);
}

void PlayState::performWorldCollision(const std::shared_ptr<QelSprite>& sprite) {
    if (!sprite || !sprite->canCollideWithWorld || !_stage) return;
    _stage->collideWithLevel(sprite, pairCallback(&PlayState::handleWorldCollision));
}

pxe::system::PxQuadTree::NotifyCallback PlayState::pairCallback(PairHandler method) {
    const std::weak_ptr<PlayState> weak = self();
    return [weak, method](const ObjectPtr& a, const ObjectPtr& b) {
        if (const auto play = weak.lock()) ((*play).*method)(a, b);
    };
}

std::int32_t PlayState::collidableTileAt(std::int32_t column, std::int32_t row) const {
    if (!_stage || !_stage->collidableTileLayers || _stage->collidableTileLayers->empty()) return 0;
    const auto& map = *_stage->collidableTileLayers->front();
    if (column < 0 || row < 0 || column >= map.widthInTiles || row >= map.heightInTiles) return 0;
    return map.getTile(column, row);
}

void PlayState::handlePikonWorldCollision(const ObjectPtr&, const ObjectPtr& object) {
    const auto weapon = std::dynamic_pointer_cast<Pikon>(object);
    if (!weapon) return;
    const auto column = kit::toInt32((weapon->get_tip() + weapon->dir * 8) / Reg::TILE_WIDTH);
    const auto rowA = kit::toInt32(weapon->y / Reg::TILE_HEIGHT);
    const auto rowB = kit::toInt32((weapon->y + 2) / Reg::TILE_HEIGHT);
    const auto a = collidableTileAt(column, rowA);
    const auto b = collidableTileAt(column, rowB);
    const auto t = std::max(a, b);
    if (a == 0)
        weapon->set_y(rowB * Reg::TILE_HEIGHT);
    else if (b == 0)
        weapon->set_y(rowB * Reg::TILE_HEIGHT - 2);
    if ((t < 1 || t > 16) && weapon->activeEffect != PikonEffects::STICK) {
        if (t > 32) {
            weapon->onIce = true;
            weapon->getStuck();
        } else {
            weapon->bonk();
        }
        return;
    }
    if (_pikonEmitter) {
        _pikonEmitter->setPosition(weapon->get_tip(), weapon->y);
        _pikonEmitter->velocity.set(-SPARK_SPEED * weapon->dir, -SPARK_SPREAD, -SPARK_SPEED * weapon->dir,
                                    SPARK_SPREAD);
        _pikonEmitter->start(true, 0.1, SPARKS);
    }
    weapon->getStuck();
    if (weapon->activeEffect == PikonEffects::PLAT) spawnPikonPlatform(weapon->x, weapon->y);
}

void PlayState::handleWorldCollision(const ObjectPtr& tilemap, const ObjectPtr& object) {
    if (const auto bullet = as<entities::Bullet>(object))
        bullet->kill();
    else if (const auto bubble = as<entities::Bubble>(object))
        bubble->burst();
    else
        PxG::overlap(tilemap, object, nullptr, &PxObject::separate);
}

void PlayState::handlePlayerPikonCollision(const ObjectPtr& player_, const ObjectPtr& object) {
    const auto hero = std::dynamic_pointer_cast<Player>(player_);
    const auto weapon = std::dynamic_pointer_cast<Pikon>(object);
    if (!hero || !weapon) return;
    const bool spring = weapon->activeEffect == PikonEffects::SPRING;
    if (!weapon->stuck) {
        const double tip = weapon->get_tip();
        if (weapon->velocity->x != 0 && hero->x < tip && tip < hero->x + hero->width) {
            hero->defeat();
            return;
        }
        if (!spring) QEL::separateFirst(hero, weapon);
        return;
    }
    if (spring) {
        weapon->spring();
        hero->bounce();
    } else {
        QEL::separateFirst(hero, weapon);
    }
}

void PlayState::handlePlayerCollision(const ObjectPtr& player_, const ObjectPtr& object) {
    const auto hero = std::dynamic_pointer_cast<Player>(player_);
    if (!hero || !object) return;
    if (const auto collectible = as<entities::virtuals::Collectible>(object)) {
        collectible->collect();
        if (as<entities::BigCoin>(object)) _gotBigCoin = true;
        return;
    }
    if (canBePickedUp(object)) {
        hero->_overlapItem = as<Pikonable>(object);
        if (const auto sponge = as<entities::Sponge>(object); sponge && sponge->isOnFloor) {
            const double left = hero->x, right = hero->x + hero->width;
            const bool overlapsX =
                (left > sponge->x && left < sponge->x + sponge->width) ||
                (left <= sponge->x && right > sponge->x && right < sponge->x + sponge->width);
            const double heroCentre = hero->x + hero->fixCenterH;
            const double spongeCentre = sponge->x + sponge->fixCenterH;
            if (hero->y + hero->height > sponge->y && overlapsX && hero->velocity->y > 0 &&
                std::abs(heroCentre - spongeCentre) <= 4) {
                hero->bounce();
                sponge->trigger();
            }
        }
        return;
    }
    if (const auto pad = as<entities::Bouncepad>(object)) {
        hero->bounce();
        pad->trigger();
    } else if (const auto bubble = as<entities::Bubble>(object)) {
        hero->bubbleBounce();
        bubble->burst();
    } else if (const auto charge = as<entities::ChargeBlock>(object)) {
        if (charge->_charged) PxObject::separate(hero, charge);
    } else if (as<entities::Block>(object)) {
        hero->checkIfSquashed();
        QEL::separateFirst(hero, object);
    } else if (const auto goal = as<entities::Goal>(object)) {
        const double centre = hero->x + hero->width * 0.5;
        if (centre >= goal->x + GOAL_MARGIN && centre <= goal->x + goal->width - GOAL_MARGIN) {
            hero->lockControls();
            endCurrentStage();
        }
    } else if (as<entities::enemies::Platformer>(object) || as<entities::Barrel>(object)) {
        QEL::separateFirst(hero, object);
    } else if (as<entities::Spikes>(object) || as<entities::DoubleSpikes>(object)) {
        hero->defeat();
    } else if (const auto bullet = as<entities::Bullet>(object)) {
        hero->defeat();
        bullet->kill();
    } else if (as<entities::virtuals::Enemy>(object) || as<entities::BarrierPlayer>(object)) {
        hero->defeat();
    } else {
        PxObject::separate(hero, object);
    }
}

void PlayState::handlePikonCollision(const ObjectPtr& object, const ObjectPtr& other) {
    const auto weapon = std::dynamic_pointer_cast<Pikon>(object);
    const auto target = std::dynamic_pointer_cast<Pikonable>(other);
    if (!weapon || !target || !target->canCollideWithPikon) return;
    if (as<entities::Sparkball>(other)) weapon->bonk();
    const bool moving = weapon->velocity->x != 0;
    if (weapon->stuck && !moving) {
        QEL::separateFirst(target, weapon);
        if (weapon->activeEffect == PikonEffects::SPRING && target->_canBounce) {
            target->bounce();
            weapon->spring();
        }
        return;
    }
    if (signOf(target->x - weapon->x) != weapon->dir) return;
    if (moving) target->hitWith(weapon);
    if (target->sticky) {
        PxObject::separateX(weapon, target);
        weapon->getStuck();
        return;
    }
    if (target->canBeSkewered && !weapon->stuck) {
        weapon->skewer(target);
        return;
    }
    if (const auto teleporter = as<entities::Teleporter>(other)) {
        if (!weapon->stuck) teleporter->teleport(weapon);
        return;
    }
    if (target->killedOnImpact) return;
    if (target->bonks)
        weapon->bonk();
    else
        PxObject::separate(weapon, target);
}

void PlayState::handleSolidCollision(const ObjectPtr& object, const ObjectPtr& solid) {
    if (!object || !solid || typeid(*object) == typeid(*solid)) return;
    const auto item = as<Pikonable>(object);
    if (as<entities::Balloon>(object)) return;
    if (const auto bubble = as<entities::Bubble>(object)) {
        bubble->burst();
        return;
    }
    if (const auto pad = as<entities::Bouncepad>(solid)) {
        if (item && item->_canBounce) {
            item->bounce();
            pad->trigger();
        }
        return;
    }
    if (const auto sponge = as<entities::Sponge>(solid); sponge && item && item->_canBounce) {
        if (item->velocity->y > 0) {
            item->bounce();
            sponge->trigger();
        }
        return;
    }
    QEL::separateFirst(object, solid);
}

// ---- Death, restart and the goal ----

void PlayState::onPlayerKilled(const std::shared_ptr<QelSprite>&) {
    if (_trackingTime && Reg::statBox) Reg::statBox->totalStagePlayTime += _levelTime;
    const auto& level = Reg::levelManager->currentLevel;
    const auto deaths = Reg::statBox ? Reg::statBox->_currentDeaths : 0;
    if (level && !level->beat && deaths > 0 && deaths % DEATHS_PER_HELP == 0) {
        openSubState(_subHelp);
        return;
    }
    restart();
}

void PlayState::restart() {
    hasBeenReset = true;
    PxG::resetState();
}

void PlayState::endCurrentStage() {
    if (player->inGoal) return;
    _trackingTime = false;
    player->inGoal = true;
    _canPause = false;
    persistentUpdate = true;
    auto& levels = *Reg::levelManager;
    if (levels.isCurrentLevelLastInWorld())
        openSubState(_subWorldEndSubState);
    else
        openSubState(_subEnd);
    auto& level = *levels.currentLevel;
    if (Reg::get_timeAttackOn()) {
        Reg::totalTime += _levelTime;
        if (level.time > _levelTime || level.time == 0) level.time = _levelTime;
    }
    if (Reg::statBox) {
        Reg::statBox->totalStagePlayTime += _levelTime;
        Reg::statBox->registerStats(Reg::statBox->totalStagePlayTime, true);
    }
    levels.unskipCurentLevel();
    level.beat = true;
    level.gotCoin = level.gotCoin || _gotBigCoin;
    if (levels.get_allRegularLevelsBeat()) Reg::unlockedTimeattack = true;
    Reg::saveGame();
    pxe::tweens::PxTween::tween(player, {{"y", player->y - GOAL_RISE}}, GOAL_RISE_SECONDS,
                                {.onComplete = [](pxe::tweens::PxTween&) {}});
}

void PlayState::goToNext() {
    Reg::levelManager->loadNextLevel();
}

void PlayState::showResetPrompt(std::int32_t x, std::int32_t y) {
    _resetPrompt->set_x(x);
    _resetPrompt->set_y(y);
    _resetMsg->set_x(_resetPrompt->x + _resetPrompt->width + 2);
    _resetMsg->set_y(_resetPrompt->y + _resetPrompt->height * 0.5 - _resetMsg->height * 0.5);
    _resetPrompt->set_visible(true);
    _resetMsg->set_visible(true);
}

void PlayState::hideResetPrompt() {
    _resetPrompt->set_visible(false);
    _resetMsg->set_visible(false);
}

// ---- Music, backdrops and effects ----

void PlayState::loadMusic(std::int32_t world) {
    std::string name = "TrialOfSpikes";
    if (world == 1) name = "DontFallOffTheClouds";
    if (world == 2) name = "RadioKid";
    if (world == 3) name = "EightBitNinjas";
    const std::string id = MUSIC_DIR + name + ".ogg";
    const auto found = std::find(_musicArray.begin(), _musicArray.end(), id);
    _currentSongIndex =
        found == _musicArray.end() ? -1 : static_cast<std::int32_t>(found - _musicArray.begin());
    if (Reg::soundBank) Reg::soundBank->playMusic(id);
}

void PlayState::loadBackdrop(std::int32_t world) {
    using pxe::addons::display::PxBackdrop;
    struct Look {
        const char* image;
        double vx, vy, alpha;
    };
    const auto make = [this](const Look& look) {
        auto backdrop = std::make_shared<PxBackdrop>(std::string(look.image));
        backdrop->velocity->set(look.vx, look.vy);
        backdrop->set_alpha(look.alpha);
        add(backdrop);
        return backdrop;
    };
    const auto windowColour = [](std::uint32_t argb) {
        if (auto* stage = PxG::get_stage()) stage->setColor(argb);
    };
    switch (world) {
        case 1:
            set_bgColor(static_cast<std::int32_t>(0xFF1D2B53u));
            _backdrop = make({"assets/images/bg1_b.png", 0, 8, 0.4});
            _backdrop2 = make({"assets/images/bg1_f.png", 0, 12, 0.6});
            windowColour(0xFF7E2553u);
            break;
        case 2:
            set_bgColor(static_cast<std::int32_t>(0xFF5F574Fu));
            _backdrop = make({"assets/images/bg2_f.png", 0, 0, 1});
            _backdrop2 = make({"assets/images/bg2_f.png", 0, 0, 1});
            windowColour(0xFF5F574Fu);
            break;
        case 3:
            set_bgColor(static_cast<std::int32_t>(0xFF1D2B53u));
            _backdrop = make({"assets/images/space_b.png", -5, 0, 1});
            _backdrop2 = make({"assets/images/space_f.png", -10, 0, 1});
            windowColour(0xFF1D2B53u);
            break;
        case 4:
            set_bgColor(static_cast<std::int32_t>(0xFF000000u));
            _backdrop = make({"assets/images/bg4_f.png", 0, 0, 1});
            _backdrop2 = make({"assets/images/bg4_f.png", 0, 0, 1});
            windowColour(0xFF000000u);
            break;
        default:
            _backdrop = make({"assets/images/bg1.png", 0, 0, 1});
            break;
    }
}

void PlayState::prepareEffects() {
    _pikonEmitter = std::make_shared<pxe::effects::PxTypedEmitter>();
    _pikonEmitter->makeParticles(2, 2, WHITE, 6);
    _pikonEmitter->lifespan.set(0.1);
    _pikonEmitter->launchMode = pxe::effects::PxEmitterMode::SQUARE;
    _pikonEmitter->velocity.set(-SPARK_SPEED, -SPARK_SPREAD, -SPARK_SPEED, SPARK_SPREAD);

    _dust = std::make_shared<pxe::effects::PxTypedEmitter>();
    _dust->makeParticles(2, 2, WHITE, 10);
    _dust->lifespan.set(0.6);
    _dust->launchAngle.set(-90, -90);
    _dust->speed.set(20, 20);
    _dust->acceleration.set(0, 0, 0, 0, 0, 100, 0, 200);

    _dustCloud = std::make_shared<entities::Dustcloud>();
    _dustCloud->kill();
    _dustClouds = std::make_shared<pxe::group::PxTypedGroup<entities::Dustcloud>>();
    for (std::int32_t i = 0; i < DUST_CLOUDS; ++i) _dustClouds->add(std::make_shared<entities::Dustcloud>());
    for (std::int32_t i = 0; i < EXPLOSIONS; ++i) {
        auto explosion = std::make_shared<entities::Explosion>();
        explosion->kill();
        _poolExplosions->add(explosion);
    }
    _explosionDelay = std::make_shared<pxe::util::PxTimer>();
    for (const auto& member : grpWorldColliders->members())
        if (const auto spikes = as<entities::DoubleSpikes>(member))
            spikes->sigLanded.add({self(), &PlayState::spawnDustCloud});
}

void PlayState::explode(double x, double y) {
    const auto explosion = _poolExplosions->recycle([] { return std::make_shared<entities::Explosion>(); });
    if (explosion) explosion->detonate(x, y);
}

void PlayState::explodeSprite(const std::shared_ptr<QelSprite>& sprite) {
    if (!sprite) return;
    if (sprite->numExplosions == 1) {
        explode(sprite->x + sprite->width * 0.5, sprite->y + sprite->height * 0.5);
        return;
    }
    auto& random = *PxG::random;
    explode(sprite->x + random.float_(0, sprite->width), sprite->y + random.float_(0, sprite->height));
    const double laterX = sprite->x + random.float_(0, sprite->width);
    const double laterY = sprite->y + random.float_(0, sprite->height);
    const std::weak_ptr<pxe::PxBasic> weak = weak_from_this();
    _explosionDelay->start(
        EXPLOSION_INTERVAL,
        [weak, laterX, laterY](pxe::util::PxTimer&) {
            if (auto play = weak.lock()) static_cast<PlayState&>(*play).explode(laterX, laterY);
        },
        sprite->numExplosions - 1);
}

void PlayState::spawnCloud(const QelSprite& sprite, std::int32_t kind) {
    if (!_dustClouds) return;
    if (const auto cloud = _dustClouds->getFirstDead())
        cloud->spawn(sprite.x + sprite.fixCenterH, sprite.y + sprite.fixHeight, kind);
}

void PlayState::spawnDustCloud(const std::shared_ptr<QelSprite>& sprite) {
    if (sprite) spawnCloud(*sprite, 0);
}

void PlayState::spawnLandDustCloud(const std::shared_ptr<QelSprite>& sprite) {
    if (sprite) spawnCloud(*sprite, 1);
}

void PlayState::spawnTurnDustCloud(const std::shared_ptr<QelSprite>& sprite) {
    if (sprite) spawnCloud(*sprite, sprite->_dir >= 0 ? 2 : 3);
}

void PlayState::spawnPikonPlatform(double x, double y) {
    auto platform = _poolPikonPlats->getFirstDead();
    if (!platform) platform = _poolPikonPlats->getFirstExisting();
    if (platform) platform->reset(x, y);
}

void PlayState::onDoorChange(const std::shared_ptr<pxe::PxBasic>&) {
    sigDoorChange.dispatch();
}

void PlayState::showSpongeTutorial() {
    const auto& levels = *Reg::levelManager;
    if (Reg::get_timeAttackOn() || levels.currentWorldIndex != 0 || levels.currentLevelIndex != 19) return;
    using helpers::detail::localised;
    auto throwPrompt = std::make_shared<helpers::Prompt>(enums::Actions::PIKON, localised("$CMD_THROW"));
    auto dropPrompt = std::make_shared<helpers::Prompt>(enums::Actions::DROP, localised("$CMD_DROP"));
    throwPrompt->set_x(PxG::width - throwPrompt->get_width() - throwPrompt->_text->get_width());
    throwPrompt->set_y(4);
    dropPrompt->set_x(throwPrompt->x);
    dropPrompt->set_y(throwPrompt->y + throwPrompt->get_height() + 2);
    if (!helpers::Controller::get_buttonsRemapped()) add(throwPrompt);
    add(dropPrompt);
    _spongePrompts = {throwPrompt, dropPrompt};
}

void PlayState::updateCurrentSongString() {
    if (!_songHUD || _currentSongIndex < 0 ||
        _currentSongIndex >= static_cast<std::int32_t>(_musicArray.size()))
        return;
    const auto& id = _musicArray[static_cast<std::size_t>(_currentSongIndex)];
    const auto slash = id.rfind('/');
    const auto dot = id.rfind('.');
    const auto start = slash == std::string::npos ? 0 : slash + 1;
    _songHUD->set_text("Current Song: " + id.substr(start, dot == std::string::npos ? dot : dot - start));
}

void PlayState::hideCurrentSong(double) {
    if (!_songHUD) return;
    pxe::tweens::PxTween::tween(_songHUD, {{"y", PxG::height}}, 0.5,
                                {.ease = &pxe::tweens::PxEase::cubeInOut, .startDelay = 3.0});
}

void PlayState::nextSong() {
    if (_songNum <= 0) return;
    _currentSongIndex = (_currentSongIndex + 1) % _songNum;
    updateCurrentSongString();
    if (Reg::soundBank) Reg::soundBank->playMusic(_musicArray[static_cast<std::size_t>(_currentSongIndex)]);
}

}  // namespace states

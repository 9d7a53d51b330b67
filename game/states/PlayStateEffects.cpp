// PlayState, music, backdrops and effects: the world's song and backdrop, the weapon's sparks, dust,
// explosions, weapon platforms, the door signal, the sponge tutorial and the song list.
#include <algorithm>

#include "engine/PxG.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/tweens/PxEase.hpp"
#include "engine/tweens/PxTween.hpp"
#include "game/Reg.hpp"
#include "game/entities/DoubleSpikes.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/Prompt.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "game/states/PlayState.hpp"
#include "game/states/detail/PlayShared.hpp"
#include "kit/Stage.hpp"

namespace states {

namespace {

using detail::as;
using detail::SPARK_SPEED;
using detail::SPARK_SPREAD;
using entities::virtuals::QelSprite;
using pxe::PxG;

constexpr double EXPLOSION_INTERVAL = 0.08;  // seconds between the blasts of one object
// Fixed size of the dust pool: spawnCloud takes a dead cloud or none, so a fourth cloud asked for
// while three are live is not drawn.
constexpr std::int32_t DUST_CLOUDS = 3;
constexpr std::int32_t EXPLOSIONS = 5;
constexpr const char* MUSIC_DIR = "assets/music/";
constexpr pxe::util::PxColor WHITE = static_cast<std::int32_t>(0xFFFFFFFFu);

}  // namespace

// Any world but 1 to 3 keeps the first name. The song's place in _musicArray is stored so that
// nextSong goes on from it; -1 stands for a song outside the list, which updateCurrentSongString
// skips and nextSong turns into entry 0.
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

// Backdrops join the state in call order, so _backdrop goes in before _backdrop2 and lies behind
// it. Worlds outside 1 to 4 get one backdrop only: _backdrop2, the background colour and the
// window colour stay as they were.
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

// Needs grpWorldColliders to exist and to hold the level's objects already: the loop at the end
// connects the spikes it finds there, and spikes added later are not connected by it.
void PlayState::prepareEffects() {
    _pikonEmitter = std::make_shared<pxe::effects::PxTypedEmitter>();
    _pikonEmitter->makeParticles(2, 2, WHITE, 6);
    _pikonEmitter->lifespan.set(0.1);
    _pikonEmitter->launchMode = pxe::effects::PxEmitterMode::SQUARE;
    // Both x bounds are equal, so the sparks differ only in vertical speed. This is a starting
    // value: handlePikonWorldCollision sets the range again for the weapon's direction before each
    // burst.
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

// With numExplosions 3 the first blast comes at once and the other two after 0.08 s and 0.16 s.
// All sprites share the one timer, so a second sprite exploding within that time cuts off what is
// left of the first one's chain.
void PlayState::explodeSprite(const std::shared_ptr<QelSprite>& sprite) {
    if (!sprite) return;
    if (sprite->numExplosions == 1) {
        explode(sprite->x + sprite->width * 0.5, sprite->y + sprite->height * 0.5);
        return;
    }
    auto& random = *PxG::random;
    explode(sprite->x + random.float_(0, sprite->width), sprite->y + random.float_(0, sprite->height));
    // The second point is drawn now and captured as plain numbers, so the later blasts do not
    // depend on the sprite, which may have moved or gone by then.
    const double laterX = sprite->x + random.float_(0, sprite->width);
    const double laterY = sprite->y + random.float_(0, sprite->height);
    // Held weakly because the state owns the timer and the timer holds the callback: a shared
    // pointer here would make a cycle that keeps the state alive.
    const std::weak_ptr<pxe::PxBasic> weak = weak_from_this();
    _explosionDelay->start(
        EXPLOSION_INTERVAL,
        [weak, laterX, laterY](pxe::util::PxTimer&) {
            if (auto play = weak.lock()) static_cast<PlayState&>(*play).explode(laterX, laterY);
        },
        sprite->numExplosions - 1);
}

// Does nothing before prepareEffects has made the pool. The three callers choose kind: 0 plain, 1
// landing, 2 or 3 turning, where a _dir of 0 counts as positive and gives 2.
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

// The pool does not grow here, so with every platform in use a live one is moved away from its old
// place. The pool pointer is not checked: it must be set before a weapon with the PLAT effect can
// hit a wall.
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
    // With remapped buttons the throw prompt stays out of the state, but it still gives the drop
    // prompt its position and is kept in _spongePrompts.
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
    // For assets/music/RadioKid.ogg the slash is at 12 and the dot at 21, so 8 characters from 13
    // on give RadioKid. Without a dot the count is npos and substr takes the rest.
    _songHUD->set_text("Current Song: " + id.substr(start, dot == std::string::npos ? dot : dot - start));
}

void PlayState::hideCurrentSong(double) {
    if (!_songHUD) return;
    pxe::tweens::PxTween::tween(_songHUD, {{"y", PxG::height}}, 0.5,
                                {.ease = &pxe::tweens::PxEase::cubeInOut, .startDelay = 3.0});
}

// _songNum starts at -1, and the guard also keeps the modulo from dividing by 0. It must not
// exceed the size of _musicArray, which is indexed unchecked. With 4 songs, index 3 goes to 0, and
// so does -1.
void PlayState::nextSong() {
    if (_songNum <= 0) return;
    _currentSongIndex = (_currentSongIndex + 1) % _songNum;
    updateCurrentSongString();
    if (Reg::soundBank) Reg::soundBank->playMusic(_musicArray[static_cast<std::size_t>(_currentSongIndex)]);
}

}  // namespace states

// PlayState: the shared effects that level objects ask the play state for.
#include "game/states/PlayState.hpp"

#include "engine/PxG.hpp"
#include "engine/math/PxRandom.hpp"
#include "game/entities/virtual/Enemy.hpp"
#include "game/entities/virtual/Pikonable.hpp"

namespace states {

namespace {
constexpr double EXPLOSION_INTERVAL = 0.08;  // seconds between the blasts of one object
}

void PlayState::explode(double x, double y) {
    const auto explosion = _poolExplosions->recycle([] { return std::make_shared<entities::Explosion>(); });
    if (explosion) explosion->detonate(x, y);
}

void PlayState::explodeSprite(const std::shared_ptr<entities::virtuals::QelSprite>& sprite) {
    if (!sprite) return;
    if (sprite->numExplosions == 1) {
        explode(sprite->x + sprite->width * 0.5, sprite->y + sprite->height * 0.5);
        return;
    }
    auto& random = *pxe::PxG::random;
    explode(sprite->x + random.float_(0, sprite->width), sprite->y + random.float_(0, sprite->height));
    const double laterX = sprite->x + random.float_(0, sprite->width);
    const double laterY = sprite->y + random.float_(0, sprite->height);
    const std::weak_ptr<pxe::PxBasic> weak = weak_from_this();
    _explosionDelay->start(
        EXPLOSION_INTERVAL,
        [weak, laterX, laterY](pxe::util::PxTimer&) {
            if (auto self = weak.lock()) static_cast<PlayState&>(*self).explode(laterX, laterY);
        },
        sprite->numExplosions - 1);
}

void PlayState::spawnPikonPlatform(double x, double y) {
    auto platform = _poolPikonPlats->getFirstDead();
    if (!platform) platform = _poolPikonPlats->getFirstExisting();
    if (platform) platform->reset(x, y);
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
    addPikonable(enemy);
    grpEnemies->add(enemy);
    grpPikonColliders->add(enemy);
    grpPlayerColliders->add(enemy);
    grpWorldColliders->add(enemy);
}

void PlayState::addPikonable(const std::shared_ptr<entities::virtuals::Pikonable>& object) {
    if (!object || !object->explosive) return;
    const auto self = std::static_pointer_cast<PlayState>(shared_from_this());
    object->sigKilled.add({self, &PlayState::explodeSprite});
}

}  // namespace states

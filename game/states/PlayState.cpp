// PlayState: the shared effects that level objects ask the play state for.
#include "game/states/PlayState.hpp"

#include "engine/PxG.hpp"
#include "engine/math/PxRandom.hpp"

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

}  // namespace states

// Pikon: the level's single thrown weapon; here the part that the objects it hits and carries rely on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/virtual/QelSprite.hpp"

namespace entities {

namespace virtuals {
class Pikonable;
}

class Pikon : public virtuals::QelSprite {
public:
    using QelSprite::QelSprite;

    // Fewer than MAX_ITEMS objects are skewered.
    bool get_canSkewer() const { return static_cast<std::int32_t>(_skeweredItems.size()) < MAX_ITEMS; }

    // Most objects skewered at once.
    std::int32_t MAX_ITEMS = 1;
    std::vector<std::shared_ptr<virtuals::Pikonable>> _skeweredItems;
    // Dispatched when the weapon is killed or reset.
    pxe::util::signal::PxSignal0 sigGone;
    // Dispatched with the weapon when it gets stuck.
    pxe::util::signal::PxSignal1<std::shared_ptr<Pikon>> sigHitWall;
};

}  // namespace entities

// BubbleSpawner: releases bubbles from a pool of six above itself, one after the other, while it is on; a
// spawner without an id starts on, and every flick of a linked switch toggles it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/group/PxTypedGroup.hpp"
#include "engine/util/PxTimer.hpp"
#include "game/entities/Bubble.hpp"
#include "game/entities/virtual/QelSprite.hpp"
#include "game/entities/virtual/Switchable.hpp"

namespace entities {

class BubbleSpawner : public virtuals::Switchable {
public:
    static inline const std::string IMAGE = "assets/images/bubbleemitter.png";

    BubbleSpawner(double x = 0, double y = 0, const std::string& switchID = "");
    // The pool's bubbles may outlive the spawner: they stop calling it.
    ~BubbleSpawner() override;

    // Resets the first dead bubble of the pool into the tile above the spawner, while on.
    void emitBubble();
    // A pooled bubble is being killed: the next one follows, while on.
    void onBubbleGone(std::shared_ptr<virtuals::QelSprite> bubble);
    void handleFlick(std::shared_ptr<virtuals::Switch> flicked) override;
    void destroy() override;

    // The pool; the level builder also puts each bubble on a draw layer and in the collision groups.
    std::shared_ptr<pxe::group::PxTypedGroup<Bubble>> _bubbles;
    std::int32_t NUM_BUBBLES = 6;
    bool _isEmitting = false;
    // A bubble's hitbox, whole pixels rounded up.
    std::int32_t _bubbleWidth = 0;
    std::int32_t _bubbleHeight = 0;

    // ---- Unused: kept as the design has them; nothing in the game reads them ----
    // Seconds.
    double _interval = 3;
    // Never started.
    std::shared_ptr<pxe::util::PxTimer> _timer;

private:
    void detachPool();
};

}  // namespace entities

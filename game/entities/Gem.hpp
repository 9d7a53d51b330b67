// Gem: a coloured crystal that gives the weapon a power; it bursts when the weapon carrying it sticks in a
// wall or lets it go (or when killed in any other way), and a power sphere flies to the player.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxSprite.hpp"
#include "engine/effects/PxTypedEmitter.hpp"
#include "engine/util/PxColor.hpp"
#include "engine/util/PxTimer.hpp"
#include "game/entities/Powersphere.hpp"
#include "game/entities/virtual/Pikonable.hpp"
#include "game/enums/Gems.hpp"

namespace entities {

class Gem : public virtuals::Pikonable {
public:
    static inline const std::string FRAGS_IMAGE = "assets/images/gemfrags.png";

    Gem(double x, double y, enums::Gems color_);
    ~Gem() override;

    // The burst, once: crack, shake, shards, a flash in the power's colour, the spheres sent off.
    void kill() override;
    // The shards follow the gem.
    void update(double elapsed) override;
    // Released from the weapon: bursts.
    void unskewer() override;
    // Carried on the weapon into a wall: bursts.
    void handleHitWall(const std::shared_ptr<Pikon>& weapon) override;
    void destroy() override;

    // Loads the colour's sheet and sets the power it gives.
    void setupGem();
    void setupAnimations();
    void bling(pxe::util::PxTimer& timer);
    void onEndAnimation(const std::string& name);
    // Nothing calls it.
    void drop() {}
    // Nothing in the game calls it.
    pxe::util::PxColor getPxColor() const;

    // Plays the sparkle every 2 s.
    std::shared_ptr<pxe::util::PxTimer> _animTimer;
    enums::Gems _gemColor = enums::Gems::red;
    // 32 x 32, centred on the gem, hidden until the burst.
    std::shared_ptr<pxe::PxSprite> _frags;
    // Prepared and never started.
    std::shared_ptr<pxe::effects::PxTypedEmitter> _emitter;
    // One per unit of _value, dead until the burst.
    std::vector<std::shared_ptr<Powersphere>> _spheres;
    std::int32_t _value = 1;
};

}  // namespace entities

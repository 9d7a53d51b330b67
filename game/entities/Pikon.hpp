// Pikon: the level's single thrown weapon. Flies flat from the player, skewers one object, rebounds off
// hazards ("bonk") or sticks in a wall, where it becomes a one-way platform carrying the throw's power-up.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/effects/PxTypedEmitter.hpp"
#include "engine/graphics/IPxBitmapCache.hpp"
#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/virtual/QelSprite.hpp"
#include "game/enums/PikonEffects.hpp"

namespace entities {

namespace virtuals {
class Pikonable;
}

class Pikon : public virtuals::QelSprite {
public:
    static inline const std::string IMAGE = "assets/images/pikon.png";
    static constexpr double LAUNCH_FORCE = 450;  // px/s
    static constexpr double GRAVITY = 100;       // px/s² in flight
    static constexpr double BONK_SECONDS = 0.2;
    static constexpr double BONK_INTERVAL = 0.04;
    // px; a weapon that sticks this close under a row's top is set onto it, a step level with the row.
    static constexpr double SNAP = 2;

    // The graphic is replaced at once by the weapon's own.
    explicit Pikon(double x = 0, double y = 0,
                   const std::optional<pxe::graphics::PxGraphicSource>& graphic = std::nullopt);

    // Revives at (x, y) motionless; drops the skewered objects without telling them; dispatches sigGone.
    void reset(double x, double y) override;
    void update(double elapsed) override;
    // Stops the slime, lets go of the skewered objects, is ready again and dispatches sigGone first.
    void kill() override;
    void destroy() override;

    void applyEffect(enums::PikonEffects effect);
    // Flies at ±LAUNCH_FORCE in direction d (≤ 0 left), colliding on its front side only.
    void launch(std::int32_t d);
    // Sticks in a wall: a ready, immovable platform solid on its top.
    void getStuck();
    // Rebounds red against the flight, flickers 0.2 s and is killed.
    void bonk();
    void skewer(const std::shared_ptr<virtuals::Pikonable>& item);
    // Used as a trampoline.
    void spring();

    double get_tip() const { return dir < 0 ? x : x + width; }
    // Fewer than MAX_ITEMS objects are skewered.
    bool get_canSkewer() const { return static_cast<std::int32_t>(_skeweredItems.size()) < MAX_ITEMS; }
    bool get_hasExplosive() const { return _explosives > 0 || activeEffect == enums::PikonEffects::EXPLODE; }
    std::int32_t set_dir(std::int32_t d);
    // A teleported weapon ignores collisions until its next update.
    bool set_beingTeleported(bool value);

    void releaseSkeweredItems();
    void positionSkeweredItems();
    void afterBonk();
    void onPikonableKilled(std::shared_ptr<virtuals::QelSprite> item);

    // Present for completeness; nothing in the game calls them.
    void flip() { set_dir(-dir); }
    void enableCollisions();
    void updateCollisionDirection();
    void destroySkeweredItems();

    // Most objects skewered at once.
    std::int32_t MAX_ITEMS = 1;
    // True from launch until the next update.
    bool _justLaunched = false;
    // Updates since the last launch.
    std::int32_t _timeLaunched = 0;
    double _launchForce = LAUNCH_FORCE;
    double _gravity = GRAVITY;
    // 1 right, ≤ 0 left.
    std::int32_t dir = 1;
    bool stuck = false;
    // The player may throw it (it is not in flight).
    bool ready = true;
    std::vector<std::shared_ptr<virtuals::Pikonable>> _skeweredItems;
    // Explosive objects among the skewered ones.
    std::int32_t _explosives = 0;
    enums::PikonEffects activeEffect = enums::PikonEffects::NONE;
    // Stuck in an ice tile and sliding down it; set by the play state before getStuck.
    bool onIce = false;
    bool beingTeleported = false;
    // Dispatched when the weapon is killed or reset.
    pxe::util::signal::PxSignal0 sigGone;
    // Dispatched with the weapon when it gets stuck.
    pxe::util::signal::PxSignal1<std::shared_ptr<Pikon>> sigHitWall;
    // Slime trail while sliding on ice.
    std::shared_ptr<pxe::effects::PxTypedEmitter> _slimeEmitter;
    // The maximum velocity as constructed: a slide on ice lowers it, the next throw restores it.
    double _defaultMaxVelX = 0;
    double _defaultMaxVelY = 0;

private:
    std::shared_ptr<Pikon> self();
    bool solidCell(std::int32_t column, std::int32_t row) const;
};

}  // namespace entities

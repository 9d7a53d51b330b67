// BarrierPlayer: a 6-pixel strip across its tile that defeats the player while closed and lets the weapon
// through with a spark; a flick of a linked switch opens (hides) or closes (shows) it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/effects/PxTypedEmitter.hpp"
#include "game/entities/virtual/Switchable.hpp"

namespace entities {

class BarrierPlayer : public virtuals::Switchable {
public:
    static inline const std::string IMAGE_V = "assets/images/barrierplayer.png";
    static inline const std::string IMAGE_H = "assets/images/barrierplayerH.png";
    static constexpr std::int32_t THICKNESS = 6;  // pixels across the strip

    // width, height: the level object's size in pixels; wider than high gives a horizontal strip.
    BarrierPlayer(double x = 0, double y = 0, const std::string& switchID = "", std::int32_t width = 16,
                  std::int32_t height = 16);

    // After "open" the barrier hides; after "close" it shimmers again.
    void onAnimationEnd(const std::string& name);
    void open();
    // Visible and deadly at once.
    void close();
    // Three pink particles at (x, y).
    void emitParticles(double y);
    // A spark at the weapon's height and the phase sound; the weapon flies on.
    void handlePikonHit(const std::shared_ptr<Pikon>& weapon) override;
    void handleFlick(std::shared_ptr<virtuals::Switch> flicked) override;
    void destroy() override;

    bool isOpen = false;
    std::shared_ptr<pxe::effects::PxTypedEmitter> _emitter;
    // 0 horizontal strip, 1 vertical strip.
    std::int32_t _type = 0;
};

}  // namespace entities

// Teleporter: one of a pair sharing an id; a weapon flying through it comes out of the partner at the same
// height relative to the teleporter, with the same velocity. A lone teleporter is its own partner.
#pragma once

#include <memory>
#include <string>

#include "engine/effects/PxTypedEmitter.hpp"
#include "game/entities/virtual/Pikonable.hpp"

namespace entities {

class Teleporter : public virtuals::Pikonable {
public:
    static inline const std::string IMAGE = "assets/images/teleporter.png";
    static constexpr std::int32_t PARTICLES = 16;
    static constexpr std::int32_t BURST = 6;  // particles per send, at each end

    // id: the pairing key (the level object's name).
    Teleporter(double x = 0, double y = 0, const std::string& id = "");

    // Held weakly: partners point at each other. Without one (or once it is gone) the teleporter is its own.
    void setPartner(const std::shared_ptr<Teleporter>& teleporter);
    std::shared_ptr<Teleporter> get_partner();
    // From the play state's weapon pass while the weapon overlaps and is not stuck: sends it to the partner
    // once its tip reaches 2 pixels short of the centre.
    void teleport(const std::shared_ptr<Pikon>& weapon);
    // Remembers where the weapon entered and waits for its tip to reach the centre.
    void handlePikonHit(const std::shared_ptr<Pikon>& weapon) override;
    // Both ends of the pair become idle again.
    void handlePikonGone() override;
    void destroy() override;

    std::weak_ptr<Teleporter> _partner;
    // A weapon has hit and not yet been sent on.
    bool _hasPikon = false;
    std::string _ID;
    // A weapon has just been sent here: it passes through without being sent back.
    bool isExit = false;
    // The green burst of a send; the level builder puts it on a draw layer.
    std::shared_ptr<pxe::effects::PxTypedEmitter> _emitter;

    // ---- Unused: kept as the design has them; nothing in the game reads them ----
    double pikonYOffset = 0;

protected:
    // The emitter's area centred on the hitbox.
    void centreEmitter();
};

}  // namespace entities

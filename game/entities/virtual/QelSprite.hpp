// QelSprite: the base sprite of every object placed in a level: collision switches that the play state's
// passes read, a facing direction, a kill signal, its tile cell and whole-pixel copies of its size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/PxSprite.hpp"
#include "engine/graphics/IPxBitmapCache.hpp"
#include "engine/util/signal/PxSignal.hpp"

namespace entities::virtuals {

class QelSprite : public pxe::PxSprite {
public:
    struct TileCoords {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };

    // Snaps (x, y) to the half-tile grid; subclasses call setFixedValues once their hitbox is set.
    explicit QelSprite(double x = 0, double y = 0,
                       const std::optional<pxe::graphics::PxGraphicSource>& graphic = std::nullopt);

    // Each coordinate to the nearest multiple of 8 pixels, halves going up (4 → 8, 3.9 → 0).
    void roundPosition();
    // A snapshot of the hitbox size: later changes of the hitbox do not reach it.
    void setFixedValues();
    // Refreshes and returns the shared record itself, not a copy.
    TileCoords& get_tileCoords();
    // sigKilled first, so listeners still see a live object, then the plain kill.
    void kill() override;
    void destroy() override;

    // Takes part in the object-to-object collision passes. The play state's handlers push the player out of
    // a level object in one of three ways (plain separate, QEL::separateFirst or the guarded
    // PlayState::separateUnlessIntoWall); a new kind of object picks by the cases in docs/design.md,
    // "Collision rules the game adds", listed again beside the handlers in PlayState.hpp.
    bool canCollide = true;
    // Dispatched with the object each time it is killed.
    pxe::util::signal::PxSignal1<std::shared_ptr<QelSprite>> sigKilled;
    // Explosions the play state shows when the object blows up; the player sets 2.
    std::int32_t numExplosions = 1;
    // 1 right, −1 left, 0 none.
    std::int32_t _dir = 1;
    // Takes part in the world-collision pass.
    bool canCollideWithWorld = true;
    // Tile column and row of the top-left corner, as of the last get_tileCoords.
    TileCoords tileCoords;
    // Whole pixels, taken by setFixedValues.
    std::int32_t fixWidth = 0;
    std::int32_t fixHeight = 0;
    std::int32_t fixCenterH = 0;
    std::int32_t fixCenterV = 0;
};

}  // namespace entities::virtuals

// Tutsign: a plain sprite for a tutorial sign; nothing in the game creates one.
#pragma once

#include <optional>

#include "engine/PxSprite.hpp"
#include "engine/graphics/IPxBitmapCache.hpp"

namespace entities {

class Tutsign : public pxe::PxSprite {
public:
    explicit Tutsign(double x = 0, double y = 0,
                     const std::optional<pxe::graphics::PxGraphicSource>& graphic = std::nullopt)
        : PxSprite(x, y, graphic) {}
};

}  // namespace entities

// Testball: a red ball the weapon can skewer.
#include "game/entities/Testball.hpp"

#include <cstdint>
#include <memory>

#include "engine/util/PxColor.hpp"
#include "engine/util/PxSpriteUtil.hpp"

namespace entities {

namespace {
constexpr std::int32_t SIZE = 16;
// Opaque red as alpha, red, green, blue; the cast is needed because the unsigned value exceeds the
// int32 range.
constexpr pxe::util::PxColor RED = static_cast<std::int32_t>(0xFFFF0000u);
}  // namespace

// Needs no image file: a disc of radius 8 is drawn on a transparent 16 x 16 canvas whose pixels
// become the graphic.
Testball::Testball(double x_, double y_) : Pikonable(x_, y_) {
    const auto canvas = std::make_shared<pxe::PxSprite>();
    canvas->makeGraphic(SIZE, SIZE, pxe::util::PxColor::TRANSPARENT, true);
    pxe::util::PxSpriteUtil::drawCircle(canvas, SIZE / 2, SIZE / 2, SIZE / 2, RED);
    loadGraphic(canvas->get_pixels());
    canBeSkewered = true;
    sticky = false;
    setFixedValues();
}

}  // namespace entities

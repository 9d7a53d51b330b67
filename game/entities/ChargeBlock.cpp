// ChargeBlock: filled once by the weapon.
#include "game/entities/ChargeBlock.hpp"

#include <cstdint>
#include <vector>

#include "engine/animation/PxAnimationController.hpp"

namespace entities {

namespace {
using Frames = std::vector<std::int32_t>;
constexpr std::int32_t FRAME_SIZE = 16;
constexpr std::int32_t FPS = 15;
}  // namespace

ChargeBlock::ChargeBlock(double x_, double y_) : Pikonable(x_, y_) {
    loadGraphic(IMAGE, true, FRAME_SIZE, FRAME_SIZE);
    animation->add("idle", Frames{0}, FPS, true);
    animation->add("fill", Frames{0, 1, 2, 3}, FPS, false);
    canCollide = true;
    set_immovable(true);
    animation->play("idle");
    setFixedValues();
}

void ChargeBlock::handlePikonHit(const std::shared_ptr<Pikon>&) {
    if (_charged) return;
    // The hit position is not recorded, so the base reaction is left out.
    animation->play("fill");
    _charged = true;
    canCollide = true;
    set_alpha(1);
}

}  // namespace entities

// Bouncepad: a fixed spring on the floor.
#include "game/entities/Bouncepad.hpp"

#include <cstdint>
#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxPoint.hpp"
#include "game/Reg.hpp"

namespace entities {

namespace {
constexpr std::int32_t FRAME_WIDTH = 16;
constexpr std::int32_t FRAME_HEIGHT = 6;
constexpr std::int32_t HITBOX_WIDTH = 12;
constexpr std::int32_t HITBOX_HEIGHT = 2;
}  // namespace

Bouncepad::Bouncepad(double x_, double y_) : QelSprite(x_, y_) {
    loadGraphic(IMAGE, true, FRAME_WIDTH, FRAME_HEIGHT);
    set_immovable(true);
    // Ends on frame 0, the resting picture, after four frames at 15 a second, about 0.27 s.
    animation->add("bounce", std::vector<std::int32_t>{0, 1, 2, 0}, 15, false);
    animation->set_frameIndex(0);
    setSize(HITBOX_WIDTH, HITBOX_HEIGHT);
    // Offset (2, 4): the hitbox is the bottom middle of the 16 x 6 picture. The position below
    // moves by the tile's margins to match, 2 across and 14 down for a 16-pixel tile.
    offset->set((FRAME_WIDTH - HITBOX_WIDTH) / 2, FRAME_HEIGHT - HITBOX_HEIGHT);
    set_x(x + (Reg::TILE_WIDTH - HITBOX_WIDTH) / 2);
    set_y(y + Reg::TILE_HEIGHT - HITBOX_HEIGHT);
    setFixedValues();
}

void Bouncepad::trigger() {
    animation->play("bounce");
    if (animation->get_finished()) animation->set_frameIndex(0);
}

}  // namespace entities

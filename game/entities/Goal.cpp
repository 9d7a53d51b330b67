// Goal: the level's exit door.
#include "game/entities/Goal.hpp"

#include <string>
#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxPoint.hpp"
#include "game/Reg.hpp"

namespace entities {

namespace {

using Frames = std::vector<std::int32_t>;

const std::string IMAGE = "assets/images/exit.png";
constexpr std::int32_t FRAME_WIDTH = 16;
constexpr std::int32_t FRAME_HEIGHT = 24;
constexpr std::int32_t HITBOX_HEIGHT = 2;

}  // namespace

// The size and offset are set after loadGraphic, which resets the hitbox to the frame. The offset
// of 24 − 2 = 22 draws the picture above the thin hitbox, so that both end at the tile's bottom
// edge.
void Goal::buildDoor(virtuals::QelSprite& door, bool looped) {
    door.loadGraphic(IMAGE, true, FRAME_WIDTH, FRAME_HEIGHT);
    door.animation->add("default", Frames{0, 0, 1, 1, 2, 3, 2, 1, 1, 0}, 15, looped);
    door.animation->add("appear", Frames{4, 5, 6, 7, 0}, 8, looped);
    door.animation->add("disappear", Frames{0, 7, 6, 5, 4}, 8, looped);
    door.setSize(FRAME_WIDTH, HITBOX_HEIGHT);
    // Relative to the current y, so a second call on the same door would lower it again.
    door.set_y(door.y + Reg::TILE_HEIGHT - HITBOX_HEIGHT);
    door.offset->set(0, FRAME_HEIGHT - HITBOX_HEIGHT);
}

Goal::Goal(double x_, double y_) : QelSprite(x_, y_) {
    buildDoor(*this, true);
    animation->play("default");
    setFixedValues();
}

}  // namespace entities

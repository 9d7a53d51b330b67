// Entrance and Goal.
#include "game/entities/Door.hpp"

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

// The sheet, the three animations, and the hitbox on the floor of the object's tile with the door's feet
// standing on it.
void buildDoor(virtuals::QelSprite& door, bool goalLoops) {
    door.loadGraphic(IMAGE, true, FRAME_WIDTH, FRAME_HEIGHT);
    door.animation->add("default", Frames{0, 0, 1, 1, 2, 3, 2, 1, 1, 0}, 15, goalLoops);
    door.animation->add("appear", Frames{4, 5, 6, 7, 0}, 8, goalLoops);
    door.animation->add("disappear", Frames{0, 7, 6, 5, 4}, 8, goalLoops);
    door.setSize(FRAME_WIDTH, HITBOX_HEIGHT);
    door.set_y(door.y + Reg::TILE_HEIGHT - HITBOX_HEIGHT);
    door.offset->set(0, FRAME_HEIGHT - HITBOX_HEIGHT);
}

}  // namespace

Goal::Goal(double x_, double y_) : QelSprite(x_, y_) {
    buildDoor(*this, true);
    animation->play("default");
    setFixedValues();
}

Entrance::Entrance(double x_, double y_) : QelSprite(x_, y_) {
    canCollide = false;
    buildDoor(*this, false);
    setFixedValues();
    animation->finishCallback = [this](const std::string& name) { onAnimEnd(name); };
    kill();
}

void Entrance::spawn() {
    reset(x, y);
    animation->play("appear");
}

void Entrance::onAnimEnd(const std::string& name) {
    if (name == "appear") {
        animation->play("default");
        sigSpawned.dispatch();
    } else if (name == "default") {
        animation->play("disappear");
    } else if (name == "disappear") {
        // Destroying here would release the animation controller while it is still calling back.
        _destroyPending = true;
    }
}

void Entrance::update(double elapsed) {
    QelSprite::update(elapsed);
    if (!_destroyPending) return;
    _destroyPending = false;
    sigSpawned.destroy();
    destroy();
}

}  // namespace entities

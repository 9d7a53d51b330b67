// Dustcloud: a puff under the player's feet.
#include "game/entities/Dustcloud.hpp"

#include "engine/animation/PxAnimationController.hpp"
#include "kit/Int32.hpp"

namespace entities {

namespace {
// Shows a short puff and then goes back to being dead, so one object can be used again and again.
// spawn() revives it and picks the animation by kind; the finish callback kills it.
constexpr std::int32_t FRAME_WIDTH = 20;
constexpr std::int32_t FRAME_HEIGHT = 8;
}  // namespace

Dustcloud::Dustcloud(double x_, double y_) : PxSprite(x_, y_) {
    loadGraphic(IMAGE, true, FRAME_WIDTH, FRAME_HEIGHT);
    animation->add("default", {0, 1, 2, 3, 4, 5}, 30, false);
    animation->add("land", {4, 5}, 20, false);
    animation->add("right", {6, 7, 8}, 20, false);
    animation->add("left", {9, 10, 11}, 20, false);
    animation->finishCallback = [this](const std::string& name) { onAnimEnd(name); };
    // For a frame of 20 by 8 the offset is (10, 8), so spawn(100, 64) draws from 90 to 110 across
    // and from 56 to 64 down.
    offset->set(kit::floorInt32(width / 2), height);
    kill();
}

std::string Dustcloud::animationOf(std::int32_t kind) {
    switch (kind) {
        case 0:
            return "default";
        case 1:
            return "land";
        case 2:
            return "right";
        default:
            return "left";
    }
}

void Dustcloud::spawn(double x_, double y_, std::int32_t kind) {
    reset(x_, y_);
    animation->play(animationOf(kind));
}

void Dustcloud::onAnimEnd(const std::string&) {
    // The name does not matter: none of the four animations loops, so any end means the puff is
    // over.
    kill();
}

}  // namespace entities

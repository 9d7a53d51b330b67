// Entrance: where the player enters the level.
#include "game/entities/Entrance.hpp"

#include "engine/animation/PxAnimationController.hpp"
#include "game/entities/Goal.hpp"

namespace entities {

Entrance::Entrance(double x_, double y_) : QelSprite(x_, y_) {
    canCollide = false;
    Goal::buildDoor(*this, false);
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

// BubbleSpawner: a switchable source of bubbles.
#include "game/entities/BubbleSpawner.hpp"

#include "engine/math/PxPoint.hpp"
#include "kit/Int32.hpp"

namespace entities {

// Keeps a chain of bubbles going: each kill of a pooled bubble calls back through sigKilled, and
// that releases the next dead one while _isEmitting is true. The chain starts here for an empty
// id, or with the flick that turns the spawner on. The listeners hold a plain pointer to the
// spawner, so they have to be removed before it goes away.
BubbleSpawner::BubbleSpawner(double x_, double y_, const std::string& switchID)
    : Switchable(x_, y_, switchID), _bubbles(std::make_shared<pxe::group::PxTypedGroup<Bubble>>()) {
    loadGraphic(IMAGE);
    for (std::int32_t i = 0; i < NUM_BUBBLES; ++i) {
        auto bubble = std::make_shared<Bubble>(x, y);
        // Killed before the listener is attached, so filling the pool does not run onBubbleGone().
        bubble->kill();
        // The pool lives no longer than the spawner, which removes this listener when destroyed.
        bubble->sigKilled.add({this, &BubbleSpawner::onBubbleGone});
        _bubbles->add(bubble);
    }
    if (const auto first = _bubbles->getFirstAvailable()) {
        _bubbleWidth = kit::ceilInt32(first->width);
        _bubbleHeight = kit::ceilInt32(first->height);
    }
    _timer = std::make_shared<pxe::util::PxTimer>();
    setFixedValues();
    if (switchID.empty()) {
        _isEmitting = true;
        emitBubble();
    }
}

void BubbleSpawner::emitBubble() {
    if (!_isEmitting) return;
    const auto bubble = _bubbles->getFirstDead();
    if (!bubble) return;
    // The bubble's offset is added so that its picture, not its hitbox, lines up with the tile: a
    // spawner at (32, 64) with a hitbox of 12 and an offset of 2 resets the bubble at (34, 50),
    // and the picture starts at (32, 48).
    bubble->reset(x + bubble->offset->x, y - _bubbleHeight - bubble->offset->y);
}

void BubbleSpawner::onBubbleGone(std::shared_ptr<virtuals::QelSprite>) {
    if (_isEmitting) emitBubble();
}

void BubbleSpawner::handleFlick(std::shared_ptr<virtuals::Switch> flicked) {
    Switchable::handleFlick(flicked);
    _isEmitting = !_isEmitting;
    if (_isEmitting) emitBubble();
}

BubbleSpawner::~BubbleSpawner() {
    detachPool();
}

void BubbleSpawner::detachPool() {
    if (!_bubbles) return;
    for (const auto& bubble : _bubbles->members())
        if (bubble) bubble->sigKilled.remove({this, &BubbleSpawner::onBubbleGone});
}

void BubbleSpawner::destroy() {
    detachPool();
    // The listeners are detached before this, because detachPool() finds the bubbles through the
    // group's member list.
    if (_bubbles) _bubbles->clear();
    if (_timer) _timer->cancel();
    Switchable::destroy();
}

}  // namespace entities

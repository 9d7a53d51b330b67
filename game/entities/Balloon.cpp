// Balloon: holds an item until burst or until the item is hit.
#include "game/entities/Balloon.hpp"

#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "engine/tweens/PxEase.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/util/PxClass.hpp"
#include "game/Reg.hpp"
#include "game/enums/Sounds.hpp"
#include "game/helpers/SoundBank.hpp"
#include "kit/Int32.hpp"

namespace entities {

namespace {
using Frames = std::vector<std::int32_t>;
// The source sheet is cut into 14 x 20 frames; after the cut below, the hitbox is 14 x 18.
constexpr std::int32_t FRAME_WIDTH = 14;
constexpr std::int32_t FRAME_HEIGHT = 20;
constexpr double HITBOX_CUT = 2;  // pixels of the frame's height below the hitbox

// A block is the one item a balloon never lets go of. Matched by class name: the block's header is not a
// dependency of the balloon's.
bool isBlock(const virtuals::Pikonable& item) {
    // An object with no class record counts as not a block, so the balloon will let go of it.
    const auto* cls = pxe::util::PxClass::ofObject(&item);
    return cls && cls->name() == "entities.Block";
}
}  // namespace

Balloon::Balloon(double x_, double y_, const std::shared_ptr<pxe::util::PxPath>& path_) : Pikonable(x_, y_) {
    if (path_) {
        path_->start(path_->get_nodes(), PATH_SPEED, pxe::util::PxPath::LOOP_FORWARD, false, true);
        _pathToAttach = path_;
    }
    loadGraphic(IMAGE, true, FRAME_WIDTH, FRAME_HEIGHT);
    animation->add("default", Frames{0}, 1, true);
    // One-shot, two frames at 60 a second: about 1/30 s from the pop until update sees it finished
    // and kills the balloon.
    animation->add("burst", Frames{0, 2}, 60, false);
    sticky = false;
    explosive = false;
    canBeSkewered = false;
    killedOnImpact = true;
    setSize(width, height - HITBOX_CUT);
    // Moving down by the amount cut keeps the bottom edge where the level put it: placed at y 100,
    // the hitbox spans 102 to 120.
    set_y(y + HITBOX_CUT);
    setFixedValues();
}

void Balloon::assignItem(const std::shared_ptr<virtuals::Pikonable>& item) {
    if (_item || !item) return;
    _item = item;
    // A hit on the item is what calls floatAway. The listener is built from shared_from_this(), so
    // the balloon must already be owned by a shared_ptr here; the constructor could not do this.
    item->sigHit.add({std::static_pointer_cast<Balloon>(shared_from_this()), &Balloon::floatAway});
    // The item's own motion is off while it hangs, since update sets its position each frame.
    item->moves = false;
    item->onBalloon = true;
    // Centres the item, with the fraction dropped: a 12-pixel item gets 7 - 6 = 1, a 16-pixel one
    // 7 - 8 = -1.
    _itemOffsetX = kit::toInt32(width * 0.5 - item->width * 0.5);
}

void Balloon::dropItem() {
    if (!_item) return;
    // Clears all listeners of the item's sigHit, not just this balloon's.
    _item->sigHit.removeAll();
    _item->moves = true;
    _item->onBalloon = false;
    _item = nullptr;
}

void Balloon::burst() {
    if (_bursting) return;
    if (Reg::soundBank) Reg::soundBank->playSound(enums::Sounds::pop, true);
    _bursting = true;
    animation->play("burst");
}

void Balloon::floatAway() {
    // Returning before anything changes leaves a block hanging; a weapon hit on the balloon itself
    // still frees it.
    if (_item && isBlock(*_item)) return;
    dropItem();
    canCollide = false;
    // The callback holds the balloon weakly and does nothing if it is gone when the tween ends.
    const std::weak_ptr<pxe::PxBasic> weak = weak_from_this();
    pxe::tweens::PxTween::tween(std::static_pointer_cast<pxe::PxSprite>(shared_from_this()), {{"y", -height}},
                                FLOAT_AWAY_SECONDS,
                                {.onComplete =
                                     [weak](pxe::tweens::PxTween&) {
                                         if (auto self = weak.lock()) self->kill();
                                     },
                                 .ease = pxe::tweens::PxEase::quadIn});
}

void Balloon::handlePikonHit(const std::shared_ptr<Pikon>& weapon) {
    Pikonable::handlePikonHit(weapon);
    // Freed at once, so the item falls while the burst animation is still playing. There is no
    // block test on this path.
    dropItem();
    burst();
}

void Balloon::update(double elapsed) {
    if (_pathToAttach) {
        set_path(_pathToAttach);
        _pathToAttach = nullptr;
    }
    // An interval of zero or less turns bobbing off. At 1.3 s, a timer of 1.29 plus a 0.02 s frame
    // reaches the limit: the balloon moves one pixel, up first, then down next time, and the timer
    // restarts from 0.
    if (_floatInterval > _floatTimer) {
        if (_floatTimer + elapsed >= _floatInterval) {
            _floatTimer = 0;
            set_y(y + (_floatFlip ? 1 : -1));
            _floatFlip = !_floatFlip;
        } else {
            _floatTimer += elapsed;
        }
    }
    if (_item) {
        _item->set_x(x + _itemOffsetX);
        _item->set_y(y + height);
    }
    if (_bursting && animation->get_finished()) kill();
    Pikonable::update(elapsed);
}

void Balloon::destroy() {
    _item = nullptr;
    _pathToAttach = nullptr;
    Pikonable::destroy();
}

}  // namespace entities

// BarrierPlayer: a strip deadly to the player, passable by the weapon.
#include "game/entities/BarrierPlayer.hpp"

#include <cmath>
#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "game/Reg.hpp"
#include "game/entities/Pikon.hpp"
#include "game/enums/Sounds.hpp"
#include "game/helpers/QEL.hpp"
#include "game/helpers/SoundBank.hpp"

namespace entities {

namespace {
using Frames = std::vector<std::int32_t>;
constexpr std::int32_t FRAMES = 5;
constexpr std::int32_t FRAME_LENGTH_H = 16;  // source frame width of the horizontal sheet
// Enough for two weapon passes of SPARK particles each.
constexpr std::int32_t PARTICLES = 6;
constexpr std::int32_t SPARK = 3;  // particles per weapon pass
}  // namespace

// The longer side picks the sheet and the axis; a square size, such as the default 16 x 16, gives
// a vertical strip. The picture is tiled to the level object's length before it is loaded, so each
// animation frame is already as long as the strip.
BarrierPlayer::BarrierPlayer(double x_, double y_, const std::string& switchID, std::int32_t width_,
                             std::int32_t height_)
    : Switchable(x_, y_, switchID) {
    set_immovable(true);
    sticky = false;
    explosive = false;
    canBeSkewered = false;
    killedOnImpact = true;

    if (height_ < width_) {
        _type = 0;
        loadGraphic(helpers::QEL::loadTiledAnimatedGraphicHorizontal(width_, THICKNESS, IMAGE_H, FRAMES,
                                                                     FRAME_LENGTH_H),
                    true, width_, THICKNESS);
    } else {
        _type = 1;
        loadGraphic(
            helpers::QEL::loadTiledAnimatedGraphicVertical(THICKNESS, height_, IMAGE_V, FRAMES, THICKNESS),
            true, THICKNESS, height_);
    }

    animation->add("default", Frames{0, 1, 2}, 10, true);
    // Frame 2 joins the three animations: opening leaves the shimmer there and runs to 4, closing
    // runs back from 4 to 2. Each takes three frames at 15 a second, 0.2 s.
    animation->add("open", Frames{2, 3, 4}, 15, false);
    animation->add("close", Frames{4, 3, 2}, 15, false);
    animation->play("default");
    // The callback captures a plain this, so it must not be called once the barrier is gone.
    animation->finishCallback = [this](const std::string& name) { onAnimationEnd(name); };

    // Centred across its tile: 5 pixels in for the 6-pixel strip.
    if (_type == 1)
        set_x(std::floor(x + Reg::TILE_WIDTH * 0.5 - width * 0.5 + 0.5));
    else
        set_y(std::floor(y + Reg::TILE_HEIGHT * 0.5 - height * 0.5 + 0.5));

    _emitter = std::make_shared<pxe::effects::PxTypedEmitter>();
    _emitter->makeParticles(2, 2, Reg::COL_PINK, PARTICLES);
    _emitter->lifespan.set(0.1, 0.3);
    _emitter->launchAngle.set(0, 180);
    setFixedValues();
}

// Hiding waits for the end of "open", as an invisible strip could not show its animation. The
// names must match those added in the constructor.
void BarrierPlayer::onAnimationEnd(const std::string& name) {
    if (name == "open")
        set_visible(false);
    else if (name == "close")
        animation->play("default");
}

void BarrierPlayer::open() {
    animation->play("open");
    helpers::QEL::shakeCamera();
    // Passable from the first frame of the animation, while the strip can still be seen for about
    // 0.2 s.
    canCollide = false;
    isOpen = true;
}

void BarrierPlayer::close() {
    // The end of "open" hid the strip, so it has to be shown again before "close" plays.
    set_visible(true);
    animation->play("close");
    helpers::QEL::shakeCamera();
    canCollide = true;
    isOpen = false;
}

void BarrierPlayer::emitParticles(double y_) {
    // The burst starts from the strip's left edge, not from the weapon's x.
    _emitter->setPosition(x, y_);
    _emitter->start(true, 0.1, SPARK);
}

void BarrierPlayer::handlePikonHit(const std::shared_ptr<Pikon>& weapon) {
    Switchable::handlePikonHit(weapon);
    emitParticles(weapon->y);
    if (Reg::soundBank) Reg::soundBank->playSound(enums::Sounds::phase);
}

// Each flick inverts the barrier's own state and does not look at the switch's. Barriers linked to
// one switch but in opposite states therefore swap, and two flicks bring a barrier back to where
// it was.
void BarrierPlayer::handleFlick(std::shared_ptr<virtuals::Switch> flicked) {
    Switchable::handleFlick(flicked);
    if (isOpen)
        close();
    else
        open();
}

void BarrierPlayer::destroy() {
    if (_emitter) _emitter->destroy();
    Switchable::destroy();
}

}  // namespace entities

// Fragment: a piece of a broken object.
#include "game/entities/Fragment.hpp"

#include "engine/PxG.hpp"
#include "engine/math/PxRandom.hpp"
#include "game/Reg.hpp"

namespace entities {

namespace {
constexpr std::int32_t MAX_SIDEWAYS = 60;  // px/s either way
}

Fragment::Fragment(double x_, double y_, const std::shared_ptr<kit::BitmapData>& picture)
    : PxSprite(x_, y_, picture) {
    // Drawn once per piece and only stored; scatter copies it to the velocity, so pieces of one
    // object drift apart at different speeds.
    _velX = pxe::PxG::random->int_(-MAX_SIDEWAYS, MAX_SIDEWAYS);
    acceleration->y = 2 * Reg::GRAVITY;
    // Holds back the gravity set above: an inactive piece hangs in place until scatter.
    set_active(false);
}

void Fragment::scatter() {
    set_active(true);
    velocity->x = _velX;
}

void Fragment::update(double elapsed) {
    PxSprite::update(elapsed);
    if (y > pxe::PxG::height) destroy();
}

}  // namespace entities

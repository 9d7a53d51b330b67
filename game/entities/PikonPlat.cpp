// PikonPlat: the weapon's small platform.
#include "game/entities/PikonPlat.hpp"

#include "game/Reg.hpp"

namespace entities {

PikonPlat::PikonPlat(double x_, double y_) : QelSprite(x_, y_) {
    makeGraphic(WIDTH, HEIGHT, Reg::COL_BLUE);
    set_immovable(true);
    set_allowCollisions(UP);
    setFixedValues();
}

}  // namespace entities

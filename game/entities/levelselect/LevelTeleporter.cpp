// LevelTeleporter: an orange goal.
#include "game/entities/levelselect/LevelTeleporter.hpp"

#include "game/Reg.hpp"

namespace entities::levelselect {

LevelTeleporter::LevelTeleporter(double x_, double y_, std::int32_t world) : Goal(x_, y_), _world(world) {
    set_color(Reg::COL_ORANGE);
}

}  // namespace entities::levelselect

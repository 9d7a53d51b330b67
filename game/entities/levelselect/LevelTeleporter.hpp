// LevelTeleporter: an orange goal that remembers a world number.
#pragma once

#include <cstdint>

#include "game/entities/Goal.hpp"

namespace entities::levelselect {

class LevelTeleporter : public Goal {
public:
    LevelTeleporter(double x = 0, double y = 0, std::int32_t world = 0);

    // ---- Unused: kept as the design has them; nothing in the game reads them ----
    // The world number it was made with.
    std::int32_t _world = 0;
};

}  // namespace entities::levelselect

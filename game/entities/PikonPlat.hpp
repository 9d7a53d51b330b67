// PikonPlat: the small blue platform a PLAT weapon leaves behind: immovable, solid on its top only.
#pragma once

#include <cstdint>

#include "game/entities/virtual/QelSprite.hpp"

namespace entities {

class PikonPlat : public virtuals::QelSprite {
public:
    static constexpr std::int32_t WIDTH = 16;
    static constexpr std::int32_t HEIGHT = 4;

    explicit PikonPlat(double x = 0, double y = 0);
};

}  // namespace entities

// Testball: a red ball the weapon can skewer; nothing in the game creates one.
#pragma once

#include "game/entities/virtual/Pikonable.hpp"

namespace entities {

class Testball : public virtuals::Pikonable {
public:
    Testball(double x = 0, double y = 0);
};

}  // namespace entities

// BigCoin: the level's optional emblem; touching it collects it, and a finished level remembers it.
#pragma once

#include <string>

#include "game/entities/virtual/Collectible.hpp"

namespace entities {

class BigCoin : public virtuals::Collectible {
public:
    static inline const std::string IMAGE = "assets/images/bigcoin.png";

    BigCoin(double x = 0, double y = 0);

    // The "select" sound from its start, then the coin is gone.
    void collect() override;
};

}  // namespace entities

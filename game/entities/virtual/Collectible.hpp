// Collectible: the base of things the player picks up.
#pragma once

#include "game/entities/virtual/QelSprite.hpp"

namespace entities::virtuals {

class Collectible : public QelSprite {
public:
    Collectible(double x_, double y_) : QelSprite(x_, y_) {}

    // The base takes the object out of play (a kill, so sigKilled is dispatched).
    virtual void collect() { kill(); }

    // The base never sets it.
    bool _collected = false;
};

}  // namespace entities::virtuals

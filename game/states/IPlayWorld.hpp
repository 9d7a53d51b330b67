// IPlayWorld: what the objects of a level ask of the play state they live in: the player, the solid-cell
// grid, the main tile map and the shared explosions. Level objects include this, not the play state.
#pragma once

#include <cstdint>
#include <memory>

namespace entities {
class Player;
}
namespace entities::virtuals {
class QelSprite;
}
namespace helpers {
class CollisionArray;
}

namespace states {

class IPlayWorld {
public:
    virtual ~IPlayWorld() = default;
    // The level's player; null until the level has placed one.
    virtual std::shared_ptr<entities::Player> levelPlayer() const = 0;
    // The solid cells of the main tile map (doors and breakable walls write into it); null before the
    // level is built.
    virtual helpers::CollisionArray* solidCells() const = 0;
    // The tile index at (column, row) of the main tile map as the map reads it; 0 without a map.
    virtual std::int32_t mainTileAt(std::int32_t column, std::int32_t row) const = 0;
    // The object's explosion (or chain of explosions) from the level's pool.
    virtual void explodeSprite(const std::shared_ptr<entities::virtuals::QelSprite>& sprite) = 0;
};

// The world of the play state in Reg::playState; null while there is none.
IPlayWorld* playWorld();

}  // namespace states

// What the files of the play state share: a checked cast of group members and the rule for carryable
// objects, and the spark spray of the weapon striking a wall.
#pragma once

#include <memory>

#include "engine/PxBasic.hpp"
#include "game/entities/virtual/Pikonable.hpp"

namespace states::detail {

inline constexpr double SPARK_SPEED = 100;  // px/s against the flight
inline constexpr double SPARK_SPREAD = 160;

template <class T>
std::shared_ptr<T> as(const std::shared_ptr<pxe::PxBasic>& object) {
    return std::dynamic_pointer_cast<T>(object);
}

// Whether the player may take the object now; objects that cannot be carried at all count as false.
inline bool canBePickedUp(const std::shared_ptr<pxe::PxBasic>& object) {
    const auto item = as<entities::virtuals::Pikonable>(object);
    return item && item->get_canBePickedUp();
}

}  // namespace states::detail

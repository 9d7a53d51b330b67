// The pair tables behind the layouts' lookups.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/input/gamepad/PxGamepadAnalogStick.hpp"

namespace pxe::input::gamepad::mappings::detail {

struct Pair {
    std::int32_t from;
    std::int32_t to;
};

// The first pair's to for key, or missing when no pair has it.
inline std::int32_t lookup(std::span<const Pair> table, std::int32_t key, std::int32_t missing = -1) {
    for (const Pair& pair : table)
        if (pair.from == key) return pair.to;
    return missing;
}

// The axis buttons of the sticks, tested in the order left x, left y, right x, right y (an absent stick is
// skipped); none when the axis belongs to neither stick.
inline std::optional<std::int32_t> stickAxisRawID(const std::shared_ptr<const PxGamepadAnalogStick>& left,
                                                  const std::shared_ptr<const PxGamepadAnalogStick>& right,
                                                  std::int32_t axisIndex, std::int32_t leftX,
                                                  std::int32_t leftY, std::int32_t rightX,
                                                  std::int32_t rightY) {
    if (left && axisIndex == left->x) return leftX;
    if (left && axisIndex == left->y) return leftY;
    if (right && axisIndex == right->x) return rightX;
    if (right && axisIndex == right->y) return rightY;
    return std::nullopt;
}

}  // namespace pxe::input::gamepad::mappings::detail

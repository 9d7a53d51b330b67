// MouseRecord: one recorded mouse frame of a replay: position, button and wheel.
#pragma once

#include <cstdint>

namespace pxe::system::replay {

struct MouseRecord {
    MouseRecord(std::int32_t globalX, std::int32_t globalY, std::int32_t leftButton, std::int32_t wheelDelta)
        : x(globalX), y(globalY), button(leftButton), wheel(wheelDelta) {}

    std::int32_t x;
    std::int32_t y;
    std::int32_t button;
    std::int32_t wheel;
};

}  // namespace pxe::system::replay

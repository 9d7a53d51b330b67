// MouseRecord: one recorded mouse frame of a replay: position, button and wheel.
#pragma once

#include <cstdint>

namespace pxe::system::replay {

struct MouseRecord {
    MouseRecord(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t wheel)
        : x(x), y(y), button(button), wheel(wheel) {}

    std::int32_t x;
    std::int32_t y;
    std::int32_t button;
    std::int32_t wheel;
};

}  // namespace pxe::system::replay

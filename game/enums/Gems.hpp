// Gems: the colour of a gem; the names are level-file vocabulary and must match exactly.
#pragma once
#include <array>
#include <string_view>

#include "game/enums/Enumeration.hpp"

namespace enums {

enum class Gems { red, yellow, blue, green };

template <>
struct Members<Gems> {
    static constexpr std::string_view enumeration = "Gems";
    static constexpr std::array<std::string_view, 4> names{"red", "yellow", "blue", "green"};
};

}  // namespace enums

// PikonEffects: the effect the weapon carries or an object gives it; the keys of the weapon colour map.
#pragma once
#include <array>
#include <string_view>

#include "game/enums/Enumeration.hpp"

namespace enums {

enum class PikonEffects { NONE, EXPLODE, SPRING, STICK, PLAT };

template <>
struct Members<PikonEffects> {
    static constexpr std::string_view enumeration = "PikonEffects";
    static constexpr std::array<std::string_view, 5> names{"NONE", "EXPLODE", "SPRING", "STICK", "PLAT"};
};

}  // namespace enums

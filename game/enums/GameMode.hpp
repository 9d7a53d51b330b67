// GameMode: regular play or time attack.
#pragma once
#include <array>
#include <string_view>

#include "game/enums/Enumeration.hpp"

namespace enums {

enum class GameMode { regular, timeAttack };

template <>
struct Members<GameMode> {
    static constexpr std::string_view enumeration = "GameMode";
    static constexpr std::array<std::string_view, 2> names{"regular", "timeAttack"};
};

}  // namespace enums

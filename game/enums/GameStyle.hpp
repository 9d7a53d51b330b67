// GameStyle: the tuning style of level objects; this game always plays `action`.
#pragma once
#include <array>
#include <string_view>

#include "game/enums/Enumeration.hpp"

namespace enums {

enum class GameStyle { action, puzzle, NONE };

template <>
struct Members<GameStyle> {
    static constexpr std::string_view enumeration = "GameStyle";
    static constexpr std::array<std::string_view, 3> names{"action", "puzzle", "NONE"};
};

}  // namespace enums

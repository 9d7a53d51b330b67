// Unlocks: which unlock an unlock screen announces.
#pragma once
#include <array>
#include <string_view>

#include "game/enums/Enumeration.hpp"

namespace enums {

enum class Unlocks { timeattack, bonusworld };

template <>
struct Members<Unlocks> {
    static constexpr std::string_view enumeration = "Unlocks";
    static constexpr std::array<std::string_view, 2> names{"timeattack", "bonusworld"};
};

}  // namespace enums

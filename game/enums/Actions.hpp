// Actions: the input actions whose current key or button a prompt shows; the index picks the glyph.
#pragma once
#include <array>
#include <string_view>

#include "game/enums/Enumeration.hpp"

namespace enums {

enum class Actions { JUMP, PIKON, RESET, DROP };

template <>
struct Members<Actions> {
    static constexpr std::string_view enumeration = "Actions";
    static constexpr std::array<std::string_view, 4> names{"JUMP", "PIKON", "RESET", "DROP"};
};

}  // namespace enums

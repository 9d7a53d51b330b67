// PU: the kinds of power-up (declared; nothing uses its members).
#pragma once
#include <array>
#include <string_view>

#include "game/enums/Enumeration.hpp"

namespace enums {

enum class PU { NONE, explosion, bounce, stick };

template <>
struct Members<PU> {
    static constexpr std::string_view enumeration = "PU";
    static constexpr std::array<std::string_view, 4> names{"NONE", "explosion", "bounce", "stick"};
};

}  // namespace enums

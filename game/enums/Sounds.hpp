// Sounds: the sixteen sound effects; the index picks the effect in the sound bank.
#pragma once
#include <array>
#include <string_view>

#include "game/enums/Enumeration.hpp"

namespace enums {

enum class Sounds {
    jump,
    land,
    stick,
    shoot,
    miss,
    kill,
    goal,
    bounce,
    explosion,
    pop,
    bubble,
    phase,
    crack,
    blip,
    select,
    title
};

template <>
struct Members<Sounds> {
    static constexpr std::string_view enumeration = "Sounds";
    static constexpr std::array<std::string_view, 16> names{
        "jump",      "land", "stick",  "shoot", "miss",  "kill", "goal",   "bounce",
        "explosion", "pop",  "bubble", "phase", "crack", "blip", "select", "title"};
};

}  // namespace enums

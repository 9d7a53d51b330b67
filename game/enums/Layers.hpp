// Layers: the play state's four draw layers, in index order.
#pragma once
#include <array>
#include <string_view>

#include "game/enums/Enumeration.hpp"

namespace enums {

enum class Layers { background, behindTiles, entities, spikes };

template <>
struct Members<Layers> {
    static constexpr std::string_view enumeration = "Layers";
    static constexpr std::array<std::string_view, 4> names{"background", "behindTiles", "entities", "spikes"};
};

}  // namespace enums

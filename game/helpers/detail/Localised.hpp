// localised: the text of a locale flag through the game's localisation object, or the flag itself while
// there is none.
#pragma once

#include <string>

#include "game/Reg.hpp"
#include "localisation/Lingo.hpp"

namespace helpers::detail {

inline std::string localised(const std::string& flag) {
    return Reg::ft ? Reg::ft->get(flag) : flag;
}

}  // namespace helpers::detail

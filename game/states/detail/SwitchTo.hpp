// switchTo: a switch to a fresh screen of a type the catalogue's screen table gives.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/PxG.hpp"
#include "engine/PxState.hpp"

namespace states::detail {

// The new state keeps its type, so that PxG::resetState can make it again. Throws std::logic_error naming
// the screen when the table has none.
inline void switchTo(const pxe::PxStateType& type, const char* screen) {
    if (!type) throw std::logic_error(std::string("no ") + screen + " to switch to");
    auto state = type();
    state->_type = type;
    pxe::PxG::switchState(state);
}

}  // namespace states::detail

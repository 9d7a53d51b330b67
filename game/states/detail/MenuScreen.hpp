// The parts the options and controls screens share (their moving checkerboard, their title, the cursor) and
// the request for the title screen that every screen of the menus makes through the level catalogue.
#pragma once

#include <memory>
#include <string>

#include "engine/PxState.hpp"
#include "engine/text/PxText.hpp"
#include "engine/util/PxColor.hpp"

namespace states::detail {

// The checkerboard tinted tint, drifting up at 10 px/s, added to the state (first, so it is drawn behind).
void addCheckerBackdrop(pxe::PxState& state, pxe::util::PxColor tint);
// A size-16 title centred at y 16 (then 4 px to the right) with a pink shadow; added to the state.
std::shared_ptr<pxe::text::PxText> addScreenTitle(pxe::PxState& state, const std::string& text);
// The menu cursor image.
std::shared_ptr<pxe::PxSprite> menuCursor();
// Requests a fresh title screen from the catalogue's factory; screen names the caller in the error thrown
// when the game has set no such factory.
void requestTitleScreen(const char* screen);

}  // namespace states::detail
